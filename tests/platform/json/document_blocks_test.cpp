#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

// The document reads `text` as the tree parser does: the same values and
// printed text, or the same error at the same place; as text and as bytes.
void expect_read_as_tree(std::string const& text) {
    SCOPED_TRACE(text.substr(0, 240));
    for (bool bytes : {false, true}) {
        auto tree = bytes ? json::parse_bytes(text) : json::parse(text);
        auto doc = bytes ? json::Document::parse_bytes(text) : json::Document::parse(text);
        ASSERT_EQ(tree.has_value(), doc.has_value()) << (tree ? doc.error().message : tree.error().message);
        if (!tree) {
            EXPECT_EQ(doc.error().message, tree.error().message);
            continue;
        }
        EXPECT_EQ(doc->root().to_value(), *tree);
        std::string pretty, compact;
        json::write_pretty(doc->root(), pretty);
        json::write_compact(doc->root(), compact);
        EXPECT_EQ(pretty, json::write_pretty(*tree));
        EXPECT_EQ(compact, json::write_compact(*tree));
    }
}

// Every text of `bodies` alone, in an array after other values, as a
// member's value and at the very end of a longer text.
void expect_each_read_as_tree(std::vector<std::string> const& bodies) {
    for (auto const& b : bodies) {
        expect_read_as_tree(b);
        expect_read_as_tree("[1, " + b + ", 2]");
        expect_read_as_tree("{\"k\": " + b + ", \"z\": [" + b + "]}");
        expect_read_as_tree("[true,\n  " + b);
    }
}

}  // namespace

// Floats with an exponent, either side of each rule that decides whether
// they print as written: one leading digit that is not 0, fraction digits
// (fourteen at most, no trailing zero), the exponent's sign, case, leading
// zero, width and range.
TEST(JsonDocumentBlocks, ReadsExponentFloatsAsTheTreeParserDoes) {
    std::vector<std::string> const mantissas = {"3",
                                                "-3",
                                                "9",
                                                "0",
                                                "-0",
                                                "12",
                                                "1.5",
                                                "-1.5",
                                                "1.50",
                                                "1.05",
                                                "0.5",
                                                "1.2345678901234",
                                                "1.23456789012345",
                                                "1.234567890123456",
                                                "1.234567890123450"};
    std::vector<std::string> const exponents = {
        "e-5",   "e-6",   "e-7",   "e-07",   "e+7",  "E-7",  "e-10", "e-99",       "e-100", "e-299",
        "e-300", "e-301", "e-999", "e-1000", "e-0",  "e0",   "e5",   "e15",        "e16",   "e+16",
        "E16",   "e016",  "e17",   "e99",    "e100", "e300", "e301", "e308",       "e309",  "e1000",
        "e-",    "e",     "e+",    "e-7.5",  "e-7e", "e--7", "e-7x", "e1234567890"};
    std::vector<std::string> bodies;
    for (auto const& m : mantissas)
        for (auto const& e : exponents) bodies.push_back(m + e);
    expect_each_read_as_tree(bodies);
}
