#include "platform/json/reformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/scan.h"
#include "platform/json/value.h"
#include "platform/json/well_formed.h"
#include "platform/json/writer.h"

namespace platform::json {

namespace {

bool is_json_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A newline and two spaces per level, copied as one block for the usual depths.
constexpr std::size_t kIndentBlock = 64;
constexpr auto kIndentText = [] {
    std::array<char, kIndentBlock> t{};
    t[0] = '\n';
    for (std::size_t k = 1; k < kIndentBlock; ++k) t[k] = ' ';
    return t;
}();

// Below this many members a linear search for a repeated name beats hashing.
constexpr std::size_t kLinearKeys = 24;

class Reformatter {
public:
    Reformatter(std::string_view text, std::string& out, Numbers numbers, PrettyLines* lines,
                PrettyLineSink* sink = nullptr)
        : text_(text),
          out_(out),
          numbers_as_written_(numbers == Numbers::AsWritten),
          lines_(lines),
          sink_(sink) {
        resize_for_writing(out_, out_.capacity());
        d_ = out_.data();
        limit_ = d_ + out_.size();
    }

    bool run() {
        skip_space();
        line_token_ = i_;
        if (i_ == text_.size() || !value()) return false;
        skip_space();
        if (i_ != text_.size()) return false;
        out_.resize(written());
        if (lines_ && out_.size() > UINT32_MAX) *lines_ = {};
        if (sink_) sink_->line(out_, line_depth_, line_token_);
        return true;
    }

private:
    struct Level {
        std::size_t key_mark = 0;
        std::unique_ptr<std::unordered_set<std::string_view>> index;
    };

    std::size_t written() const { return static_cast<std::size_t>(d_ - out_.data()); }

    // Room for `n` more bytes at the cursor.
    [[gnu::always_inline]] void need(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - d_) < n) [[unlikely]]
            grow(n);
    }

    [[gnu::noinline]] void grow(std::size_t n) {
        std::size_t const at = written();
        out_.resize(at);
        out_.reserve(std::max(at + n + (std::size_t{1} << 16), out_.capacity() * 2));
        resize_for_writing(out_, out_.capacity());
        d_ = out_.data() + at;
        limit_ = out_.data() + out_.size();
    }

    void put(char c) {
        need(1);
        *d_++ = c;
    }

    void put(char const* bytes, std::size_t n) {
        need(n);
        std::memcpy(d_, bytes, n);
        d_ += n;
    }

    void skip_space() {
        while (i_ < text_.size() && is_json_space(text_[i_])) ++i_;
    }

    // The whole block is copied, a fixed size that compiles to a few moves,
    // and the cursor moves by what the depth needs. `token` is where the
    // next line's first token is.
    [[gnu::always_inline]] void newline(std::size_t token) {
        if (sink_) {
            next_line(token);
            return;
        }
        if (lines_) {
            lines_->starts.push_back(static_cast<std::uint32_t>(written() + 1));
            lines_->depths.push_back(static_cast<std::uint8_t>(depth_));
        }
        std::size_t const n = 1 + static_cast<std::size_t>(depth_) * 2;
        need(std::max(n, kIndentBlock));
        if (n <= kIndentBlock) {
            std::memcpy(d_, kIndentText.data(), kIndentBlock);
        } else {
            d_[0] = '\n';
            std::memset(d_ + 1, ' ', n - 1);
        }
        d_ += n;
    }

    // Hands the finished line over and starts the next one, its indent
    // only, at the start of the buffer.
    void next_line(std::size_t token) {
        sink_->line(std::string_view(out_.data(), written()), line_depth_, line_token_);
        d_ = out_.data();
        line_depth_ = depth_;
        line_token_ = token;
        std::size_t const n = static_cast<std::size_t>(depth_) * 2;
        need(std::max(n, kIndentBlock));
        if (n < kIndentBlock)
            std::memcpy(d_, kIndentText.data() + 1, kIndentBlock - 1);
        else
            std::memset(d_, ' ', n);
        d_ += n;
    }

    bool word(std::string_view w) {
        if (text_.size() - i_ < w.size() || std::memcmp(text_.data() + i_, w.data(), w.size()) != 0)
            return false;
        i_ += w.size();
        put(w.data(), w.size());
        return true;
    }

