/*
 * Fills a script engine with chai-style assertions: functions that make an Assertion, chain words
 * registered as getters, and assertion methods. `register_chai` runs the groups in turn. Most
 * entries go through `register_word` or `register_step`, whose steps work on a copy of the
 * receiving Assertion, change its flags or test its target, and hand that copy to the next link.
 * Settings such as negation or deep comparison thus travel along the chain inside the Assertion.
 * Two fallbacks, `chai_call` and the string indexer, look up other names and end in chai's
 * unknown-property error when nothing fits.
 */
#include <cmath>
#include <variant>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/probes.h"
#include "domain/script/chai_runtime/register_support.h"
#include "domain/script/chai_runtime/response_assertions.h"
#include "domain/script/chai_runtime/throw_assertion.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/header_lists.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_ops/chai_helpers.h"
#include "domain/script/objects/integrity.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/assertion_hook.h"
#include "domain/script/postman/host_object.h"
#include "domain/script/translate/chai.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

namespace {

// The most keys one `keys` call may list.
constexpr std::size_t kMaxListedKeys = 16;

using Value = rhai::Value;

// Index 0 of a step's arguments is the receiving Assertion, so the script's own arguments start at
// 1. Nothing is checked here: the index must stay within the arity the step was registered with.
Value const& arg(Args a, std::size_t i) { return *a[i]; }

void register_entry_points(rhai::Engine& engine) {
    engine.register_fn(
        "chai_expect", {rhai::ParamType::any_value()},
        [](rhai::CallContext&, Args a) -> rhai::NativeResult { return Assertion::make(*a[0]); });
    engine.register_fn("chai_expect", {rhai::ParamType::any_value(), rhai::ParamType::any_value()},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           Value made = Assertion::make(*a[0]);
                           // A falsy label, such as undefined or an empty text, leaves the message
                           // as `make` set it. A truthy one is written into the new Assertion
                           // before the script gets hold of it, so no copy is needed.
                           if (js::is_js_truthy(*a[1]))
                               made.custom_as<Assertion>()->message = display_value(*a[1]);
                           return made;
                       });
    engine.register_fn("js_regexp", {rhai::ParamType::of(rhai::Kind::Map)},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           // Builds a plain map that carries the `__js_type` marker: {pattern:
                           // "a+", flags: "i"} becomes {__js_type: "RegExp", source: "a+", flags:
                           // "i"}. Note the change of key from `pattern` to `source`. A missing
                           // key gives an empty text, and a value that is not string-like is put
                           // in as its display text.
                           rhai::Map const& given = a[0]->deref().entries();
                           auto text_at = [&](char const* key) {
                               Value const* v = given.find(key);
                               return v ? string_like_text(*v).value_or(display_value(*v)) : std::string();
                           };
                           rhai::Map m;
                           m.set("__js_type", Value::string("RegExp"));
                           m.set("source", Value::string(text_at("pattern")));
                           m.set("flags", Value::string(text_at("flags")));
                           return Value::map(std::move(m));
                       });
    // The functions below hold this lambda by value because the engine keeps them after this call
    // returns. It makes an error straight from the text, with no Assertion involved, so there is
    // no `not` flag to reverse the outcome.
    auto fail_with = [](std::string const& text) -> rhai::NativeResult {
        return platform::unexpected(assertion_error(text));
    };
    engine.register_fn("chai_fail", {},
                       [fail_with](rhai::CallContext&, Args) { return fail_with("expect.fail()"); });
    engine.register_fn("chai_fail", {rhai::ParamType::any_value()}, [fail_with](rhai::CallContext&, Args a) {
        // An undefined message counts as no message and gives the default text. A script null is
        // not the unit value, so it does get displayed.
        Value const* m = js::read_value(*a[0]);
        return fail_with(!m || m->is_unit() ? std::string("expect.fail()") : display_value(*a[0]));
    });
    engine.register_fn(
        "chai_fail",
        {rhai::ParamType::any_value(), rhai::ParamType::any_value(), rhai::ParamType::any_value()},
        [fail_with](rhai::CallContext&, Args a) {
            // The arguments are actual, expected and message. A given message replaces the whole
            // comparison text; it is not put in front of it. The first two values are not
            // compared, so the call fails even when they are equal.
            Value const* m = js::read_value(*a[2]);
            if (!m || m->is_unit())
                return fail_with("expected " + js::inspect_for_message(*a[0]) + " to equal " +
                                 js::inspect_for_message(*a[1]));
            return fail_with(display_value(*a[2]));
        });
}

