// The text form of the crypto-js values (a word array's lower-case hex, a
// cipher parameter set's Base64), which plain text and JSON conversions of
// script values use.
#pragma once

#include <optional>
#include <string>

#include "platform/rhai/value.h"

namespace domain::script::crypto_js {

// The text of a word array or cipher parameters, directly or in a shared
// cell; none for every other value.
std::optional<std::string> text_of(platform::rhai::Value const& value);

// What JSON.stringify writes for them: a word array as {words, sigBytes},
// cipher parameters as their text; none for every other value.
std::optional<platform::rhai::Value> json_form_of(platform::rhai::Value const& value);

}  // namespace domain::script::crypto_js
