#include "platform/json/parse.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <iterator>

#include "platform/json/scan.h"
#include "platform/json/well_formed.h"

namespace platform::json {

// Builds values straight from the reader's internals: one pass, no peeking
// twice, each value built in place. Elements and members of open containers
// wait on shared stacks, so each finished array or object is allocated once at
// its final size.
struct ValueBuilder {
    Reader& r;
    std::string scratch;
    std::vector<Value> values;
    std::vector<Member> members;

    struct Fast;
    static Result<Value> read(Reader& r);

    Result<void> value(Value& out) {
        int c = TRY(r.value_start());
        switch (c) {
            case -1: return unexpected(r.peek_error(messages::eof_value));
            case 'n': ++r.index_; return r.scan_ident("ull");
            case 't':
                ++r.index_;
                out.data.emplace<bool>(true);
                return r.scan_ident("rue");
            case 'f':
                ++r.index_;
                out.data.emplace<bool>(false);
                return r.scan_ident("alse");
            case '"': {
                ++r.index_;
                auto s = TRY(r.read_string_body(scratch));
                out.data.emplace<std::string>(s);
                return {};
            }
            case '[': return array(out);
            case '{': return object(out);
            default: {
                bool negative = c == '-';
                if (!negative && (c < '0' || c > '9'))
                    return unexpected(r.peek_error(messages::expected_value));
                if (negative) ++r.index_;
                auto n = TRY(r.parse_number_after_sign(!negative));
                switch (n.kind) {
                    case Kind::UInt: out.data.emplace<std::uint64_t>(n.u); break;
                    case Kind::Int: out.data.emplace<std::int64_t>(n.i); break;
                    default: out.data.emplace<double>(n.f); break;
                }
                return {};
            }
        }
    }

    Result<void> array(Value& out) {
        TRY(r.begin_array());
        std::size_t mark = values.size();
        while (TRY(r.next_element())) {
            Value v;
            TRY(value(v));
            values.push_back(std::move(v));
        }
        TRY(r.end_array());
        auto& a = out.data.emplace<Array>();
        a.reserve(values.size() - mark);
        for (std::size_t i = mark; i < values.size(); ++i) a.push_back(std::move(values[i]));
        values.resize(mark);
        return {};
    }

