#include "site/csv_text.h"
