// How chai's registrations wrap their checks: each works on a copy of the
// receiving assertion and hands the copy on, or throws.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "domain/script/chai_runtime/assertion.h"

namespace domain::script::chai_runtime {

using Args = std::span<platform::rhai::Value* const>;
using Step = std::function<Check(platform::rhai::CallContext&, Assertion&, Args)>;

// Registers `name` on Assertion with `arity` arguments after it; with
// `message` one more form takes a trailing custom message.
void register_step(platform::rhai::Engine& engine, std::string const& name, std::size_t arity, bool message,
                   Step step);
// A getter `get$<name>`.
void register_word(platform::rhai::Engine& engine, std::string const& name,
                   std::function<Check(Assertion&)> step);

}  // namespace domain::script::chai_runtime
