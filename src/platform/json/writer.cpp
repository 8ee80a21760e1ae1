#include "platform/json/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/json/scan.h"

namespace platform::json {

namespace {

// 0: copy as is; otherwise the character after the backslash ('u' for \u00xx).
constexpr std::array<char, 256> escape_table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 'u';
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    return t;
}();

// Shortest round-trip digits of a finite, non-zero value laid out the way
// the byte-stable JSON output has always had them: `max_plain` is the largest
// decimal exponent written without scientific notation, `min_plain` the
// smallest (exclusive) one written as "0.000ddd". Returns the end of the text.
template <class F>
char* shortest_into(char* out, F value, int max_plain, int min_plain) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    char const* p = buf;
    char const* end = res.ptr;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    // "d[.ddd]e[+-]xx"
    char digits[32];
    int length = 0;
    digits[length++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') digits[length++] = *p++;
    }
    ++p;  // 'e'
    int exp10 = 0;
    std::from_chars(*p == '+' ? p + 1 : p, end, exp10);
    int kk = exp10 + 1;  // value = 0.digits * 10^kk
    int k = kk - length;
    auto copy = [&](char const* src, int n) {
        std::memcpy(out, src, static_cast<std::size_t>(n));
        out += n;
    };
    auto zeros = [&](int n) {
        std::memset(out, '0', static_cast<std::size_t>(n));
        out += n;
    };

    if (0 <= k && kk <= max_plain) {
        copy(digits, length);
        zeros(k);
        copy(".0", 2);
    } else if (0 < kk && kk <= max_plain) {
        copy(digits, kk);
        *out++ = '.';
        copy(digits + kk, length - kk);
    } else if (min_plain < kk && kk <= 0) {
        copy("0.", 2);
        zeros(-kk);
        copy(digits, length);
    } else {
        *out++ = digits[0];
        if (length > 1) {
            *out++ = '.';
            copy(digits + 1, length - 1);
        }
        *out++ = 'e';
        out = std::to_chars(out, out + 8, kk - 1).ptr;
    }
    return out;
}

// The number text of any double, 40 bytes at most.
template <class F>
std::size_t floating_text(char* buf, F value, int max_plain, int min_plain) {
    auto put = [&](std::string_view t) {
        std::memcpy(buf, t.data(), t.size());
        return t.size();
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
    if (value == 0) return put(std::signbit(value) ? "-0.0" : "0.0");
    return static_cast<std::size_t>(shortest_into(buf, value, max_plain, min_plain) - buf);
}

std::size_t double_text(char* buf, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(buf, "null", 4);
        return 4;
    }
    return floating_text(buf, value, 16, -5);
}

// Output through a cursor into a string grown ahead of need, so each token is
// one bounds check and a copy instead of many small appends.
struct Sink {
    std::string& s;
    std::size_t pos;
    // Extra bytes made ready on each growth; none for single appends, which
    // callers make many of into one long text.
    std::size_t slack;

    explicit Sink(std::string& out, std::size_t slack_bytes = 0)
        : s(out), pos(out.size()), slack(slack_bytes) {}
    ~Sink() { s.resize(pos); }

    [[gnu::always_inline]] char* room(std::size_t n) {
        if (s.size() - pos < n) [[unlikely]]
            grow(n);
        return s.data() + pos;
    }
    [[gnu::noinline]] void grow(std::size_t n) {
        std::size_t want = pos + n;
        if (want > s.capacity()) s.reserve(std::max(want, s.capacity() * 2));
        s.resize(std::max(want, std::min(s.capacity(), want + slack)));
    }
    void done(char* end) { pos = static_cast<std::size_t>(end - s.data()); }
    void put(char c) {
        *room(1) = c;
        ++pos;
    }
    void put(char const* d, std::size_t n) {
        std::memcpy(room(n), d, n);
        pos += n;
    }
};

