#include "platform/http/message.h"

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/debug_text.h"

namespace platform::http {

namespace {

bool is_tchar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~': return true;
        default: return false;
    }
}

// Tab and bytes from 0x80 up are allowed in values; other controls are not.
bool is_bad_value_byte(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

}  // namespace

void HeaderMap::add(std::string_view name, std::string_view value) {
    std::string lowered = ascii::lowered(name);
    for (HeaderEntry& e : entries) {
        if (e.name == lowered) {
            e.values.emplace_back(value);
            return;
        }
    }
    entries.push_back(HeaderEntry{std::move(lowered), {std::string(value)}});
}

std::vector<std::string> const* HeaderMap::find(std::string_view name) const {
    for (HeaderEntry const& e : entries)
        if (ascii::equals_ignoring_case(e.name, name)) return &e.values;
    return nullptr;
}

std::optional<std::string_view> HeaderMap::first(std::string_view name) const {
    auto const* values = find(name);
    if (!values || values->empty()) return std::nullopt;
    return std::string_view(values->front());
}

bool is_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!is_tchar(static_cast<unsigned char>(c))) return false;
    return true;
}

Result<void> check_request(Request const& request) {
    // libcurl takes the URL as a C string: a NUL would cut it short.
    for (char c : request.url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return fail(
                fmt::format("invalid URL {}: control characters are not allowed", debug_quoted(request.url)));
    if (!is_token(request.method))
        return fail(fmt::format("invalid HTTP method {}", debug_quoted(request.method)));
    for (Header const& h : request.headers) {
        if (!is_token(h.name)) return fail(fmt::format("invalid HTTP header name {}", debug_quoted(h.name)));
        for (char c : h.value)
            if (is_bad_value_byte(static_cast<unsigned char>(c)))
                return fail(
                    fmt::format("invalid HTTP header value for {}: control characters such as CR or LF "
                                "are not allowed",
                                h.name));
    }
    return {};
}

}  // namespace platform::http
