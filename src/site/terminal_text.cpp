#include "site/terminal_text.h"
