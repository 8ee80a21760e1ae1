// The pure queries of the lowering: string literals, member paths,
// boolean-valued expressions, bound and hoisted names, fixed-text
// patterns, `require` modules, known-name tables and identifiers.
#include <gtest/gtest.h>

#include "domain/script/translate/context.h"
#include "domain/script/translate/queries.h"
#include "platform/js/parse.h"

namespace domain::script::translate {
namespace {

namespace js = platform::js;

// The expression of a one-statement script.
struct Parsed {
    // Keeps the syntax tree alive. The accessors below return references into it, so a Parsed must
    // outlive every node taken from it.
    js::Module module;
    // Needs a script whose first statement is an expression statement; an empty script has no
    // body[0].
    js::Node const& expression() const {
        return *js::as<js::ExpressionStatement>(*module.program->body[0]).expression;
    }
    js::Node const& statement() const { return *module.program->body[0]; }
};

Parsed parse(std::string const& text) {
    Parsed p{js::parse_module(text)};
    // Non-fatal because gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(p.module.ok()) << text;
    return p;
}

// An empty list gives an empty string, which the path and name tables below use to mean that
// nothing was found.
std::string joined(std::vector<std::string_view> const& names) {
    std::string out;
    for (auto n : names) out += (out.empty() ? "" : ",") + std::string(n);
    return out;
}

TEST(TranslateQueries, StringLiterals) {
    EXPECT_EQ(rhai_string_literal("a\\b\"c\td\ne\r"), R"("a\\b\"c\td\ne\r")");
    // The explicit length is needed because a constructor without it would stop at the NUL. The
    // five bytes gain only the two quotes, making seven: form feed and NUL pass through without an
    // escape.
    EXPECT_EQ(rhai_string_literal(std::string("f\fg\0h", 5)), std::string("\"f\fg\0h\"", 7));
    EXPECT_EQ(rhai_string_literal(""), "\"\"");
    EXPECT_EQ(rhai_string_literal("é"), "\"é\"");
}

// Escapes at the ends, side by side and between long plain runs.
TEST(TranslateQueries, StringLiteralRuns) {
    // Long enough to make the plain text between two escapes a real run, so a slip in copying
    // before, between or after escapes would show.
    std::string const x(40, 'x');
    struct Case {
        std::string text;
        std::string literal;
    } const cases[] = {
        {"\"", R"("\"")"},
        {"\\\\", R"("\\\\")"},
        {"\"abc", R"("\"abc")"},
        {"abc\n", R"("abc\n")"},
        {"\t\r\n\"\\", R"("\t\r\n\"\\")"},
        {x + "\n" + x, "\"" + x + R"(\n)" + x + "\""},
        {"\r" + x + "\t", R"("\r)" + x + R"(\t")"},
        {x + "\\\"" + x + "\n", "\"" + x + R"(\\\")" + x + R"(\n")"},
        {std::string("a\0\"b", 4), std::string("\"a\0\\\"b\"", 7)},
    };
    for (auto const& c : cases) EXPECT_EQ(rhai_string_literal(c.text), c.literal) << c.text;
}

// Every listed name is found, and names of a listed length or with a listed
// prefix that are not listed are not.
TEST(TranslateQueries, SortedNameTables) {
    // The names are given out of order, so lookup can't depend on the caller having sorted them.
    static constexpr std::string_view list[] = {"in",     "if",        "let", "do", "_",
                                                "static", "is_def_fn", "fn",  "a"};
    static constexpr SortedNames names{list};
    for (auto n : list) EXPECT_TRUE(names.contains(n)) << n;
    for (std::string_view n :
         {"", "b", "i", "iff", "lex", "st", "statics", "is_def_f", "is_def_fm", "zz", "__"})
        EXPECT_FALSE(names.contains(n)) << n;
}

// member_path and member_names agree, also on paths longer than the names
// member_names keeps inline.
TEST(TranslateQueries, MemberPaths) {
    // Calls and parentheses are looked through, so (expect)(x).to gives expect,to. One optional
    // link, computed index or this empties the whole result instead of shortening it, even when it
    // comes after many plain names.
    struct Case {
        char const* js;
        char const* path;
    } const cases[] = {
        {"pm.response.to.have.status(200);", "pm,response,to,have,status"},
        {"(expect)(x).to;", "expect,to"},
        {"a?.b;", ""},
        {"a[0].b;", ""},
        {"this.x;", ""},
        {"bru.sendRequest(x).then;", "bru,sendRequest,then"},
        {"a.b.c.d.e.f;", "a,b,c,d,e,f"},
        {"a.b.c.d.e.f.g;", "a,b,c,d,e,f,g"},
        {"a.b().c.d(1).e.f.g.h.i;", "a,b,c,d,e,f,g,h,i"},
        {"(a.b.c).d.e.f.g.h;", "a,b,c,d,e,f,g,h"},
        {"a.b.c.d.e.f.g?.h;", ""},
        {"a.b.c.d.e.f.g[0].h;", ""},
    };
    for (auto const& c : cases) {
        auto p = parse(c.js);
        EXPECT_EQ(joined(member_path(&p.expression())), c.path) << c.js;
        auto names = member_names(&p.expression());
        std::vector<std::string_view> listed;
        for (std::size_t i = 0; i < names.size(); ++i) listed.push_back(names[i]);
        EXPECT_EQ(joined(listed), c.path) << c.js;
        // back() is asked for only when there is a name, and is compared with the last one reached
        // by index.
        if (!names.empty()) {
            EXPECT_EQ(names.back(), listed.back()) << c.js;
        }
    }
}

TEST(TranslateQueries, BooleanExpressions) {
    // && and || return one of their operands, so a && b > 1 may yield a itself and isn't surely
    // boolean, while !a && b === 1 is boolean on both sides. A call to includes counts unless its
    // receiver is an expect chain.
    struct Case {
        char const* js;
        bool boolean;
    } const cases[] = {
        {"a && b > 1;", false},
        {"!a && b === 1;", true},
        {"x ?? false;", false},
        {"true;", true},
        {"a instanceof B;", true},
        {"\"k\" in o;", true},
        {"(a < b);", true},
        {"s.includes(x);", true},
        {"m.has(k);", true},
        {"Array.isArray(a);", true},
        // An Assertion object is truthy, not a boolean.
        {"expect(a).to.be.ok;", false},
        {"expect(a).to.equal(1) && b === 1;", false},
        {"expect(a).to.includes(1);", false},
        {"a || b;", false},
        {"f();", false},
    };
    for (auto const& c : cases) {
        auto p = parse(c.js);
        EXPECT_EQ(is_boolean_expression(p.expression()), c.boolean) << c.js;
    }
}

TEST(TranslateQueries, BoundAndHoistedNames) {
    {
        // Only names that get bound are reported. b is merely the key that leads to the inner
        // pattern, the hole between the commas binds nothing, and the default of d and the rest
        // element e don't hide their names.
        auto p = parse("let { a, b: [c, , d = 1], ...e } = o;");
        std::vector<std::string_view> names;
        binding_names(js::as<js::VariableDeclaration>(p.statement()).declarations[0]->id, names);
        EXPECT_EQ(joined(names), "a,c,d,e");
    }
    // Follows var hoisting: blocks, loops, switch cases and try parts are searched, but let, the
    // catch parameter and nested functions are left out. A name declared twice is listed twice.
    struct Case {
        char const* js;
        char const* names;
    } const cases[] = {
        {"if (x) { var a; } else { let b; var c; }", "a,c"},
        {"function f() { var z; }", ""},
        {"for (var i = 0; i < 1; i++) { var j; }", "i,j"},
        {"for (var k in o) { var v; }", "v"},
        {"try { var t; } catch (e) { var u; } finally { var w; }", "t,u,w"},
        {"switch (x) { case 1: var s; default: var s; }", "s,s"},
        {"label: while (x) { var l; }", "l"},
    };
    for (auto const& c : cases) {
        auto p = parse(c.js);
        std::vector<std::string_view> names;
        collect_var_names(&p.statement(), names);
        EXPECT_EQ(joined(names), c.names) << c.js;
    }
}

TEST(TranslateQueries, FixedTextPatterns) {
    // A pattern has a fixed text only if it can match just that text. Escaped punctuation stands
    // for itself, while a class such as \d, a bare dot, a group or a lone backslash at the end
    // gives nullopt. The empty pattern gives an empty text, which is not the same as nullopt.
    struct Case {
        char const* pattern;
        std::optional<std::string> text;
    } const cases[] = {
        {"a\\.b", "a.b"},      {"a.b", std::nullopt},  {"\\d+", std::nullopt}, {"", ""},
        {"a\\", std::nullopt}, {"x\\/y\\-z", "x/y-z"}, {"a b", "a b"},         {"(a)", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(regex_literal_text(c.pattern), c.text) << c.pattern;
}

TEST(TranslateQueries, RequiredModules) {
    // Only a direct call of require with a quoted string counts. A template literal is refused
    // even when its text is constant.
    struct Case {
        char const* js;
        std::optional<std::string_view> module;
    } const cases[] = {
        {"require('url');", "url"},
        {"require(name);", std::nullopt},
        {"x.require('url');", std::nullopt},
        {"require(`url`);", std::nullopt},
    };
    for (auto const& c : cases) {
        auto p = parse(c.js);
        EXPECT_EQ(required_module_name(js::as<js::Call>(p.expression())), c.module) << c.js;
    }
}

TEST(TranslateQueries, KnownNames) {
    EXPECT_TRUE(is_math_function("max"));
    EXPECT_FALSE(is_math_function("Random"));
    EXPECT_FALSE(is_math_function("PI"));
    EXPECT_TRUE(is_global_constructor("ReferenceError"));
    for (auto name : {"Symbol", "WeakMap", "BigInt"}) EXPECT_FALSE(is_global_constructor(name)) << name;
    EXPECT_TRUE(is_number_function("isSafeInteger"));
    EXPECT_EQ(module_global_name("lodash"), "_");
    EXPECT_EQ(module_global_name("crypto-js"), "CryptoJS");
    // The whole module path is the key and case matters, so csv-parse alone and Lodash are not
    // found.
    EXPECT_EQ(module_global_name("csv-parse/lib/sync"), "csv_parse");
    EXPECT_EQ(module_global_name("csv-parse"), std::nullopt);
    EXPECT_EQ(module_global_name("Lodash"), std::nullopt);
    // A class name has to start with a capital, end in Error and contain only letters and digits,
    // so ApiErrors and Api_Error fail.
    for (auto name : {"Error", "ApiError", "HTTP2Error"}) EXPECT_TRUE(is_error_class_name(name)) << name;
    for (auto name : {"apiError", "Api_Error", "ApiErrors", "rror"})
        EXPECT_FALSE(is_error_class_name(name)) << name;
    EXPECT_TRUE(is_sandbox_reserved_name("responseBody"));
    EXPECT_FALSE(is_sandbox_reserved_name("counter"));
}

TEST(TranslateQueries, IdentifiersSnippetsAndLines) {
    // Names that Rhai reserves get a trailing underscore, a lone _ gets a name of its own, and
    // this is kept because it has a meaning in Rhai too.
    EXPECT_EQ(rhai_identifier("_"), "__lodash");
    EXPECT_EQ(rhai_identifier("__lodash"), "__lodash");
    EXPECT_EQ(rhai_identifier("default"), "default_");
    EXPECT_EQ(rhai_identifier("is_def_var"), "is_def_var_");
    EXPECT_EQ(rhai_identifier("this"), "this");
    EXPECT_EQ(property_access("a"), ".a");
    EXPECT_EQ(property_access("if"), "[\"if\"]");
    EXPECT_EQ(property_access("my-key"), "[\"my-key\"]");
    // The range covers all 16 bytes, but only the first line is kept, without its indent and
    // carriage return. Empty ranges and ranges past the end give the placeholder.
    EXPECT_EQ(construct_snippet("  foo(1,\r\n  2)  ", {0, 16}), "foo(1,");
    EXPECT_EQ(construct_snippet("abc", {1, 1}), "<unknown>");
    EXPECT_EQ(construct_snippet("abc", {1, 9}), "<unknown>");
    std::string out;
    emit_line(2, out, "x;");
    EXPECT_EQ(out, "        x;\n");
    std::vector<ScriptWarning> warnings;
    // Offsets count bytes and lines start at 0. The é takes bytes 3 and 4, so offset 4 is not the
    // start of a character and has no line, and c lies at 6.
    LowerContext ctx("a\nbé\nc", LowerDialect::bruno, warnings, {});
    EXPECT_EQ(ctx.line_of(0), 0u);
    EXPECT_EQ(ctx.line_of(2), 1u);
    EXPECT_EQ(ctx.line_of(4), std::nullopt);  // inside "é"
    EXPECT_EQ(ctx.line_of(6), 2u);
    // One counter serves all base names, so class gets 1 although it is new.
    EXPECT_EQ(ctx.fresh_name("item"), "__bruno_item_0");
    EXPECT_EQ(ctx.fresh_name("class"), "__bruno_class_1");
}

TEST(TranslateQueries, NumberTexts) {
    // Whole numbers that fit a signed 64-bit integer are written without a fraction.
    // 9223372036854775807.0 rounds to 2^63 as a double, one past the largest such integer, so it
    // gets .0 and stays a float. Exponents are written out, and infinity, having no literal,
    // becomes a runtime call.
    struct Case {
        double value;
        char const* text;
    } const cases[] = {
        {42, "42"},
        {0.5, "0.5"},
        {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000.0"},
        {9223372036854775807.0, "9223372036854775808.0"},
        {1.0 / 0.0, "js_number_constant(\"POSITIVE_INFINITY\")"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (auto const& c : cases) EXPECT_EQ(number_text(c.value), c.text);
}

}  // namespace
}  // namespace domain::script::translate
