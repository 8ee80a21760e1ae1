/*
 * Turns the iteratee argument of a lodash call into one of five forms and runs that form on an
 * entry. make_iteratee looks at the argument once, so a walk over many entries does not inspect it
 * again; apply_iteratee then visits the chosen form for an entry and hands the two matching forms
 * to is_match and matches_value. Both of these build a new Matcher, so what it remembers about
 * compared pairs lasts for one top-level comparison. Errors from script functions and from
 * matching travel back to the caller as the error side of the result.
 */
#include "domain/script/lodash/iteratee.h"

#include <map>
#include <set>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"

namespace domain::script::lodash {

using rhai::Kind;
using rhai::Value;

// The kind of the value picks the form: ["a.b", 3] becomes MatchesProperty, while an array of any
// other length falls through to Property and is read as a path. A value that read_value cannot
// give skips the kind tests and also ends as a path.
Iteratee make_iteratee(Value const& value) {
    Value const* v = js::read_value(value);
    if (v && v->is_unit()) return Identity{};
    if (v && v->kind() == Kind::Fn) return ScriptFunction{*v};
    if (v && v->kind() == Kind::Map) return Matches{*v};
    if (v && v->kind() == Kind::Array && v->items().size() == 2)
        return MatchesProperty{to_path(v->items()[0]), v->items()[1]};
    return Property{to_path(value)};
}

Iteratee iteratee_arg(Args const& args) { return make_iteratee(arg_or_undefined(args, 1)); }

namespace {

// Matching walks the expected value; the results of container pairs are
// kept so shared parts are matched once, and a pair met again while it is
// being matched can only recurse forever.
class Matcher {
public:
    // A source that is not a map demands nothing, so it matches. An object that is not a map can
    // only satisfy a source without keys: {} matches 5, {a: 1} does not.
    platform::expected<bool, rhai::EvalError> object(Value const& object, Value const& source,
                                                     std::size_t depth) {
        Value const* s = js::read_value(source);
        if (!s || s->kind() != Kind::Map) return true;
        rhai::Map const& keys = s->entries();
        Value const* o = js::read_value(object);
        if (!o || o->kind() != Kind::Map) return keys.empty();
        return guarded(o->object(), s->object(), depth, [&]() -> platform::expected<bool, rhai::EvalError> {
            for (auto const& [key, expected] : keys.items()) {
                Value const* actual = o->entries().find(key);
                // A key missing from the object is a mismatch even when the expected value is
                // undefined. Extra keys of the object are not looked at.
                if (!actual) return false;
                auto m = value(*actual, expected, depth + 1);
                // Ends the loop on an error as well as on a mismatch; returning m keeps the two
                // apart for the caller.
                if (!m || !*m) return m;
            }
            return true;
        });
    }

    // The expected side decides how to compare. A map there goes to object() whatever the actual
    // value is, so an expected {} inside a source also matches a number.
    platform::expected<bool, rhai::EvalError> value(Value const& actual, Value const& expected,
                                                    std::size_t depth) {
        Value const* e = js::read_value(expected);
        if (e && e->kind() == Kind::Map) return object(actual, *e, depth);
        Value const* a = js::read_value(actual);
        if (e && a && e->kind() == Kind::Array && a->kind() == Kind::Array) {
            return guarded(a->object(), e->object(), depth,
                           [&]() -> platform::expected<bool, rhai::EvalError> {
                               // Order and number of items do not count: one actual item may serve
                               // several expected ones, so [1, 1] matches [1, 2]. An empty
                               // expected array matches every array.
                               for (auto const& want : e->items()) {
                                   bool found = false;
                                   for (auto const& have : a->items()) {
                                       auto m = value(have, want, depth + 1);
                                       if (!m) return m;
                                       if (*m) {
                                           found = true;
                                           break;
                                       }
                                   }
                                   if (!found) return false;
                               }
                               return true;
                           });
        }
        // An array against something that is not an array also lands here, since containment needs
        // arrays on both sides.
        return js::js_deep_equal(actual, expected);
    }

private:
    using Pair = std::pair<void const*, void const*>;

    // Runs f for a pair of containers unless its answer is known. A pair is in active_ only while
    // its f runs and enters done_ only with a finished answer; an error is not stored.
    template <class F>
    platform::expected<bool, rhai::EvalError> guarded(void const* a, void const* b, std::size_t depth,
                                                      F&& f) {
        Pair key{a, b};
        if (auto it = done_.find(key); it != done_.end()) return it->second;
        // The depth test comes first, so a walk that is too deep leaves active_ unchanged. insert
        // reports false when the pair is already being matched further up, which ends a cycle with
        // the same error.
        if (depth >= js_extras::kMaxWalkDepth || !active_.insert(key).second)
            return platform::unexpected(js_extras::walk_too_deep());
        auto result = f();
        active_.erase(key);
        if (result) done_[key] = *result;
        return result;
    }

    // A pair is ordered, actual container first and expected one second. The addresses stand for
    // the containers only while the compared values live, so a Matcher must not outlast them.
    std::set<Pair> active_;
    std::map<Pair, bool> done_;
};

}  // namespace

// Starts at object(), not value(), which matters for a source that is no map: is_match(5, 3) is
// true, matches_value(5, 3) is false.
platform::expected<bool, rhai::EvalError> is_match(Value const& object, Value const& source) {
    return Matcher{}.object(object, source, 0);
}

platform::expected<bool, rhai::EvalError> matches_value(Value const& actual, Value const& expected) {
    return Matcher{}.value(actual, expected, 0);
}

rhai::NativeResult apply_iteratee(rhai::CallContext& ctx, Iteratee const& iteratee, Value const& item,
                                  Value const& key, Value const& collection) {
    struct Visitor {
        rhai::CallContext& ctx;
        Value const& item;
        Value const& key;
        Value const& collection;
        rhai::NativeResult operator()(Identity const&) const { return item; }
        rhai::NativeResult operator()(ScriptFunction const& f) const {
            // Script callbacks get value, key and collection in this order, as JavaScript array
            // callbacks do.
            return helpers::call_js_callback(ctx, f.fn, {item, key, collection});
        }
        rhai::NativeResult operator()(Property const& p) const {
            auto found = get_path(item, p.path);
            return found ? *found : Value();
        }
        rhai::NativeResult operator()(Matches const& m) const {
            auto r = is_match(item, m.source);
            if (!r) return platform::unexpected(r.error());
            return Value::boolean(*r);
        }
        rhai::NativeResult operator()(MatchesProperty const& m) const {
            auto found = get_path(item, m.path);
            // A missing path is false without a comparison, so ["a", undefined] does not match {}.
            if (!found) return Value::boolean(false);
            auto r = matches_value(*found, m.expected);
            if (!r) return platform::unexpected(r.error());
            return Value::boolean(*r);
        }
    };
    return std::visit(Visitor{ctx, item, key, collection}, iteratee);
}

}  // namespace domain::script::lodash
