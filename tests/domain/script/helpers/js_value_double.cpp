#include "domain/script/js_value_double.h"
