#include "components/json_rows.h"

#include "platform/json/writer.h"

namespace components {

namespace {

// Elements are written one by one into the same buffer, each row taking a
// copy of its text.
template <class Elements>
std::vector<JsonRow> rows_of(Elements const& elements, std::string_view query) {
    std::vector<JsonRow> rows;
    if (query.empty()) rows.reserve(elements.size());
    std::string text, lowered;
    std::size_t i = 0;
    for (auto const& element : elements) {
        text.clear();
        platform::json::write_compact(element, text);
        bool keep = true;
        if (!query.empty()) {
            lowered = text;
            // Only A-Z: other letters compare exactly.
            for (char& c : lowered)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            keep = lowered.find(query) != std::string::npos;
        }
        if (keep) rows.push_back({i, text});
        ++i;
    }
    return rows;
}

}  // namespace

std::vector<JsonRow> filter_json_array_rows(std::span<platform::json::Value const> elements,
                                            std::string_view query) {
    return rows_of(elements, query);
}

std::vector<JsonRow> filter_json_array_rows(platform::json::View array, std::string_view query) {
    return rows_of(array.elements(), query);
}

}  // namespace components
