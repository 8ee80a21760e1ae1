// The order of Yaak's folders, requests and sub-environments among their
// siblings: sort priority, then creation time, then name.
#pragma once

#include <compare>

#include "domain/import/fields.h"

namespace domain::import::yaak {

// "sortPriority" as a number (absent or not a number is 0), then the texts
// of "createdAt" and "name" byte by byte. Sorts that use it are stable.
std::weak_ordering compare_models(JsonValue const& a, JsonValue const& b);

}  // namespace domain::import::yaak
