// Fresh ids that a set of ids in use does not hold yet (`new_unique_id`),
// for the ids the application hands out to new collections and
// environments.
#pragma once

#include <string>
#include <unordered_set>

namespace platform::uuid {

// A version 7 UUID in its 36-character text, drawn again while the set held
// it; the id joins the set.
std::string new_unique_id(std::unordered_set<std::string>& in_use);

}  // namespace platform::uuid
