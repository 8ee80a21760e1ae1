/*
 * Parses short and very large scripts with parse_module and checks the Module that comes back.
 * Small trees are checked by walking nodes with as<>, larger ones by comparing the text of
 * print_tree, and refused scripts by the message of their first error. Nodes are reached by
 * reference through m.program, so a Module has to stay alive for as long as its nodes are read.
 * The tests share no state, and each can run alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/js/parse.h"
#include "platform/js/print.h"

namespace platform::js {
namespace {

// The result refers into the tree of `m`, so callers keep the module in a named variable; a
// temporary would be gone before the node is read.
Node const& only_expression(Module const& m) {
    EXPECT_TRUE(m.ok());
    EXPECT_EQ(m.program->body.size(), 1u);
    return *as<ExpressionStatement>(*m.program->body[0]).expression;
}

// Every operator text maps to its own operator and to the right node kind.
TEST(JsStructure, OperatorTable) {
    struct Case {
        char const* op;
        Kind kind;
    };
    Case const cases[] = {
        {"=", Kind::assignment},    {"+=", Kind::assignment},     {"-=", Kind::assignment},
        {"*=", Kind::assignment},   {"/=", Kind::assignment},     {"%=", Kind::assignment},
        {"**=", Kind::assignment},  {"<<=", Kind::assignment},    {">>=", Kind::assignment},
        {">>>=", Kind::assignment}, {"|=", Kind::assignment},     {"^=", Kind::assignment},
        {"&=", Kind::assignment},   {"||=", Kind::assignment},    {"&&=", Kind::assignment},
        {"?\?=", Kind::assignment}, {"==", Kind::binary},         {"!=", Kind::binary},
        {"===", Kind::binary},      {"!==", Kind::binary},        {"<", Kind::binary},
        {"<=", Kind::binary},       {">", Kind::binary},          {">=", Kind::binary},
        {"<<", Kind::binary},       {">>", Kind::binary},         {">>>", Kind::binary},
        {"+", Kind::binary},        {"-", Kind::binary},          {"*", Kind::binary},
        {"/", Kind::binary},        {"%", Kind::binary},          {"**", Kind::binary},
        {"|", Kind::binary},        {"^", Kind::binary},          {"&", Kind::binary},
        {"in", Kind::binary},       {"instanceof", Kind::binary}, {"||", Kind::logical},
        {"&&", Kind::logical},      {"??", Kind::logical},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.op);
        // The spaces around the operator matter for the word operators: without them `a in b`
        // would become the single name `ainb`.
        auto m = parse_module(std::string("a ") + c.op + " b;");
        auto const& e = only_expression(m);
        // Checked first and fatally, because the next line reads the node as Binary, the one type
        // that serves assignment, binary and logical kinds alike.
        ASSERT_EQ(e.kind, c.kind);
        EXPECT_EQ(op_text(as<Binary>(e).op), c.op);
    }
}

// Spans are byte offsets of the source for every node, the parts the tree
// makes up (a declaration in a for-in head, template quasis) included.
TEST(JsStructure, Spans) {
    auto m = parse_module("let x = a?.b;\nfor (var k in o) `p${q}r`;");
    // Ends are exclusive: the first statement is 13 bytes with its semicolon, hence 0..13, and the
    // newline puts the loop at 14. The `var k` in the loop head ends at 24, right after its name.
    // The quasi `p` is 32..33, without the backtick at 31 or the `${` after it.
    EXPECT_EQ(print_tree(*m.program, {.spans = true}), R"(program @0..40
  variable_declaration let @0..13
    variable_declarator @4..12
      id: binding_identifier x @4..5
      init: chain @8..12
        static_member optional @8..12
          object: identifier a @8..9
          property: identifier b @11..12
  for_in_statement @14..40
    left: variable_declaration var @19..24
      variable_declarator @23..24
        id: binding_identifier k @23..24
    right: identifier o @28..29
    body: expression_statement @31..40
      template_literal @31..39
        template_element raw="p" cooked="p" @32..33
        identifier q @35..36
        template_element raw="r" cooked="r" @37..38
)");
}

// The module keeps its own copy of the text.
TEST(JsStructure, ModuleOutlivesItsText) {
    Module m;
    {
        std::string text = "const token = \"abc\";";
        m = parse_module(text);
        // Overwrites the characters before the string is destroyed, so a name or value still
        // pointing into `text` would be likely to read as x's rather than pass by luck.
        text.assign(text.size(), 'x');
    }
    auto const& decl = as<VariableDeclaration>(*m.program->body[0]);
    EXPECT_EQ(as<Identifier>(*decl.declarations[0]->id).name, "token");
    EXPECT_EQ(as<StringLiteral>(*decl.declarations[0]->init).value, "abc");
    EXPECT_EQ(m.source.substr(0, 5), "const");
}

TEST(JsStructure, EmptyAndBlankScripts) {
    for (char const* text : {"", "  \n\t", "// only a comment", "/* c */;"}) {
        SCOPED_TRACE(text);
        auto m = parse_module(text);
        EXPECT_TRUE(m.ok());
    }
    // Only the empty text is checked for an empty body; the loop above asks no more than that the
    // others parse without error.
    EXPECT_TRUE(parse_module("").program->body.empty());
}

