/*
 * Builds a `Value` tree from YAML text or from the node at a cursor. `parse` loads the events and
 * hands them to a `Reader`, which descends recursively, follows aliases by moving the cursor to
 * the anchored node and back, and types plain scalars by their spelling, quoted ones as strings
 * and core-tagged ones by their tag. Entering and leaving collections spends and returns the
 * cursor's depth budget. The reader remembers the place of the first failure it can locate, which
 * `parse` adds to the message and the second `parse_node` overload hands to its caller.
 */
#include "platform/yaml/parse.h"

#include "platform/debug_text.h"

#include <fmt/format.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::yaml {

bool is_null_spelling(std::string_view text) {
    return text == "~" || text == "null" || text == "Null" || text == "NULL";
}

// No value means some other text: `yes` and `on` end up as strings in `resolve_plain`.
std::optional<bool> parse_bool_spelling(std::string_view text) {
    if (text == "true" || text == "True" || text == "TRUE") return true;
    if (text == "false" || text == "False" || text == "FALSE") return false;
    return std::nullopt;
}

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above every base in use, so the caller's `d >= base` turns away non-digits along with digits
    // too large for the base.
    return 99;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// No value means the text does not have an integer's shape; `IntegerOverflow` means it has, but
// does not fit 64 bits, and carries whether it was negative. Values from 0 up are held unsigned
// and negative ones signed, so each number has one form.
std::optional<IntegerForm> parse_integer_form(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int base = 10;
    // The sign comes before the prefix, so `-0x1F` is -31; `0X1F` falls to the leading zero test
    // below.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
        base = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
        text.remove_prefix(2);
        if (text.empty()) return std::nullopt;
    } else if (text[0] == '0' && text.size() > 1) {
        return std::nullopt;  // a leading zero is not the decimal form
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        int d = digit_value(c);
        if (d >= base) return std::nullopt;
        auto u = static_cast<std::uint64_t>(d);
        // Tests before multiplying, as the product would wrap. In decimal, 1844674407370955161 may
        // take a final 5 but not a 6. The loop runs on after an overflow, so a later bad character
        // still makes the text no integer.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - u) / static_cast<std::uint64_t>(base))
            overflow = true;
        else
            magnitude = magnitude * static_cast<std::uint64_t>(base) + u;
    }
    if (!negative) {
        if (overflow) return IntegerOverflow{false};
        return IntegerForm{magnitude};
    }
    // The negative side reaches one further than the positive: 2^63 itself is valid, but does not
    // fit a signed value before negation, hence its own case below.
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (overflow || magnitude > kMinMagnitude) return IntegerOverflow{true};
    if (magnitude == 0) return IntegerForm{std::uint64_t{0}};
    if (magnitude == kMinMagnitude) return IntegerForm{std::numeric_limits<std::int64_t>::min()};
    return IntegerForm{-static_cast<std::int64_t>(magnitude)};
}

