// Stand-ins for the registrars and helpers that other modules own and the
// core registry calls: each records its call in `calls()` and answers
// plainly, so the tests see what reached them.
#pragma once

#include <string>
#include <vector>

namespace js_ops_test {

// One line per call, in order, such as "register_chai(bruno=true)".
std::vector<std::string>& calls();

}  // namespace js_ops_test
