// Registration of typed C++ callables: parameter kinds from the signature,
// an optional call context and the return forms.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"
#include "platform/rhai/typed.h"

namespace rhai = platform::rhai;

namespace {

int64_t twice(int64_t x) { return 2 * x; }

TEST(RhaiTyped, KindsComeFromTheSignature) {
    rhai::Engine e;
    // The parameter types of the callable decide which script values match. Since twice takes
    // int64_t, the row twice(1.5) is reported as no function for f64 and the number isn't cut to
    // 1.
    rhai::register_typed(e, "twice", twice);
    rhai::register_typed(e, "half", [](double x) { return x / 2; });
    rhai::register_typed(e, "greet", [](std::string const& who, bool loud) {
        return std::string(loud ? "HI " : "hi ") + who;
    });
    rhai::register_typed(e, "size_of", [](rhai::Map const& m) { return static_cast<int64_t>(m.size()); });
    // The empty check comes before a[0], which would read past the end of an empty vector.
    rhai::register_typed(e, "first",
                         [](std::vector<rhai::Value> const& a) { return a.empty() ? rhai::Value() : a[0]; });
    rhai::register_typed(e, "next_char", [](char32_t c) { return static_cast<char32_t>(c + 1); });
    // The leading CallContext is not a script argument: kind(1) passes one value, and the body
    // joins the called name and the value's type into "kind:i64".
    rhai::register_typed(e, "kind", [](rhai::CallContext& c, rhai::Value const& v) {
        return std::string(c.fn_name()) + ":" + std::string(rhai::type_name(v));
    });
    // The return type is spelled out because the two returns have different types, an error and a
    // Value, so none could be deduced.
    rhai::register_typed(e, "refuse", [](int64_t n) -> rhai::NativeResult {
        if (n < 0) return platform::unexpected(rhai::runtime_error(rhai::Value::string("negative")));
        return rhai::Value::integer(n);
    });
    int64_t seen = 0;
    rhai::register_typed(e, "note", [&seen](int64_t n) { seen = n; });
    rhai_test::Case cases[] = {
        {"integer", "twice(21)", "42"},
        {"float", "half(3.0)", "1.5"},
        {"text and bool", "greet(\"you\", true)", R"("HI you")"},
        {"map", "size_of(#{a: 1, b: 2})", "2"},
        {"array", "first([7, 8])", "7"},
        {"char", "next_char('a')", "b"},
        {"any value with context", "[kind(1), kind(\"s\")]", R"(["kind:i64", "kind:string"])"},
        {"result", "[refuse(3), try { refuse(-1) } catch (e) { e }]", "[3, ()]"},
        {"error text", "refuse(-1)", "ERR: Runtime error: negative (line 1, position 1)"},
        {"kinds are checked", "twice(1.5)", "ERR: Function not found: twice (f64) (line 1, position 1)"},
        {"void", "note(5)", "()"},
    };
    rhai_test::run_table(e, cases);
    // The table sees only () for note(5), so this check shows that the body ran and got the
    // argument.
    EXPECT_EQ(seen, 5);
}

}  // namespace