void register_words(rhai::Engine& engine) {
    // These words test nothing and change no flag; the empty Check means success. They still need
    // an entry, since each link of a chain is a getter call that must return an Assertion.
    for (char const* word : {"to", "be", "been", "is_", "and", "has", "have", "with_", "that", "which", "at",
                             "of", "same", "but", "does", "still", "also"})
        register_word(engine, word, [](Assertion&) -> Check { return {}; });
    using Set = void (*)(ChainFlags&);
    // A flag set here stays set for the rest of the chain, as no word in this table clears
    // `negate`: a second `not` leaves it true. `any` and `all` exclude each other and the later
    // one wins, so `any.all` ends with all = true and any = false. `a`, `an`, `length` and the
    // `include` family are also methods; the getter form only prepares the chain, while the call
    // does the assertion.
    std::pair<char const*, Set> const flag_words[] = {
        {"not", [](ChainFlags& f) { f.negate = true; }},
        {"deep", [](ChainFlags& f) { f.deep = true; }},
        {"nested", [](ChainFlags& f) { f.nested = true; }},
        {"own", [](ChainFlags& f) { f.own = true; }},
        {"ordered", [](ChainFlags& f) { f.ordered = true; }},
        {"any", [](ChainFlags& f) { f.any = true, f.all = false; }},
        {"all", [](ChainFlags& f) { f.all = true, f.any = false; }},
        {"itself", [](ChainFlags& f) { f.itself = true; }},
        {"include", [](ChainFlags& f) { f.contains = true; }},
        {"includes", [](ChainFlags& f) { f.contains = true; }},
        {"contain", [](ChainFlags& f) { f.contains = true; }},
        {"contains", [](ChainFlags& f) { f.contains = true; }},
        {"length", [](ChainFlags& f) { f.do_length = true; }},
        {"lengthOf", [](ChainFlags& f) { f.do_length = true; }},
        {"a", [](ChainFlags&) {}},
        {"an", [](ChainFlags&) {}},
    };
    // The table is local to this function, so each getter copies its function pointer instead of
    // referring to the row.
    for (auto [word, set] : flag_words)
        register_word(engine, word, [set = set](Assertion& a) -> Check {
            set(a.flags);
            return {};
        });
}

// `host_of` yields nothing for a value that is not a host object, which makes this false for
// ordinary script values.
bool is_pm_response(Value const& v) {
    auto host = postman::PmObject::host_of(v);
    return host && host->type_name() == "Response";
}

// `ok` has two meanings, chosen by the target: a host object of type "Response" goes to the
// response check, any other value is tested for JavaScript truthiness. The response test must come
// first, or a response would be judged as a mere value.
void register_ok(rhai::Engine& engine) {
    register_word(engine, "ok", [](Assertion& a) -> Check {
        if (!is_pm_response(a.target))
            return a.check(js::is_js_truthy(a.target), "expected #{this} to be truthy",
                           "expected #{this} to be falsy");
        return pm_response_ok(a);
    });
}

// The hint is added when a close word is found. With `lenght` and a closest word of `length` the
// text reads: Invalid Chai property: lenght. Did you mean "length"?
std::string invalid_chai_property(std::string_view name) {
    std::string text = "Invalid Chai property: " + std::string(name);
    if (auto closest = translate::closest_chai_word(name)) text += ". Did you mean \"" + *closest + "\"?";
    return text;
}

