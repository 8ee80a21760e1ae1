#pragma once
// Small edits of a fixture's text: its line ends made CR LF, one part of it
// replaced by another.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_support {

inline std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The text with the first `from` in it replaced by `to`; a test failure
// when the text holds no `from`.
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace test_support
