#include "site/address_rule.h"