// Checks the shape by hand first, because `strtod_l` alone would also take `inf`, hexadecimal
// floats and leading spaces.
std::optional<double> parse_float_form(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    bool signed_ = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
    if (signed_) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest == ".inf" || rest == ".Inf" || rest == ".INF")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (!signed_ && (rest == ".nan" || rest == ".NaN" || rest == ".NAN"))
        return std::numeric_limits<double>::quiet_NaN();

    std::size_t i = 0;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < rest.size() && is_digit(rest[i])) ++i, ++int_digits;
    bool dot = i < rest.size() && rest[i] == '.';
    if (dot) {
        ++i;
        while (i < rest.size() && is_digit(rest[i])) ++i, ++frac_digits;
    }
    // `.5` and `1.` pass; a lone `.`, a lone sign and a signed `.nan` stop here.
    if (int_digits == 0 && frac_digits == 0) return std::nullopt;
    bool exponent = i < rest.size() && (rest[i] == 'e' || rest[i] == 'E');
    if (exponent) {
        ++i;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < rest.size() && is_digit(rest[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    // Plain digits are the integer form's business (and 007 is neither).
    if (i != rest.size() || (!dot && !exponent)) return std::nullopt;

    // The C locale, so the decimal point never depends on the user's settings.
    static locale_t const c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // A view need not end in NUL, which `strtod_l` needs. A number too large, such as `1e999`,
    // comes back as infinity.
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, c_locale);
}

// The order decides: integers are tried before floats, and what fits no form stays a string, as
// `007` does. An integer beyond 64 bits keeps its text too and is not tried as a float.
Value resolve_plain(std::string_view text) {
    if (text.empty() || is_null_spelling(text)) return Value();
    if (auto b = parse_bool_spelling(text)) return Value(*b);
    if (auto n = parse_integer_form(text)) {
        if (auto const* u = std::get_if<std::uint64_t>(&*n)) return Value(*u);
        if (auto const* s = std::get_if<std::int64_t>(&*n)) return Value(*s);
        return Value(text);
    }
    if (auto d = parse_float_form(text)) return Value(*d);
    return Value(text);
}

namespace {

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

// The core tags that fix a scalar's type.
enum class CoreType { None, Str, Null, Bool, Int, Float };

struct CoreTag {
    std::string_view name;
    CoreType type;
    char const* expected;
};

constexpr CoreTag kCoreTags[] = {
    {"str", CoreType::Str, "a string"},
    {"null", CoreType::Null, "null"},
    {"bool", CoreType::Bool, "a boolean"},
    {"int", CoreType::Int, "an integer"},
    {"float", CoreType::Float, "a floating point number"},
};

// Null both for no tag and for a tag not in the table, so such a node is read as if untagged
// unless the tag is local.
CoreTag const* core_tag(std::optional<std::string> const& tag) {
    if (!tag || !tag->starts_with(kCoreTagPrefix)) return nullptr;
    std::string_view name = std::string_view(*tag).substr(kCoreTagPrefix.size());
    for (auto const& t : kCoreTags) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

bool is_local_tag(std::optional<std::string> const& tag) { return tag && !tag->empty() && (*tag)[0] == '!'; }

std::string position(Mark const& m) {
    // A default `Mark` is also 1:1, so a failure at the very start and an unset place both add
    // nothing.
    if (m.line == 1 && m.column == 1) return {};
    return fmt::format(" at line {} column {}", m.line, m.column);
}

std::string float_text(double d) {
    if (std::isnan(d)) return ".nan";
    if (std::isinf(d)) return d > 0 ? ".inf" : "-.inf";
    std::string s = fmt::format("{}", d);
    // Keeps a float key apart from an integer one in the message: 3 is written `3.0`.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string duplicate_message(Value const& key) {
    struct Visitor {
        std::string operator()(Null) const { return "duplicate entry with null key"; }
        std::string operator()(bool b) const {
            return fmt::format("duplicate entry with key `{}`", b ? "true" : "false");
        }
        std::string operator()(std::uint64_t n) const {
            return fmt::format("duplicate entry with key {}", n);
        }
        std::string operator()(std::int64_t n) const { return fmt::format("duplicate entry with key {}", n); }
        std::string operator()(double d) const { return "duplicate entry with key " + float_text(d); }
        std::string operator()(std::string const& s) const {
            return "duplicate entry with key " + debug_quoted(s);
        }
        std::string operator()(Sequence const&) const { return "duplicate entry in YAML map"; }
        std::string operator()(Mapping const&) const { return "duplicate entry in YAML map"; }
        std::string operator()(Tagged const&) const { return "duplicate entry in YAML map"; }
    };
    return std::visit(Visitor{}, key.data);
}

void mix(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Consistent with Value equality: every NaN alike, 0.0 and -0.0 alike.
std::size_t hash_value(Value const& v) {
    // Starting from the type's index sets the number 1 and the string "1" apart.
    std::size_t seed = v.data.index();
    struct Visitor {
        std::size_t& seed;
        void operator()(Null) const {}
        void operator()(bool b) const { mix(seed, b); }
        void operator()(std::uint64_t n) const { mix(seed, std::hash<std::uint64_t>{}(n)); }
        void operator()(std::int64_t n) const { mix(seed, std::hash<std::int64_t>{}(n)); }
        void operator()(double d) const {
            if (std::isnan(d)) return mix(seed, 1);
            mix(seed, std::hash<double>{}(d == 0 ? 0.0 : d));
        }
        void operator()(std::string const& s) const { mix(seed, std::hash<std::string>{}(s)); }
        void operator()(Sequence const& s) const {
            for (auto const& e : s) mix(seed, hash_value(e));
        }
        void operator()(Mapping const& m) const {
            for (auto const& e : m.entries()) {
                mix(seed, hash_value(e.key));
                mix(seed, hash_value(e.value));
            }
        }
        void operator()(Tagged const& t) const {
            mix(seed, std::hash<std::string>{}(t.tag));
            mix(seed, hash_value(*t.value));
        }
    };
    std::visit(Visitor{seed}, v.data);
    return seed;
}

// Finds repeated keys of one mapping; a scan while small, a hash index after.
class KeySet {
public:
    // Keeps a reference to a vector that the mapping reader goes on appending to; it must outlive
    // the set, and entries already there must not be changed or removed.
    explicit KeySet(std::vector<Entry> const& entries) : entries_(entries) {}

    bool contains(Value const& key) {
        if (entries_.size() <= kScanLimit) {
            for (auto const& e : entries_) {
                if (e.key == key) return true;
            }
            return false;
        }
        // Catches up on entries added since the last call. The first call with 9 entries indexes
        // all 9; after that, each new key costs one insertion.
        while (indexed_ < entries_.size()) {
            index_.emplace(hash_value(entries_[indexed_].key), indexed_);
            ++indexed_;
        }
        auto [lo, hi] = index_.equal_range(hash_value(key));
        // Different keys may share a hash, so a match needs full equality.
        for (auto it = lo; it != hi; ++it) {
            if (entries_[it->second].key == key) return true;
        }
        return false;
    }

private:
    static constexpr std::size_t kScanLimit = 8;
    std::vector<Entry> const& entries_;
    std::unordered_multimap<std::size_t, std::size_t> index_;
    std::size_t indexed_ = 0;
};

// The text a key is written as in a path: a scalar's own text, "?" otherwise.
std::string key_text(Cursor const& c) {
    if (c.at_end()) return "?";
    Event const* e = &c.peek();
    // One step is enough: `load` binds anchors only to scalars and collection starts, so a target
    // is not itself an alias.
    if (e->kind == EventKind::Alias && e->alias_target < c.events->size()) e = &(*c.events)[e->alias_target];
    return e->kind == EventKind::Scalar ? e->value : "?";
}

// One reader serves one top-level read. Its methods return early on failure, leaving `c` and
// `steps` as they stood.
struct Reader {
    Cursor& c;
    // Where the first failure arose, for callers that report positions.
    std::optional<Mark> where;
    std::vector<PathStep> steps;
    std::vector<PathStep> where_steps;

    // The message gets no position here; the caller adds it from `where`. The path is copied at
    // once, along with the mark.
    unexpected<Error> fail_at(Mark const& m, std::string message) {
        if (!where) {
            where = m;
            where_steps = steps;
        }
        return fail(std::move(message));
    }

    Result<Value> node() {
        if (c.at_end()) return Value();
        Event const& e = c.peek();
        switch (e.kind) {
            case EventKind::Alias: {
                // Must run before `pos` moves, as it charges the node the cursor is at. With an
                // alias at 7 and its target at 2, `pos` goes to 2 for the read and ends at 8.
                TRY(c.count_alias());
                std::size_t back = c.pos + 1;
                c.pos = e.alias_target;
                auto v = TRY(node());
                c.pos = back;
                return v;
            }
            case EventKind::Scalar:
            case EventKind::SequenceStart:
            case EventKind::MappingStart: break;
            default: return Value();  // a collection's end: there is no node here
        }
        // `!thing 5` becomes the tag `!thing` around the integer 5: the inner value is typed as if
        // untagged.
        if (is_local_tag(e.tag)) {
            std::string tag = *e.tag;
            auto inner = TRY(content(e, nullptr));
            return Value::tagged(std::move(tag), std::move(inner));
        }
        return content(e, core_tag(e.tag));
    }

    Result<Value> content(Event const& e, CoreTag const* core) {
        if (e.kind == EventKind::Scalar) {
            ++c.pos;
            return scalar(e, core);
        }
        // Every core tag in the table names a scalar type, so `!!int [1]` fails with "invalid
        // type: sequence, expected an integer".
        if (core) {
            return fail_at(
                e.mark, fmt::format("invalid type: {}, expected {}",
                                    e.kind == EventKind::SequenceStart ? "sequence" : "map", core->expected));
        }
        return e.kind == EventKind::SequenceStart ? sequence(e) : mapping(e);
    }

    Result<Value> scalar(Event const& e, CoreTag const* core) {
        std::string const& text = e.value;
        // Without a core tag the style decides: `5` is a number, `"5"` a string. With one the
        // style plays no part, so `!!int "5"` is a number.
        if (!core) {
            if (e.style == ScalarStyle::Plain) return resolve_plain(text);
            return Value(text);
        }
        std::optional<Value> v;
        switch (core->type) {
            case CoreType::Str: v = Value(text); break;
            case CoreType::Null:
                if (is_null_spelling(text)) v = Value();
                break;
            case CoreType::Bool:
                if (auto b = parse_bool_spelling(text)) v = Value(*b);
                break;
            case CoreType::Int:
            case CoreType::Float:
                // An integer spelling serves both tags: `!!float 3` gives 3.0, while `!!int 1.5`
                // matches neither branch and fails.
                if (auto n = parse_integer_form(text)) {
                    if (auto const* u = std::get_if<std::uint64_t>(&*n))
                        v = core->type == CoreType::Int ? Value(*u) : Value(static_cast<double>(*u));
                    else if (auto const* s = std::get_if<std::int64_t>(&*n))
                        v = core->type == CoreType::Int ? Value(*s) : Value(static_cast<double>(*s));
                } else if (core->type == CoreType::Float) {
                    if (auto d = parse_float_form(text)) v = Value(*d);
                }
                break;
            case CoreType::None: break;
        }
        if (v) return std::move(*v);
        return fail_at(e.mark,
                       fmt::format("invalid value: {}, expected {}", describe(Value(text)), core->expected));
    }

    Result<> enter(Event const& e) {
        // Calls `fail`, not `fail_at`, and writes the position itself; with `where` set, `parse`
        // would add it a second time.
        if (c.depth_left <= 0) return fail(kRecursionLimit + position(e.mark));
        --c.depth_left;
        ++c.pos;
        return {};
    }

    void leave() {
        if (!c.at_end()) ++c.pos;  // the end event
        ++c.depth_left;
    }

    Result<Value> sequence(Event const& start) {
        TRY(enter(start));
        Sequence items;
        while (!c.at_end() && c.peek().kind != EventKind::SequenceEnd) {
            steps.push_back(PathStep{{}, items.size(), true});
            items.push_back(TRY(node()));
            steps.pop_back();
        }
        leave();
        return Value(std::move(items));
    }

    Result<Value> mapping(Event const& start) {
        TRY(enter(start));
        Mapping m;
        // Bound to the entries of `m`, so `m` may only be moved away once the last key is checked.
        KeySet keys(m.entries());
        while (!c.at_end() && c.peek().kind != EventKind::MappingEnd) {
            // Taken before `node()` moves the cursor past the key.
            std::string text = key_text(c);
            // A failure inside the key itself is reported under `?`, as the key has no value yet.
            steps.push_back(PathStep{"?", 0, false});
            auto key = TRY(node());
            steps.pop_back();
            // The repeat is reported before its value is read.
            if (keys.contains(key)) return fail_at(start.mark, duplicate_message(key));
            steps.push_back(PathStep{std::move(text), 0, false});
            auto value = TRY(node());
            steps.pop_back();
            m.entries().push_back(Entry{std::move(key), std::move(value)});
        }
        leave();
        return Value(std::move(m));
    }
};

}  // namespace

Result<Value> parse_node(Cursor& cursor) {
    Reader r{cursor, std::nullopt, {}, {}};
    return r.node();
}

Result<Value> parse_node(Cursor& cursor, FailurePlace& place) {
    Reader r{cursor, std::nullopt, {}, {}};
    auto v = r.node();
    // Depth and repetition limits fail without setting `where`, so `place` is then left untouched.
    if (!v && r.where) {
        place.mark = *r.where;
        place.steps = std::move(r.where_steps);
    }
    return v;
}

Result<Value> parse(std::string_view text) {
    // The whole text is checked first, so a syntax error in a later document wins over a bad value
    // in the first.
    auto stream = TRY(load(text));
    if (stream.empty) return Value();
    Cursor cursor(stream);
    Reader r{cursor, std::nullopt, {}, {}};
    auto v = r.node();
    if (!v) {
        if (r.where) return fail(v.error().message + position(*r.where));
        return v;
    }
    // Tested last, so a failure in the first document is reported instead of this one.
    if (stream.has_second_document) return fail(kMoreThanOneDocument);
    return v;
}

}  // namespace platform::yaml
