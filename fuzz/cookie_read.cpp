// Reads arbitrary Set-Cookie values and cookie-file lines into a jar and
// asks it for headers and lines; both come from servers and from files.
#include <cstdint>
#include <string_view>

#include "domain/cookies/jar.h"

namespace cookies = domain::cookies;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    constexpr std::uint64_t now = 1'700'000'000'000;

    cookies::CookieJar jar;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        jar.store_set_cookie(line, "https://app.example.co.uk/a/b", now);
        if (auto c = cookies::parse_netscape_cookie_line(line, now)) {
            (void)cookies::parse_netscape_cookie_line(c->netscape_line(), now);
            jar.insert(*c, now);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    (void)jar.cookie_header("https://app.example.co.uk/a/b/c", now);
    (void)jar.netscape_lines(now);
    (void)jar.by_domain();
    (void)jar.remove_for_url(text, std::nullopt);
    return 0;
}
