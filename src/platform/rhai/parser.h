// Rhai parser: script text to a Program (syntax tree with slots and function
// definitions) or a positioned parse error. Used by the engine's compile.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/ast.h"

namespace platform::rhai {

struct ParseLimits {
    size_t max_expr_depth = 64;     // 0: unlimited (still capped internally)
    size_t max_fn_expr_depth = 32;  // inside function bodies
    size_t max_string_size = 0;
    size_t max_array_size = 0;
    size_t max_map_size = 0;
    size_t max_functions = 0;
    // Names that are neither declared nor known in advance fail to compile.
    bool strict_variables = false;
    std::vector<std::string> known_variables;
    // Text run by `eval`: the caller's variables by slot (constants marked
    // with a leading '!'), and no function definitions.
    bool for_eval = false;
    std::vector<std::string> outer_locals;
    // The closure `eval` runs in: the names of its captured variables.
    std::vector<std::string> outer_captures;
    // A module script: a bare function name is looked up when it runs, so
    // the pointer it gives carries the module.
    bool module = false;
};

// A keyword or reserved word that cannot name a function (`if`, `var`);
// the names of built-in functions such as `print` or `call` are not.
bool is_reserved_fn_name(std::string_view s);

expected<std::shared_ptr<Program>, ParseError> parse_program(std::string_view text,
                                                             ParseLimits const& limits);

// A name the text reads without declaring it, and where it is first read.
struct UndeclaredName {
    std::string name;
    Position at;
};

// The names the parsed text reads that neither it nor its own functions
// declare, each once, in the order of their first reading.
expected<std::vector<UndeclaredName>, ParseError> undeclared_names(std::string_view text);

}  // namespace platform::rhai