// Whether the target is empty, or the failure text for one that cannot be.
std::variant<bool, std::string> emptiness(Value const& target) {
    std::string type = chai_type_name(target);
    // A container for which no length can be read counts as length 0, and so as empty.
    if (type == "string" || type == "array" || type == "set" || type == "map")
        return chai_length_of(target).value_or(0) <= 0;
    Value const* v = js::read_value(target);
    // Functions give a failure text instead of a yes or no. Names beginning with "anon$" are
    // treated like missing ones and left out of the text. The literal becomes the variant's
    // string, not its bool, because a pointer to bool is a narrowing conversion that the variant
    // rejects.
    if (type == "function") {
        std::string name = v ? v->fn_ptr().name : std::string();
        if (name.empty() || name.starts_with("anon$")) return ".empty was passed a function";
        return ".empty was passed a function " + name;
    }
    // Null is kept out of this branch and falls through to the failure text for primitives,
    // together with undefined, numbers and booleans. A map is empty when it lists no keys in
    // JavaScript order; an object of another kind has no entries to count and passes as empty.
    if (js::primitive_type_of(target) == "object" && !js::is_js_null(target)) {
        if (v && v->kind() == rhai::Kind::Map) return js::js_ordered_keys(v->entries()).empty();
        return true;
    }
    double budget = 40;
    return ".empty was passed non-string primitive " + js::inspect(target, budget);
}

void register_property_words(rhai::Engine& engine) {
    struct Row {
        char const* name;
        bool (*test)(Value const&);
        char const* templ;
        char const* negated;
    };
    // The rows must be static: the getters registered below hold a reference to their row and run
    // long after this function has returned. Each row pairs a test with the text for a plain
    // failure and then the text for a negated one.
    static Row const rows[] = {
        {"true_",
         [](Value const& v) {
             // The kind is tested as well as the value, so truthy values such as 1 or "true" do
             // not pass as true. `read_value` may give no pointer, which the tests here treat as
             // not matching.
             auto r = js::read_value(v);
             return r && r->kind() == rhai::Kind::Bool && r->as_bool();
         },
         "expected #{this} to be true", "expected #{this} to be false"},
        {"false_",
         [](Value const& v) {
             auto r = js::read_value(v);
             return r && r->kind() == rhai::Kind::Bool && !r->as_bool();
         },
         "expected #{this} to be false", "expected #{this} to be true"},
        {"null_", [](Value const& v) { return js::is_js_null(v); }, "expected #{this} to be null",
         "expected #{this} not to be null"},
        {"undefined",
         [](Value const& v) {
             auto r = js::read_value(v);
             return r && r->is_unit();
         },
         "expected #{this} to be undefined", "expected #{this} not to be undefined"},
        {"NaN",
         [](Value const& v) {
             // Only values of a number kind can be NaN here; a text such as "abc" is not converted
             // first and does not match.
             auto r = js::read_value(v);
             return r && js::is_number_kind(r->kind()) && std::isnan(js::number_of(*r));
         },
         "expected #{this} to be NaN", "expected #{this} not to be NaN"},
        {"exist",
         [](Value const& v) {
             // Existing means neither undefined nor null, so 0, false and the empty text all
             // exist.
             auto r = js::read_value(v);
             return r && !r->is_unit() && !js::is_js_null(v);
         },
         "expected #{this} to exist", "expected #{this} to not exist"},
        {"exists",
         [](Value const& v) {
             auto r = js::read_value(v);
             return r && !r->is_unit() && !js::is_js_null(v);
         },
         "expected #{this} to exist", "expected #{this} to not exist"},
    };
    for (Row const& row : rows)
        register_word(engine, row.name, [&row](Assertion& a) -> Check {
            return a.check(row.test(a.target), row.templ, row.negated);
        });
    register_word(engine, "empty", [](Assertion& a) -> Check {
        auto empty = emptiness(a.target);
        // A target that cannot be tested for emptiness is an error whichever way the chain reads.
        // This path leaves before `check`, so `expect(5).to.not.be.empty` fails too.
        if (auto const* failure = std::get_if<std::string>(&empty))
            return platform::unexpected(a.fail(*failure));
        return a.check(std::get<bool>(empty), "expected #{this} to be empty",
                       "expected #{this} not to be empty");
    });
    register_word(engine, "finite", [](Assertion& a) -> Check {
        Value const* r = js::read_value(a.target);
        // NaN and both infinities are number kinds but not finite. A numeric text such as "5"
        // fails on its kind.
        bool finite = r && js::is_number_kind(r->kind()) && std::isfinite(js::number_of(*r));
        return a.check(finite, "expected #{this} to be a finite number",
                       "expected #{this} to not be a finite number");
    });
    register_word(engine, "extensible", [](Assertion& a) {
        return a.check(objects::js_object_integrity_of(a.target, "extensible"),
                       "expected #{this} to be extensible", "expected #{this} to not be extensible");
    });
    for (char const* level : {"sealed", "frozen"})
        register_word(engine, level, [word = std::string(level)](Assertion& a) {
            return a.check(objects::js_object_integrity_of(a.target, word), "expected #{this} to be " + word,
                           "expected #{this} to not be " + word);
        });
    for (char const* name : {"arguments", "Arguments"})
        register_word(engine, name, [](Assertion& a) -> Check {
            return a.check(false, "expected #{this} to be arguments but got " + js::type_label(a.target),
                           "expected #{this} to not be arguments");
        });
}

