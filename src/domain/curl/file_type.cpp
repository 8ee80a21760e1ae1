/*
 * Matches the lower-cased name against a table of suffixes, so "A.JPG" gives image/jpeg.
 */
#include "domain/curl/file_type.h"

#include <utility>

#include "platform/ascii.h"

namespace domain::curl {

std::string_view curl_file_type(std::string_view name) {
    // The views point at string literals, so a returned type outlives the call.
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".gif", "image/gif"},       {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},
        {".png", "image/png"},       {".svg", "image/svg+xml"}, {".txt", "text/plain"},
        {".htm", "text/html"},       {".html", "text/html"},    {".pdf", "application/pdf"},
        {".xml", "application/xml"},
    };
    auto lower = platform::ascii::lowered(name);
    // No extension ends with another, so the table's order cannot change the result.
    for (auto const& [extension, type] : kTypes)
        if (lower.ends_with(extension)) return type;
    return {};
}

}  // namespace domain::curl
