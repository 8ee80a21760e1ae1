/*
 * Character-level helpers for UTF-8 text, which decode with utf8_next so that trimming, padding
 * and changing a first letter work on characters, not bytes. The padding helpers go together:
 * pad_fill_bytes predicts the size of what pad_fill builds, so a caller can refuse an oversized
 * result before memory is spent.
 */
#include "domain/script/lodash/text_ops.h"

#include "platform/rhai/format.h"
#include "platform/rhai/std_string_text.h"
#include "platform/text/white_space.h"

namespace domain::script::lodash {

namespace {

namespace rhai = platform::rhai;

std::vector<char32_t> chars_of(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) out.push_back(rhai::utf8_next(text, i));
    return out;
}

// Only the first character is mapped, and its replacement may have a different byte length, so the
// result is put together anew.
std::string first_mapped(std::string_view text, bool upper) {
    if (text.empty()) return {};
    std::size_t i = 0;
    rhai::utf8_next(text, i);
    std::string_view first = text.substr(0, i);
    std::string out = upper ? rhai::string_text::to_upper(first) : rhai::string_text::to_lower(first);
    out.append(text.substr(i));
    return out;
}

}  // namespace

std::size_t char_count(std::string_view text) { return rhai::utf8_count(text); }

std::string trim_chars(std::string_view text, std::optional<std::string_view> set, bool start, bool end) {
    std::vector<char32_t> members;
    if (set) members = chars_of(*set);
    auto in_set = [&](char32_t c) {
        if (!set) return platform::text::is_white_space(c);
        for (char32_t m : members)
            if (m == c) return true;
        return false;
    };
    std::size_t from = 0, to = text.size();
    if (start) {
        while (from < to) {
            std::size_t i = from;
            if (!in_set(rhai::utf8_next(text, i))) break;
            from = i;
        }
    }
    if (end) {
        while (to > from) {
            // Steps back over continuation bytes (binary 10xxxxxx) to the byte that starts the
            // last character, since utf8_next only reads forwards.
            std::size_t back = to - 1;
            while (back > from && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
            std::size_t i = back;
            char32_t c = rhai::utf8_next(text, i);
            // An incomplete sequence at the end reads as separate bytes.
            if (i != to) back = to - 1, c = 0xFFFD;
            if (!in_set(c)) break;
            to = back;
        }
    }
    return std::string(text.substr(from, to - from));
}

std::string upper_first(std::string_view text) { return first_mapped(text, true); }
std::string lower_first(std::string_view text) { return first_mapped(text, false); }

// Starts the pad again when it runs out: "ab" with n = 5 gives "ababa". An empty pad gives
// nothing, whatever n is.
std::string pad_fill(std::string_view pad, std::uint64_t n) {
    std::string out;
    if (pad.empty()) return out;
    std::size_t i = 0;
    for (std::uint64_t k = 0; k < n; ++k) {
        if (i >= pad.size()) i = 0;
        std::size_t start = i;
        rhai::utf8_next(pad, i);
        out.append(pad.substr(start, i - start));
    }
    return out;
}

// Has to agree with pad_fill. For the pad "é-" (2 characters, 3 bytes) and n = 5, two whole rounds
// take 6 bytes and the one remaining character 2, so 8. A size that overflows is reported as
// SIZE_MAX.
std::size_t pad_fill_bytes(std::string_view pad, std::uint64_t n) {
    std::size_t count = char_count(pad);
    if (count == 0) return 0;
    std::uint64_t whole = n / count, rest = n % count;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(whole, pad.size(), &bytes)) return SIZE_MAX;
    std::size_t i = 0;
    for (std::uint64_t k = 0; k < rest; ++k) rhai::utf8_next(pad, i);
    return bytes > SIZE_MAX - i ? SIZE_MAX : bytes + i;
}

}  // namespace domain::script::lodash