void register_methods(rhai::Engine& engine) {
    // Registers one step under several names. With `message` true each name also gets a form that
    // takes one more argument, the custom failure message.
    auto each = [&](std::initializer_list<char const*> names, std::size_t arity, bool message,
                    Step const& step) {
        for (char const* name : names) register_step(engine, name, arity, message, step);
    };
    each({"a", "an"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_a(display_value(arg(x, 1))); });
    each({"include", "includes", "contain", "contains"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_include(arg(x, 1)); });
    each({"equal", "equals", "eq"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_equal(arg(x, 1)); });
    // The comparison is deep whether or not the chain contains `deep`; the flag is not read here.
    // The expected value is passed on again so that `check` can fill in #{exp}.
    each({"eql", "eqls"}, 1, true, [](rhai::CallContext&, Assertion& a, Args x) {
        return a.check(chai_deep_equal(arg(x, 1), a.target), "expected #{this} to deeply equal #{exp}",
                       "expected #{this} to not deeply equal #{exp}", arg(x, 1), a.target);
    });
    struct Bound {
        char const* op;
        std::initializer_list<char const*> names;
    };
    // Each operator word stands for all its aliases, so `gt` and `greaterThan` both compare as
    // "above". The table is static, which also keeps the arrays behind the name lists alive.
    static Bound const bounds[] = {{"above", {"above", "gt", "greaterThan"}},
                                   {"least", {"least", "gte", "greaterThanOrEqual"}},
                                   {"below", {"below", "lt", "lessThan"}},
                                   {"most", {"most", "lte", "lessThanOrEqual"}}};
    for (Bound const& b : bounds)
        each(b.names, 1, true, [op = b.op](rhai::CallContext&, Assertion& a, Args x) {
            return a.assert_compare(op, arg(x, 1));
        });
    each({"length", "lengthOf"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_length(arg(x, 1)); });
    each({"match_", "matches"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_match(arg(x, 1)); });
    each({"string"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_string(arg(x, 1)); });
    each({"members"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_members(arg(x, 1)); });
    each({"oneOf"}, 1, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_one_of(arg(x, 1)); });
    each({"instanceof", "instanceOf"}, 1, true, [](rhai::CallContext&, Assertion& a, Args x) {
        // The class is reduced to its name before the test, so two classes with the same name
        // cannot be told apart by this assertion.
        std::string name = constructor_name(arg(x, 1));
        return a.check(instance_of_name(a.target, name), "expected #{this} to be an instance of " + name,
                       "expected #{this} to not be an instance of " + name);
    });
    for (char const* name : {"respondTo", "respondsTo"})
        register_step(engine, name, 1, true, [](rhai::CallContext&, Assertion& a, Args x) {
            // Looks the name up among the entries of the target's map and requires a function
            // there: {run: a function} responds to "run", {run: 1} does not. A target that is not
            // a map has no entry and simply does not respond.
            rhai::Map const* m = objects::read_map(a.target);
            Value const* entry = m ? m->find(display_value(arg(x, 1))) : nullptr;
            Value const* f = entry ? js::read_value(*entry) : nullptr;
            double budget = 40;
            std::string shown = js::inspect(arg(x, 1), budget);
            return a.check(f && f->kind() == rhai::Kind::Fn, "expected #{this} to respond to " + shown,
                           "expected #{this} to not respond to " + shown);
        });
    each({"within"}, 2, true,
         [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_within(arg(x, 1), arg(x, 2)); });
    // The one-argument form passes undefined as the delta and leaves the outcome to
    // `assert_close_to`. It must be registered without a message: with one it would take two
    // arguments, the same parameter list as the form with a delta.
    for (char const* name : {"closeTo", "approximately"}) {
        register_step(engine, name, 1, false, [](rhai::CallContext&, Assertion& a, Args x) {
            return a.assert_close_to(arg(x, 1), Value());
        });
        register_step(engine, name, 2, true, [](rhai::CallContext&, Assertion& a, Args x) {
            return a.assert_close_to(arg(x, 1), arg(x, 2));
        });
    }
    js::register_all(engine, js_ops::assertion_property_registrations());
    // Scripts list every key of a response object, often more than four.
    for (char const* name : {"keys", "key"})
        for (std::size_t n = 0; n <= kMaxListedKeys; ++n)
            register_step(engine, name, n, false, [n](rhai::CallContext&, Assertion& a, Args x) {
                // One overload exists for each count from 0 to `kMaxListedKeys`, and `n` tells the
                // step how many arguments to collect. There is no message form, because a further
                // argument is a further key.
                std::vector<Value> keys;
                for (std::size_t i = 1; i <= n; ++i) keys.push_back(arg(x, i));
                return a.assert_keys(keys);
            });
    for (char const* name : {"satisfy", "satisfies"})
        engine.register_fn(
            name, {rhai::ParamType::custom_type(kAssertionTypeName), rhai::ParamType::of(rhai::Kind::Fn)},
            [](rhai::CallContext& ctx, Args x) -> rhai::NativeResult {
                // Registered directly because the argument must be a function, while
                // `register_step` accepts any value. The copy is made by hand for the same effect:
                // the receiver stays as it was. An error raised by the callback is passed on as it
                // is, even under `not`, since no result exists to be negated.
                Assertion copy = *x[0]->deref().custom_as<Assertion>();
                auto r = helpers::call_js_callback(ctx, *x[1], {copy.target});
                if (!r) return platform::unexpected(r.error());
                std::string shown = js::inspect_for_message(*x[1]);
                if (auto c = copy.check(js::is_js_truthy(*r), "expected #{this} to satisfy " + shown,
                                        "expected #{this} to not satisfy" + shown);
                    !c)
                    return platform::unexpected(c.error());
                return Value::custom(kAssertionTypeName, std::make_shared<Assertion>(std::move(copy)));
            },
            true);
    for (char const* name : {"throw_", "throws", "Throw"}) {
        // All three forms call the same helper, with undefined for what was not given. They take
        // the call context along because the target has to be called to see whether it throws.
        register_step(engine, name, 0, false, [](rhai::CallContext& ctx, Assertion& a, Args) {
            return assert_throws(ctx, a, Value(), Value());
        });
        register_step(engine, name, 1, false, [](rhai::CallContext& ctx, Assertion& a, Args x) {
            return assert_throws(ctx, a, arg(x, 1), Value());
        });
        register_step(engine, name, 2, false, [](rhai::CallContext& ctx, Assertion& a, Args x) {
            return assert_throws(ctx, a, arg(x, 1), arg(x, 2));
        });
    }
    std::pair<char const*, char const*> const changes[] = {
        {"change", "change"},      {"changes", "change"},    {"increase", "increase"},
        {"increases", "increase"}, {"decrease", "decrease"}, {"decreases", "decrease"}};
    // Singular and plural names share one behavior word, so `increases` runs as "increase". The
    // second argument is optional and arrives as undefined when left out.
    for (auto [name, behavior] : changes) {
        register_step(engine, name, 1, false,
                      [behavior = behavior](rhai::CallContext& ctx, Assertion& a, Args x) {
                          return a.assert_change(ctx, behavior, arg(x, 1), Value());
                      });
        register_step(engine, name, 2, false,
                      [behavior = behavior](rhai::CallContext& ctx, Assertion& a, Args x) {
                          return a.assert_change(ctx, behavior, arg(x, 1), arg(x, 2));
                      });
    }
    engine.register_fn(
        "assert_equal_loose",
        {rhai::ParamType::custom_type(kAssertionTypeName), rhai::ParamType::any_value(),
         rhai::ParamType::of(rhai::Kind::Bool)},
        [](rhai::CallContext& ctx, Args x) -> rhai::NativeResult {
            Assertion copy = *x[0]->deref().custom_as<Assertion>();
            // Negation comes from the third argument, so the flag is cleared to keep `check` from
            // applying it a second time. The condition is equal != negated: equal values pass with
            // negated = false and fail with negated = true. As the flag is off, the negated
            // template can stay empty. The returned copy keeps the flag cleared for later links.
            copy.flags.negate = false;
            bool negated = x[2]->deref().as_bool();
            // NaN == NaN is false.
            bool equal = !js::is_nan_float(copy.target) && !js::is_nan_float(*x[1]) &&
                         helpers::values_equal(copy.target, *x[1]);
            (void)ctx;
            if (auto c = copy.check(
                    equal != negated,
                    negated ? "expected #{this} to not equal #{exp}" : "expected #{this} to equal #{exp}", "",
                    *x[1], copy.target);
                !c)
                return platform::unexpected(c.error());
            return Value::custom(kAssertionTypeName, std::make_shared<Assertion>(std::move(copy)));
        },
        true);
    register_step(engine, "by", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_by(arg(x, 1)); });
}

}  // namespace

