// The conversions between script syntaxes that are known to behave as the
// script's own dialect does: a list of calls, each with the argument shapes,
// script kinds and target syntaxes for which running the converted form
// gives the same rows, variables, console lines, runner choices and request
// as running the script in its dialect. A script converts only when every
// statement in it is such a call; everything else stays as written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"

namespace domain::script::translate {

using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

// What an argument must be, written as a literal in the script itself.
enum class ArgShape : std::uint8_t {
    // A string literal of letters, digits, "-", "_" and ".", as variable
    // names must be.
    name,
    // A string, number (a leading minus allowed), boolean or null literal.
    literal,
};

// Bit sets over ScriptKind and ScriptSyntax.
inline constexpr std::uint8_t bit(ScriptKind kind) { return std::uint8_t(1u << static_cast<unsigned>(kind)); }
inline constexpr std::uint8_t bit(ScriptSyntax syntax) {
    return std::uint8_t(1u << static_cast<unsigned>(syntax));
}

struct ExactCall {
    ScriptSyntax dialect;
    // The callee as written: "bru.setVar", "console.log".
    std::string_view callee;
    // The shapes of the leading arguments; with `more` any number of
    // further literals may follow.
    std::span<ArgShape const> args;
    bool more = false;
    std::uint8_t kinds = 0;
    std::uint8_t targets = 0;
};

// Every listed call.
std::span<ExactCall const> exact_calls();

// None when a script of `from` and `kind` holding `code` is made wholly of
// listed calls that convert exactly to `to`; else the reason it is kept.
std::optional<std::string> inexact_part(ScriptSyntax from, ScriptSyntax to, ScriptKind kind,
                                        std::string_view code);

}  // namespace domain::script::translate
