/*
 * Turns the host text of a URL into its serialised form and kind. The parser picks a route by
 * shape: brackets mean IPv6, opaque hosts are checked and escaped, and the rest is percent-decoded
 * and mapped to ASCII. A mapped domain whose last label looks numeric must then parse as IPv4,
 * with no way back to being a domain. Addresses pass through a numeric form and are written out
 * anew, so different spellings of one address end up as the same text.
 */
#include "platform/url/host.h"

#include <unicode/uidna.h>

#include <fmt/format.h>

#include <vector>

#include "platform/url/percent.h"

namespace platform::url {

namespace {

bool is_forbidden_host_byte(unsigned char c) {
    switch (c) {
        case 0x00:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|': return true;
        default: return false;
    }
}

// Domains refuse more than opaque hosts do: also the remaining control bytes, DEL and '%'. A '%'
// here is one that was left over after decoding.
bool is_forbidden_domain_byte(unsigned char c) {
    return is_forbidden_host_byte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Returns at least one part, even for empty text, so callers may use back() unchecked. "a..b"
// gives "a", "" and "b", and a trailing dot gives an empty last part.
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto dot = s.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, dot - start));
        start = dot + 1;
    }
}

// Values past this only need to be known as too large.
constexpr std::uint64_t ipv4_number_cap = std::uint64_t{1} << 40;

// An IPv4 part in decimal, octal (leading 0) or hexadecimal (0x).
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        // A bare "0x" leaves no digits and counts as 0.
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        // A lone "0" does not come here and stays decimal. "010" is read as 8, and "09" fails
        // because 9 is no octal digit.
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : input) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        if (digit >= radix) return std::nullopt;
        value = value * radix + digit;
        // Clamping after each digit keeps the next multiplication by at most 16 far from 64-bit
        // overflow. The cap is above 2^32, so parse_ipv4 still refuses such a number.
        if (value > ipv4_number_cap) value = ipv4_number_cap;
    }
    return value;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

UIDNA const* uts46() {
    // Opened on the first call and shared by later ones; it is never closed. A failure to open
    // goes to fatal rather than to the caller as a Result.
    static UIDNA* const idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        // CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength are off: ICU
        // always checks hyphens and lengths, so those errors are masked below.
        UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                          UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                      &status);
        if (U_FAILURE(status)) fatal("url: cannot open the UTS #46 mapper");
        return made;
    }();
    return idna;
}

constexpr std::uint32_t ignored_idna_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                              UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                              UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Lets plain ASCII domains skip ICU and be lower-cased by hand. A label starting with "xn--" in
// either case still needs ICU, because its encoded content has to be validated.
bool needs_idna(std::string_view domain) {
    for (char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    for (auto label : split_dots(domain)) {
        if (label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') &&
            (label[1] == 'n' || label[1] == 'N') && label[2] == '-' && label[3] == '-') {
            return true;
        }
    }
    return false;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
    std::string result;
    if (!needs_idna(domain)) {
        result.assign(domain);
        for (auto& c : result) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        if (domain.size() > INT32_MAX / 4) return fail(invalid_idna);
        result.resize(domain.size() * 4 + 64);
        // ICU reports the length it needs when the buffer is too small, so one retry with that
        // size is enough. A second overflow counts as a failure.
        for (int attempt = 0; attempt < 2; ++attempt) {
            UErrorCode status = U_ZERO_ERROR;
            UIDNAInfo info = UIDNA_INFO_INITIALIZER;
            int32_t length =
                uidna_nameToASCII_UTF8(uts46(), domain.data(), static_cast<int32_t>(domain.size()),
                                       result.data(), static_cast<int32_t>(result.size()), &info, &status);
            if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
                result.resize(static_cast<std::size_t>(length) + 1);
                continue;
            }
            // The status covers failures of the call itself, while info.errors holds what is wrong
            // with the domain. Both must be looked at, since a bad label can leave the status at
            // success.
            if (U_FAILURE(status) || (info.errors & ~ignored_idna_errors) != 0) return fail(invalid_idna);
            result.resize(static_cast<std::size_t>(length));
            break;
        }
    }
    // Mapping can remove characters, so a domain that was not empty before may be empty now.
    if (result.empty()) return fail(invalid_idna);
    // Runs on the mapped text because mapping can produce forbidden bytes: a full-width slash
    // becomes '/'. Checking only the input would miss it.
    for (char c : result) {
        if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) return fail(invalid_domain_character);
    }
    return result;
}

