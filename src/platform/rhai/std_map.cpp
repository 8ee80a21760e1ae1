// The standard package for object maps: access by key, merging, key and
// value lists, callbacks over entries and the JSON text of a map.
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"
#include "platform/rhai/std_register.h"

namespace platform::rhai {

namespace {

using namespace coll;

// Gives scripts the functions of object maps: lookup, change, merging, lists of keys and values,
// callbacks over entries and JSON text. Readers work on the entries directly, while changes first
// make the target value unique. Calls that can make a map or list grow end with a size check that
// turns a breached limit into an error. Two loops drive the callbacks: one walks a copy and
// collects results for filter and map, the other splits the entries in two for drain and retain.
// The JSON writer recurses through nested values up to a fixed depth.
Map const& map_of(Args a) { return a[0]->deref().entries(); }

Map& own_map(Args a) {
    Value& v = a[0]->deref_mut();
    // Must come before entries(): a reference into storage shared with another value would let a
    // change show up there too.
    v.make_unique();
    return v.entries();
}

// Meant to run after a change, as it measures the map in its present state; result is handed back
// when the size is within the limit.
NativeResult map_checked(CallContext& c, Args a, Value result = {}) {
    if (auto e = size_check(c, a[0]->deref())) return fail(std::move(*e));
    return result;
}

std::string const& key_arg(Args a, size_t i) { return a[i]->deref().text(); }

// Calls `fn` for one entry: the key as argument, the value as `this` or as
// the second argument.
NativeResult call_entry(CallContext& c, Value const& fn, char const* name, std::string const& key,
                        Value* value) {
    return call_back(c, fn, name, value, {Value::string(key)}, {}, size_t{1});
}

// Calls `fn` for each entry of a copy of the map; `step` gets the key, the
// value as it was before the call and the result. Errors name 'filter' for
// `map` as well, as the reference engine's do.
template <class Step>
NativeResult each_entry(CallContext& c, Args a, Step&& step) {
    // Holding copies of the map and the function keeps the loop valid even if the callback changes
    // or replaces the originals.
    Value keep = a[0]->deref(), fn = a[1]->deref();
    for (auto const& [k, v] : keep.entries().items()) {
        // The callback gets its own copy, so what it does to `this` reaches neither the map nor
        // step, which is given v.
        Value value = v;
        NativeResult r = call_entry(c, fn, "filter", k, &value);
        if (!r) return r;
        step(k, v, std::move(*r));
    }
    return Value();
}

// Removes (drain) or keeps (retain) the entries the predicate accepts and
// returns the removed ones. On an error the map keeps the entries kept so far
// and those not reached yet.
NativeResult map_drain_where(CallContext& c, Args a, bool remove_matches, char const* name) {
    Value fn = a[1]->deref();
    // Works on a copy of the entries, since the callback may touch the map during the loop. For
    // the same reason own_map is called again when the result is written back.
    std::vector<Map::Entry> entries = own_map(a).items();
    // One comparison below serves both callers. For drain, which passes true, a truthy result
    // moves the entry to removed; for retain, which passes false, a truthy result keeps it and a
    // falsy one removes it.
    Map kept, removed;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto& [k, v] = entries[i];
        // Passes the entry's own value rather than a copy, so a change made through `this` goes
        // along into kept or removed.
        NativeResult r = call_entry(c, fn, name, k, &v);
        if (!r) {
            // Starts at i, so the entry whose call failed stays in the map. Draining a, b, c where
            // a matches and b fails leaves b and c.
            for (size_t j = i; j < entries.size(); ++j)
                kept.set(entries[j].first, std::move(entries[j].second));
            own_map(a) = std::move(kept);
            return r;
        }
        (truthy(*r) == remove_matches ? removed : kept).set(k, std::move(v));
    }
    own_map(a) = std::move(kept);
    return map_checked(c, a, Value::map(std::move(removed)));
}

// Bounds the native stack used by the recursion below. The outermost map is depth 0, so a value at
// depth 2000 is still written and one at 2001 is refused.
constexpr int kMaxJsonDepth = 2000;

// False means that the depth limit was passed, here or further down; out then holds partial text
// that the caller must drop.
bool append_json(std::string& out, Value const& raw, CallContext& c, int depth) {
    if (depth > kMaxJsonDepth) return false;
    Value const& v = raw.deref();
    switch (v.kind()) {
        case Kind::Unit: out += "null"; return true;
        case Kind::Float: out += float_debug(v.as_float()); return true;
        case Kind::String: out += quote_text(v.text()); return true;
        case Kind::Char:
            out += '\'';
            utf8_append(out, v.as_char());
            out += '\'';
            return true;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (auto const& e : v.items()) {
                // The comma goes in front of the elements after the first, so an empty array gives
                // [] and no comma trails.
                if (!first) out += ',';
                first = false;
                if (!append_json(out, e, c, depth + 1)) return false;
            }
            out += ']';
            return true;
        }
        case Kind::Blob: {
            out += '[';
            bool first = true;
            for (uint8_t b : v.bytes()) {
                if (!first) out += ',';
                first = false;
                // A blob is written as a list of numbers, bytes 1 and 255 as [1,255]. to_string is
                // needed because appending the byte itself would add a raw character.
                out += std::to_string(b);
            }
            out += ']';
            return true;
        }
        case Kind::Map: {
            out += '{';
            bool first = true;
            for (auto const& [k, e] : v.entries().items()) {
                if (!first) out += ',';
                first = false;
                out += quote_text(k);
                out += ':';
                if (!append_json(out, e, c, depth + 1)) return false;
            }
            out += '}';
            return true;
        }
        case Kind::Fn: {
            auto const& f = v.fn_ptr();
            // A plain pointer becomes its name as a string. With curried arguments it becomes an
            // array led by the name: f with 1 and 2 gives ["f",1,2].
            if (f.curried.empty()) {
                out += quote_text(f.name);
                return true;
            }
            out += '[';
            out += quote_text(f.name);
            for (auto const& e : f.curried) {
                out += ',';
                if (!append_json(out, e, c, depth + 1)) return false;
            }
            out += ']';
            return true;
        }
        // Integers and booleans have no case of their own and take this path, along with the
        // remaining kinds.
        default: out += c.debug(v); return true;
    }
}

}  // namespace

