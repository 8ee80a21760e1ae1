/*
 * Parses the same texts with two builds of the JavaScript grammar, the one from
 * platform::js::grammar() and the stock one, and requires identical descriptions of the trees.
 * tree_of does one parse and hands the root to describe, which walks the tree with a cursor and
 * writes a line per node. Text reaches the parser whole, through read_chunk in small pieces, or
 * limited to included ranges, so different ways of refilling the lexer's input are covered.
 */
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/js/grammar.h"

// The grammar as it comes, built on its own with the lexer's calls through
// the TSLexer pointers.
extern "C" TSLanguage const* velmor_stock_tree_sitter_javascript(void);

namespace {

struct Chunked {
    // Borrowed: the string has to stay alive and unchanged during the parse, because read_chunk
    // hands out pointers into it.
    std::string const* text;
    std::uint32_t size;
};

char const* read_chunk(void* payload, std::uint32_t byte, TSPoint, std::uint32_t* bytes_read) {
    auto* c = static_cast<Chunked*>(payload);
    // Zero bytes read tells the parser the text has ended. With 10 bytes of text and a size of 3,
    // offset 9 gives the one byte left and offset 10 ends here.
    if (byte >= c->text->size()) {
        *bytes_read = 0;
        return "";
    }
    *bytes_read = std::min<std::uint32_t>(c->size, static_cast<std::uint32_t>(c->text->size()) - byte);
    return c->text->data() + byte;
}

// Adds the current node and everything below it, one space of indent per level, and leaves the
// cursor on the node it started from.
void describe(TSTreeCursor* cursor, std::string& out, int depth) {
    TSNode node = ts_tree_cursor_current_node(cursor);
    char const* field = ts_tree_cursor_current_field_name(cursor);
    TSPoint a = ts_node_start_point(node);
    TSPoint b = ts_node_end_point(node);
    out += std::string(static_cast<std::size_t>(depth), ' ') + (field ? std::string(field) + ": " : "") +
           ts_node_type(node) + " " + std::to_string(ts_node_start_byte(node)) + "-" +
           std::to_string(ts_node_end_byte(node)) + " " + std::to_string(a.row) + ":" +
           std::to_string(a.column) + "-" + std::to_string(b.row) + ":" + std::to_string(b.column) +
           (ts_node_is_missing(node) ? " missing" : "") + (ts_node_is_extra(node) ? " extra" : "") +
           (ts_node_has_error(node) ? " error" : "") + " s" + std::to_string(ts_node_parse_state(node)) +
           "\n";
    if (ts_tree_cursor_goto_first_child(cursor)) {
        do describe(cursor, out, depth + 1);
        while (ts_tree_cursor_goto_next_sibling(cursor));
        // Back to the parent, or the caller's step to the next sibling would start one level too
        // deep.
        ts_tree_cursor_goto_parent(cursor);
    }
}

// chunk 0 reads the text at once; ranges, when given, limit the parse to them.
std::string tree_of(TSLanguage const* language, std::string const& text, std::uint32_t chunk,
                    std::vector<TSRange> const& ranges) {
    TSParser* parser = ts_parser_new();
    EXPECT_TRUE(ts_parser_set_language(parser, language));
    if (!ranges.empty()) {
        EXPECT_TRUE(
            ts_parser_set_included_ranges(parser, ranges.data(), static_cast<std::uint32_t>(ranges.size())));
    }
    TSTree* tree = nullptr;
    if (chunk == 0) {
        tree = ts_parser_parse_string(parser, nullptr, text.data(), static_cast<std::uint32_t>(text.size()));
    } else {
        Chunked payload{&text, chunk};
        // The parser reads through a pointer to `payload`, a local that lasts until the parse has
        // returned.
        TSInput input{&payload, read_chunk, TSInputEncodingUTF8, nullptr};
        tree = ts_parser_parse(parser, nullptr, input);
    }
    std::string out;
    TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(tree));
    describe(&cursor, out, 0);
    ts_tree_cursor_delete(&cursor);
    ts_tree_delete(tree);
    ts_parser_delete(parser);
    return out;
}

std::string every_byte() {
    std::string s;
    // Five bytes for each of the 256 values, 1,280 in all, NUL and bytes that are not valid UTF-8
    // on their own included.
    for (int c = 0; c < 256; ++c) {
        s += "x";
        s += static_cast<char>(c);
        s += "y;\n";
    }
    return s;
}

// The joined runtime and grammar lex every text as the grammar built on its
// own does: same nodes, fields, spans, rows and columns, errors and states,
// whether the text comes whole, in small chunks or through included ranges.
TEST(JsJoinedLexer, TreesMatchTheGrammarBuiltOnItsOwn) {
    std::vector<std::string> const scripts = {
        "",
        "   \n\t\r\n",
        "pm.test(\"Status code is 200\", function () {\n    pm.response.to.have.status(200);\n});\n",
        "var jsonData = pm.response.json();\r\npm.environment.set(\"token\", jsonData.access_token);\r\n",
        "\xEF\xBB\xBFlet a = 1; // bom first\n",
        "const caf\xC3\xA9 = '\xE2\x82\xAC'; let \xF0\x9F\x98\x80x = 1;\n/* \xE6\x97\xA5\xE6\x9C\xAC */ "
        "a\xC2\xA0+ b\n",
        "let t = `a ${b + `c ${d}`} e`;\nlet r = /[a-z]+\\/x/gi.test(s) ? a / b / c : 0x1F;\n",
        "switch (x) {\n  case 1: y++; break;\n  default: console.log(`n ${x}`);\n}\n",
        "try { JSON.parse(body); } catch (e) { console.error(e.message); } finally {}\n",
        "class A extends B { #p = 1; static m() { return this.#p ?? 1_000n; } }\nnew A();\n",
        "a\n++b\nreturn\nx = y\n(z)\n",
        "if (a {\n  pm.expect(1).to.eql(\n}\n",
        "function (\n",
        "let s = \"unterminated\nlet q = 'x\n",
        "/* open comment\nlet a = 1;",
        "x = <div a=\"1\">{y}</div>;\n",
        "\xFF\xFE bad \xC3 bytes \x80;\n",
        std::string("nul\0byte;\n", 10),
        every_byte(),
    };
    TSLanguage const* joined = platform::js::grammar().language;
    TSLanguage const* stock = velmor_stock_tree_sitter_javascript();
    ASSERT_NE(joined, nullptr);
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        auto const& s = scripts[i];
        // 0 passes the text whole. A size of 1 splits every multi-byte character across reads,
        // such as the three bytes of the euro sign.
        for (std::uint32_t chunk : {0u, 1u, 3u, 7u}) {
            SCOPED_TRACE("script " + std::to_string(i) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(tree_of(joined, s, chunk, {}), tree_of(stock, s, chunk, {}));
        }
        if (s.size() > 8) {
            auto n = static_cast<std::uint32_t>(s.size());
            // For n = 10 the ranges are bytes 0 to 3, an empty one at 5, and 6 to 10, ends
            // excluded; they stay in order without overlap.
            std::vector<TSRange> ranges = {
                {{0, 0}, {0, 0}, 0, n / 3}, {{0, 0}, {0, 0}, n / 2, n / 2}, {{0, 0}, {0, 0}, n / 2 + 1, n}};
            SCOPED_TRACE("script " + std::to_string(i) + ", ranges");
            EXPECT_EQ(tree_of(joined, s, 0, ranges), tree_of(stock, s, 0, ranges));
        }
    }
}

}  // namespace
