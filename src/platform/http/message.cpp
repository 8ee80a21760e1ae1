#include "platform/http/message.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/ascii.h"
#include "platform/crypto/siphash.h"
#include "platform/debug_text.h"
#include "platform/random/random.h"

namespace platform::http {

namespace {

bool is_tchar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~': return true;
        default: return false;
    }
}

// Tab and bytes from 0x80 up are allowed in values; other controls are not.
bool is_bad_value_byte(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// SipHash-1-3 of the ASCII-lowered name under a key drawn once per process.
std::uint64_t folded_hash(std::string_view name) {
    static std::array<std::uint64_t, 2> const key = [] {
        std::array<std::uint8_t, 16> bytes{};
        // Without the kernel's randomness the index still works; it only
        // loses its guard against chosen collisions.
        (void)random::fill_random(bytes);
        std::array<std::uint64_t, 2> k{};
        std::memcpy(k.data(), bytes.data(), bytes.size());
        return k;
    }();
    crypto::SipHasher hasher(key[0], key[1], 1, 3);
    std::array<char, 64> folded;
    while (!name.empty()) {
        std::size_t const n = std::min(name.size(), folded.size());
        for (std::size_t i = 0; i < n; ++i) folded[i] = ascii::to_lower(name[i]);
        hasher.update(std::string_view(folded.data(), n));
        name.remove_prefix(n);
    }
    return hasher.finish();
}

}  // namespace

namespace {

// A slot holds the row plus one in its low 24 bits and the top byte of the
// name's hash above them, so most probes never touch a row.
constexpr std::uint32_t kRowBits = 24;
constexpr std::uint32_t kRowMask = (std::uint32_t{1} << kRowBits) - 1;
constexpr std::uint32_t tag_of(std::uint32_t hash) { return hash & ~kRowMask; }

}  // namespace

std::optional<std::size_t> HeaderMap::row_of(std::string_view name, std::uint32_t hash) const {
    if (!slots_.empty()) {
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            std::uint32_t const slot = slots_[at];
            if (slot == 0) break;
            std::size_t const row = (slot & kRowMask) - 1;
            if ((slot & ~kRowMask) == tag_of(hash) && hashes_[row] == hash &&
                ascii::equals_ignoring_case(entries_[row].name, name))
                return row;
        }
    }
    // Rows past what a slot can name are looked through one by one; no
    // answer that a client accepts comes near that many names.
    for (std::size_t row = kRowMask; row < entries_.size(); ++row)
        if (hashes_[row] == hash && ascii::equals_ignoring_case(entries_[row].name, name)) return row;
    return std::nullopt;
}

void HeaderMap::place(std::size_t row) {
    if (row >= kRowMask) return;
    std::size_t const mask = slots_.size() - 1;
    std::size_t at = hashes_[row] & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = tag_of(hashes_[row]) | static_cast<std::uint32_t>(row + 1);
}

void HeaderMap::add(std::string_view name, std::string_view value) {
    auto const hash = static_cast<std::uint32_t>(folded_hash(name));
    if (auto row = row_of(name, hash)) {
        entries_[*row].values.emplace_back(value);
        return;
    }
    entries_.push_back(HeaderEntry{ascii::lowered(name), {std::string(value)}});
    hashes_.push_back(hash);
    if (entries_.size() * 2 > slots_.size() && entries_.size() <= kRowMask) {
        slots_.assign(std::max<std::size_t>(16, std::bit_ceil(entries_.size() * 2)), 0);
        for (std::size_t row = 0; row + 1 < entries_.size(); ++row) place(row);
    }
    place(entries_.size() - 1);
}

void HeaderMap::continue_last(std::string_view name, std::string_view more) {
    auto row = row_of(name, static_cast<std::uint32_t>(folded_hash(name)));
    if (!row || more.empty()) return;
    entries_[*row].values.back().append(" ").append(more);
}

std::vector<std::string> const* HeaderMap::find(std::string_view name) const {
    auto row = row_of(name, static_cast<std::uint32_t>(folded_hash(name)));
    return row ? &entries_[*row].values : nullptr;
}

std::optional<std::string_view> HeaderMap::first(std::string_view name) const {
    auto const* values = find(name);
    if (!values || values->empty()) return std::nullopt;
    return std::string_view(values->front());
}

bool is_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!is_tchar(static_cast<unsigned char>(c))) return false;
    return true;
}

Result<void> check_request(Request const& request) {
    // libcurl takes the URL as a C string: a NUL would cut it short.
    for (char c : request.url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return fail(
                fmt::format("invalid URL {}: control characters are not allowed", debug_quoted(request.url)));
    if (!is_token(request.method))
        return fail(fmt::format("invalid HTTP method {}", debug_quoted(request.method)));
    for (Header const& h : request.headers) {
        if (!is_token(h.name)) return fail(fmt::format("invalid HTTP header name {}", debug_quoted(h.name)));
        for (char c : h.value)
            if (is_bad_value_byte(static_cast<unsigned char>(c)))
                return fail(
                    fmt::format("invalid HTTP header value for {}: control characters such as CR or LF "
                                "are not allowed",
                                h.name));
    }
    return {};
}

}  // namespace platform::http
