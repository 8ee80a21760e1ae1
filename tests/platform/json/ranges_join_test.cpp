// Joining a document read in many ranges: strings copied in several pieces
// per range, ranges far shorter than their rooms (so that their first nodes
// are held over whole earlier ranges), indexes and numbers held beside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/document_parallel.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

std::string join_array(int count, std::string (*element)(int)) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += element(i);
    }
    return text + "]";
}

// A text of about `bytes` with an escape every few bytes, so that it goes to
// the string buffer.
std::string join_escaped_text(int seed, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + 16);
    for (std::size_t k = 0; s.size() < bytes; ++k) {
        s += static_cast<char>('a' + (k * 7 + static_cast<std::size_t>(seed)) % 26);
        if (k % 11 == 0) s += "\\n";
        if (k % 97 == 0) s += "\\u00e9";
    }
    return s;
}

void expect_join_matches(json::Document const& ranged, json::Document const& whole) {
    auto const& a = ranged.nodes();
    auto const& b = whole.nodes();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(json::Node)), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind == json::Kind::String) {
            ASSERT_EQ(ranged.text(a[i]), whole.text(b[i])) << "node " << i;
        }
    }
    EXPECT_EQ(ranged.used_bytes(), whole.used_bytes());
    std::string p1, p2;
    json::write_pretty(ranged.root(), p1);
    json::write_pretty(whole.root(), p2);
    EXPECT_EQ(p1, p2);
}

TEST(JsonRangesJoin, ManyRangesJoinAsTheParseInOneGo) {
    struct JoinCase {
        char const* name;
        std::string text;
    };
    std::vector<JoinCase> const cases = {
        // Each range's strings are several of the pieces the join copies.
        {"megabytes of escaped strings per range", join_array(96,
                                                              [](int i) {
                                                                  return R"({"i":)" + std::to_string(i) +
                                                                         R"(,"s":")" +
                                                                         join_escaped_text(i, 160 << 10) +
                                                                         R"(","t":"plain"})";
                                                              })},
        // Rooms are far larger than these ranges' nodes, so each range moves
        // down by more than the ranges before it hold.
        {"few small elements",
         join_array(40, [](int i) { return R"({"a":")" + std::to_string(i) + R"(\t"})"; })},
        {"indexed objects and numbers held beside",
         join_array(400,
                    [](int i) {
                        std::string s = "{";
                        for (int k = 0; k < 26; ++k)
                            s += (k ? ",\"k" : "\"k") + std::to_string(k) +
                                 "\":" + (k % 3 ? std::to_string(i * 31 + k) : "12345678901234567890");
                        return s + R"(,"f":0.125,"e":"x\ny"})";
                    })},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = json::Document::parse(c.text);
        ASSERT_TRUE(whole) << whole.error().message;
        for (std::size_t ranges : {5u, 8u}) {
            SCOPED_TRACE(ranges);
            json::Document ranged;
            ASSERT_TRUE(json::detail::parse_in_ranges(ranged, c.text, {}, false, ranges));
            expect_join_matches(ranged, *whole);
            // Again into the same storage.
            ASSERT_TRUE(json::detail::parse_in_ranges(ranged, c.text, {}, false, ranges));
            expect_join_matches(ranged, *whole);
        }
    }
}

// Large roots written on several threads as runs of their children print as
// the tree's writers do, whether the children are fewer than the runs, all
// scalars, or the members of an object.
TEST(JsonRangesJoin, LargeRootsWriteAsTheTreeDoes) {
    auto numbers = [](int count, int seed) {
        std::string s = "[";
        for (int i = 0; i < count; ++i)
            s += (i ? "," : "") + std::to_string(i * 37 + seed) + (i % 5 ? "" : ".5");
        return s + "]";
    };
    std::string few = "[";
    for (int i = 0; i < 5; ++i) few += (i ? "," : "") + numbers(60000 + i * 1000, i);
    few += "]";
    std::string members = "{";
    for (int i = 0; i < 3; ++i)
        members += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":{\"v\":" + numbers(100000, i) +
                   ",\"t\":\"a\\nb\"}";
    members += "}";
    std::vector<std::string> const texts = {few, numbers(300000, 7), members};
    for (auto const& text : texts) {
        auto doc = json::Document::parse(text);
        ASSERT_TRUE(doc) << doc.error().message;
        auto tree = json::parse(text);
        ASSERT_TRUE(tree) << tree.error().message;
        std::string pretty, compact;
        json::write_pretty(doc->root(), pretty);
        json::write_compact(doc->root(), compact);
        EXPECT_TRUE(pretty == json::write_pretty(*tree));
        EXPECT_TRUE(compact == json::write_compact(*tree));
    }
}

}  // namespace