    // At the opening quote. A string with nothing to unescape is copied as
    // it stands, which is how the writer would print it again. `raw` is the
    // decoded text: a view of the text itself, or of the scratch when
    // `decoded` is set.
    bool string(std::string_view& raw, bool& decoded) {
        std::size_t const open = i_++;
        std::size_t j = scan_plain(text_, i_);
        if (j == text_.size()) return false;
        if (text_[j] == '"') {
            raw = text_.substr(i_, j - i_);
            decoded = false;
            std::size_t const length = j + 1 - open;
            // Short strings move as one fixed block where the text has room.
            if (length <= 16 && text_.size() - open >= 16) {
                need(16);
                std::memcpy(d_, text_.data() + open, 16);
                d_ += length;
            } else {
                put(text_.data() + open, length);
            }
            i_ = j + 1;
            return true;
        }
        scratch_.clear();
        if (!well_formed::decode_escaped_string(text_, i_, j, scratch_)) return false;
        // Rare enough to go through the writer's own escaping.
        out_.resize(written());
        append_escaped(out_, scratch_);
        std::size_t const at = out_.size();
        resize_for_writing(out_, out_.capacity());
        d_ = out_.data() + at;
        limit_ = out_.data() + out_.size();
        raw = scratch_;
        decoded = true;
        return true;
    }

    // The end of a number with no exponent and at most 100 bytes, which
    // always reads (and is in range), or 0 for any other text.
    std::size_t plain_number_end() const {
        std::size_t const n = text_.size();
        std::size_t j = i_;
        auto digit = [&](std::size_t k) { return k < n && text_[k] >= '0' && text_[k] <= '9'; };
        if (text_[j] == '-') ++j;
        if (j == n) return 0;
        if (text_[j] == '0') {
            if (digit(++j)) return 0;
        } else if (digit(j)) {
            while (digit(j)) ++j;
        } else {
            return 0;
        }
        if (j < n && text_[j] == '.') {
            std::size_t const fraction = ++j;
            while (digit(j)) ++j;
            if (j == fraction) return 0;
        }
        if (j < n && (text_[j] == 'e' || text_[j] == 'E')) return 0;
        return j - i_ <= 100 ? j : 0;
    }

    bool number() {
        std::size_t const start = i_;
        if (numbers_as_written_) {
            // Copied as they stand: only the grammar and the range matter.
            if (std::size_t const end = plain_number_end()) {
                need(end - start);
                std::memcpy(d_, text_.data() + start, end - start);
                d_ += end - start;
                i_ = end;
                return true;
            }
        }
        Number n;
        if (!well_formed::scan_number(text_, i_, n)) return false;
        std::string_view const written = text_.substr(start, i_ - start);
        if (numbers_as_written_) {
            need(written.size());
            std::memcpy(d_, written.data(), written.size());
            d_ += written.size();
            return true;
        }
        need(64);
        switch (n.kind) {
            case Kind::UInt: d_ = std::to_chars(d_, d_ + 24, n.u).ptr; break;
            case Kind::Int: d_ = std::to_chars(d_, d_ + 24, n.i).ptr; break;
            default:
                if (std::size_t const size = well_formed::printed_size(written)) {
                    std::memcpy(d_, written.data(), size);
                    d_ += size;
                } else {
                    d_ += double_text(d_, n.f);
                }
                break;
        }
        return true;
    }

    // At the first byte of a value.
    bool value() {
        switch (text_[i_]) {
            case '"': {
                std::string_view raw;
                bool decoded = false;
                return string(raw, decoded);
            }
            case '[': return array();
            case '{': return object();
            case 'n': return word("null");
            case 't': return word("true");
            case 'f': return word("false");
            default: return number();
        }
    }

    bool array() {
        if (depth_ >= kMaxDepth) return false;
        ++i_;
        skip_space();
        if (i_ == text_.size()) return false;
        if (text_[i_] == ']') {
            ++i_;
            put("[]", 2);
            return true;
        }
        put('[');
        ++depth_;
        for (;;) {
            newline(i_);
            if (!value()) return false;
            skip_space();
            if (i_ == text_.size()) return false;
            if (text_[i_] == ']') break;
            if (text_[i_] != ',') return false;
            ++i_;
            put(',');
            skip_space();
            if (i_ == text_.size() || text_[i_] == ']') return false;
        }
        ++i_;
        --depth_;
        newline(i_ - 1);
        put(']');
        return true;
    }