// One trailing dot is ignored, so "1.2.3.4." counts as numeric.
bool ends_in_number(std::string_view domain) {
    auto parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    auto last = parts.back();
    // All-digit labels count even when they are not valid numbers. "a.09" is numeric here, then
    // fails in parse_ipv4 instead of passing as a domain.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view input) {
    auto parts = split_dots(input);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return fail(invalid_ipv4);
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        auto n = parse_ipv4_number(part);
        if (!n) return fail(invalid_ipv4);
        numbers.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return fail(invalid_ipv4);
    }
    // The last part fills all bytes the earlier parts leave: below 2^32 when alone, 2^24 after one
    // part, 256 after three. "1.256" is therefore 2^24 + 256, which is written as 1.0.1.0.
    auto const last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= last_limit) return fail(invalid_ipv4);
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

// Fills the pieces from the left, remembers where "::" stood, and moves the later pieces to the
// right end afterwards. The brackets must already be gone.
Result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
    std::array<std::uint16_t, 8> address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    auto at = [&](std::size_t i) -> int {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
    };
    if (at(p) == ':') {
        if (at(p + 1) != ':') return fail(invalid_ipv6);
        p += 2;
        // The index is taken after stepping over one piece, so "::" stands for at least one zero
        // piece. It marks where the pieces after the gap begin.
        compress = ++piece;
    }
    while (at(p) != -1) {
        if (piece == 8) return fail(invalid_ipv6);
        if (at(p) == ':') {
            if (compress) return fail(invalid_ipv6);
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && at(p) != -1 && hex_digit(static_cast<char>(at(p))) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit(static_cast<char>(at(p))));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return fail(invalid_ipv6);
            // The digits were read as hexadecimal, so go back and read them again as the first
            // decimal number of an IPv4 tail.
            p -= length;
            // The tail fills two pieces, so it can start at piece 6 at the latest.
            if (piece > 6) return fail(invalid_ipv6);
            int numbers_seen = 0;
            while (at(p) != -1) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return fail(invalid_ipv6);
                    }
                }
                if (at(p) < '0' || at(p) > '9') return fail(invalid_ipv6);
                while (at(p) >= '0' && at(p) <= '9') {
                    int number = at(p) - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        // A number that began with 0 may not go on, so "01" is refused while "0"
                        // is fine.
                        return fail(invalid_ipv6);
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return fail(invalid_ipv6);
                    ++p;
                }
                // Two numbers share a piece: 1 and 2 give 0x0102. The index moves on after the
                // second and the fourth.
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return fail(invalid_ipv6);
            break;
        } else if (at(p) == ':') {
            ++p;
            // A single colon must be followed by something, so "1:" fails.
            if (at(p) == -1) return fail(invalid_ipv6);
        } else if (at(p) != -1) {
            return fail(invalid_ipv6);
        }
        address[piece] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    if (compress) {
        // For "::1" compress is 1 and piece is 2, so one swap moves the 1 from index 1 to index 7.
        // The zeros it trades places with fill the gap.
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return fail(invalid_ipv6);
    }
    return address;
}

std::string serialize_ipv4(std::uint32_t address) {
    return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                       address & 0xFF);
}

std::string serialize_ipv6(std::array<std::uint16_t, 8> const& address) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting at 1 keeps a single zero piece from being shortened, and the strict comparison
    // below lets the first of equally long runs win.
    std::size_t best = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < 8 && address[j] == 0) ++j;
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j;
    }
    std::string out;
    bool ignore_zero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) continue;
        ignore_zero = false;
        if (compress == i) {
            // Past index 0 the previous piece has already written one colon, so one more completes
            // the "::".
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        out += fmt::format("{:x}", address[i]);
        if (i != 7) out += ':';
    }
    return out;
}

Result<ParsedHost> parse_host(std::string_view input, bool opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return fail(invalid_ipv6);
        auto address = TRY(parse_ipv6(input.substr(1, input.size() - 2)));
        return ParsedHost{HostKind::ipv6, "[" + serialize_ipv6(address) + "]"};
    }
    // Opaque hosts are not percent-decoded: their existing escapes stay as text. An empty one is
    // allowed, whereas an empty domain fails in domain_to_ascii.
    if (opaque) {
        if (input.empty()) return ParsedHost{HostKind::empty, ""};
        for (char c : input) {
            if (is_forbidden_host_byte(static_cast<unsigned char>(c))) return fail(invalid_domain_character);
        }
        return ParsedHost{HostKind::opaque, percent_encode(input, EncodeSet::c0_control)};
    }
    // Decoding comes before mapping, so "ex%61mple" and "example" give the same host, and escaped
    // delimiters meet the forbidden-byte check.
    auto domain = utf8_decode_lossy(percent_decode(input));
    auto ascii = TRY(domain_to_ascii(domain));
    if (ends_in_number(ascii)) {
        auto address = TRY(parse_ipv4(ascii));
        return ParsedHost{HostKind::ipv4, serialize_ipv4(address)};
    }
    return ParsedHost{HostKind::domain, std::move(ascii)};
}

}  // namespace platform::url
