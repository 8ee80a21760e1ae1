// The URL parser on outside text: whatever parses, or comes out of a setter,
// serialises to a text that parses back to the same URL, with or without a
// base, and form decoding and encoding round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/url/form.h"
#include "platform/url/url.h"

namespace {

void check_stable(platform::url::Url const& url) {
    auto const text = platform::url::serialize(url);
    auto again = platform::url::parse(text);
    if (!again) std::abort();
    if (platform::url::serialize(*again) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view input(reinterpret_cast<char const*>(data), size);
    // The first line, when there is one, is a base for the rest.
    auto newline = input.find('\n');
    if (auto url = platform::url::parse(input)) check_stable(*url);
    if (newline != std::string_view::npos) {
        if (auto base = platform::url::parse(input.substr(0, newline))) {
            check_stable(*base);
            if (auto url = platform::url::parse(input.substr(newline + 1), *base)) check_stable(*url);
        }
    }
    // "base\nvalue": each setter on the base with the value.
    if (newline != std::string_view::npos) {
        if (auto base = platform::url::parse(input.substr(0, newline))) {
            using Setter = platform::Result<> (*)(platform::url::Url&, std::string_view);
            static constexpr Setter setters[] = {
                platform::url::set_protocol, platform::url::set_username, platform::url::set_password,
                platform::url::set_host,     platform::url::set_hostname, platform::url::set_port,
                platform::url::set_pathname, platform::url::set_search,   platform::url::set_hash,
            };
            for (auto set : setters) {
                auto url = *base;
                (void)set(url, input.substr(newline + 1));
                check_stable(url);
            }
        }
    }
    auto pairs = platform::url::form_urlencoded_parse(input);
    auto encoded = platform::url::form_urlencoded_serialize(pairs);
    if (platform::url::form_urlencoded_parse(encoded) != pairs) std::abort();
    return 0;
}
