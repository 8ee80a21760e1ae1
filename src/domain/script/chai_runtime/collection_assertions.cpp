// Keys, members and closeness checks.
#include <algorithm>
#include <cmath>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

// null is ruled out explicitly, so as a lone key argument it is taken by its display text rather
// than as an object.
bool is_list_or_object(Value const& v) {
    Value const* r = js::read_value(v);
    return r && (r->kind() == rhai::Kind::Array || (r->kind() == rhai::Kind::Map && !js::is_js_null(v)));
}

// An array contributes its elements as texts, an object its key names; anything else gives an
// empty list.
std::vector<std::string> texts_of(Value const& v) {
    std::vector<std::string> out;
    Value const* r = js::read_value(v);
    if (r && r->kind() == rhai::Kind::Array)
        for (auto const& e : r->items()) out.push_back(display_value(e));
    else if (r && r->kind() == rhai::Kind::Map)
        out = js::js_ordered_keys(r->entries());
    return out;
}

}  // namespace

// Keys are compared as display texts on both sides, so the number 1 matches the key "1", and an
// array of two elements has the keys "0" and "1". The errors for a nullish target and for unusable
// arguments are returned directly, so `not` does not turn them into a pass.
Check Assertion::assert_keys(std::vector<Value> const& keys) const {
    // chai takes Object.keys of the target.
    if (Value const* t = js::read_value(target); !t || t->is_unit() || js::is_js_null(target))
        return platform::unexpected(
            helpers::script_error("TypeError", "Cannot convert undefined or null to object"));
    std::vector<std::string> actual;
    if (Value const* t = js::read_value(target); t && !js::is_js_null(target)) {
        if (t->kind() == rhai::Kind::Map) actual = js::js_ordered_keys(t->entries());
        // A Set's keys are its members.
        if (js::is_js_set(target))
            for (auto const& e : t->items()) actual.push_back(display_value(e));
        else if (t->kind() == rhai::Kind::Array)
            for (std::size_t i = 0; i < t->items().size(); ++i) actual.push_back(std::to_string(i));
    }
    std::vector<std::string> expected;
    // A single array or object stands for a list of keys. Several arguments, or one plain value,
    // are the keys themselves.
    if (keys.size() == 1 && is_list_or_object(keys[0])) {
        expected = texts_of(keys[0]);
        if (expected.empty()) return platform::unexpected(fail("keys required"));
    } else {
        for (auto const& k : keys) {
            if (keys.size() > 1 && is_list_or_object(k))
                return platform::unexpected(
                    fail("when testing keys against an object or an array you must give a single "
                         "Array|Object|String argument or multiple String arguments"));
            expected.push_back(display_value(k));
        }
        if (expected.empty()) return platform::unexpected(fail("keys required"));
    }
    auto has = [&](std::string const& k) { return std::ranges::find(actual, k) != actual.end(); };
    bool passed;
    // `any` needs one hit. Otherwise every expected key must be found, and without `contains` the
    // counts must agree as well: for a target with keys a and b, the single key a fails on 1
    // against 2 but passes under `contains`.
    if (flags.any) {
        passed = std::ranges::any_of(expected, has);
    } else {
        passed = std::ranges::all_of(expected, has) && (flags.contains || expected.size() == actual.size());
    }
    auto shown = [](std::string const& k) {
        double budget = 40;
        return js::inspect(Value::string(k), budget);
    };
    std::string text;
    // Three keys read "a, b, and c", or "a, b, or c" under `any`; two keys also get the comma, as
    // in "a, and b".
    if (expected.size() == 1) {
        text = "key " + shown(expected[0]);
    } else {
        text = "keys ";
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) text += (i ? ", " : "") + shown(expected[i]);
        text += (flags.any ? ", or " : ", and ") + shown(expected.back());
    }
    text = std::string(flags.contains ? "contain " : "have ") + text;
    return check(passed, "expected #{this} to " + text, "expected #{this} to not " + text);
}

// Both sides must be arrays, whatever `not` says. After that the flags choose between three
// comparisons: position by position, each wanted element found somewhere, or a one-to-one pairing.
Check Assertion::assert_members(Value const& set) const {
    if (auto r = inner(target).assert_a("array"); !r) return r;
    if (auto r = inner(set).assert_a("array"); !r) return r;
    // These dereferences rely on the two array guards above, so the guards must stay ahead of
    // them.
    auto const& want = js::read_value(set)->items();
    auto const& have = js::read_value(target)->items();
    auto same = [&](Value const& s, Value const& t) {
        return flags.deep ? js::js_deep_equals(s, t) : js::js_strict_equals(s, t);
    };
    // Unless `contains` is set, differing sizes settle the result, and the comparisons below are
    // skipped.
    bool passed = flags.contains || want.size() == have.size();
    // Ordered comparison starts at the first element even with `contains`: [1, 2] matches the
    // start of [1, 2, 3], but [2, 3] does not. The bound on `have` is needed because `contains`
    // allows a longer `want`.
    if (passed && flags.ordered) {
        for (std::size_t i = 0; i < want.size() && passed; ++i)
            passed = i < have.size() && same(want[i], have[i]);
    } else if (passed && flags.contains) {
        // Elements are not used up here, so under `contains` the set [1, 1] is found in [1, 2].
        for (auto const& w : want)
            passed = passed && std::ranges::any_of(have, [&](Value const& h) { return same(w, h); });
    } else if (passed) {
        // Each element of the target can be paired once. For a wanted [1, 1, 2] against [1, 2, 2]
        // the second 1 finds its only partner used, and the check fails although the sizes agree.
        std::vector<bool> used(have.size(), false);
        for (auto const& w : want) {
            bool matched = false;
            for (std::size_t i = 0; i < have.size() && !matched; ++i)
                if (!used[i] && same(w, have[i])) used[i] = matched = true;
            if (!matched) {
                passed = false;
                break;
            }
        }
    }
    if (flags.contains) {
        std::string subject = flags.ordered ? "an ordered superset" : "a superset";
        return check(passed, "expected #{this} to be " + subject + " of #{exp}",
                     "expected #{this} to not be " + subject + " of #{exp}", set, target);
    }
    std::string subject = flags.ordered ? "ordered members" : "members";
    return check(passed, "expected #{this} to have the same " + subject + " as #{exp}",
                 "expected #{this} to not have the same " + subject + " as #{exp}", set, target);
}

// The bounds are inclusive: a target of 1.5 is close to 1 with a delta of 0.5. A NaN on either
// side makes the comparison false.
Check Assertion::assert_close_to(Value const& expected, Value const& delta) const {
    if (auto r = inner(target).assert_a("number"); !r) return r;
    if (js::primitive_type_of(expected) == "number" && js::primitive_type_of(delta) == "number") {
        double t = js::to_js_number(target), e = js::to_js_number(expected), d = js::to_js_number(delta);
        std::string range = js::js_number_to_string(e) + " +/- " + js::js_number_to_string(d);
        return check(std::fabs(t - e) <= d, "expected #{this} to be close to " + range,
                     "expected #{this} not to be close to " + range);
    }
    // Reached when either argument is not a number. It fails under `not` as well, and the extra
    // words appear only when the delta is undefined or cannot be read.
    Value const* d = js::read_value(delta);
    std::string text = "the arguments to closeTo or approximately must be numbers";
    if (!d || d->is_unit()) text += ", and a delta is required";
    return platform::unexpected(fail(text));
}

}  // namespace domain::script::chai_runtime
