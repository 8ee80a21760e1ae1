// The document writers against the tree's, where their fast paths end:
// nesting deeper than the walk's frames, lines either side of each indent
// copy, containers with an extra node closing inside the walk, and plain
// strings and floats whose text ends where the source does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/guarded_text.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

// The document's pretty and compact texts of `text` must be the tree's, and
// so must those of a document copied from the tree.
void expect_tree_texts(std::string_view text, json::Options options) {
    SCOPED_TRACE(std::string(text.substr(0, 120)));
    auto tree = json::parse(text, options);
    ASSERT_TRUE(tree) << tree.error().message;
    auto doc = json::Document::parse(text, options);
    ASSERT_TRUE(doc) << doc.error().message;
    std::string pretty, compact;
    json::write_pretty(doc->root(), pretty);
    json::write_compact(doc->root(), compact);
    EXPECT_EQ(pretty, json::write_pretty(*tree));
    EXPECT_EQ(compact, json::write_compact(*tree));
    auto copy = json::Document::from_value(*tree);
    std::string copied;
    json::write_pretty(copy.root(), copied);
    EXPECT_EQ(copied, pretty);
}

// `depth` containers one inside the other, arrays and objects as `shape`
// gives them (cycled), each with a scalar before the inner one and a string
// after it, so that every close is followed by more of the outer one.
std::string layered(int depth, std::string const& shape, std::string const& innermost) {
    std::string open, close;
    for (int d = 0; d < depth; ++d) {
        bool const object = shape[static_cast<std::size_t>(d) % shape.size()] == 'o';
        std::string const n = std::to_string(d);
        open += object ? "{\"n\":" + n + ",\"in\":" : "[" + n + ",";
        close = (object ? ",\"after\":\"x" + n + "\"}" : ",\"y" + n + "\"]") + close;
    }
    return open + innermost + close;
}

// An object of `n` members, indexed once it is large, so that its subtree
// ends with an extra node.
std::string many_members(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i)
        s += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":[" + std::to_string(i) + "]";
    return s + "}";
}

TEST(JsonDocumentWriter, WritesNestingOfEveryDepthAsTheTreeDoes) {
    json::Options deep = json::strict_options;
    deep.max_depth = 400;
    std::vector<std::string> texts;
    // Lines of 15 and 17, 31 and 33, 63 and 65 bytes come at depths 7, 8,
    // 15, 16, 31 and 32; the walk holds 64 frames.
    for (int depth :
         {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 62, 63, 64, 65, 66, 67, 127, 128, 129, 130, 200, 390}) {
        for (std::string const shape : {"a", "o", "ao", "oa", "aao"}) {
            for (std::string const& inner :
                 std::vector<std::string>{"[]", "{}", "[0]", "{\"z\":null}", "\"s\"", many_members(30)})
                texts.push_back(layered(depth, shape, inner));
        }
        // The same depth with the extra-node object at the outside and at
        // every level, closed inside the walk with more to follow.
        texts.push_back("[" + layered(depth, "o", many_members(25)) + "," + many_members(26) + ",7]");
        std::string wide = "[0";
        for (int d = 0; d < depth && d < 70; ++d) wide += ",[" + many_members(24 + d % 3);
        wide += std::string(static_cast<std::size_t>(std::min(depth, 70)), ']') + ",true]";
        texts.push_back(wide);
    }
    for (auto const& text : texts) expect_tree_texts(text, deep);
}

// Plain strings and floats are copied from the source in blocks of 16 and
// 32 bytes with their quotes: each size either side of both widths, as the
// last text of the source and a few bytes before its end.
TEST(JsonDocumentWriter, WritesTextsEndingAtTheSourcesEndAsTheTreeDoes) {
    std::vector<std::string> texts;
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string str;
        for (std::size_t k = 0; k < n; ++k)
            str += k % 7 == 3 ? "\xc3\xa9" : std::string(1, static_cast<char>('a' + k % 26));
        std::string const q = "\"" + str + "\"";
        for (std::string const tail : {"", " ", "\n", "   \n\t"}) {
            texts.push_back(q + tail);
            texts.push_back("[" + q + "]" + tail);
            texts.push_back("[1," + q + "]" + tail);
            texts.push_back("{" + q + ":" + q + "}" + tail);
            texts.push_back("{\"k\":[" + q + "],\"k2\":" + q + "}" + tail);
            texts.push_back("[{" + q + ":1}]" + tail);
        }
        if (n >= 1 && n <= 15) {
            std::string num = std::string(n, '7');
            num.insert(n / 2 + 1 > n ? n : n / 2 + 1, ".");
            if (num.back() == '.') num += "5";
            for (std::string const tail : {"", " ", "\n"}) {
                texts.push_back(num + tail);
                texts.push_back("[" + num + "]" + tail);
                texts.push_back("{\"f\":-" + num + "}" + tail);
            }
        }
    }
    for (auto const& text : texts) {
        json::testing::TextBeforeAGuardPage const guarded(text);
        ASSERT_TRUE(guarded.ok());
        expect_tree_texts(guarded.text(), json::strict_options);
    }
}

}  // namespace
