// Parses arbitrary pasted curl command lines and converts them to code, as
// the URL field's paste and the code panel do.
#include <cstdint>
#include <string_view>

#include "domain/curl/request_from_curl.h"
#include "domain/snippets/snippets.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    if (auto request = domain::curl::request_from_curl(text))
        (void)domain::snippets::curl_command(*request, domain::snippets::outgoing_parts(*request));
    for (auto language : {"javascript", "go", "java"}) (void)domain::snippets::code_snippet(text, language);
    return 0;
}
