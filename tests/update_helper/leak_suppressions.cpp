#include "support/display_leak_suppressions.h"
