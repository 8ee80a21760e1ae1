#include "domain/auth/auth_text.h"

#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::auth {
namespace {

std::size_t white_space_length(std::string_view text, std::size_t i) {
    return platform::text::white_space_length_at(text, i);
}

}  // namespace

std::string uri_encode(std::string_view text) { return platform::url::percent_encode_unreserved(text); }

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
