/*
 * Converts between the loose shapes in which scripts give headers and similar fields (maps, lists
 * of rows, "Name: value" text) and the key-value rows, pairs or row maps used elsewhere. Each
 * conversion looks through shared values with as_kind and turns names and values into plain text,
 * except script_header_rows, which passes script values on. Input of an unexpected shape is
 * skipped or gives an empty result instead of an error. values_equal stands apart as a lenient
 * comparison of two script values.
 */
#include "domain/script/helpers/header_lists.h"

#include <cmath>

#include "domain/script/js/deep_equal.h"
#include "domain/script/js/plain_text.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::helpers {

namespace rhai = platform::rhai;

namespace {

// The pointer borrows from `value`. Null covers both a different kind and a value that can't be
// read now, so callers need one test.
rhai::Value const* as_kind(rhai::Value const& value, rhai::Kind kind) {
    rhai::Value const* v = rhai::readable(value);
    return v && v->kind() == kind ? v : nullptr;
}

// Splits at the first colon only, so "Host: a:80" gives "Host" and "a:80". Text without a colon
// has no pair.
std::optional<HeaderPair> split_at_colon(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return HeaderPair(std::string(platform::text::trim(text.substr(0, colon))),
                      std::string(platform::text::trim(text.substr(colon + 1))));
}

request::KeyValue row(std::string key, std::string value) {
    return request::KeyValue{std::move(key), std::move(value), {}, true};
}

// Appends to `out` in the order met, descending into nested lists, and keeps duplicate names.
void collect_pairs(rhai::Value const& value, std::vector<HeaderPair>& out) {
    if (auto const* list = as_kind(value, rhai::Kind::Array)) {
        for (auto const& item : list->items()) collect_pairs(item, out);
        return;
    }
    if (auto const* map_value = as_kind(value, rhai::Kind::Map)) {
        auto const& map = map_value->entries();
        // A "key" or "name" entry marks the map as one row, with "key" winning if both exist.
        // Otherwise every entry is a header of its own: {"A": 1, "B": 2} adds two pairs.
        rhai::Value const* name = map.find("key");
        if (!name) name = map.find("name");
        if (name) {
            auto const* v = map.find("value");
            out.emplace_back(js::to_plain_string(*name), v ? js::to_plain_string(*v) : std::string());
            return;
        }
        for (auto const& [key, v] : map.items()) out.emplace_back(key, js::to_plain_string(v));
        return;
    }
    if (auto pair = split_at_colon(js::to_plain_string(value))) out.push_back(std::move(*pair));
}

std::optional<double> number_of(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::Int) return static_cast<double>(v->as_int());
    if (v->kind() == rhai::Kind::Float) return v->as_float();
    return std::nullopt;
}

}  // namespace

std::vector<request::KeyValue> key_value_rows_from_map(rhai::Map const& map) {
    std::vector<request::KeyValue> rows;
    for (auto const& [key, value] : map.items()) rows.push_back(row(key, js::to_plain_string(value)));
    return rows;
}

// Unlike collect_pairs, this takes only a list at the top and doesn't descend into lists inside
// it.
std::vector<request::KeyValue> key_value_rows_from_list(rhai::Value const& value) {
    std::vector<request::KeyValue> rows;
    auto const* list = as_kind(value, rhai::Kind::Array);
    if (!list) return rows;
    for (auto const& item : list->items()) {
        if (auto const* map_value = as_kind(item, rhai::Kind::Map)) {
            auto const& map = map_value->entries();
            if (auto const* disabled = map.find("disabled")) {
                // Only a boolean true drops the row; a "disabled" entry of another kind leaves it
                // in.
                auto const* flag = as_kind(*disabled, rhai::Kind::Bool);
                if (flag && flag->as_bool()) continue;
            }
            rhai::Value const* name = map.find("key");
            if (!name) name = map.find("name");
            // A map without a name is skipped here, not read as a set of headers.
            if (!name) continue;
            auto const* v = map.find("value");
            rows.push_back(row(js::to_plain_string(*name), v ? js::to_plain_string(*v) : std::string()));
            continue;
        }
        if (auto pair = split_at_colon(js::to_plain_string(item)))
            rows.push_back(row(std::move(pair->first), std::move(pair->second)));
    }
    return rows;
}

std::vector<HeaderPair> header_pairs_from_value(rhai::Value const& value) {
    std::vector<HeaderPair> out;
    collect_pairs(value, out);
    return out;
}

// Returns just the names; the values are not read.
std::vector<std::string> headers_from_map(rhai::Map const& map) {
    std::vector<std::string> names;
    auto const* headers = map.find("headers");
    if (!headers) return names;
    if (auto const* m = as_kind(*headers, rhai::Kind::Map))
        for (auto const& [key, v] : m->entries().items()) names.push_back(key);
    return names;
}

std::vector<rhai::Value> script_header_rows(rhai::Map const& map) {
    // "headerRows" wins whenever it is a list, even an empty one. Otherwise rows of the same key
    // and value shape are built from "headers".
    if (auto const* rows = map.find("headerRows"))
        if (auto const* list = as_kind(*rows, rhai::Kind::Array)) return list->items();
    std::vector<rhai::Value> out;
    if (auto const* headers = map.find("headers"))
        if (auto const* m = as_kind(*headers, rhai::Kind::Map))
            for (auto const& [key, v] : m->entries().items()) {
                rhai::Map r;
                r.set("key", rhai::Value::string(key));
                r.set("value", v);
                out.push_back(rhai::Value::map(std::move(r)));
            }
    return out;
}

// Tries strict to lenient: deep equality, then closeness for two numbers, then display text.
bool values_equal(rhai::Value const& a, rhai::Value const& b) {
    if (js::js_deep_equal(a, b)) return true;
    auto x = number_of(a);
    auto y = number_of(b);
    // Lets 0.1 + 0.2 match 0.3, which differ by about 5.6e-17. Two numbers are settled here and
    // never reach the text comparison; NaN fails, since comparing with it is false.
    if (x && y) return std::fabs(*x - *y) < 0x1p-52;
    return rhai::display_text(a.deref()) == rhai::display_text(b.deref());
}

}  // namespace domain::script::helpers
