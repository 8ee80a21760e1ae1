// Parses JavaScript text as an ECMAScript module into the typed syntax tree of
// ast.h; used by the script translator and the syntax-tree rewrites.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/arena.h"
#include "platform/js/ast.h"

namespace platform::js {

struct SyntaxError {
    std::string message;  // ends with the line and column, both counted from 1
    Span span;
};

// A parsed module. With errors, `program` holds the statements that could be
// read; the others are left out. Node texts point into the module's own copy
// of the source, so the module may outlive the text it was parsed from.
struct Module {
    std::unique_ptr<Arena> arena;
    Block const* program = nullptr;
    std::string_view source;
    std::vector<SyntaxError> errors;

    bool ok() const { return errors.empty(); }
};

// Deeper nesting than this many syntax levels is refused with an error, so
// that neither this layer nor a walker of the tree can run out of stack. At
// the limit the conversion takes about 600 KB of stack.
inline constexpr unsigned max_nesting = 1000;

// Safe to call from several threads at once; each thread keeps its own
// tree-sitter parser.
Module parse_module(std::string_view text);

}  // namespace platform::js
