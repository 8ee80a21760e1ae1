// Texts that scripts hand the library emulations: lodash property paths,
// date texts for moment and Date, moment format strings (rendering and the
// format-driven parse) and the crypto-js text decoders. The first byte
// picks a split point so that one input can feed a text and a format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/script/crypto_js/codec.h"
#include "domain/script/lodash/paths.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/format_parse.h"
#include "domain/script/moment/parse.h"
#include "platform/rhai/value.h"
#include "platform/time/civil.h"

namespace lodash = domain::script::lodash;
namespace moment = domain::script::moment;
namespace cj = domain::script::crypto_js;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view all(reinterpret_cast<char const*>(data) + 1, size - 1);
    std::size_t cut = size > 1 ? data[0] % (all.size() + 1) : 0;
    std::string_view text = all.substr(0, cut), format = all.substr(cut);
    std::string whole(all);

    // Paths: parsing never loses a bracket's content, and reading or
    // writing along any path ends.
    lodash::Path path = lodash::to_path(platform::rhai::Value::string(whole));
    if (path.empty()) std::abort();
    platform::rhai::Value target = platform::rhai::Value::map();
    (void)lodash::set_path(target, path, platform::rhai::Value::integer(1), 1 << 12);
    (void)lodash::get_path(target, path);
    lodash::unset_path(target, path);

    // Dates: whatever reads as a time in the calendar renders back.
    for (auto t : {moment::time_from_text(whole), moment::parse_date_text(whole),
                   moment::from_format_text(text, format)}) {
        if (t != moment::INVALID_TIME && platform::time::in_calendar_range(t) &&
            moment::format_millis(t, "x").empty())
            std::abort();
    }
    std::string_view cursor = all;
    (void)moment::take_number(cursor, data[0] % 20);
    (void)moment::format_millis(static_cast<std::int64_t>(size) * 86'400'123, format);
    (void)moment::format_millis(platform::time::max_calendar_ms(), whole);
    (void)moment::format_strftime(-1, whole);

    // Decoders never fail on bad text; what encodes must decode back.
    for (auto encoder : {"Hex", "Utf8", "Latin1", "Base64", "Base64url"}) {
        auto bytes = cj::decode(whole, encoder);
        if (!bytes) std::abort();
        auto back = cj::encode(*bytes, encoder);
        if (back) {
            auto again = cj::decode(*back, encoder);
            if (!again || *again != *bytes) std::abort();
        }
    }
    return 0;
}
