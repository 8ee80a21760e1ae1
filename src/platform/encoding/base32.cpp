/*
 * Converts between bytes and five-bit digits by running the bits through an accumulator: the
 * encoders take in eight bits and give out five, the decoders the reverse. The RFC 4648 pair is
 * strict and names its failure in a Result, with one table of group lengths deciding the fill for
 * both directions. The Crockford pair writes into or reads from buffers that may hold keys, so its
 * accumulator is masked to the bits still needed and wiped at the end.
 */
#include "platform/encoding/base32.h"

#include <sodium.h>

#include <cstdint>

#include "platform/text/white_space.h"

namespace platform::encoding {
namespace {

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::string_view kCrockfordDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int crockford_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    // Stops everything that is not a letter by now; U passes this test but is missing from the
    // digits, so the search below gives -1 for it.
    if (c < 'A' || c > 'Z') return -1;
    auto at = kCrockfordDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int digit_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

// Number of "=" that follow a last group of n digits (RFC 4648 section 6); -1
// for a count of digits that no byte string encodes to.
int fill_after(std::size_t n) {
    // One byte is 8 bits, so it needs 2 digits and 6 fill. Remainders 1, 3 and 6 are impossible: 6
    // digits carry 30 bits, which is 3 bytes, and 5 digits already hold those.
    switch (n % 8) {
        case 0: return 0;
        case 2: return 6;
        case 4: return 4;
        case 5: return 3;
        case 7: return 1;
        default: return -1;
    }
}

}  // namespace

std::string base32_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 4) / 5 * 8);
    std::uint64_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // Old bits simply fall off the top of the unsigned value; at most 4 waiting bits plus
        // these 8 are ever read.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out.push_back(kDigits[(acc >> bits) & 31]);
        }
    }
    // Pads the last digit with zero bits on the right. "f" is 01100110: 01100 gives M, the
    // remaining 110 becomes 11000 and gives Y, so the text is "MY======".
    if (bits > 0) out.push_back(kDigits[(acc << (5 - bits)) & 31]);
    out.append(static_cast<std::size_t>(fill_after(out.size())), '=');
    return out;
}

Result<std::string> base32_decode(std::string_view text) {
    std::string_view digits = text;
    std::size_t fill = 0;
    while (!digits.empty() && digits.back() == '=') {
        digits.remove_suffix(1);
        ++fill;
    }
    int expected_fill = fill_after(digits.size());
    if (expected_fill < 0) return fail(std::string(kBase32BadLength));
    if (fill != 0 && fill != static_cast<std::size_t>(expected_fill))
        return fail(std::string(kBase32BadPadding));
    std::string out;
    out.reserve(digits.size() * 5 / 8);
    std::uint64_t acc = 0;
    int bits = 0;
    for (char c : digits) {
        int v = digit_value(c);
        // Fill at the end is already stripped, so a "=" met here stands before a digit, as in
        // "MY=A".
        if (v < 0) return fail(std::string(c == '=' ? kBase32BadPadding : kBase32BadCharacter));
        acc = (acc << 5) | static_cast<std::uint64_t>(v);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    // Fewer than 8 bits remain here. "MY" leaves 00 and passes; "MZ" leaves 01 and is refused,
    // though both would give the byte "f".
    if ((acc & ((std::uint64_t{1} << bits) - 1)) != 0) return fail(std::string(kBase32StrayBits));
    return out;
}

std::string crockford_encode(std::span<unsigned char const> bytes) {
    std::string out;
    out.reserve((bytes.size() * 8 + 4) / 5);
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // At most 4 bits wait from before, so 12 are needed; the mask drops the older input bits.
        acc = ((acc << 8) | b) & 0xFFFFu;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out.push_back(kCrockfordDigits[(acc >> bits) & 31]);
        }
    }
    if (bits > 0) out.push_back(kCrockfordDigits[(acc << (5 - bits)) & 31]);
    sodium_memzero(&acc, sizeof acc);
    return out;
}

std::optional<std::size_t> crockford_decode(std::string_view text, std::span<unsigned char> out) {
    std::size_t decoded = 0;
    std::uint32_t acc = 0;
    int bits = 0;
    bool valid = true;
    for (std::size_t i = 0; i < text.size();) {
        if (auto n = platform::text::white_space_length_at(text, i); n > 0) {
            i += n;
            continue;
        }
        char c = text[i++];
        if (c == '-') continue;
        int v = static_cast<unsigned char>(c) < 0x80 ? crockford_value(c) : -1;
        if (v < 0) {
            // Leaves the loop instead of returning, so that the wipe below still runs. Bytes
            // stored up to here stay in `out`.
            valid = false;
            break;
        }
        acc = ((acc << 5) | static_cast<std::uint32_t>(v)) & 0xFFFu;
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            if (decoded < out.size()) out[decoded] = static_cast<unsigned char>((acc >> bits) & 0xFFu);
            // Counts past the end of `out` as well, so a caller can tell a text that is too long
            // from one that fits exactly.
            ++decoded;
        }
    }
    sodium_memzero(&acc, sizeof acc);
    if (!valid) return std::nullopt;
    return decoded;
}

}  // namespace platform::encoding
