/*
 * Builds the text of engine values and converts between UTF-8 bytes and code points. The display
 * and debug entry points all go through append_value, which walks arrays and maps with a work list
 * and hands other values to append_scalar. That in turn uses float_display, float_debug and
 * quote_text for the kinds whose two forms differ in notation or quoting. Functions that take an
 * output string append to it, except special, which replaces it. Nothing is kept between calls.
 */
#include "platform/rhai/format.h"

#include <unordered_set>

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::rhai {

// The caller must ensure i is below s.size(), since the first byte is read unchecked. On bad input
// i moves by one byte only, so the bytes E2 82 41 read as U+FFFD, U+FFFD and then 'A'.
char32_t utf8_next(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    // Covers a stray continuation byte, a lead byte of F8 or above, and a sequence cut off by the
    // end of the text.
    if (len == 0 || b >= 0xF8 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4. For
    // E2 82 AC this gives 2, then the loop makes 0x82 and finally 0x20AC.
    char32_t c = b & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (n & 0x3F);
    }
    i += len;
    return c;
}

// Picks the shortest encoding by size and does not check that c is a valid scalar. For example,
// 0xE9 becomes C3 A9.
void utf8_append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Each maximal invalid sequence becomes one U+FFFD.
std::string utf8_lossy(std::vector<uint8_t> const& b) {
    std::string out;
    out.reserve(b.size());
    size_t i = 0, n = b.size();
    while (i < n) {
        uint8_t c = b[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t len = 0;
        // Bounds for the second byte only; later bytes use 80 to BF. The narrowed bounds reject
        // overlong forms after E0 and F0, surrogates after ED, and values above U+10FFFF after F4.
        uint8_t lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        // Counts the bytes that fit so far, starting with the lead byte, so the outer loop
        // advances even when len is 0. For E2 82 41 it stops at 2: one U+FFFD replaces both bytes
        // and 'A' is read next.
        size_t k = 1;
        if (len) {
            for (; k < len && i + k < n; ++k) {
                uint8_t d = b[i + k];
                if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) break;
            }
        }
        if (len && k == len) {
            out.append(reinterpret_cast<char const*>(b.data() + i), len);
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += k;
    }
    return out;
}

// Counts every byte that is not a continuation byte, without validating: C3 A9 counts as one, and
// a stray continuation byte adds nothing.
size_t utf8_count(std::string_view s) {
    size_t n = 0;
    for (unsigned char b : s) n += (b & 0xC0) != 0x80;
    return n;
}

namespace {

// Shortest round-trip digits and decimal exponent: d = 0.DIGITS * 10^exp10
// written as DIGITS with the point after the first digit and exponent e.
struct Shortest {
    std::string digits;
    int exp = 0;  // exponent of the first digit
};

// Expects a finite number and drops its sign, which callers restore with signbit. 1234.5 is
// written as 1.2345e+03 and yields digits 12345 and exponent 3.
Shortest shortest(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    std::string_view t(buf, r.ptr - buf);
    Shortest s;
    size_t e = t.find('e');
    for (char c : t.substr(0, e))
        if (c != '.') s.digits += c;
    // The copy supplies the terminating zero that atoi needs; atoi accepts the sign and leading
    // zeros of an exponent such as +03.
    s.exp = std::atoi(std::string(t.substr(e + 1)).c_str());
    return s;
}

// Writes no plus sign, exponent padding or added ".0": 1e16 gives 1e16 and 1.5e-7 gives 1.5e-7.
std::string scientific(double d) {
    Shortest s = shortest(d);
    std::string out = std::signbit(d) ? "-" : "";
    out += s.digits[0];
    if (s.digits.size() > 1) {
        out += '.';
        out += s.digits.substr(1);
    }
    out += 'e';
    out += std::to_string(s.exp);
    return out;
}

std::string plain(double d) {
    Shortest s = shortest(d);
    std::string out = std::signbit(d) ? "-" : "";
    int n = static_cast<int>(s.digits.size());
    // The exponent places the point. 0.05 has digits 5 and exponent -2, so one zero goes before
    // the 5; 1200 has digits 12 and exponent 3, so two zeros and ".0" follow; 12.5 is split after
    // exponent + 1 = 2 digits.
    if (s.exp < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-s.exp - 1), '0');
        out += s.digits;
    } else if (s.exp + 1 >= n) {
        out += s.digits;
        out.append(static_cast<size_t>(s.exp + 1 - n), '0');
        out += ".0";
    } else {
        out += s.digits.substr(0, s.exp + 1);
        out += '.';
        out += s.digits.substr(s.exp + 1);
    }
    return out;
}

// Must run before shortest, whose parsing relies on finite input. When it returns false, out is
// untouched.
bool special(double d, std::string& out) {
    if (std::isnan(d)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(d)) {
        out = d < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

bool printable(char32_t c) {
    // Tested first because the plain space belongs to the space separator category rejected below;
    // other members, such as U+00A0, get escaped.
    if (c == ' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK: return false;
        default: return true;
    }
}

void append_blob(std::string& out, std::vector<uint8_t> const& b) {
    static char const hex[] = "0123456789abcdef";
    out += '[';
    for (size_t i = 0; i < b.size(); ++i) {
        // Separates groups of eight bytes, with no space at either end; ten bytes give sixteen
        // digits, a space and four digits.
        if (i && i % 8 == 0) out += ' ';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    out += ']';
}

void append_range(std::string& out, Value const& v) {
    auto& r = v.range_bounds();
    bool incl = v.kind() == Kind::RangeInclusive;
    out += std::to_string(r.from);
    out += incl ? "..=" : "..";
    // An upper bound of INT64_MAX is left out, so a range from 5 prints as "5..".
    if (r.to != INT64_MAX) out += std::to_string(r.to);
}

// One value's text without its nested contents.
void append_scalar(std::string& out, Value const& v, bool debug, CustomText const* custom) {
    switch (v.kind()) {
        case Kind::Unit:
            if (debug) out += "()";
            return;
        case Kind::Bool: out += v.as_bool() ? "true" : "false"; return;
        case Kind::Char: utf8_append(out, v.as_char()); return;
        case Kind::Int: out += std::to_string(v.as_int()); return;
        case Kind::Float: out += debug ? float_debug(v.as_float()) : float_display(v.as_float()); return;
        case Kind::Timestamp: out += "<timestamp>"; return;
        case Kind::String:
            if (debug)
                out += quote_text(v.text());
            else
                out += v.text();
            return;
        case Kind::Blob: append_blob(out, v.bytes()); return;
        case Kind::Fn:
            out += "Fn(";
            out += v.fn_ptr().name;
            out += ')';
            return;
        case Kind::Range:
        case Kind::RangeInclusive: append_range(out, v); return;
        case Kind::Custom: {
            std::string t;
            // Both the pointer and the function it points to may be empty. The text is collected
            // in t so that anything written before a false return is dropped.
            if (custom && *custom && (*custom)(v, debug, t)) {
                out += t;
                return;
            }
            out += v.custom_obj().type_name;
            return;
        }
        case Kind::Shared: out += debug ? "()" : ""; return;
        case Kind::Array:
        case Kind::Map: return;
    }
}

// Works through nested arrays and maps with its own stack, so any depth of
// nesting prints without running off the native stack. A shared cell met
// again inside its own contents prints as "<shared>" instead of looping.
void append_value(std::string& out, Value const& raw, bool debug, CustomText const* custom) {
    struct Step {
        Value const* value = nullptr;      // a value to print (its debug form), or
        std::string const* key = nullptr;  // a map key and ": ", or
        char const* text = nullptr;        // literal text, or
        SharedObj const* leave = nullptr;  // the end of a shared cell's contents
    };
    // Last in, first out, so pieces are pushed in reverse order of printing. The steps point into
    // the value being printed, so a custom callback must not alter its containers.
    std::vector<Step> todo;
    std::unordered_set<SharedObj const*> open_cells;
    auto print = [&](Value const& any, bool as_debug) {
        if (any.is_shared()) {
            SharedObj const* cell = &any.cell();
            if (!open_cells.insert(cell).second) {
                out += "<shared>";
                return;
            }
            // Pushed before the contents, so it is popped after them. A cell that appears twice
            // side by side therefore prints in full both times.
            todo.push_back({nullptr, nullptr, nullptr, cell});
        }
        Value const& v = any.deref();
        if (v.kind() == Kind::Array) {
            out += '[';
            auto const& items = v.items();
            todo.push_back({nullptr, nullptr, "]"});
            // For [1, 2] the pushes are "]", 2, ", " and 1, which pop as 1, ", ", 2 and "]".
            for (size_t i = items.size(); i-- > 0;) {
                todo.push_back({&items[i], nullptr, nullptr});
                if (i) todo.push_back({nullptr, nullptr, ", "});
            }
        } else if (v.kind() == Kind::Map) {
            out += "#{";
            auto const& entries = v.entries().items();
            todo.push_back({nullptr, nullptr, "}"});
            for (size_t i = entries.size(); i-- > 0;) {
                todo.push_back({&entries[i].second, nullptr, nullptr});
                todo.push_back({nullptr, &entries[i].first, nullptr});
                if (i) todo.push_back({nullptr, nullptr, ", "});
            }
        } else {
            append_scalar(out, v, as_debug, custom);
        }
    };
    print(raw, debug);
    while (!todo.empty()) {
        // Copied out before the pop, because print may push and reallocate the list.
        Step step = todo.back();
        todo.pop_back();
        if (step.leave) {
            open_cells.erase(step.leave);
        } else if (step.text) {
            out += step.text;
        } else if (step.key) {
            out += quote_text(*step.key);
            out += ": ";
        } else {
            print(*step.value, true);
        }
    }
}

}  // namespace

std::string float_display(double d) {
    std::string out;
    if (special(d, out)) return out;
    double a = std::fabs(d);
    if (a == 0) return "0.0";
    // Zero has to be handled before this test, or it would fall under the lower limit.
    if (a > 9999999827968.0 || a < 9.9999998245167e-14) return scientific(d);
    return plain(d);
}

std::string float_debug(double d) {
    std::string out;
    if (special(d, out)) return out;
    double a = std::fabs(d);
    // Zero is excluded because it would otherwise print as 0e0. 0.0001 stays plain, while 1e16
    // already turns scientific.
    if (a != 0 && (a < 1e-4 || a >= 1e16)) return scientific(d);
    if (a == 0) return std::signbit(d) ? "-0.0" : "0.0";
    return plain(d);
}

std::string quote_text(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        // Advances i itself, which is why the loop header has no increment. Invalid bytes appear
        // in the result as U+FFFD.
        char32_t c = utf8_next(s, i);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case 0: out += "\\0"; break;
            default:
                if (printable(c)) {
                    utf8_append(out, c);
                } else {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
                    out += buf;
                }
        }
    }
    out += '"';
    return out;
}

// Display and debug differ only for the outermost value: the string ab displays without quotes,
// but an array holding it shows "ab" quoted in both forms.
void append_display(std::string& out, Value const& v, CustomText const* custom) {
    append_value(out, v, false, custom);
}
void append_debug(std::string& out, Value const& v, CustomText const* custom) {
    append_value(out, v, true, custom);
}
std::string display_text(Value const& v, CustomText const* custom) {
    std::string out;
    append_value(out, v, false, custom);
    return out;
}
std::string debug_text(Value const& v, CustomText const* custom) {
    std::string out;
    append_value(out, v, true, custom);
    return out;
}

}  // namespace platform::rhai
