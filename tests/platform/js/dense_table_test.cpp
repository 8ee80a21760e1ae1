/*
 * Holds the language that velmor_dense_language makes from the JavaScript grammar against that
 * grammar itself. One test compares the next state for every pair of state and symbol, the other
 * the printed trees of whole scripts, good and broken. Both get the converted language from
 * dense(), which makes it once.
 */
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <cstdlib>
#include <string>

#include "platform/js/dense_table.h"

extern "C" TSLanguage const* tree_sitter_javascript(void);

namespace {

TSLanguage const* dense() {
    // A function-local static, so the conversion runs on the first call and later calls share the
    // result; nothing frees it.
    static TSLanguage const* copy = velmor_dense_language(tree_sitter_javascript());
    return copy;
}

// Every state's move on every symbol is the grammar's own.
TEST(JsDenseTable, EveryStateAndSymbolMovesAsInTheGrammar) {
    TSLanguage const* base = tree_sitter_javascript();
    // Were both the same pointer, the comparisons below would pass without testing anything.
    ASSERT_NE(dense(), base);
    auto states = ts_language_state_count(base);
    auto symbols = velmor_parse_symbol_count(base);
    ASSERT_GT(symbols, 100u);
    ASSERT_EQ(ts_language_state_count(dense()), states);
    ASSERT_EQ(velmor_parse_symbol_count(dense()), symbols);
    // Counted, so that a broken table gives one failure with a total instead of one per pair.
    int differ = 0;
    for (TSStateId state = 0; state < states; ++state)
        for (TSSymbol symbol = 0; symbol < symbols; ++symbol)
            if (ts_language_next_state(base, state, symbol) != ts_language_next_state(dense(), state, symbol))
                ++differ;
    EXPECT_EQ(differ, 0);
}

std::string tree_text(TSLanguage const* language, std::string const& source) {
    TSParser* parser = ts_parser_new();
    EXPECT_TRUE(ts_parser_set_language(parser, language));
    TSTree* tree =
        ts_parser_parse_string(parser, nullptr, source.data(), static_cast<uint32_t>(source.size()));
    // ts_node_string returns a malloc'd string that the caller frees; it is copied first so that
    // everything can be released before returning.
    char* text = ts_node_string(ts_tree_root_node(tree));
    std::string out = text;
    std::free(text);
    ts_tree_delete(tree);
    ts_parser_delete(parser);
    return out;
}

// Whole scripts, broken ones among them, parse to the same trees, their
// error and missing nodes included.
TEST(JsDenseTable, ScriptsParseToTheSameTrees) {
    char const* scripts[] = {
        "",
        "pm.test(\"Status code is 200\", function () {\n    pm.response.to.have.status(200);\n});\n",
        "var a = 1\nvar b = a\n(b)\nlet c = `x ${a + `y ${b}`}`\n",
        "const {a, b: [c, ...d] = []} = obj; ({a, b} = c); (a, b) => a + b;\n",
        "for (const [k, v] of Object.entries(o)) { if (!v) continue; else break; }\n",
        "async function* g() { yield* x; await y; } class A extends B { static #p = 1; get q() { return "
        "this.#p; } }\n",
        "x = a ? b : c ?? d?.e?.[f]?.(g); y = /re[/]gex/giu.test(s) / 2;\n",
        "switch (code) { case 1: a++; default: console.log(`u ${code}`); }\n",
        "label: do { try { throw new Error('e') } catch { } finally { } } while (false)\n",
        "<!-- old comment\nconst café = '\\u{1F600}'; // tail\n/* block */ -->\n",
        "pm.test(\"open\", function () {\n    pm.expect(1).to.eql(1);\n",
        "let = ;",
        "if (x) {} else",
        "a ? b",
        "`unterminated ${a",
        "}}} ((( var",
        "function (a, b { return a }",
        "x => {",
        "obj = { a: 1, b: , c }",
        "new new X()() . . y",
    };
    // The grammar's own tree is the expected value, so a new script needs no hand-written tree.
    for (char const* s : scripts)
        EXPECT_EQ(tree_text(dense(), s), tree_text(tree_sitter_javascript(), s)) << s;
}

}  // namespace
