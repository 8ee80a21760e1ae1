/*
 * Runs AES on one 16-byte block at a time with round keys made from a key of any length. The
 * constructor expands the key into a forward schedule and derives an inverse one from it; both
 * block methods load the bytes as four big-endian words, pass them through crypt with the matching
 * schedule and store them back. Sizes, counts and indexes are doubles, so a fractional or NaN size
 * flows through the arithmetic as in JavaScript, and at() turns an index that has no word into
 * zero. The lookup tables are built once and shared by all objects.
 */
#include "domain/script/crypto_js/aes_any_key.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace domain::script::crypto_js {

namespace {

struct Tables {
    std::array<std::uint8_t, 256> sbox{}, inv_sbox{};
    std::array<std::array<std::uint32_t, 256>, 4> enc{}, dec{};
};

// Multiplies in AES's field of 256 elements: a doubles on each pass, folding in 0x1b when its top
// bit falls out, and is XORed into r for each set bit of b. times(0x80, 2) is 0x1b.
std::uint8_t times(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return r;
}

std::uint32_t rotr(std::uint32_t x, int n) { return std::rotr(x, n); }

Tables make_tables() {
    Tables t;
    for (int x = 0; x < 256; ++x) {
        // The multiplicative inverse, then the affine map.
        std::uint8_t inv = 0;
        // Zero has no inverse and keeps 0, which makes sbox[0] 0x63.
        for (int y = 1; y < 256 && x; ++y)
            if (times(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1)
                inv = static_cast<std::uint8_t>(y);
        std::uint8_t s = inv;
        // XORs inv with its own rotations by 1 to 4 bits; for x = 1 that gives 0x1f, and 0x63 then
        // makes it 0x7c.
        for (int k = 1; k < 5; ++k) s ^= static_cast<std::uint8_t>((inv << k) | (inv >> (8 - k)));
        s ^= 0x63;
        t.sbox[static_cast<std::size_t>(x)] = s;
        t.inv_sbox[s] = static_cast<std::uint8_t>(x);
    }
    for (std::size_t x = 0; x < 256; ++x) {
        std::uint8_t s = t.sbox[x];
        // One lookup does both the S-box and a column's mixing; the tables for the other three
        // byte positions are this word rotated.
        std::uint32_t e = static_cast<std::uint32_t>(times(s, 2)) << 24 |
                          static_cast<std::uint32_t>(s) << 16 | static_cast<std::uint32_t>(s) << 8 |
                          times(s, 3);
        std::uint8_t i = t.inv_sbox[x];
        std::uint32_t d = static_cast<std::uint32_t>(times(i, 14)) << 24 |
                          static_cast<std::uint32_t>(times(i, 9)) << 16 |
                          static_cast<std::uint32_t>(times(i, 13)) << 8 | times(i, 11);
        for (int k = 0; k < 4; ++k) {
            t.enc[static_cast<std::size_t>(k)][x] = rotr(e, 8 * k);
            t.dec[static_cast<std::size_t>(k)][x] = rotr(d, 8 * k);
        }
    }
    return t;
}

Tables const& tables() {
    static Tables const t = make_tables();
    return t;
}

std::uint32_t at(std::vector<std::uint32_t> const& v, double i) {
    // !(i >= 0) also catches NaN. The checks must precede the cast, which is undefined for values
    // out of range.
    if (!(i >= 0) || i != std::floor(i) || i >= static_cast<double>(v.size())) return 0;
    return v[static_cast<std::size_t>(i)];
}

std::uint32_t sub_word(std::uint32_t w) {
    auto const& s = tables().sbox;
    return static_cast<std::uint32_t>(s[w >> 24]) << 24 |
           static_cast<std::uint32_t>(s[(w >> 16) & 0xff]) << 16 |
           static_cast<std::uint32_t>(s[(w >> 8) & 0xff]) << 8 | s[w & 0xff];
}

// JavaScript's `x | 0` for the quotients the schedule takes.
std::int64_t int_part(double x) {
    if (!std::isfinite(x)) return 0;
    return static_cast<std::int64_t>(std::trunc(x));
}

}  // namespace

AesAnyKey::AesAnyKey(std::string_view key, std::optional<double> size_bytes) {
    static constexpr std::uint8_t kRcon[] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10,
                                             0x20, 0x40, 0x80, 0x1b, 0x36};
    // Without a size, NaN spreads to rounds_ and rows, so the schedule stays empty and crypt skips
    // its middle rounds.
    double key_size = size_bytes ? *size_bytes / 4 : std::numeric_limits<double>::quiet_NaN();
    rounds_ = key_size + 6;
    double rows = (rounds_ + 1) * 4;
    std::vector<std::uint32_t> words((key.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < key.size(); ++i)
        words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(key[i])) << (24 - (i % 4) * 8);
    // A 5-byte key has size 1.25, 7.25 rounds and 33 rows. crypt then runs 7 middle rounds and
    // asks for 36 words, the last three of which read as zero.
    for (double row = 0; row < rows; ++row) {
        std::uint32_t value;
        if (row < key_size) {
            value = at(words, row);
        } else {
            std::uint32_t t = at(schedule_, row - 1);
            double r = std::fmod(row, key_size);
            // JavaScript's `!(row % size)`: true for 0 and for NaN.
            if (r == 0 || std::isnan(r)) {
                t = sub_word(t << 8 | t >> 24);
                auto k = int_part(row / key_size);
                // Short keys reach quotients above 10, which have no constant and add 0.
                t ^= static_cast<std::uint32_t>(k >= 0 && k < 11 ? kRcon[k] : 0) << 24;
            } else if (key_size > 6 && r == 4) {
                t = sub_word(t);
            }
            // A fractional size makes this index fractional, so at() gives 0 and the word is t
            // alone: with size 1.25, row 2 repeats row 1.
            value = at(schedule_, row - key_size) ^ t;
        }
        schedule_.push_back(value);
    }
    auto const& tb = tables();
    auto n = static_cast<double>(schedule_.size());
    for (double i = 0; i < n; ++i) {
        double row = n - i;
        // Takes the round keys from last to first with their second and fourth words swapped: a
        // schedule of 44 words starts 40, 43, 42, 41.
        std::uint32_t t = std::fmod(i, 4) != 0 ? at(schedule_, row) : at(schedule_, row - 4);
        // The outer round keys stay unmixed. The others need the inverse column mixing; the dec
        // tables start with the inverse S-box, so going through sbox first cancels it.
        if (i < 4 || row <= 4)
            inverse_schedule_.push_back(t);
        else
            inverse_schedule_.push_back(tb.dec[0][tb.sbox[t >> 24]] ^ tb.dec[1][tb.sbox[(t >> 16) & 0xff]] ^
                                        tb.dec[2][tb.sbox[(t >> 8) & 0xff]] ^ tb.dec[3][tb.sbox[t & 0xff]]);
    }
}

