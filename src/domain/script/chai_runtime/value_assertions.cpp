// Equality, inclusion, length, range, pattern and property checks.
#include <algorithm>
#include <cmath>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/probes.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

namespace {

// NaN for what is not a number makes the ordered comparisons in the range checks false, so they
// need no separate branch.
double value_number_or_nan(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    if (!v || !js::is_number_kind(v->kind())) return std::nan("");
    return js::number_of(*v);
}

// Gives a length in the form messages show: 3.0 as the integer 3, a missing one as NaN.
rhai::Value length_value(std::optional<double> length) {
    // Below 9e15 a double still holds whole numbers exactly. NaN fails the trunc comparison and an
    // infinity fails the bound, so neither reaches the cast.
    if (length && std::trunc(*length) == *length && std::fabs(*length) < 9e15)
        return rhai::Value::integer(static_cast<std::int64_t>(*length));
    return rhai::Value::floating(length.value_or(std::nan("")));
}

std::string shown_name(rhai::Value const& name) {
    double budget = 40;
    return js::inspect(name, budget);
}

// Counts as JavaScript's `length` does, from UTF-8 bytes. Continuation bytes add nothing, and a
// lead byte of 0xF0 or more adds 2 for the surrogate pair: "a", an accented letter of two bytes
// and a four-byte emoji make 1 + 1 + 2 = 4.
std::size_t utf16_units(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// Texts are quoted so that the message tells '5' from the number 5.
std::string target_type_failure(rhai::Value const& target) {
    std::string shown = display_value(target);
    if (chai_type_name(target) == "string") shown = "'" + shown + "'";
    return "expected " + shown + " to be a number or a date";
}

bool sized(rhai::Value const& target) { return js::is_js_set(target) || js::is_js_map(target); }

// A Map or a Set has a size; anything else must have a length.
Check length_precheck(Assertion const& a) {
    if (sized(a.target)) return {};
    // assert_property moves its assertion's target to the length, so it runs on a separate one and
    // the caller's target stays the measured value.
    Assertion probe = a.inner(a.target);
    return assert_property(probe, rhai::Value::string("length"), std::nullopt);
}

std::string length_word(rhai::Value const& target) { return sized(target) ? "size" : "length"; }

// Strict equality, except that NaN equals NaN, which is how a JavaScript Set or Map looks up its
// members.
bool same_value_zero(rhai::Value const& a, rhai::Value const& b) {
    return js::js_strict_equals(a, b) || (js::is_nan_float(a) && js::is_nan_float(b));
}

}  // namespace

// Gives no length for values that have none, and callers show that as NaN. The kinds are tried in
// order, text first.
std::optional<double> chai_length_of(rhai::Value const& value) {
    if (auto text = string_like_text(value)) return static_cast<double>(utf16_units(*text));
    rhai::Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    // Has to be tested before the plain map below: a Map is read through entries() too, and an
    // entry with the key "length" must not pass for its size. The count uses the same key list
    // that assert_include walks.
    if (js::is_js_map(value)) return static_cast<double>(js::js_ordered_keys(v->entries()).size());
    if (v->kind() == rhai::Kind::Array) return static_cast<double>(v->items().size());
    if (v->kind() == rhai::Kind::Blob) return static_cast<double>(v->bytes().size());
    if (v->kind() == rhai::Kind::Map) {
        // An object counts as having a length when its own `length` is a number, so {length: 3}
        // gives 3 and {length: "3"} gives none.
        rhai::Value const* length = v->entries().find("length");
        rhai::Value const* l = length ? js::read_value(*length) : nullptr;
        if (l && js::is_number_kind(l->kind())) return js::number_of(*l);
    }
    return std::nullopt;
}

// The `deep` flag chooses between comparing by content and strict equality. Two separate arrays
// holding the same items pass just with the flag.
Check Assertion::assert_equal(rhai::Value const& value) const {
    if (flags.deep)
        return check(js::js_deep_equals(value, target), "expected #{this} to deeply equal #{exp}",
                     "expected #{this} to not deeply equal #{exp}", value, target);
    return check(js::js_strict_equals(value, target), "expected #{this} to equal #{exp}",
                 "expected #{this} to not equal #{exp}", value, target);
}

// The target's kind decides what including means: an element of an array or Set, a value of a Map,
// a part of a text, or a subset of an object's properties.
Check Assertion::assert_include(rhai::Value const& value) const {
    std::string kind = chai_type_name(target);
    std::string descriptor = flags.deep ? "deep " : "";
    std::string shown = shown_name(value);
    auto templates = [&](bool passed) {
        return check(passed, "expected #{this} to " + descriptor + "include " + shown,
                     "expected #{this} to not " + descriptor + "include " + shown);
    };
    if (kind == "array" || kind == "set") {
        bool found = false;
        // Without `deep`, an array compares strictly and a Set by same_value_zero, so NaN is found
        // in a Set but not in an array.
        for (auto const& e : js::read_value(target)->items())
            found = found || (flags.deep      ? js::js_deep_equals(e, value)
                              : kind == "set" ? same_value_zero(e, value)
                                              : js::js_strict_equals(e, value));
        return templates(found);
    }
    // A Map includes its values.
    if (js::is_js_map(target)) {
        bool found = false;
        rhai::Map const& entries = js::read_value(target)->entries();
        for (auto const& key : js::js_ordered_keys(entries)) {
            // Cannot be null, because the key was just listed from these same entries.
            rhai::Value const& e = *entries.find(key);
            found = found || (flags.deep ? js::js_deep_equals(e, value) : same_value_zero(e, value));
        }
        return templates(found);
    }
    // Both sides are compared as displayed text, so "a1b" includes the number 1.
    if (kind == "string")
        return templates(display_value(target).find(display_value(value)) != std::string::npos);
    if (js::primitive_type_of(value) == "object" && !js::is_js_null(value)) {
        rhai::Map const* wanted = objects::read_map(value);
        rhai::Value const* plain = js::read_value(value);
        if (!wanted || !plain || plain->kind() != rhai::Kind::Map) return {};
        auto keys = js::js_ordered_keys(*wanted);
        std::optional<Check> first_failure;
        std::size_t failures = 0;
        // Each wanted key is checked as a property with its value, so {a: 1, b: 2} includes {a:
        // 1}.
        for (auto const& key : keys) {
            // A fresh copy per key, since assert_property replaces the target with the property's
            // value and the next key would be looked up in the wrong place. The other flags,
            // `deep` and `negate` among them, carry over.
            Assertion per_key = *this;
            per_key.flags.contains = false;
            rhai::Value const* entry = wanted->find(key);
            Check r = assert_property(per_key, rhai::Value::string(key), entry ? *entry : rhai::Value());
            if (r) continue;
            // The plain form stops at the first key that does not fit. The negated form with
            // several keys has to see them through, because one key in common is no failure yet.
            if (!flags.negate || keys.size() == 1) return r;
            ++failures;
            if (!first_failure) first_failure = r;
        }
        // Negated, all keys must be present with their values to fail. Against {a: 1, b: 3},
        // `not.include({a: 1, b: 2})` has one failure out of two keys and passes.
        if (first_failure && failures == keys.size()) return *first_failure;
        return {};
    }
    std::string value_kind = chai_type_name(value);
    // Reached when the target's kind has no notion of including such a value. It is returned
    // without check, so `not` fails here too.
    return platform::unexpected(fail("the given combination of arguments (" + kind + " and " + value_kind +
                                     ") is invalid for this assertion. You can use an array, a map, an "
                                     "object, a set, a string, or a weakset instead of a " +
                                     value_kind));
}

// The target has to be a text, while the argument is searched for by its displayed form.
Check Assertion::assert_string(rhai::Value const& substring) const {
    if (auto r = inner(target).assert_a("string"); !r) return r;
    std::string shown = shown_name(substring);
    return check(display_value(target).find(display_value(substring)) != std::string::npos,
                 "expected #{this} to contain " + shown, "expected #{this} to not contain " + shown);
}

// Has three modes, tried in this order: `contains`, `deep` and strict equality. With both flags
// set, `contains` wins.
Check Assertion::assert_one_of(rhai::Value const& list) const {
    if (auto r = inner(list).assert_a("array"); !r) return r;
    auto const& items = js::read_value(list)->items();
    bool found = false;
    if (flags.contains) {
        rhai::Value const* t = js::read_value(target);
        for (auto const& x : items) {
            // For an array target one element equal to a list entry is enough. For another target
            // a list entry must occur in its displayed text: "foobar" contains one of ["foo",
            // "x"].
            if (t && t->kind() == rhai::Kind::Array) {
                for (auto const& e : t->items()) found = found || js::js_strict_equals(e, x);
            } else {
                found = found || display_value(target).find(display_value(x)) != std::string::npos;
            }
        }
        return check(found, "expected #{this} to contain one of #{exp}",
                     "expected #{this} to not contain one of #{exp}", list, target);
    }
    if (flags.deep) {
        for (auto const& x : items) found = found || js::js_deep_equals(x, target);
        return check(found, "expected #{this} to deeply equal one of #{exp}",
                     "expected #{this} to deeply equal one of #{exp}", list, target);
    }
    for (auto const& x : items) found = found || js::js_strict_equals(x, target);
    return check(found, "expected #{this} to be one of #{exp}", "expected #{this} to not be one of #{exp}",
                 list, target);
}

// A Map or Set is measured by its size, anything else by its length. The precheck makes a target
// without a length fail as a missing property and not as a wrong number.
Check Assertion::assert_length(rhai::Value const& n) const {
    if (auto r = length_precheck(*this); !r) return r;
    auto length = chai_length_of(target);
    rhai::Value const* v = js::read_value(n);
    // A wanted value or a length that is not a number makes this false, so the check fails with a
    // message and the two are not compared.
    bool passed = v && js::is_number_kind(v->kind()) && length && js::number_of(*v) == *length;
    std::string word = length_word(target);
    return check(passed, "expected #{this} to have a " + word + " of #{exp} but got #{act}",
                 "expected #{this} to not have a " + word + " of #{act}", n, length_value(length));
}

// Both ends belong to the range: 2 and 4 are within 2..4. With `do_length` set, the length or size
// is tested in place of the target itself.
Check Assertion::assert_within(rhai::Value const& start, rhai::Value const& finish) const {
    std::string range = display_value(start) + ".." + display_value(finish);
    if (flags.do_length)
        if (auto r = length_precheck(*this); !r) return r;
    bool target_number = chai_type_name(target) == "number";
    if (chai_type_name(start) == "number" && chai_type_name(finish) == "number") {
        double lo = value_number_or_nan(start), hi = value_number_or_nan(finish);
        if (flags.do_length) {
            // A missing length becomes NaN, which makes both comparisons below false.
            double x = chai_length_of(target).value_or(std::nan(""));
            std::string word = length_word(target);
            return check(lo <= x && x <= hi, "expected #{this} to have a " + word + " within " + range,
                         "expected #{this} to not have a " + word + " within " + range);
        }
        if (target_number) {
            double x = value_number_or_nan(target);
            return check(lo <= x && x <= hi, "expected #{this} to be within " + range,
                         "expected #{this} to not be within " + range);
        }
        return platform::unexpected(fail(target_type_failure(target)));
    }
    // Blames the limits when the target could have been compared, and the target otherwise. These
    // errors do not go through check, so negation has no effect on them.
    if (flags.do_length || target_number)
        return platform::unexpected(fail("the arguments to within must be numbers"));
    return platform::unexpected(fail(target_type_failure(target)));
}

// `op` must be one of the four names in the table. Another one would take the wording of "above"
// and the comparison of "most".
Check Assertion::assert_compare(std::string_view op, rhai::Value const& n) const {
    struct Row {
        std::string_view op, word, negated, length_negated;
    };
    // The negated word is the opposite comparison, so a failed `not.above(5)` reads "to be at most
    // 5". The length forms are whole sentences because two of them say "not" and two do not.
    static constexpr Row rows[] = {
        {"above", "above", "at most", "expected #{this} to not have a length above #{exp}"},
        {"least", "at least", "below", "expected #{this} to have a length below #{exp}"},
        {"below", "below", "at least", "expected #{this} to not have a length below #{exp}"},
        {"most", "at most", "above", "expected #{this} to have a length above #{exp}"},
    };
    Row const* row = &rows[0];
    for (auto const& r : rows)
        if (r.op == op) row = &r;
    if (flags.do_length)
        if (auto r = length_precheck(*this); !r) return r;
    bool target_number = chai_type_name(target) == "number";
    if (chai_type_name(n) != "number") {
        // A limit that is not a number is blamed only if there is something to compare it with.
        // Otherwise the message is about the target.
        if (flags.do_length || target_number)
            return platform::unexpected(fail("the argument to " + std::string(op) + " must be a number"));
        return platform::unexpected(fail(target_type_failure(target)));
    }
    double limit = value_number_or_nan(n);
    // With NaN on either side all four comparisons are false.
    auto passes = [&](double x) {
        if (op == "above") return x > limit;
        if (op == "least") return x >= limit;
        if (op == "below") return x < limit;
        return x <= limit;
    };
    if (flags.do_length) {
        auto length = chai_length_of(target);
        std::string negated(row->length_negated);
        // The 6 is the length of the word "length". For a Map or Set, "a length above" becomes "a
        // size above", in step with length_word in the plain message.
        if (sized(target)) negated.replace(negated.find("length"), 6, "size");
        return check(passes(length.value_or(std::nan(""))),
                     "expected #{this} to have a " + length_word(target) + " " + std::string(row->word) +
                         " #{exp} but got #{act}",
                     negated, n, length_value(length));
    }
    if (!target_number) return platform::unexpected(fail(target_type_failure(target)));
    return check(passes(value_number_or_nan(target)),
                 "expected #{this} to be " + std::string(row->word) + " #{exp}",
                 "expected #{this} to be " + std::string(row->negated) + " #{exp}", n);
}

// Takes a regular expression's source and flags, or a text as the source without flags. The target
// is matched by its displayed text, so a number can be matched as well.
Check Assertion::assert_match(rhai::Value const& pattern) const {
    RegexParts parts;
    rhai::Map const* descriptor = objects::read_map(pattern);
    if (auto regex = descriptor ? regex_parts_of(*descriptor) : std::nullopt)
        parts = *regex;
    else
        parts.source = string_like_text(pattern).value_or("");
    auto regex = helpers::build_js_regex(parts.source, parts.flags);
    // The match may lie anywhere in the text. A pattern that cannot be built counts as no match.
    bool passed = regex && regex->find(display_value(target)).has_value();
    std::string shown = "/" + parts.source + "/" + parts.flags;
    return check(passed, "expected #{this} to match " + shown, "expected #{this} not to match " + shown);
}

// Checks the arguments, looks the property up, checks that it exists and then its value, and last
// moves the target to that value. Callers that need their target afterwards must pass a copy.
Check assert_property(Assertion& a, rhai::Value const& name, std::optional<rhai::Value> const& expected) {
    std::string_view name_type = js::primitive_type_of(name);
    if (a.flags.nested) {
        if (name_type != "string")
            return platform::unexpected(
                a.fail("the argument to property must be a string when using nested syntax"));
        // A nested path and an own property are looked up in different ways, so the two flags are
        // refused together, before the target is read.
        if (a.flags.own)
            return platform::unexpected(a.fail("The \"nested\" and \"own\" flags cannot be combined."));
    } else if (name_type != "string" && name_type != "number") {
        return platform::unexpected(a.fail("the argument to property must be a string, number, or symbol"));
    }
    // Returned as an error whether negated or not: null and undefined cannot be asked for
    // properties.
    if (is_nullish(a.target)) return platform::unexpected(a.fail("Target cannot be null or undefined."));
    std::string key = display_value(name);
    std::optional<rhai::Value> found;
    // The forms are tried in turn: a nested path, the target's own property, then inherited names,
    // which the `own` flag shuts out.
    if (a.flags.nested) {
        if (auto nested = chai_nested_lookup(a.target, key); nested.exists) found = nested.value;
    } else if (has_property(a.target, key)) {
        found = get_property(a.target, key);
    } else if (!a.flags.own && js::is_object_prototype_name(key) &&
               js::primitive_type_of(a.target) == "object") {
        // chai's `property` counts what an object inherits.
        found = rhai::Value::fn(key);
    } else if (!a.flags.own && key == "__proto__" && js::primitive_type_of(a.target) == "object") {
        found = rhai::Value::map();
    }
    std::string descriptor = std::string(a.flags.deep ? "deep " : "") + (a.flags.own ? "own " : "") +
                             (a.flags.nested ? "nested " : "") + "property " + shown_name(name);
    // With both `not` and an expected value, existence is not judged alone. For {a: 2},
    // `not.property("a", 1)` must pass although `a` exists.
    if (!(a.flags.negate && expected)) {
        if (auto r = a.check(found.has_value(), "expected #{this} to have " + descriptor,
                             "expected #{this} to not have " + descriptor);
            !r)
            return r;
    }
    if (expected) {
        // A missing property is never equal, so the plain form fails and `not.property("a", 1)`
        // passes on an empty object.
        bool equal = found && (a.flags.deep ? js::js_deep_equals(*expected, *found)
                                            : js::js_strict_equals(*expected, *found));
        if (auto r = a.check(equal, "expected #{this} to have " + descriptor + " of #{exp}, but got #{act}",
                             "expected #{this} to not have " + descriptor + " of #{act}", *expected,
                             found.value_or(rhai::Value()));
            !r)
            return r;
    }
    // Lets the chain go on with the property: after `property("a")`, a following `equal(1)` tests
    // the value of `a`. When a negated check passed on a missing property, the target becomes
    // undefined.
    a.target = found.value_or(rhai::Value());
    return {};
}

}  // namespace domain::script::chai_runtime
