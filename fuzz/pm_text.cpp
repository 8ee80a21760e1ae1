// Feeds arbitrary text to the Postman sandbox's text readers: the URL
// parser with its host and path-variable readers, the header, query and
// cookie readers of property lists, Buffer decoding in every encoding and
// percent-decoding. Scripts hand them whatever users typed.
#include <cstdint>
#include <string_view>

#include "domain/script/postman/access.h"
#include "domain/script/postman/buffer.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/url_text.h"

namespace pm = domain::script::postman;
using platform::rhai::Value;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto url = pm::parse_url_text(text);
    if (url.path)
        for (auto const& segment : *url.path) (void)pm::path_variable_name(segment);
    (void)pm::split_host_labels(text);
    (void)pm::percent_decode(text);

    Value value = Value::string(std::string(text));
    pm::PmPropertyList headers(pm::PmListKind::header);
    headers.populate(value);
    headers.append(value);
    (void)headers.to_text();
    pm::PmPropertyList query(pm::PmListKind::parameter);
    query.populate(value);
    (void)query.to_text();
    (void)query.to_object({});
    pm::PmPropertyList cookies(pm::PmListKind::cookie);
    cookies.append(value);
    (void)cookies.to_text();
    (void)cookies.get_value(Value::string("a"));

    for (auto encoding : {"utf8", "hex", "base64", "latin1", "utf16le"}) {
        auto bytes = pm::buffer_decode(text, encoding);
        (void)pm::buffer_encode(bytes, encoding);
    }
    return 0;
}
