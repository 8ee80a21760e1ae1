// Prints a syntax tree compactly, one line per node with its role, kind and
// values; for tests and for looking at what the parser made.
#pragma once

#include <string>

#include "platform/js/ast.h"

namespace platform::js {

struct PrintOptions {
    bool spans = false;  // append `@start..end` to every line
};

std::string print_tree(Node const& node, PrintOptions options = {});

}  // namespace platform::js
