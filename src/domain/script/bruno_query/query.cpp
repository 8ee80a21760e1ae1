/*
 * Evaluates a path against response data by splitting it into steps and applying them from left to
 * right to one current value. The path is parsed in full first, so a malformed one fails before a
 * callback runs. Key, index and filter steps pass their results through the flattening of a single
 * `Walker`, whose visit count therefore covers the whole query. Selections that find nothing
 * become unit, which stands for undefined, and the first error ends the query.
 */
#include "domain/script/bruno_query/query.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/null.h"
#include "domain/script/js/walk.h"
#include "platform/text/white_space.h"

namespace domain::script::bruno_query {

namespace {

namespace rhai = platform::rhai;
using rhai::Value;
using Outcome = platform::expected<Value, rhai::EvalError>;

// Nesting beyond this, or a value met again inside itself, ends a walk
// with an error instead of exhausting the native stack.
constexpr std::size_t kMaxDepth = 256;
// Bounds the work on values that share parts many times over.
constexpr std::size_t kMaxVisits = std::size_t{1} << 22;

// `deep` selects nothing by itself; it changes how the next key step searches. `dot` has no effect
// when evaluated, so "a.[0]" equals "a[0]". `key` and `index` in a segment matter only for the
// step of that name.
enum class Step { dot, deep, key, index, filter };
struct Segment {
    Step step;
    std::string key;
    std::uint64_t index = 0;
};

rhai::EvalError fail(std::string text) { return helpers::runtime_error_from_text(text); }

// White space goes everywhere, also inside a key, so "first name" looks up "firstname". The length
// found at a position may exceed one byte, so the scan skips by that length.
std::string without_white_space(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        if (auto n = platform::text::white_space_length_at(path, i)) {
            i += n;
            continue;
        }
        out += path[i++];
    }
    return out;
}

// Accepts digits with at most one leading plus. An empty text, a minus sign, other characters or a
// number beyond 64 bits give nothing, which `parse` reports as an unsupported index.
std::optional<std::uint64_t> unsigned_index(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Turns "items..id[0]" into key `items`, deep, key `id`, index 0. Error texts for a malformed path
// quote the original, with its white space.
platform::expected<std::vector<Segment>, rhai::EvalError> parse(std::string_view original) {
    std::string path = without_white_space(original);
    auto malformed = [&] {
        return platform::unexpected(fail("malformed Bruno query path: " + std::string(original)));
    };
    std::vector<Segment> steps;
    for (std::size_t i = 0; i < path.size();) {
        char c = path[i];
        if (c == '.') {
            if (i + 1 < path.size() && path[i + 1] == '.') {
                steps.push_back({Step::deep, {}});
                i += 2;
            } else {
                steps.push_back({Step::dot, {}});
                ++i;
            }
        } else if (c == '[') {
            auto close = path.find(']', i + 1);
            if (close == std::string::npos) return malformed();
            std::string_view inside = std::string_view(path).substr(i + 1, close - i - 1);
            if (inside == "?") {
                steps.push_back({Step::filter, {}});
            } else if (auto n = unsigned_index(inside)) {
                steps.push_back({Step::index, {}, *n});
            } else {
                return platform::unexpected(
                    fail("unsupported Bruno query index: [" + std::string(inside) + "]"));
            }
            i = close + 1;
        } else if (c == ']') {
            return malformed();
        } else {
            // A key runs up to the next dot or opening bracket, so a closing bracket inside it, as
            // in "a]b", has no partner.
            auto end = path.find_first_of(".[", i);
            std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
            if (key.find(']') != std::string::npos) return malformed();
            steps.push_back({Step::key, std::move(key)});
            i = end == std::string::npos ? path.size() : end;
        }
    }
    return steps;
}

// Gives a value that cannot be read as unit, so callers need no null test. The result refers into
// `v` or to the static unit, so `v` must outlive it.
Value const& view(Value const& v) {
    Value const* r = rhai::readable(v);
    static Value const unit;
    return r ? *r : unit;
}

bool is_undefined(Value const& v) { return view(v).is_unit(); }

// Walks nested data for one query. `path_` holds the containers open at the moment, while
// `visits_` only grows. A failing walk returns without leaving its containers, so a `Walker` must
// not be used again after an error.
class Walker {
public:
    Outcome flatten(Value const& value) { return flatten_at(value, 0); }

    Outcome select_key(Value const& value, std::string const& key, bool deep) {
        return select_at(value, key, deep, 0);
    }

private:
    std::size_t visits_ = 0;
    js::ActivePath path_;

    // Called before a container is opened, and paired with `path_.leave` on success. Meeting an
    // open container again means a cycle, but the same container met twice side by side is
    // allowed. That is why visits are counted too: 23 arrays, each holding the previous one twice,
    // are only 23 deep yet need 2^23 - 1 visits, more than the 2^22 allowed.
    std::optional<rhai::EvalError> enter(Value const& container, std::size_t depth) {
        if (++visits_ > kMaxVisits)
            return helpers::script_error("RangeError", "bruno query: the data is too large to search");
        if (depth > kMaxDepth || !path_.enter(js::container_identity(container)))
            return fail("RangeError: Maximum call stack size exceeded");
        return std::nullopt;
    }

    // Splices nested arrays into one list and drops undefined elements: [1, [2, []]] gives [1, 2].
    // An inner result is already flat, so one insertion is enough. An array with nothing left
    // becomes unit, not an empty array. Maps are kept whole, with arrays inside them untouched.
    Outcome flatten_at(Value const& value, std::size_t depth) {
        Value const& v = view(value);
        if (v.kind() != rhai::Kind::Array) return value;
        if (auto error = enter(v, depth)) return platform::unexpected(std::move(*error));
        std::vector<Value> out;
        Value keep = v;
        for (auto const& element : keep.items()) {
            auto flat = flatten_at(element, depth + 1);
            if (!flat) return flat;
            Value const& f = view(*flat);
            if (f.is_unit()) continue;
            if (f.kind() == rhai::Kind::Array)
                out.insert(out.end(), f.items().begin(), f.items().end());
            else
                out.push_back(std::move(*flat));
        }
        path_.leave(js::container_identity(keep));
        if (out.empty()) return Value();
        return Value::array(std::move(out));
    }

    // An array applies the key to its elements and flattens the answers, so `id` on [{id: 1}, {},
    // {id: 2}] gives [1, 2]. A plain lookup on a map gives the entry itself, whereas a deep one
    // gives a list even for a single match. Scalars give unit.
    Outcome select_at(Value const& value, std::string const& key, bool deep, std::size_t depth) {
        Value const& v = view(value);
        if (v.kind() == rhai::Kind::Array) {
            if (auto error = enter(v, depth)) return platform::unexpected(std::move(*error));
            Value keep = v;
            std::vector<Value> results;
            for (auto const& element : keep.items()) {
                auto r = select_at(element, key, deep, depth + 1);
                if (!r) return r;
                results.push_back(std::move(*r));
            }
            path_.leave(js::container_identity(keep));
            return flatten_at(Value::array(std::move(results)), depth);
        }
        if (v.kind() != rhai::Kind::Map) return Value();
        Value const* own = v.entries().find(key);
        if (!deep) return flatten_at(own ? *own : Value(), depth);
        if (auto error = enter(v, depth)) return platform::unexpected(std::move(*error));
        Value keep = v;
        std::vector<Value> found{own ? *own : Value()};
        // The map's own match comes first, then matches from its other entries in map order. The
        // matched entry is not searched again: `..id` on {id: {id: 1}} gives [{id: 1}].
        for (auto const& [name, entry] : keep.entries().items()) {
            if (name == key) continue;
            Value const& e = view(entry);
            // A null under another key ends the whole search, even after a match. A null element
            // of an array does not come here; it just selects nothing.
            if (js::is_js_null(e))
                return platform::unexpected(helpers::script_error(
                    "TypeError", "Cannot read properties of null (reading '" + key + "')"));
            if (e.kind() != rhai::Kind::Array && e.kind() != rhai::Kind::Map) continue;
            auto r = select_at(e, key, true, depth + 1);
            if (!r) return r;
            found.push_back(std::move(*r));
        }
        path_.leave(js::container_identity(keep));
        return flatten_at(Value::array(std::move(found)), depth);
    }
};

// An index picks from the array as a whole, not from its elements, and gives unit when out of
// range. On a map the number serves as a key: [0] on {"0": "a"} gives "a".
Value index_step(Value const& value, std::uint64_t n) {
    Value const& v = view(value);
    if (v.kind() == rhai::Kind::Array) return n < v.items().size() ? v.items()[n] : Value();
    if (v.kind() == rhai::Kind::Map) {
        Value const* found = v.entries().find(std::to_string(n));
        return found ? *found : Value();
    }
    return Value();
}

// The filter's entries must all be present and equal; further keys of the candidate are ignored,
// and an empty filter accepts any map. An array or map on either side fails the match, even with
// equal contents.
bool matches_object(Value const& candidate, rhai::Map const& filter) {
    Value const& c = view(candidate);
    if (c.kind() != rhai::Kind::Map) return false;
    for (auto const& [key, wanted] : filter.items()) {
        Value const* have = c.entries().find(key);
        if (!have) return false;
        auto container = [](Value const& x) {
            auto k = view(x).kind();
            return k == rhai::Kind::Array || k == rhai::Kind::Map;
        };
        if (container(*have) || container(wanted) || !js::js_deep_equal(view(*have), view(wanted)))
            return false;
    }
    return true;
}

// Treats a value that is not an array as a single candidate and then returns a single result
// instead of a list. Undefined candidates are skipped before the callback sees them.
Outcome filter_step(Walker& walker, Value const& current, QueryFilter const& filter) {
    Value const& v = view(current);
    bool const was_array = v.kind() == rhai::Kind::Array;
    std::vector<Value> candidates = was_array ? v.items() : std::vector<Value>{current};
    Value const& f = view(filter.value);
    std::vector<Value> kept;
    for (auto const& candidate : candidates) {
        if (is_undefined(candidate)) continue;
        if (f.kind() == rhai::Kind::Fn) {
            auto r = helpers::call_js_callback(filter.context, f, {candidate});
            if (!r) return r;
            Value const& answer = view(*r);
            // The answer's type decides between filter and mapper. On [1, 2, 3], x > 1 keeps [2,
            // 3], while x * 10 gives [10, 20, 30]. Answers of 0 or an empty text count as mapped
            // values; only false and unit drop the candidate.
            if (answer.kind() == rhai::Kind::Bool) {
                if (answer.as_bool()) kept.push_back(candidate);
            } else if (!answer.is_unit()) {
                kept.push_back(std::move(*r));
            }
        } else if (f.kind() == rhai::Kind::Map) {
            if (matches_object(candidate, f.entries())) kept.push_back(candidate);
        } else {
            return platform::unexpected(fail("query filter must be a function or object"));
        }
    }
    if (was_array) {
        if (kept.empty()) return Value();
        return walker.flatten(Value::array(std::move(kept)));
    }
    if (kept.empty()) return Value();
    return walker.flatten(kept.front());
}

}  // namespace

// `deep` outlives a dot and is cleared by the step that follows. For {items: [{id: 1}, {id: 2}]},
// "items..id" first selects the array, then gives [1, 2]. A path without selecting steps returns
// the data unflattened.
rhai::NativeResult query(Value const& data, std::string_view path, QueryFilter const* filter) {
    auto steps = parse(path);
    if (!steps) return platform::unexpected(std::move(steps.error()));
    Walker walker;
    Value current = data;
    bool deep = false;
    bool filter_used = false;
    for (auto const& s : *steps) {
        switch (s.step) {
            case Step::dot: break;
            case Step::deep: deep = true; break;
            case Step::key: {
                auto r = walker.select_key(current, s.key, deep);
                if (!r) return r;
                current = std::move(*r);
                deep = false;
                break;
            }
            case Step::index: {
                auto r = walker.flatten(index_step(current, s.index));
                if (!r) return r;
                current = std::move(*r);
                deep = false;
                break;
            }
            case Step::filter: {
                if (filter_used)
                    return platform::unexpected(fail("bruno query supports one filter or mapper"));
                if (!filter) return platform::unexpected(fail("missing function for query filter"));
                auto r = filter_step(walker, current, *filter);
                if (!r) return r;
                current = std::move(*r);
                filter_used = true;
                deep = false;
                break;
            }
        }
    }
    return current;
}

}  // namespace domain::script::bruno_query