// Ties the C++ types to the names that the parameter lists above refer to; the Assertion name is
// also the one given to every Assertion value built in this code.
void register_chai_type_names(rhai::Engine& engine) {
    engine.register_type_with_name<Assertion>(kAssertionTypeName);
    engine.register_type_with_name<js::JsNull>(js::kJsNullTypeName);
}

void register_chai(rhai::Engine& engine, bool bruno) {
    register_chai_type_names(engine);
    // A call of a word the translation does not know: the function of that
    // name when the engine has one for an assertion, else chai's failure for
    // an unknown property.
    engine.register_fn(
        "chai_call",
        {rhai::ParamType::custom_type(kAssertionTypeName), rhai::ParamType::of(rhai::Kind::String),
         rhai::ParamType::of(rhai::Kind::Array)},
        [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            std::string name = a[1]->deref().text();
            std::vector<Value> args{*a[0]};
            // The receiver goes first and the array is spread behind it, so `chai_call(a, "equal",
            // [1])` calls `equal` with a and 1.
            for (auto const& v : a[2]->deref().items()) args.push_back(v);
            auto r = ctx.call_fn(name, std::move(args));
            // The error is reworded only when the innermost cause is this very name called on an
            // Assertion. A missing function inside a script callback has another name or receiver
            // and keeps its own error. A known method called with arguments that fit no overload
            // does match, and is reported as an invalid property.
            if (!r && r.error().innermost().kind == rhai::ErrorKind::FunctionNotFound &&
                r.error().innermost().text_without_position().starts_with("Function not found: " + name +
                                                                          " (Assertion"))
                return platform::unexpected(helpers::script_error("Error", invalid_chai_property(name)));
            return r;
        });
    // A method read without its call is a function, as in chai; any other
    // unknown word fails, naming the closest word chai has.
    engine.register_indexer_get(
        kAssertionTypeName, rhai::ParamType::of(rhai::Kind::String),
        [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            std::string const& name = a[1]->deref().text();
            // Known chai words come first and give a function value without a bound receiver.
            if (translate::is_chai_word(name)) return Value::fn("chai_method_" + name);
            // An assertion method (`pm.response.to.have.status`), bound to
            // this assertion.
            if (ctx.engine().has_native_where(name, [](rhai::NativeEntry const& e) {
                    return !e.params.empty() && e.params[0].kind == rhai::Kind::Custom &&
                           e.params[0].custom == kAssertionTypeName;
                }))
                return Value::fn(name, {*a[0]});
            return platform::unexpected(helpers::script_error("Error", invalid_chai_property(name)));
        });
    register_entry_points(engine);
    register_words(engine);
    register_ok(engine);
    register_pm_response_assertions(engine);
    if (bruno) register_bruno_body_assertions(engine);
    register_property_words(engine);
    register_methods(engine);
    // This hands over a maker of Assertions without going through the engine, so it is not tied to
    // the engine passed in.
    postman::set_pm_assertion_factory([](Value target) { return Assertion::make(std::move(target)); });
}

}  // namespace domain::script::chai_runtime
