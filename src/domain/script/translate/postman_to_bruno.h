// The Postman-to-Bruno rewrite of a stored script: a source-to-source pass
// that turns a script written against the Postman sandbox (`pm.*`, legacy
// `postman.*` and `tests[...]`) into the Bruno dialect (`bru.*`, `req`,
// `res`, `test`, `expect`). Three syntax-tree passes, the legacy-tests scan
// and one ordered table of regular-expression replacements. Never fails:
// what has no Bruno form stays as written. Pure text; safe on any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace domain::script::translate {

// One rule of the replacement table: a pattern and a template in which "$1"
// and "${1}" insert a capture group and "$$" a dollar sign.
struct ReplacementRule {
    std::string pattern;
    std::string replacement;
};

// The 183 rules in the order they run (the Bruno-to-Postman conversion
// derives its reverse table from them).
std::span<ReplacementRule const> postman_to_bruno_replacements();

std::string rewrite_postman_to_bruno(std::string_view text);

// `tests["name"] = expression` statements as `test(...)` calls.
std::string rewrite_legacy_tests(std::string_view text);

}  // namespace domain::script::translate