    // A repeated name moves a value to an earlier place, which only the tree
    // can print: the text is given up on.
    bool remember_key(Level& level, std::string_view raw, bool decoded) {
        std::string_view key = raw;
        if (decoded) key = decoded_keys_.emplace_back(raw);
        std::size_t const count = keys_.size() - level.key_mark;
        if (!level.index && count >= kLinearKeys) {
            level.index = std::make_unique<std::unordered_set<std::string_view>>(
                keys_.begin() + static_cast<std::ptrdiff_t>(level.key_mark), keys_.end());
        }
        if (level.index) {
            if (!level.index->insert(key).second) return false;
        } else {
            // Most names differ in length or first byte: no call to compare.
            for (std::size_t k = level.key_mark; k < keys_.size(); ++k) {
                std::string_view const other = keys_[k];
                if (other.size() == key.size() &&
                    (key.empty() ||
                     (other[0] == key[0] && std::memcmp(other.data(), key.data(), key.size()) == 0)))
                    return false;
            }
        }
        keys_.push_back(key);
        return true;
    }

    bool object() {
        if (depth_ >= kMaxDepth) return false;
        ++i_;
        skip_space();
        if (i_ == text_.size()) return false;
        if (text_[i_] == '}') {
            ++i_;
            put("{}", 2);
            return true;
        }
        put('{');
        ++depth_;
        Level level{keys_.size(), nullptr};
        for (;;) {
            if (text_[i_] != '"') return false;
            newline(i_);
            std::string_view key;
            bool decoded = false;
            if (!string(key, decoded)) return false;
            if (!remember_key(level, key, decoded)) return false;
            skip_space();
            if (i_ == text_.size() || text_[i_] != ':') return false;
            ++i_;
            put(": ", 2);
            skip_space();
            if (i_ == text_.size() || !value()) return false;
            skip_space();
            if (i_ == text_.size()) return false;
            if (text_[i_] == '}') break;
            if (text_[i_] != ',') return false;
            ++i_;
            put(',');
            skip_space();
            if (i_ == text_.size()) return false;
        }
        ++i_;
        --depth_;
        keys_.resize(level.key_mark);
        newline(i_ - 1);
        put('}');
        return true;
    }

    // The parser's limit: one more level is an error there.
    static constexpr int kMaxDepth = strict_options.max_depth;

    std::string_view text_;
    // Written through the cursor up to its capacity, cut to size at the end.
    std::string& out_;
    bool numbers_as_written_ = false;
    PrettyLines* lines_ = nullptr;
    // With a sink the buffer holds only the line being written.
    PrettyLineSink* sink_ = nullptr;
    int line_depth_ = 0;
    std::size_t line_token_ = 0;
    char* d_ = nullptr;
    char* limit_ = nullptr;
    std::size_t i_ = 0;
    int depth_ = 0;
    std::string scratch_;
    // The names of the open objects' members so far, innermost last.
    std::vector<std::string_view> keys_;
    // Names that differ from their text; a deque keeps them in place.
    std::deque<std::string> decoded_keys_;
};

}  // namespace

std::optional<std::string> reformat_pretty(std::string_view text, Numbers numbers) {
    std::string out;
    // Pretty text of a minified document is commonly near twice its size.
    out.reserve(text.size() * 2 + 16);
    if (!Reformatter(text, out, numbers, nullptr).run()) return std::nullopt;
    return out;
}

std::optional<std::string> reformat_pretty(std::string_view text, Numbers numbers, PrettyLines& lines) {
    lines = {};
    // A line for about every seven bytes of a minified document of small
    // records; reserving a little more costs only address space, growing
    // copies the lines.
    lines.starts.reserve(text.size() / 6 + 1);
    lines.depths.reserve(text.size() / 6 + 1);
    lines.starts.push_back(0);
    lines.depths.push_back(0);
    std::string out;
    out.reserve(text.size() * 2 + 16);
    if (!Reformatter(text, out, numbers, &lines).run()) {
        lines = {};
        return std::nullopt;
    }
    return out;
}

bool reformat_pretty_lines(std::string_view text, Numbers numbers, PrettyLineSink& sink) {
    // Room for the usual line; a longer one grows it.
    std::string line;
    line.reserve(4096);
    return Reformatter(text, line, numbers, nullptr, &sink).run();
}

}  // namespace platform::json
