/*
 * Chooses between two ways to get a body's text. The raw bytes are tested for UTF-16 first; when
 * they are, code units are built pair by pair and converted. Otherwise the record does the
 * decoding and only a leading mark is cut off.
 */
#include "domain/script/body_text.h"

#include "domain/script/js/utf16.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Which UTF-16 a body is in: its byte-order mark, else its Content-Type
// charset; none for any other body.
std::optional<bool> utf16_little_endian(std::string_view raw, response::ResponseRecord const& record) {
    // The bytes are tested before the header, so a mark wins over a charset that disagrees.
    if (raw.starts_with("\xFF\xFE")) return true;
    if (raw.starts_with("\xFE\xFF")) return false;
    auto const* type = response::find_header(record.headers, "content-type");
    if (!type) return std::nullopt;
    auto lowered = platform::ascii::lowered(type->second);
    auto at = lowered.find("charset=");
    if (at == std::string::npos) return std::nullopt;
    // The 8 skips "charset=" itself. From 'text/plain; charset="UTF-16BE"; a=b' the label ends up
    // as utf-16be.
    std::string_view label = std::string_view(lowered).substr(at + 8);
    label = platform::text::trim(label.substr(0, label.find(';')));
    if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
        label = label.substr(1, label.size() - 2);
    // The Encoding standard's labels: plain "utf-16" is little-endian.
    for (std::string_view big : {"utf-16be", "unicodefffe"})
        if (label == big) return false;
    for (std::string_view little :
         {"utf-16", "utf-16le", "unicode", "unicodefeff", "ucs-2", "csunicode", "iso-10646-ucs-2"})
        if (label == little) return true;
    return std::nullopt;
}

}  // namespace

response::SharedBody script_body_text(response::ResponseRecord const& record) {
    auto raw = record.view.raw_bytes().value_or(std::string_view(record.view.body));
    // An odd number of bytes cannot be whole units, so such a body takes the record's own text.
    if (auto little = utf16_little_endian(raw, record); little && raw.size() % 2 == 0) {
        std::u16string units;
        units.reserve(raw.size() / 2);
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            auto lo = static_cast<unsigned char>(raw[*little ? i : i + 1]);
            auto hi = static_cast<unsigned char>(raw[*little ? i + 1 : i]);
            // Little-endian bytes 41 00 give lo 0x41 and hi 0, so the unit is 0x0041.
            units.push_back(static_cast<char16_t>(hi << 8 | lo));
        }
        // In the right order either mark reads as 0xFEFF.
        if (!units.empty() && units.front() == 0xFEFF) units.erase(0, 1);
        return js::from_utf16(units);
    }
    response::SharedBody decoded = record.view.text();
    if (!decoded.starts_with(kByteOrderMark)) return decoded;
    return response::SharedBody(decoded.view().substr(kByteOrderMark.size()));
}

}  // namespace domain::script
