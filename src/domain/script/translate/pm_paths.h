// A quick line-based scan for the member paths of the Postman sandbox
// objects ("pm." and "postman." paths) that a script text uses outside
// quoted strings and before a line comment. A heuristic, not a parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace domain::script::translate {

// Distinct paths in the order of their first appearance, such as
// "pm.environment.get" for `pm.environment.get("id")`.
std::vector<std::string> collect_pm_paths(std::string_view text);

}  // namespace domain::script::translate
