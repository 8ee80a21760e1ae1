// Every occurrence of a search query in a text as byte ranges, left to right
// and never overlapping: ASCII letters fold unless the search is
// case-sensitive, and a whole-word search skips matches that touch a word
// character. The response body search and the request body's search bar use it.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace domain::response {

std::vector<std::pair<std::size_t, std::size_t>> find_text_matches(std::string_view text,
                                                                   std::string_view query,
                                                                   bool case_sensitive, bool whole_word);

}  // namespace domain::response
