/*
 * Scans a fixed table for an exact JavaScript method name and returns its Rhai counterpart.
 */
#include "domain/script/translate/lookups.h"

#include <utility>

namespace domain::script::translate {

namespace {

// `split` and `pop` map to themselves, so a found name may equal the one asked for.
constexpr std::pair<std::string_view, std::string_view> kMethodNames[] = {
    {"startsWith", "starts_with"}, {"endsWith", "ends_with"},
    {"toLowerCase", "to_lower"},   {"toUpperCase", "to_upper"},
    {"trim", "js_trim"},           {"trimStart", "js_trim_start"},
    {"trimEnd", "js_trim_end"},    {"split", "split"},
    {"toString", "to_string"},     {"pop", "pop"},
    {"join", "js_join"},           {"sort", "js_sort"},
    {"reverse", "js_reverse"},
};

}  // namespace

// The returned view points into a string literal and stays valid.
std::optional<std::string_view> rhai_method_name(std::string_view js_method) {
    for (auto const& [js, rhai] : kMethodNames)
        if (js == js_method) return rhai;
    return std::nullopt;
}

}  // namespace domain::script::translate
