#include "components/json_rows.h"

#include "platform/json/writer.h"

namespace components {

std::vector<JsonRow> filter_json_array_rows(std::span<platform::json::Value const> elements,
                                            std::string_view query) {
    std::vector<JsonRow> rows;
    std::string lowered;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::string text = platform::json::write_compact(elements[i]);
        if (!query.empty()) {
            lowered = text;
            // Only A-Z: other letters compare exactly.
            for (char& c : lowered)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (lowered.find(query) == std::string::npos) continue;
        }
        rows.push_back({i, std::move(text)});
    }
    return rows;
}

}  // namespace components
