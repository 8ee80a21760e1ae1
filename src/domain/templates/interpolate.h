// Filling in placeholders: the value of one placeholder, a whole text with its
// placeholders replaced, and the resolved/unresolved marks and missing-variable
// hints that template-aware text fields show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/templates/date_time.h"
#include "domain/templates/dynamic/dynamic.h"
#include "domain/templates/placeholder.h"
#include "domain/variables/variable_context.h"

namespace domain::templates {

// Dynamic values draw from `random`; the overloads without it use the
// operating system's generator.
std::optional<std::string> resolve_placeholder(std::string_view inner, DateTime const& now,
                                               variables::VariableContext const& context,
                                               dynamic::RandomSource const& random);
std::optional<std::string> resolve_placeholder(std::string_view inner, DateTime const& now,
                                               variables::VariableContext const& context);

// Unresolvable placeholders stay as written; placeholders inside a
// placeholder and in the values are filled in turn (nested_fill.h).
std::string interpolate(std::string_view text, DateTime const& now, variables::VariableContext const& context,
                        dynamic::RandomSource const& random);
std::string interpolate(std::string_view text, DateTime const& now,
                        variables::VariableContext const& context);

std::vector<PlaceholderSpan> placeholder_spans(std::string_view text,
                                               variables::VariableContext const& context);

// For a hover over an unresolved variable: the name to create and whether it
// is a plain variable (false: a key of the named workspace environment).
std::optional<std::pair<std::string, bool>> placeholder_at(std::string_view inner,
                                                           variables::VariableContext const& context);

// Without a modifier, or an empty one: "%Y-%m-%d %H:%M:%S" for now, "%Y-%m-%d" for dates; "iso",
// "timestamp", "timestamp_ms", or a pattern of yyyy yy mm MM dd hh ss.
std::string format_date_value(DateTime const& t, bool is_now, std::optional<std::string_view> modifier);

}  // namespace domain::templates
