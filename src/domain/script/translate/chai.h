// The chai lowering: `expect(...)` / `pm.expect(...)` chains and the
// methods of chai's `assert`, written as one `chai_expect` call followed by
// the chain's words, which the chai runtime evaluates.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/translate/chain.h"
#include "domain/script/translate/context.h"

namespace domain::script::translate {

bool is_chai_chain(js::Node const& node);

// No result means a warning was written (after cutting the warnings back to
// the context's mark).
std::optional<std::string> lower_expect_chain(LowerContext& ctx, std::vector<ChainLink> links, js::Span span);

// The already lowered arguments of `assert.<method>(...)`; none for an
// unknown method or a count that does not fit.
std::optional<std::string> lower_chai_assert(std::string_view method, std::span<std::string const> args);

// A chain word spelled for Rhai: reserved words get "_" appended.
std::string chai_word(std::string_view name);

// "/*re*/" and "/*rx*/" pattern arguments as run-time RegExp values.
std::string regex_marker_value(std::string_view text);

// A chai chain that is the whole body of an arrow function or test
// callback; an unsupported one throws when it runs.
std::string lower_chai_assertion(LowerContext& ctx, js::Node const& expression);

}  // namespace domain::script::translate
