/*
 * Turns form text into name and value pairs and back, with the parser decoding each half only
 * after splitting, so escaped separators stay data.
 */
#include "platform/url/form.h"

#include "platform/url/percent.h"

namespace platform::url {

std::string form_urlencoded_decode(std::string_view text) {
    std::string spaced(text);
    // Must come before percent decoding: "a%2Bb+c" gives "a+b c", while the reverse order would
    // lose the escaped plus.
    for (auto& c : spaced) {
        if (c == '+') c = ' ';
    }
    return utf8_decode_lossy(percent_decode(spaced));
}

std::vector<FormPair> form_urlencoded_parse(std::string_view input) {
    std::vector<FormPair> pairs;
    while (!input.empty()) {
        auto amp = input.find('&');
        auto piece = input.substr(0, amp);
        // Without this test npos + 1 would wrap to 0 and the loop would never end.
        input = amp == std::string_view::npos ? std::string_view() : input.substr(amp + 1);
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        auto name = piece.substr(0, eq);
        auto value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        pairs.emplace_back(form_urlencoded_decode(name), form_urlencoded_decode(value));
    }
    return pairs;
}

std::string form_urlencoded_encode(std::string_view text) {
    return percent_encode(text, EncodeSet::form_urlencoded, true);
}

std::string form_urlencoded_serialize(std::vector<FormPair> const& pairs) {
    std::string out;
    for (auto const& [name, value] : pairs) {
        // Each pair writes at least '=', so an empty out means the first pair.
        if (!out.empty()) out += '&';
        percent_encode_append(out, name, EncodeSet::form_urlencoded, true);
        out += '=';
        percent_encode_append(out, value, EncodeSet::form_urlencoded, true);
    }
    return out;
}

}  // namespace platform::url
