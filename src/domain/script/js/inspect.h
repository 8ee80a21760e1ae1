// Inspection: any script value as the short, single-line, width-limited text
// that assertion messages put in place of their value placeholders, in the
// style of chai's inspector (strings quoted, long lists cut with "…(n)").
// Widths count UTF-16 code units; one budget is shared by the steps of one
// inspection, each lowering it by what it spends. Other text output passes
// an unbounded budget.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

// The name a script gave a function it defined (`function namedFn() {}`),
// which inspection shows in place of the engine's name for the closure, and
// its source text, which String() gives (empty when not known); per thread,
// as script runs are.
void set_function_display_name(std::string const& engine_name, std::string js_name, std::string source = {});
// The script's name for the closure, else the engine's name.
std::string function_display_name(std::string const& engine_name);
std::optional<std::string> function_source_text(std::string const& engine_name);

inline constexpr std::string_view kEllipsis = "\u2026";

std::string inspect(platform::rhai::Value const& value, double& budget);
// Budget 40, with long arrays, objects and functions abbreviated.
std::string inspect_for_message(platform::rhai::Value const& value);

std::string inspect_array(std::span<platform::rhai::Value const> elements, double& budget);
std::string inspect_object(platform::rhai::Map const& map, double& budget);
std::string inspect_property(std::string_view key, platform::rhai::Value const& value, double& budget);
std::string inspect_string(std::string_view text, double& budget);
// Error maps as "name: message", RegExp maps as /source/flags; none for others.
std::optional<std::string> inspect_special_object(platform::rhai::Map const& map, double budget);
// Cut to `width` UTF-16 units with the ellipsis as the last one.
std::string truncate_to_width(std::string_view text, double width);
// The class name shown before an object made from a class.
std::optional<std::string> class_name_of(platform::rhai::Map const& map);
inline std::string_view default_error_name() { return "Error"; }

}  // namespace domain::script::js
