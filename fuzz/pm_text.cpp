// Feeds arbitrary text to the Postman sandbox's text readers: the URL
// parser with its host and path-variable readers, and percent-decoding.
// Scripts hand them whatever users typed.
#include <cstdint>
#include <string_view>

#include "domain/script/postman/access.h"
#include "domain/script/postman/url_text.h"

namespace pm = domain::script::postman;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto url = pm::parse_url_text(text);
    if (url.path)
        for (auto const& segment : *url.path) (void)pm::path_variable_name(segment);
    (void)pm::split_host_labels(text);
    (void)pm::percent_decode(text);
    return 0;
}
