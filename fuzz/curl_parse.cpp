// Parses arbitrary pasted curl command lines and converts them to code, as
// the URL field's paste and the code panel do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/curl/request_from_curl.h"
#include "domain/snippets/snippets.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    // Data files named in the input are read from no disk: each reads as a
    // small text, which also drives the file paths of the conversion.
    domain::curl::CurlFiles const files{
        [](std::string const& path) -> std::optional<std::string> {
            if (path.size() % 2) return std::nullopt;
            return "a=1&b=" + path + "\r\n";
        },
        [](std::string const& path) -> std::optional<std::int64_t> {
            return path.empty() ? std::nullopt : std::optional<std::int64_t>(1'000'000'000);
        },
    };
    if (auto imported = domain::curl::import_curl_command(text, files))
        (void)domain::snippets::curl_command(imported->request,
                                             domain::snippets::outgoing_parts(imported->request));
    for (auto language : {"javascript", "go", "java"}) (void)domain::snippets::code_snippet(text, language);
    return 0;
}
