#pragma once
// Small edits of a fixture's text: its line ends made CR LF or another
// end, one part of it replaced by another.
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

// The text (LF line ends, ending with one) with each line ended by `end`,
// and no line end after the last line unless `final_end`.
inline std::string with_line_ends(std::string_view text, std::string_view end, bool final_end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    if (!final_end && out.ends_with(end)) out.resize(out.size() - end.size());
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