// Writes `text` quoted and escaped at `dst`, which has room for 6 bytes per
// input byte plus 2; returns the end.
char* escape_into(char* dst, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    *dst++ = '"';
    auto const* p = reinterpret_cast<unsigned char const*>(text.data());
    std::size_t const n = text.size();
    std::size_t i = 0;
    for (;;) {
        std::size_t run = scan_plain(text, i);
        std::memcpy(dst, p + i, run - i);
        dst += run - i;
        i = run;
        if (i == n) break;
        unsigned char c = p[i++];
        char e = escape_table[c];
        *dst++ = '\\';
        if (e == 'u') {
            std::memcpy(dst, "u00", 3);
            dst[3] = hex[c >> 4];
            dst[4] = hex[c & 0xf];
            dst += 5;
        } else {
            *dst++ = e;
        }
    }
    *dst++ = '"';
    return dst;
}

struct Writer {
    Sink& out;
    bool pretty;
    int indent = 0;

    void newline() {
        std::size_t n = 1 + static_cast<std::size_t>(indent) * 2;
        char* d = out.room(n);
        d[0] = '\n';
        std::memset(d + 1, ' ', n - 1);
        out.pos += n;
    }

    void string(std::string_view v) { out.done(escape_into(out.room(v.size() * 6 + 2), v)); }

    void write(Value const& v) {
        switch (v.kind()) {
            case Kind::Null: out.put("null", 4); break;
            case Kind::Bool:
                if (v.as_bool())
                    out.put("true", 4);
                else
                    out.put("false", 5);
                break;
            case Kind::UInt: {
                char* d = out.room(24);
                out.done(std::to_chars(d, d + 24, v.as_uint()).ptr);
                break;
            }
            case Kind::Int: {
                char* d = out.room(24);
                out.done(std::to_chars(d, d + 24, v.as_int()).ptr);
                break;
            }
            case Kind::Float: {
                char* d = out.room(64);
                out.done(d + double_text(d, v.as_float()));
                break;
            }
            case Kind::String: string(v.as_string()); break;
            case Kind::Array: write_array(v.as_array()); break;
            case Kind::Object: write_object(v.as_object()); break;
        }
    }

    void write_array(Array const& a) {
        if (a.empty()) {
            out.put("[]", 2);
            return;
        }
        out.put('[');
        ++indent;
        bool first = true;
        for (auto const& e : a) {
            if (!first) out.put(',');
            first = false;
            if (pretty) newline();
            write(e);
        }
        --indent;
        if (pretty) newline();
        out.put(']');
    }

    void write_object(Object const& o) {
        if (o.empty()) {
            out.put("{}", 2);
            return;
        }
        out.put('{');
        ++indent;
        bool first = true;
        for (auto const& m : o) {
            if (!first) out.put(',');
            first = false;
            if (pretty) newline();
            string(m.key);
            if (pretty)
                out.put(": ", 2);
            else
                out.put(':');
            write(m.value);
        }
        --indent;
        if (pretty) newline();
        out.put('}');
    }
};

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
    Sink sink(out);
    sink.done(escape_into(sink.room(text.size() * 6 + 2), text));
}

void append_uint(std::string& out, std::uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_int(std::string& out, std::int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_double_text(std::string& out, double value) {
    char buf[64];
    out.append(buf, floating_text(buf, value, 16, -5));
}

void append_double(std::string& out, double value) {
    char buf[64];
    out.append(buf, double_text(buf, value));
}

void append_float(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    out.append(buf, floating_text(buf, value, 13, -6));
}

void write_pretty(Value const& value, std::string& out) {
    Sink sink(out, 1 << 16);
    Writer{sink, true}.write(value);
}

void write_compact(Value const& value, std::string& out) {
    Sink sink(out, 1 << 16);
    Writer{sink, false}.write(value);
}

std::string write_pretty(Value const& value) {
    std::string out;
    write_pretty(value, out);
    return out;
}

std::string write_compact(Value const& value) {
    std::string out;
    write_compact(value, out);
    return out;
}

}  // namespace platform::json