    Result<void> object(Value& out) {
        TRY(r.begin_object());
        std::size_t mark = members.size();
        while (TRY(r.next_member())) {
            auto key = TRY(r.read_key(scratch));
            // A repeated key keeps its first place and takes the last value.
            Member* same = nullptr;
            std::size_t count = members.size() - mark;
            if (count < Object::index_threshold) {
                for (std::size_t i = mark; i < members.size(); ++i)
                    if (members[i].key == key) same = &members[i];
            }
            if (same) {
                std::size_t at = static_cast<std::size_t>(same - members.data());
                Value v;
                TRY(value(v));
                members[at].value = std::move(v);
                continue;
            }
            members.push_back(Member{std::string(key), Value()});
            std::size_t at = members.size() - 1;
            Value v;
            TRY(value(v));
            members[at].value = std::move(v);
        }
        TRY(r.end_object());
        auto& o = out.data.emplace<Object>();
        std::size_t count = members.size() - mark;
        if (count < Object::index_threshold) {
            // Keys were kept unique above.
            o.members_.reserve(count);
            for (std::size_t i = mark; i < members.size(); ++i) o.members_.push_back(std::move(members[i]));
        } else {
            o.members_.reserve(count);
            for (std::size_t i = mark; i < members.size(); ++i)
                o.set(std::move(members[i].key), std::move(members[i].value));
        }
        members.resize(mark);
        return {};
    }
};

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Most names differ in length or first byte: no call to compare.
bool same_key(std::string const& a, std::string const& b) {
    return a.size() == b.size() &&
           (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

}  // namespace

// Builds values from well-formed strict text with no error bookkeeping: it
// keeps no positions and gives up on anything it does not take, so that the
// reader can parse the same value again and report the exact error. Whatever
// it accepts it builds exactly as the reader-driven builder above would.
struct ValueBuilder::Fast {
    std::string_view text;
    std::size_t i;
    int depth;
    int max_depth;
    bool check_utf8;
    std::string scratch;
    std::vector<Value> values;
    std::vector<Member> members;

    void skip_space() {
        while (i < text.size() && is_space(text[i])) ++i;
    }

    bool escape(std::string& out) { return well_formed::decode_escape(text, i, out); }

    // From just past the opening quote. Plain strings are copied once from
    // the text; escaped ones are decoded into the scratch first so the value
    // is allocated at its final size.
    bool string(std::string& out) {
        std::size_t start = i;
        i = scan_plain(text, i);
        if (i == text.size()) return false;
        if (text[i] == '"') {
            out.assign(text.data() + start, i - start);
        } else {
            scratch.clear();
            for (;;) {
                if (text[i] != '\\') return false;
                scratch.append(text.data() + start, i - start);
                ++i;
                if (!escape(scratch)) return false;
                start = i;
                i = scan_plain(text, i);
                if (i == text.size()) return false;
                if (text[i] == '"') break;
            }
            scratch.append(text.data() + start, i - start);
            out.assign(scratch);
        }
        ++i;
        return !check_utf8 || valid_utf8(out);
    }

    bool word(std::string_view w) {
        if (text.size() - i < w.size() || std::memcmp(text.data() + i, w.data(), w.size()) != 0) return false;
        i += w.size();
        return true;
    }

    bool number(Value& out) {
        Number n;
        if (!well_formed::scan_number(text, i, n)) return false;
        switch (n.kind) {
            case Kind::UInt: out.data.emplace<std::uint64_t>(n.u); break;
            case Kind::Int: out.data.emplace<std::int64_t>(n.i); break;
            default: out.data.emplace<double>(n.f); break;
        }
        return true;
    }

    // At the first byte of a value.
    bool value(Value& out) {
        switch (text[i]) {
            case '"': ++i; return string(out.data.emplace<std::string>());
            case '[': return array(out);
            case '{': return object(out);
            // A repeated key's value is read into its earlier one's place.
            case 'n': out.data.emplace<Null>(); return word("null");
            case 't': out.data.emplace<bool>(true); return word("true");
            case 'f': out.data.emplace<bool>(false); return word("false");
            default: return number(out);
        }
    }

    bool array(Value& out) {
        if (depth >= max_depth) return false;
        ++depth;
        ++i;
        skip_space();
        if (i == text.size()) return false;
        std::size_t const mark = values.size();
        if (text[i] != ']') {
            for (;;) {
                // Containers push onto the shared stacks themselves, so they
                // are built aside and moved in; scalars are built in place.
                char c = text[i];
                if (c == '[' || c == '{') {
                    Value v;
                    if (!value(v)) return false;
                    values.push_back(std::move(v));
                } else {
                    if (!value(values.emplace_back())) return false;
                }
                skip_space();
                if (i == text.size()) return false;
                if (text[i] == ']') break;
                if (text[i] != ',') return false;
                ++i;
                skip_space();
                if (i == text.size() || text[i] == ']') return false;
            }
        }
        ++i;
        --depth;
        auto& a = out.data.emplace<Array>();
        a.assign(std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(mark)),
                 std::make_move_iterator(values.end()));
        values.resize(mark);
        return true;
    }

    bool object(Value& out) {
        if (depth >= max_depth) return false;
        ++depth;
        ++i;
        skip_space();
        if (i == text.size()) return false;
        std::size_t const mark = members.size();
        if (text[i] != '}') {
            for (;;) {
                if (text[i] != '"') return false;
                ++i;
                std::size_t at = members.size();
                if (!string(members.emplace_back().key)) return false;
                // A repeated key keeps its first place and takes the last value.
                if (at - mark < Object::index_threshold) {
                    std::string const& key = members[at].key;
                    for (std::size_t k = mark; k < at; ++k)
                        if (same_key(members[k].key, key)) {
                            members.pop_back();
                            at = k;
                            break;
                        }
                }
                skip_space();
                if (i == text.size() || text[i] != ':') return false;
                ++i;
                skip_space();
                if (i == text.size()) return false;
                char c = text[i];
                if (c == '[' || c == '{') {
                    Value v;
                    if (!value(v)) return false;
                    members[at].value = std::move(v);
                } else {
                    Value& slot = members[at].value;
                    if (!value(slot)) return false;
                }
                skip_space();
                if (i == text.size()) return false;
                if (text[i] == '}') break;
                if (text[i] != ',') return false;
                ++i;
                skip_space();
                if (i == text.size()) return false;
            }
        }
        ++i;
        --depth;
        auto& o = out.data.emplace<Object>();
        std::size_t const count = members.size() - mark;
        o.members_.reserve(count);
        if (count < Object::index_threshold) {
            // Keys were kept unique above.
            for (std::size_t k = mark; k < members.size(); ++k) o.members_.push_back(std::move(members[k]));
        } else {
            for (std::size_t k = mark; k < members.size(); ++k)
                o.set(std::move(members[k].key), std::move(members[k].value));
        }
        members.resize(mark);
        return true;
    }
};

namespace {

Result<Value> parse_all(Reader reader) {
    auto v = TRY(read_value(reader));
    TRY(reader.finish());
    return v;
}

}  // namespace

// Well-formed values take the fast builder; anything it gives up on is read
// again through the reader, which reports the error with its position.
Result<Value> ValueBuilder::read(Reader& r) {
    int c = TRY(r.value_start());
    if (c >= 0) {
        Fast fast{r.text_, r.index_, r.depth_, r.options_.max_depth, r.check_utf8_, {}, {}, {}};
        Value v;
        if (fast.value(v)) {
            r.index_ = fast.i;
            if (v.is_array() || v.is_object()) r.first_ = false;
            return v;
        }
    }
    ValueBuilder builder{r, {}, {}, {}};
    Value v;
    TRY(builder.value(v));
    return v;
}

Result<Value> read_value(Reader& reader) { return ValueBuilder::read(reader); }

Result<Value> detail::parse_without_fast_path(std::string_view text, Options options) {
    Reader r(text, options);
    ValueBuilder builder{r, {}, {}, {}};
    Value v;
    TRY(builder.value(v));
    TRY(r.finish());
    return v;
}

Result<Value> parse(std::string_view text, Options options) { return parse_all(Reader(text, options)); }

Result<Value> parse_bytes(std::string_view bytes, Options options) {
    return parse_all(Reader::over_bytes(bytes, options));
}

}  // namespace platform::json
