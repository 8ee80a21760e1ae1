// Printing the lines of reformat_pretty's text (numbers as written) again
// from any line of it, for a viewer that keeps where some lines start in the
// text read instead of the printed text: given where a line's first token is
// and the line's depth, each next line in turn, or as many as fill a piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::json {

class PrettyLinePrinter {
public:
    // `text` is one that reformat_pretty printed (on any other the lines
    // stop where it stops making sense); `token` is where a line's first
    // token is and `depth` the line's depth.
    PrettyLinePrinter(std::string_view text, std::size_t token, int depth);

    // Appends the next line, its indent first and without its line feed;
    // false when no line is left.
    bool next_line(std::string& out);
    // Appends lines while `out` is shorter than `bytes`, each after a line
    // feed but the first this printer prints, so that pieces appended one
    // after another make the text; false when no line was left.
    bool next_lines(std::string& out, std::size_t bytes);

private:
    class Cursor;
    bool at_line();
    void line(Cursor& out);
    void skip_space();
    // Returns true when the value opened a block, which ends the line.
    bool value(Cursor& out);
    void string(Cursor& out);

    std::string_view text_;
    std::size_t i_ = 0;
    int depth_ = 0;
    bool done_ = false;
    bool printed_ = false;
    std::string scratch_;
};

}  // namespace platform::json
