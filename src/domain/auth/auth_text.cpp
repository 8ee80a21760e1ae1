#include "domain/auth/auth_text.h"

#include "platform/text/white_space.h"

namespace domain::auth {
namespace {

// The byte length of the white-space character at i, or 0 when the character
// there is not white space (or not valid UTF-8).
std::size_t white_space_length(std::string_view text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return platform::text::is_white_space(c) ? 1 : 0;
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    char32_t cp = c & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (cc & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len]) return 0;  // an overlong form is not the character
    return platform::text::is_white_space(cp) ? len : 0;
}

}  // namespace

std::string uri_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<WhiteSpaceAt> find_white_space(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::size_t len = white_space_length(text, i); len > 0) return WhiteSpaceAt{i, len};
    }
    return std::nullopt;
}

std::optional<std::string_view> first_word(std::string_view text) {
    auto at = find_white_space(text);
    if (!at) return std::nullopt;
    return text.substr(0, at->pos);
}

std::string collapse_white_space(std::string_view text) {
    std::string out;
    bool pending_space = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = white_space_length(text, i);
        if (len > 0) {
            pending_space = !out.empty();
            i += len;
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        out += text[i++];
    }
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string trimmed(std::string_view text) { return std::string(platform::text::trim(text)); }

UtcFields utc_fields(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto secs = floor<seconds>(time);
    auto days_part = floor<days>(secs);
    year_month_day ymd{days_part};
    hh_mm_ss hms{secs - days_part};
    return {int(ymd.year()),
            unsigned(ymd.month()),
            unsigned(ymd.day()),
            unsigned(hms.hours().count()),
            unsigned(hms.minutes().count()),
            unsigned(hms.seconds().count())};
}

}  // namespace domain::auth
