/*
 * Looks up a value inside a body by a textual path. The path is first parsed completely into
 * steps, text keys or numeric indexes, and only then walked from the root value, so a malformed
 * path yields none before any value is read. Every step must land on a value that is present and
 * not undefined, or the whole lookup yields none.
 */
#include "domain/script/chai_runtime/body_path.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "domain/script/js/lookups.h"
#include "domain/script/js/null.h"
#include "domain/script/js/value_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

namespace {

using PathStep = std::variant<std::string, std::uint64_t>;

std::string_view trimmed(std::string_view s) {
    auto const blank = " \t\r\n\f\v";
    auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// For example `data['a.b'][0].id` becomes the key "data", the key "a.b", the index 0 and the key
// "id".
std::optional<std::vector<PathStep>> parse_body_path(std::string_view path) {
    std::vector<PathStep> steps;
    std::string key;
    // Empty keys are dropped, so the dot after a bracket in `a[0].b` adds no step. The clear gives
    // `key` a known state after the move.
    auto end_key = [&] {
        if (!key.empty()) steps.emplace_back(std::move(key));
        key.clear();
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '.') {
            end_key();
        } else if (c == '[') {
            end_key();
            if (i + 1 < path.size() && (path[i + 1] == '"' || path[i + 1] == '\'')) {
                char quote = path[i + 1];
                std::string quoted;
                std::size_t j = i + 2;
                for (; j < path.size() && path[j] != quote; ++j) {
                    if (path[j] == '\\' && j + 1 < path.size()) ++j;
                    quoted += path[j];
                }
                // A closing quote must be followed directly by "]"; anything else makes the whole
                // path malformed.
                if (j >= path.size() || j + 1 >= path.size() || path[j + 1] != ']') return std::nullopt;
                steps.emplace_back(std::move(quoted));
                i = j + 1;
            } else {
                // An unquoted bracket without "]" runs to the end of the path, so `a[0` reads like
                // `a[0]`.
                std::size_t close = path.find(']', i + 1);
                std::size_t stop = close == std::string_view::npos ? path.size() : close;
                std::string_view inside = path.substr(i + 1, stop - i - 1);
                // Blanks are ignored only for the index test; a bracketed key keeps them.
                if (auto index = js::decimal_index(trimmed(inside)))
                    steps.emplace_back(*index);
                else
                    steps.emplace_back(std::string(inside));
                i = stop;
            }
        } else {
            key += c;
        }
    }
    end_key();
    return steps;
}

}  // namespace

std::optional<rhai::Value> resolve_body_path(rhai::Value const& value, std::string_view path) {
    auto steps = parse_body_path(path);
    if (!steps) return std::nullopt;
    rhai::Value current = value;
    for (auto const& step : *steps) {
        rhai::Value const* v = js::read_value(current);
        if (!v) return std::nullopt;
        rhai::Value next;
        // The kind of step decides the container: an index fits only arrays and a key only
        // objects, so `a.0` does not reach the first element of an array.
        if (auto const* index = std::get_if<std::uint64_t>(&step)) {
            if (v->kind() != rhai::Kind::Array || *index >= v->items().size()) return std::nullopt;
            next = v->items()[*index];
        } else {
            if (v->kind() != rhai::Kind::Map || js::is_js_null(current)) return std::nullopt;
            rhai::Value const* found = v->entries().find(std::get<std::string>(step));
            if (!found) return std::nullopt;
            next = *found;
        }
        rhai::Value const* n = js::read_value(next);
        if (!n || n->is_unit()) return std::nullopt;
        current = std::move(next);
    }
    return current;
}

}  // namespace domain::script::chai_runtime
