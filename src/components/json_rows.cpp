/*
 * Writes each element as compact JSON, tests that text against the query and keeps the matches.
 * Both public overloads share one template, so a tree and a parsed view follow the same rule.
 */
#include "components/json_rows.h"

#include "components/json_row_match.h"
#include "platform/json/writer.h"

namespace components {

namespace {

// Elements are written one by one into the same buffer, each row taking a
// copy of its text.
template <class Elements>
std::vector<JsonRow> rows_of(Elements const& elements, std::string_view query) {
    std::vector<JsonRow> rows;
    // Only an empty query is certain to keep every element, so only then is the full size
    // reserved.
    if (query.empty()) rows.reserve(elements.size());
    std::string text;
    std::size_t i = 0;
    for (auto const& element : elements) {
        text.clear();
        platform::json::write_compact(element, text);
        if (json_row_matches(text, query)) rows.push_back({i, text});
        // Counts rejected elements too: when the first and third match, the rows carry 0 and 2.
        ++i;
    }
    return rows;
}

}  // namespace

// Tries each start in turn: "ab" in "xAB" fails at 0 and matches at 1. A capital in the query
// matches nothing, since only the text is lowered.
bool json_row_matches(std::string_view text, std::string_view query) {
    if (query.empty()) return true;
    if (query.size() > text.size()) return false;
    // Only A-Z are lowered: other letters compare exactly.
    for (std::size_t i = 0; i + query.size() <= text.size(); ++i) {
        std::size_t j = 0;
        for (; j < query.size(); ++j) {
            char c = text[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != query[j]) break;
        }
        if (j == query.size()) return true;
    }
    return false;
}

std::vector<JsonRow> filter_json_array_rows(std::span<platform::json::Value const> elements,
                                            std::string_view query) {
    return rows_of(elements, query);
}

std::vector<JsonRow> filter_json_array_rows(platform::json::View array, std::string_view query) {
    return rows_of(array.elements(), query);
}

}  // namespace components
