#include "site/json_text.h"
