// A quick look over JavaScript text before tree-sitter sees it, refusing text
// nested so deeply that the parser's own stack would grow past what it copes
// with; parse_module runs it first.
#pragma once

#include <optional>
#include <string_view>

#include "platform/js/parse.h"

namespace platform::js {

// The libtree-sitter we build on corrupts its heap when it recovers from an
// error with more than 65535 entries on its parse stack. This estimates that
// depth from brackets and from the tokens of unfinished constructs, and gives
// the error for text that comes near it.
inline constexpr unsigned max_pending_tokens = 30000;

std::optional<SyntaxError> check_nesting(std::string_view text);

}  // namespace platform::js
