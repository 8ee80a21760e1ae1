// The throw assertion and the constructor name it reports.
#include "domain/script/chai_runtime/throw_assertion.h"

#include <cctype>

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

// Separates class names from message texts: "TypeError" and "Error" pass, while "Network Error"
// fails for its space and "myError" for its small first letter.
bool is_error_class_name(std::string_view s) {
    if (s.size() < 5 || !s.ends_with("Error") || !std::isupper(static_cast<unsigned char>(s[0])))
        return false;
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

// An unreadable value counts as undefined. Null does not, so callers test for it separately.
bool is_undefined(Value const& v) {
    Value const* r = js::read_value(v);
    return !r || r->is_unit();
}

bool is_regexp(Value const& v) {
    rhai::Map const* m = objects::read_map(v);
    return m && regex_parts_of(*m);
}

}  // namespace

std::string constructor_name(Value const& value) {
    if (auto text = string_like_text(value)) return *text;
    if (rhai::Map const* m = objects::read_map(value)) {
        // `__js_name` goes before `name`, and one that holds no text is passed over for the next.
        for (char const* key : {"__js_name", "name"})
            if (Value const* v = m->find(key))
                if (auto text = string_like_text(*v)) return *text;
    }
    Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Fn) return v->fn_ptr().name;
    return "an unnamed constructor";
}

// Calls the target once without arguments, then checks in turn that it threw, that the error's
// name fits `expected`, and that its message fits `matcher`.
Check assert_throws(rhai::CallContext& ctx, Assertion& a, Value expected, Value matcher) {
    Value const* f = js::read_value(a.target);
    if (!f || f->kind() != rhai::Kind::Fn) return a.inner(a.target).assert_a("function");
    // A single argument may be meant for the message. "boom" or a regular expression moves to
    // `matcher`, replacing what was there, while "TypeError" stays as the expected error.
    if (auto text = string_like_text(expected);
        (text && !is_error_class_name(*text)) || is_regexp(expected)) {
        matcher = expected;
        expected = Value();
    }
    auto called = helpers::call_js_callback(ctx, a.target, {});
    std::optional<helpers::ErrorNameMessage> caught;
    if (!called) caught = helpers::split_error_name_message(called.error());
    // Stays undefined when nothing was thrown, and so becomes the target at the end.
    Value caught_text;
    if (caught)
        caught_text = Value::string(caught->name ? *caught->name + ": " + caught->message : caught->message);
    bool thrown = caught.has_value();
    // Skipped for a negated check that names an error or a message: `not.throw("x")` must pass
    // when nothing or something else was thrown.
    if ((is_undefined(expected) && is_undefined(matcher)) || !a.flags.negate) {
        // A falsy expected error (null) is none.
        std::string what = js::is_js_truthy(expected) ? constructor_name(expected) : "an error";
        if (auto r = a.check(thrown, "expected #{this} to throw " + what,
                             "expected #{this} to not throw an error but #{act} was thrown", std::nullopt,
                             caught_text);
            !r)
            return r;
    }
    if (js::is_js_truthy(expected) && thrown) {
        std::string want = constructor_name(expected);
        // chai shows a caught error as its toString(), anything else thrown
        // (a text) as it is.
        std::string got = !caught->name             ? caught->message
                          : caught->message.empty() ? *caught->name
                                                    : *caught->name + ": " + caught->message;
        // Wanting "Error" accepts each name that ends in "Error", so a TypeError fits Error.
        // Wanting TypeError does not accept a plain Error.
        bool compatible =
            caught->name && (*caught->name == want || (want == "Error" && caught->name->ends_with("Error")));
        if (!caught->name) compatible = false;
        // Something thrown without a name fits no constructor, so it fails the plain form and
        // passes the negated one.
        bool fails = caught->name ? compatible == a.flags.negate : !a.flags.negate;
        if (fails)
            if (auto r = a.check(a.flags.negate, "expected #{this} to throw #{exp} but #{act} was thrown",
                                 "expected #{this} to not throw #{exp} but #{act} was thrown",
                                 Value::string(want), Value::string(got));
                !r)
                return r;
    }
    if (!is_undefined(matcher) && !js::is_js_null(matcher) && thrown) {
        bool found;
        std::string word;
        if (rhai::Map const* m = objects::read_map(matcher); m && regex_parts_of(*m)) {
            auto parts = *regex_parts_of(*m);
            auto regex = helpers::build_js_regex(parts.source, parts.flags);
            // Searches the message alone. For a caught "TypeError: x is bad" the name is not part
            // of the searched text.
            found = regex && regex->find(caught->message).has_value();
            word = "matching";
        } else {
            // Plain substring search, so an empty matcher text is found in every message.
            found = caught->message.find(display_value(matcher)) != std::string::npos;
            word = "including";
        }
        if (found == a.flags.negate)
            if (auto r = a.check(a.flags.negate,
                                 "expected #{this} to throw error " + word + " #{exp} but got #{act}",
                                 "expected #{this} to throw error not " + word + " #{exp}", matcher,
                                 Value::string(caught->message));
                !r)
                return r;
    }
    // Set last, because the messages above show the function itself as #{this}.
    a.target = caught_text;
    return {};
}

}  // namespace domain::script::chai_runtime
