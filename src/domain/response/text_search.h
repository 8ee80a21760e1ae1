// Every occurrence of a search query in a text as byte ranges, left to right
// and never overlapping: ASCII letters fold unless the search is
// case-sensitive, and a whole-word search skips matches that touch a word
// character. The response body search and the request body's search bar use
// it; a text printed a piece at a time (a large body's pretty form) is
// searched as it comes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domain::response {

using TextMatches = std::vector<std::pair<std::size_t, std::size_t>>;

TextMatches find_text_matches(std::string_view text, std::string_view query, bool case_sensitive,
                              bool whole_word);

// Whether the query occurs in the text at all, letters folded as the search
// folds them.
bool contains_text(std::string_view text, std::string_view query, bool case_sensitive);

// find_text_matches over a text handed over in pieces, in order: the same
// matches, holding only what a later match could still read. What is held is
// searched once there is `hold` bytes of it.
class TextMatchStream {
public:
    TextMatchStream(std::string_view query, bool case_sensitive, bool whole_word,
                    std::size_t hold = std::size_t{64} << 10);
    void feed(std::string_view piece);
    TextMatches finish() &&;

private:
    void scan(bool at_end);

    std::string query_;
    bool case_sensitive_ = false;
    bool whole_word_ = false;
    std::size_t hold_ = 0;
    // The text from `base_` on, and where the next match may start.
    std::string held_;
    std::size_t base_ = 0;
    std::size_t next_ = 0;
    TextMatches found_;
};

}  // namespace domain::response
