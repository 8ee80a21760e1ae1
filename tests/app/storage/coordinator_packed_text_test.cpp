#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/storage/coordinator/packed_text.h"

namespace app::storage {
namespace {

std::string noise(std::size_t n) {
    std::mt19937 gen(7);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen());
    return out;
}

std::string request_file(int i) {
    return "info:\n  name: Request " + std::to_string(i) +
           "\n  type: http\n  seq: 3\nhttp:\n  method: GET\n  url: "
           "https://api.example.com/items/" +
           std::to_string(i) + "\n  headers:\n    - name: Accept\n      value: application/json\n";
}

// Every kind of text comes back byte for byte: the empty one, one too short
// to shrink, a request file, bytes that do not compress, and a text longer
// than the deflate window.
TEST(PackedText, GivesBackEveryTextAsItWas) {
    std::string long_text;
    for (int i = 0; long_text.size() < 200'000; ++i) long_text += request_file(i);
    struct Case {
        char const* what;
        std::string text;
        bool shrinks;
    };
    Case const cases[] = {
        {"empty", "", false},
        {"tiny", "a", false},
        {"a request file", request_file(1), true},
        {"zero bytes inside", std::string("a\0b\0c\0", 6) + request_file(2), true},
        {"noise", noise(4096), false},
        {"longer than the window", long_text, true},
    };
    for (auto const& c : cases) {
        coordinator::PackedText packed(c.text);
        EXPECT_EQ(packed.size(), c.text.size()) << c.what;
        EXPECT_EQ(packed.unpack(), c.text) << c.what;
        if (c.shrinks)
            EXPECT_LT(packed.held(), c.text.size()) << c.what;
        else
            EXPECT_EQ(packed.held(), c.text.size()) << c.what;
        // A copy stands on its own.
        auto const copy = packed;
        packed = coordinator::PackedText();
        EXPECT_EQ(copy.unpack(), c.text) << c.what;
    }
}

}  // namespace
}  // namespace app::storage
