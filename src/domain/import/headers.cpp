#include "domain/import/headers.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import {

using platform::ascii::equals_ignoring_case;

std::optional<std::string> content_type_header(std::vector<request::KeyValue> const& headers) {
    for (auto const& h : headers)
        if (equals_ignoring_case(h.key, "content-type")) return h.value;
    return std::nullopt;
}

void ensure_content_type_header(std::vector<request::KeyValue>& headers, std::string_view value) {
    bool present = std::any_of(headers.begin(), headers.end(), [](request::KeyValue const& h) {
        return h.enabled && equals_ignoring_case(h.key, "content-type");
    });
    if (!present) headers.push_back({"Content-Type", std::string(value), "", true});
}

std::optional<request::RawFormat> raw_format_from_content_type(std::string_view content_type) {
    auto lowered = platform::ascii::lowered(content_type);
    auto media = platform::text::trim(std::string_view(lowered).substr(0, lowered.find(';')));
    if (media.ends_with("json")) return request::RawFormat::json;
    if (media.ends_with("xml")) return request::RawFormat::xml;
    if (media.find("sparql") != std::string_view::npos) return request::RawFormat::sparql;
    if (media.starts_with("text/")) return request::RawFormat::text;
    return std::nullopt;
}

void merge_headers(std::vector<request::KeyValue>& headers, std::vector<request::KeyValue> incoming) {
    for (auto& header : incoming) {
        auto same = std::find_if(headers.begin(), headers.end(), [&](request::KeyValue const& h) {
            return equals_ignoring_case(h.key, header.key);
        });
        if (same != headers.end())
            *same = std::move(header);
        else
            headers.push_back(std::move(header));
    }
}

}  // namespace domain::import
