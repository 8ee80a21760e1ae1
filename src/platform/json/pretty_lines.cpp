#include "platform/json/pretty_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/json/scan.h"
#include "platform/json/well_formed.h"
#include "platform/json/writer.h"

namespace platform::json {

namespace {

bool is_json_whitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Indents of the usual depths are copied as one block of this size.
constexpr std::size_t kSpaceBlock = 64;
constexpr auto kSpaces = [] {
    std::array<char, kSpaceBlock> t{};
    t.fill(' ');
    return t;
}();

// The bytes of a number or of true, false and null.
bool is_word_byte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '+' || c == '.';
}

}  // namespace

// Writes through a cursor up to the text's capacity, cut to size when done:
// lines are short, and appending each piece would cost more than it.
class PrettyLinePrinter::Cursor {
public:
    explicit Cursor(std::string& s) : s_(s) {
        if (s_.capacity() - s_.size() < 256) s_.reserve(std::max(s_.size() + 4096, s_.capacity() * 2));
        open(s_.size());
    }
    Cursor(Cursor const&) = delete;
    Cursor& operator=(Cursor const&) = delete;
    ~Cursor() { s_.resize(written()); }

    std::size_t written() const { return static_cast<std::size_t>(d_ - s_.data()); }
    [[gnu::always_inline]] void put(char c) {
        need(1);
        *d_++ = c;
    }
    [[gnu::always_inline]] void put(char const* bytes, std::size_t n) {
        need(n);
        std::memcpy(d_, bytes, n);
        d_ += n;
    }
    // `n` bytes of `bytes`, which has at least `block` readable from there:
    // a short piece moves as one fixed-size block.
    template <std::size_t block>
    [[gnu::always_inline]] void put_short(char const* bytes, std::size_t n) {
        if (n > block) return put(bytes, n);
        need(block);
        std::memcpy(d_, bytes, block);
        d_ += n;
    }
    [[gnu::always_inline]] void spaces(std::size_t n) {
        if (n > kSpaceBlock) {
            need(n);
            std::memset(d_, ' ', n);
        } else {
            need(kSpaceBlock);
            std::memcpy(d_, kSpaces.data(), kSpaceBlock);
        }
        d_ += n;
    }
    // The text so far, to append to in place; the cursor goes on after it.
    template <class F>
    void with_text(F&& f) {
        s_.resize(written());
        f(s_);
        open(s_.size());
    }

private:
    void open(std::size_t at) {
        resize_for_writing(s_, s_.capacity());
        d_ = s_.data() + at;
        end_ = s_.data() + s_.size();
    }
    [[gnu::always_inline]] void need(std::size_t n) {
        if (static_cast<std::size_t>(end_ - d_) < n) [[unlikely]]
            grow(n);
    }
    [[gnu::noinline]] void grow(std::size_t n) {
        std::size_t const at = written();
        s_.resize(at);
        s_.reserve(std::max(at + n + 4096, s_.capacity() * 2));
        open(at);
    }

    std::string& s_;
    char* d_ = nullptr;
    char* end_ = nullptr;
};

PrettyLinePrinter::PrettyLinePrinter(std::string_view text, std::size_t token, int depth)
    : text_(text), i_(token), depth_(depth) {}

inline void PrettyLinePrinter::skip_space() {
    while (i_ < text_.size() && is_json_whitespace(text_[i_])) [[unlikely]]++ i_;
}

bool PrettyLinePrinter::at_line() {
    skip_space();
    return !done_ && i_ < text_.size();
}

// A string with nothing to unescape is copied as it stands, as the
// reformatter does; one with an escape is escaped again the writer's way.
void PrettyLinePrinter::string(Cursor& out) {
    std::size_t const open = i_++;
    std::size_t const j = scan_plain(text_, i_);
    if (j < text_.size() && text_[j] == '"') {
        std::size_t const length = j + 1 - open;
        if (text_.size() - open >= 16)
            out.put_short<16>(text_.data() + open, length);
        else
            out.put(text_.data() + open, length);
        i_ = j + 1;
        return;
    }
    scratch_.clear();
    if (j == text_.size() || !well_formed::decode_escaped_string(text_, i_, j, scratch_)) {
        done_ = true;
        return;
    }
    out.with_text([&](std::string& s) { append_escaped(s, scratch_); });
}

bool PrettyLinePrinter::value(Cursor& out) {
    char const c = text_[i_];
    if (c == '{' || c == '[') {
        char const close = c == '{' ? '}' : ']';
        ++i_;
        skip_space();
        out.put(c);
        if (i_ < text_.size() && text_[i_] == close) {
            out.put(close);
            ++i_;
            return false;
        }
        ++depth_;
        return true;
    }
    if (c == '"') {
        string(out);
        return false;
    }
    std::size_t j = i_;
    while (j < text_.size() && is_word_byte(text_[j])) ++j;
    if (j == i_) done_ = true;
    if (text_.size() - i_ >= 16)
        out.put_short<16>(text_.data() + i_, j - i_);
    else
        out.put(text_.data() + i_, j - i_);
    i_ = j;
    return false;
}

// At a line's first token.
void PrettyLinePrinter::line(Cursor& out) {
    out.spaces(static_cast<std::size_t>(depth_) * 2);
    char c = text_[i_];
    if (c == '}' || c == ']') {
        out.put(c);
        ++i_;
    } else if (value(out)) {
        return;
    }
    while (!done_) {
        skip_space();
        if (i_ >= text_.size()) break;
        c = text_[i_];
        if (c == ',') {
            out.put(',');
            ++i_;
            return;
        }
        if (c == '}' || c == ']') {
            if (depth_ == 0) break;
            // The closing bracket goes on a line of its own.
            --depth_;
            return;
        }
        if (c != ':') break;
        out.put(": ", 2);
        ++i_;
        skip_space();
        if (i_ >= text_.size()) break;
        if (value(out)) return;
    }
    done_ = true;
}

bool PrettyLinePrinter::next_line(std::string& out) {
    if (!at_line()) return false;
    Cursor cursor(out);
    line(cursor);
    printed_ = true;
    return true;
}

bool PrettyLinePrinter::next_lines(std::string& out, std::size_t bytes) {
    if (!at_line()) return false;
    Cursor cursor(out);
    do {
        if (printed_) cursor.put('\n');
        line(cursor);
        printed_ = true;
    } while (cursor.written() < bytes && at_line());
    return true;
}

}  // namespace platform::json