void AesAnyKey::crypt(std::uint32_t* m, std::vector<std::uint32_t> const& ks, bool inverse) const {
    auto const& tb = tables();
    auto const& mix = inverse ? tb.dec : tb.enc;
    auto const& box = inverse ? tb.inv_sbox : tb.sbox;
    double row = 0;
    auto key = [&] { return at(ks, row++); };
    std::uint32_t s[4];
    for (int k = 0; k < 4; ++k) s[k] = m[k] ^ key();
    for (double round = 1; round < rounds_; ++round) {
        // Each new word reads bytes from all four old ones, so results wait in t until the round
        // is complete.
        std::uint32_t t[4];
        for (int k = 0; k < 4; ++k)
            t[k] = mix[0][s[k] >> 24] ^ mix[1][(s[(k + 1) % 4] >> 16) & 0xff] ^
                   mix[2][(s[(k + 2) % 4] >> 8) & 0xff] ^ mix[3][s[(k + 3) % 4] & 0xff] ^ key();
        for (int k = 0; k < 4; ++k) s[k] = t[k];
    }
    // The last round has no column mixing, hence the plain box instead of the mix tables.
    for (int k = 0; k < 4; ++k)
        m[k] = (static_cast<std::uint32_t>(box[s[k] >> 24]) << 24 |
                static_cast<std::uint32_t>(box[(s[(k + 1) % 4] >> 16) & 0xff]) << 16 |
                static_cast<std::uint32_t>(box[(s[(k + 2) % 4] >> 8) & 0xff]) << 8 |
                box[s[(k + 3) % 4] & 0xff]) ^
               key();
}

namespace {

void load(unsigned char const* b, std::uint32_t* w) {
    for (int k = 0; k < 4; ++k)
        w[k] = static_cast<std::uint32_t>(b[4 * k]) << 24 | static_cast<std::uint32_t>(b[4 * k + 1]) << 16 |
               static_cast<std::uint32_t>(b[4 * k + 2]) << 8 | b[4 * k + 3];
}

void store(std::uint32_t const* w, unsigned char* b) {
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) b[4 * k + j] = static_cast<unsigned char>(w[k] >> (24 - 8 * j));
}

}  // namespace

void AesAnyKey::encrypt_block(unsigned char* block) const {
    std::uint32_t w[4];
    load(block, w);
    crypt(w, schedule_, false);
    store(w, block);
}

// Swapping two words before and after reverses the direction of crypt's byte shifts, so one
// routine serves both directions.
void AesAnyKey::decrypt_block(unsigned char* block) const {
    std::uint32_t w[4];
    load(block, w);
    // The inverse schedule is laid out for the second and fourth words swapped.
    std::swap(w[1], w[3]);
    crypt(w, inverse_schedule_, true);
    std::swap(w[1], w[3]);
    store(w, block);
}

}  // namespace domain::script::crypto_js
