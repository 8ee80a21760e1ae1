#include "platform/json/pretty_lines.h"

#include "platform/json/scan.h"
#include "platform/json/well_formed.h"
#include "platform/json/writer.h"

namespace platform::json {

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The bytes of a number or of true, false and null.
bool is_word_byte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '+' || c == '.';
}

}  // namespace

PrettyLinePrinter::PrettyLinePrinter(std::string_view text, std::size_t token, int depth)
    : text_(text), i_(token), depth_(depth) {}

void PrettyLinePrinter::skip_space() {
    while (i_ < text_.size() && is_space(text_[i_])) ++i_;
}

// A string with nothing to unescape is copied as it stands, as the
// reformatter does; one with an escape is escaped again the writer's way.
void PrettyLinePrinter::string(std::string& out) {
    std::size_t const open = i_++;
    std::size_t const j = scan_plain(text_, i_);
    if (j < text_.size() && text_[j] == '"') {
        out.append(text_.data() + open, j + 1 - open);
        i_ = j + 1;
        return;
    }
    scratch_.clear();
    if (j == text_.size() || !well_formed::decode_escaped_string(text_, i_, j, scratch_)) {
        done_ = true;
        return;
    }
    append_escaped(out, scratch_);
}

bool PrettyLinePrinter::value(std::string& out) {
    char const c = text_[i_];
    if (c == '{' || c == '[') {
        char const close = c == '{' ? '}' : ']';
        ++i_;
        skip_space();
        out += c;
        if (i_ < text_.size() && text_[i_] == close) {
            out += close;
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
    out.append(text_.data() + i_, j - i_);
    i_ = j;
    return false;
}

bool PrettyLinePrinter::next_line(std::string& out) {
    skip_space();
    if (done_ || i_ >= text_.size()) return false;
    out.append(static_cast<std::size_t>(depth_) * 2, ' ');
    char c = text_[i_];
    if (c == '}' || c == ']') {
        out += c;
        ++i_;
    } else if (value(out)) {
        return true;
    }
    while (!done_) {
        skip_space();
        if (i_ >= text_.size()) break;
        c = text_[i_];
        if (c == ',') {
            out += ',';
            ++i_;
            return true;
        }
        if (c == '}' || c == ']') {
            if (depth_ == 0) break;
            // The closing bracket goes on a line of its own.
            --depth_;
            return true;
        }
        if (c != ':') break;
        out += ": ";
        ++i_;
        skip_space();
        if (i_ >= text_.size()) break;
        if (value(out)) return true;
    }
    done_ = true;
    return true;
}

}  // namespace platform::json
