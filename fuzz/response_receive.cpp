// Feeds what a server controls in an answer (status, header lines, body
// bytes) to the parts that turn it into a record: header pairs, the reserve
// a declared length buys and the record's body text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/transport/transfer.h"
#include "platform/json/scan.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 2 || size > 64 * 1024) return 0;
    auto status = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    std::string_view rest(reinterpret_cast<char const*>(data + 2), size - 2);

    // "name: value" lines up to an empty one; the rest is the body.
    platform::http::HeaderMap headers;
    std::size_t values = 0;
    for (;;) {
        auto end = rest.find('\n');
        if (end == std::string_view::npos || end == 0) {
            rest = end == 0 ? rest.substr(1) : rest;
            break;
        }
        auto line = rest.substr(0, end);
        rest = rest.substr(end + 1);
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        headers.add(line.substr(0, colon), line.substr(colon + 1));
        ++values;
    }

    auto pairs = app::transport::response_header_pairs(headers);
    if (pairs.size() != values) std::abort();
    for (auto const& pair : pairs)
        for (char ch : pair.second) {
            auto c = static_cast<unsigned char>(ch);
            if (c != '\t' && (c < 0x20 || c > 0x7E)) std::abort();
        }

    for (std::uint64_t limit : {std::uint64_t(10), std::uint64_t(1) << 30}) {
        auto reserve = app::transport::first_body_capacity(headers, limit);
        if (reserve < app::transport::kReadChunkBytes ||
            reserve > std::max<std::uint64_t>(limit, app::transport::kReadChunkBytes))
            std::abort();
    }

    std::string body(rest);
    auto record = app::transport::received_record(status, std::move(pairs), body);
    if (record.view.raw_bytes() != body || record.size != body.size()) std::abort();
    if (record.view.raw.is_body() != platform::json::valid_utf8(body)) std::abort();
    if (!platform::json::valid_utf8(record.view.body)) std::abort();
    if (platform::json::valid_utf8(body) && record.view.body != body) std::abort();
    if (record.ok != (status >= 200 && status <= 299)) std::abort();
    return 0;
}