void register_map_package(Engine& e) {
    P map = P::of(Kind::Map), str = P::of(Kind::String), any = P::any_value(), fnp = P::of(Kind::Fn);
    reg::Reg r{e};

    // Maps have no properties of their own: `m.len` reads the key "len".
    r.fn("is_empty", {map},
         [](CallContext&, Args a) -> NativeResult { return Value::boolean(map_of(a).empty()); });
    r.fn("get", {map, str}, [](CallContext&, Args a) -> NativeResult {
        Value const* v = map_of(a).find(key_arg(a, 1));
        // A missing key gives unit, just like a key that holds unit; "contains" tells the two
        // apart.
        return v ? *v : Value();
    });
    r.mut("set", {map, str, any}, [](CallContext& c, Args a) -> NativeResult {
        // Copied before the map is touched, so storing a map in itself stores its contents from
        // before the call.
        Value v = a[2]->deref();
        own_map(a).set(key_arg(a, 1), std::move(v));
        return map_checked(c, a);
    });
    r.fn("contains", {map, str}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(map_of(a).contains(key_arg(a, 1)));
    });
    r.mut("remove", {map, str}, [](CallContext&, Args a) -> NativeResult {
        // Starts as unit, which is the result if nothing is written to it. Removal cannot make the
        // map larger, so no size check follows.
        Value removed;
        own_map(a).remove(key_arg(a, 1), &removed);
        return removed;
    });
    r.mut("clear", {map}, [](CallContext&, Args a) -> NativeResult {
        own_map(a).clear();
        return Value();
    });
    r.mut("mixin", {map, map}, [](CallContext& c, Args a) -> NativeResult {
        Value other = a[1]->deref();
        Map& m = own_map(a);
        // The argument wins on equal keys: {a:1, b:2} mixed with {b:3, c:4} gives {a:1, b:3, c:4}.
        // The copy in other keeps the loop apart from the target when a map is mixed with itself.
        for (auto const& [k, v] : other.entries().items()) m.set(k, v);
        return map_checked(c, a);
    });
    r.mut("fill_with", {map, map}, [](CallContext& c, Args a) -> NativeResult {
        Value other = a[1]->deref();
        Map& m = own_map(a);
        for (auto const& [k, v] : other.entries().items())
            if (!m.contains(k)) m.set(k, v);
        return map_checked(c, a);
    });
    // The lists count against the array size limit, which may be lower than
    // the map's.
    r.fn("keys", {map}, [](CallContext& c, Args a) -> NativeResult {
        std::vector<Value> out;
        for (auto const& [k, v] : map_of(a).items()) out.push_back(Value::string(k));
        return sized(c, Value::array(std::move(out)));
    });
    r.fn("values", {map}, [](CallContext& c, Args a) -> NativeResult {
        std::vector<Value> out;
        for (auto const& [k, v] : map_of(a).items()) out.push_back(v);
        return sized(c, Value::array(std::move(out)));
    });
    r.fn("filter", {map, fnp}, [](CallContext& c, Args a) -> NativeResult {
        Map out;
        auto r = each_entry(c, a, [&](std::string const& k, Value const& v, Value res) {
            // Stores the original value, not the callback's result. The outcome has no more
            // entries than the source, so it is returned without a size check.
            if (truthy(res)) out.set(k, v);
        });
        if (!r) return r;
        return Value::map(std::move(out));
    });
    r.fn("map", {map, fnp}, [](CallContext& c, Args a) -> NativeResult {
        Map out;
        auto r = each_entry(
            c, a, [&](std::string const& k, Value const&, Value res) { out.set(k, std::move(res)); });
        if (!r) return r;
        // Keys stay the same but the callback may return larger values, hence the check.
        return sized(c, Value::map(std::move(out)));
    });
    r.mut("drain", {map, fnp}, [](CallContext& c, Args a) { return map_drain_where(c, a, true, "drain"); });
    r.mut("retain", {map, fnp},
          [](CallContext& c, Args a) { return map_drain_where(c, a, false, "retain"); });
    r.fn("to_json", {map}, [](CallContext& c, Args a) -> NativeResult {
        std::string out;
        if (!append_json(out, *a[0], c, 0))
            return fail(make_error(ErrorKind::DataTooLarge, "Size of object map"));
        // Checks the finished text, so the length limit applies after the whole map has been
        // written.
        if (auto err = text_check(c, out.size())) return fail(std::move(*err));
        return Value::string(std::move(out));
    });
}

}  // namespace platform::rhai