struct DeepCase {
    char const* name;
    std::string script;
    char const* message;
};

std::string repeat(std::string const& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Deep nesting is refused with an error instead of running out of stack:
// the tree stops at 1000 levels, and the parser recovers from text whose
// unfinished constructs pile up far past its stack's 65535 entries.
TEST(JsStructure, DeepNestingIsRefused) {
    // The column shows where the limit was met. In the else-if chain each piece is 15 characters,
    // and 14978 is 998 * 15 + 8, the `{` of the 999th `if`. Each member expression of the chain
    // starts at `a`, hence column 1.
    DeepCase const cases[] = {
        {"closed parentheses", repeat("(", 5000) + "1" + repeat(")", 5000),
         "nesting deeper than 1000 levels at line 1, column 1000"},
        {"member chain", "a" + repeat(".b", 3000) + ";",
         "nesting deeper than 1000 levels at line 1, column 1"},
        {"else-if chain", repeat("if (a) {} else ", 70000) + ")",
         "nesting deeper than 1000 levels at line 1, column 14978"},
        {"unclosed brackets", "x = " + repeat("[", 100000), "unexpected `x` at line 1, column 1"},
        {"only brackets", repeat("[", 70000), "unexpected `[` at line 1, column 1"},
        {"unclosed braces", repeat("{", 100000), "unexpected `{` at line 1, column 1"},
        {"prefix operators without operand", repeat("!", 70000), "unexpected `!` at line 1, column 1"},
        {"conditional chain", "x = " + repeat("a ? b : ", 70000) + ")", "unexpected `x` at line 1, column 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = parse_module(c.script);
        ASSERT_FALSE(m.errors.empty());
        EXPECT_EQ(m.errors[0].message, c.message);
    }
}

TEST(JsStructure, OrdinaryNestingIsAccepted) {
    auto callbacks = repeat("f(function () {", 150) + repeat("});", 150);
    EXPECT_TRUE(parse_module(callbacks).ok());
    // Large but shallow: 40000 objects side by side add width, not depth, so the level limit must
    // not count them. The comma after the last one is legal and adds no element.
    auto data = "x = [" + repeat("{\"a\": [1, -2, \"three\"]},", 40000) + "];";
    EXPECT_TRUE(parse_module(data).ok());
}

// Threads parse at the same time with parsers of their own.
TEST(JsStructure, ThreadsParseIndependently) {
    std::string const scripts[] = {"let a = [1, , 2];", "class K { #x; get y() { return this.#x; } }",
                                   "x = a?.b ?? `t${c}`;", "for (const k of ks) { if (k) break; }"};
    std::vector<std::string> expected;
    for (auto const& s : scripts) expected.push_back(print_tree(*parse_module(s).program));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value since the loop changes it while threads run; the rest is shared
        // by reference and outlives them because of the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Starts each thread on a different script: thread 1 reads 1, 2, 3, 0 and so on,
                // so over 200 rounds each thread parses each script 50 times.
                auto i = static_cast<std::size_t>((t + round) % 4);
                auto m = parse_module(scripts[i]);
                if (!m.ok() || print_tree(*m.program) != expected[i])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    // The counts may be read only after the joins, which also make the threads' writes visible
    // here.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace platform::js
