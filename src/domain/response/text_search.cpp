#include "domain/response/text_search.h"

#include "input/buffer.h"

namespace domain::response {

namespace {

char fold(char c, bool case_sensitive) {
    return !case_sensitive && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool word_char_at(std::string_view text, std::size_t p) {
    return input::char_class(input::char_at(text, p)) == input::CharClass::Word;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> find_text_matches(std::string_view text,
                                                                   std::string_view query,
                                                                   bool case_sensitive, bool whole_word) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (text.empty() || query.empty() || query.size() > text.size()) return out;
    std::size_t last = text.size() - query.size();
    char first = fold(query[0], case_sensitive);
    for (std::size_t p = 0; p <= last;) {
        while (p <= last && fold(text[p], case_sensitive) != first) ++p;
        if (p > last) break;
        std::size_t k = 1;
        while (k < query.size() && fold(text[p + k], case_sensitive) == fold(query[k], case_sensitive)) ++k;
        if (k < query.size()) {
            ++p;
            continue;
        }
        std::size_t end = p + query.size();
        if (whole_word && ((p > 0 && word_char_at(text, input::previous_char_boundary(text, p))) ||
                           (end < text.size() && word_char_at(text, end)))) {
            p = input::next_char_boundary(text, p);
            continue;
        }
        out.emplace_back(p, end);
        p = end;
    }
    return out;
}

}  // namespace domain::response
