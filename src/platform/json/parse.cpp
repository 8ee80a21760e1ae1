#include "platform/json/parse.h"

#include <iterator>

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

Result<Value> parse_all(Reader reader) {
    auto v = TRY(read_value(reader));
    TRY(reader.finish());
    return v;
}

}  // namespace

Result<Value> read_value(Reader& reader) {
    ValueBuilder builder{reader, {}, {}, {}};
    Value v;
    TRY(builder.value(v));
    return v;
}

Result<Value> parse(std::string_view text, Options options) { return parse_all(Reader(text, options)); }

Result<Value> parse_bytes(std::string_view bytes, Options options) {
    return parse_all(Reader::over_bytes(bytes, options));
}

}  // namespace platform::json
