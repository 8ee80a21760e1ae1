/*
 * Finds, adds and merges header rows, matching names without regard to ASCII case, and derives a
 * raw body format from a content type. The rows are edited in place in the caller's vector, and
 * the order of existing rows is kept. Names may repeat in a list; lookup and merging act on the
 * first match.
 */
#include "domain/import/headers.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import {

using platform::ascii::equals_ignoring_case;

namespace {

// Below this many headers in all a plain scan is cheaper than an index.
constexpr std::size_t kIndexedMergeFrom = 32;

}  // namespace

std::optional<std::string> content_type_header(std::vector<request::KeyValue> const& headers) {
    for (auto const& h : headers)
        if (equals_ignoring_case(h.key, "content-type")) return h.value;
    return std::nullopt;
}

void ensure_content_type_header(std::vector<request::KeyValue>& headers, std::string_view value,
                                std::string_view name) {
    // Only enabled rows count here, unlike in `content_type_header`. With a disabled Content-Type
    // row present a new one is appended, and `content_type_header` still returns the value of the
    // earlier, disabled row.
    bool present = std::any_of(headers.begin(), headers.end(), [](request::KeyValue const& h) {
        return h.enabled && equals_ignoring_case(h.key, "content-type");
    });
    if (!present) headers.push_back({std::string(name), std::string(value), "", true});
}

std::optional<request::RawFormat> raw_format_from_content_type(std::string_view content_type) {
    // Held in a local because `media` is a view into it.
    auto lowered = platform::ascii::lowered(content_type);
    auto media = platform::text::trim(std::string_view(lowered).substr(0, lowered.find(';')));
    // The order decides overlapping types: "application/sparql-results+json" is json, not sparql,
    // and "text/xml" is xml, not text. "Application/Problem+JSON; charset=utf-8" also ends up as
    // json.
    if (media.ends_with("json")) return request::RawFormat::json;
    if (media.ends_with("xml")) return request::RawFormat::xml;
    if (media.find("sparql") != std::string_view::npos) return request::RawFormat::sparql;
    if (media.starts_with("text/")) return request::RawFormat::text;
    return std::nullopt;
}

void merge_headers(std::vector<request::KeyValue>& headers, std::vector<request::KeyValue> incoming) {
    // Long lists go through an index of the first position of each lower-cased
    // name; a replaced header keeps its name up to case, so the index holds.
    if (headers.size() + incoming.size() > kIndexedMergeFrom) {
        std::unordered_map<std::string, std::size_t> first;
        first.reserve(headers.size() + incoming.size());
        // `try_emplace` keeps the first position when a name repeats, so later duplicates already
        // in the list stay untouched.
        for (std::size_t i = 0; i < headers.size(); ++i)
            first.try_emplace(platform::ascii::lowered(headers[i].key), i);
        for (auto& header : incoming) {
            // The current size is the index the header gets if it is appended. With Accept and
            // X-Id present, an incoming X-New is entered at 2 and pushed there; a following x-new
            // finds 2 and replaces it.
            auto [at, added] = first.try_emplace(platform::ascii::lowered(header.key), headers.size());
            if (added)
                headers.push_back(std::move(header));
            else
                headers[at->second] = std::move(header);
        }
        return;
    }
    for (auto& header : incoming) {
        // Searched afresh for each header, since `push_back` may move the rows and a header
        // appended earlier in this loop must be found as well.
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
