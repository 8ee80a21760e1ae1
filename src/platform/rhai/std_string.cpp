// The standard package for strings and chars: lengths, searching, slicing by
// character positions, in-place edits, case mapping, splitting and
// conversions. Positions count characters (code points), size limits count
// UTF-8 bytes.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/rhai/engine.h"
#include "platform/rhai/interp.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"
#include "platform/rhai/std_register.h"
#include "platform/rhai/std_string_text.h"
#include "platform/text/white_space.h"

namespace platform::rhai {

namespace {

namespace st = string_text;
using coll::Args;
using reg::add;
using reg::add_in_place;
using reg::add_with_property;
using reg::params;

constexpr Kind kStr = Kind::String;
constexpr Kind kChar = Kind::Char;
constexpr Kind kInt = Kind::Int;

// The reference points into the argument's own text, so it must not be used after store has
// replaced the text of that argument.
std::string const& str(Args a, size_t i) { return a[i]->deref().text(); }
int64_t num(Args a, size_t i) { return a[i]->deref().as_int(); }

// A string argument, or the text of a char argument.
std::string piece(Value const& raw) {
    // Whatever is not a string is read as a char, so this serves parameters registered as one of
    // those two kinds. The result is a copy and stays valid when the receiver's text is replaced.
    Value const& v = raw.deref();
    if (v.kind() == Kind::String) return v.text();
    std::string s;
    utf8_append(s, v.as_char());
    return s;
}

NativeResult fail_with(EvalError e) { return platform::unexpected(std::move(e)); }

// The byte size is checked before the value is made, so text over the limit ends as an error and
// never reaches the script.
NativeResult string_value(CallContext& c, std::string s) {
    if (auto e = coll::text_check(c, s.size())) return fail_with(std::move(*e));
    return Value::string(std::move(s));
}

// Stores new text in the receiver: in place when nothing else shares it,
// otherwise as a new string carrying the old tag.
void store(Value* receiver, std::string s) {
    Value& v = receiver->deref_mut();
    // A reference count of one means no other value sees this string object. Writing into a shared
    // one would change the text of every value that holds it.
    if (v.kind() == Kind::String && v.object()->refs == 1) {
        auto* o = static_cast<StringObj*>(v.object());
        o->text = std::move(s);
        o->held.reset();
        return;
    }
    // Assigning a new value also replaces the tag, so it is saved first and put back afterwards.
    // The in-place path above keeps the value itself and needs no such step.
    int32_t tag = v.tag();
    v = Value::string(std::move(s));
    v.set_tag(tag);
}

// The check comes before the store, so a refused edit leaves the receiver with its old text.
NativeResult store_checked(CallContext& c, Value* receiver, std::string s) {
    if (auto e = coll::text_check(c, s.size())) return fail_with(std::move(*e));
    store(receiver, std::move(s));
    return Value();
}

// Refuses an array of `n` elements over the limit before it is built.
std::optional<EvalError> count_error(CallContext& c, size_t n) {
    // A limit of zero means that no limit is set.
    size_t limit = c.engine().limits.max_array_size;
    if (limit && n > limit) return make_error(ErrorKind::DataTooLarge, "Size of array/BLOB");
    return std::nullopt;
}

// What one piece of a split holds at least: its slot in the array and its
// string.
constexpr size_t kPieceBytes = sizeof(Value) + sizeof(StringObj);

// The pieces are views into the source text, which must stay alive until they are copied here. The
// element count and the estimated memory are checked before anything is built; the finished array
// then goes through the engine's size limits as a whole.
NativeResult array_value(CallContext& c, std::vector<std::string_view> const& pieces) {
    if (auto e = count_error(c, pieces.size())) return fail_with(std::move(*e));
    size_t bytes = pieces.size() * kPieceBytes;
    // Short strings live inside the string object, which kPieceBytes already covers; longer ones
    // add their bytes and a terminator. Where an empty string reports a capacity of 15, a 20-byte
    // piece adds 21 and a 10-byte piece adds nothing.
    for (auto p : pieces)
        if (p.size() > std::string().capacity()) bytes += p.size() + 1;
    if (auto e = c.memory_error(bytes)) return fail_with(std::move(*e));
    std::vector<Value> items;
    items.reserve(pieces.size());
    for (auto p : pieces) items.push_back(Value::string(std::string(p)));
    Value arr = Value::array(std::move(items));
    if (auto e = size_error(arr, c.engine().limits)) return fail_with(std::move(*e));
    return arr;
}

// Splitting stops one piece past the array limit, and one past the pieces
// the memory left could hold: enough to fail the size or memory check
// without first building every piece of a huge text.
size_t piece_cap(CallContext& c, size_t max_pieces) {
    // Zero means no cap yet, so the first cap is taken as it is and later ones can only lower it.
    auto tighten = [&](size_t cap) { max_pieces = max_pieces == 0 ? cap : std::min(max_pieces, cap); };
    size_t limit = c.engine().limits.max_array_size;
    // With a limit of 100, an uncapped split is cut at 101 pieces, enough for count_error to
    // refuse it, while a script asking for 5 still gets 5. SIZE_MAX is left out because adding one
    // would wrap to zero, the value for "no cap".
    if (limit && limit != SIZE_MAX) tighten(limit + 1);
    // The added one keeps the cap above zero even when no memory is left, since zero would lift
    // the cap altogether.
    if (auto room = c.interp().memory_room()) tighten(*room / kPieceBytes + 1);
    return max_pieces;
}

// The characters are counted in a first pass, so a text with too many of them is refused before
// the vector grows.
NativeResult chars_value(CallContext& c, std::string_view s) {
    if (auto e = count_error(c, utf8_count(s))) return fail_with(std::move(*e));
    std::vector<Value> items;
    // utf8_next moves i past the character it decodes, which is why the loop has no step of its
    // own.
    for (size_t i = 0; i < s.size();) items.push_back(Value::character(utf8_next(s, i)));
    Value arr = Value::array(std::move(items));
    if (auto e = size_error(arr, c.engine().limits)) return fail_with(std::move(*e));
    return arr;
}

// Character index of the first `find` at or after character `start`
// (negative counts from the end), or -1.
int64_t index_of(std::string_view s, std::string_view find, int64_t start) {
    // Empty text never matches, not even when `find` is empty too.
    if (s.empty()) return -1;
    size_t from_char;
    if (start < 0) {
        from_char = st::from_end_clamped(start, utf8_count(s));
    } else {
        // A start at or past the end finds nothing. Zero skips the count, which would have to walk
        // the whole text.
        if (start > 0 && static_cast<uint64_t>(start) >= utf8_count(s)) return -1;
        from_char = static_cast<size_t>(start);
    }
    size_t from = st::char_offset(s, from_char);
    size_t at = st::find(s, find, from);
    if (at == std::string_view::npos) return -1;
    // The search works in bytes, so the hit is turned back into a character index by counting what
    // precedes it. For "l" in "héllo" the byte offset is 3, because "é" takes two bytes, and the
    // result is 2.
    return static_cast<int64_t>(utf8_count(s.substr(0, at)));
}

// Nothing here changes its receiver, so every function goes through add or add_with_property, and
// none needs a size check because none returns new text.
void register_reading(Engine& e) {
    add_with_property(e, "bytes", kStr, [](CallContext&, Args a) -> NativeResult {
        return Value::integer(static_cast<int64_t>(str(a, 0).size()));
    });
    add_with_property(e, "is_empty", kStr,
                      [](CallContext&, Args a) -> NativeResult { return Value::boolean(str(a, 0).empty()); });
    add(e, "get", {kStr, kInt}, [](CallContext&, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        // A position for which char_index has no answer gives the unit value, not an error.
        auto at = st::char_index(num(a, 1), utf8_count(s));
        if (!at) return Value();
        size_t from = st::char_offset(s, *at);
        return Value::character(utf8_next(s, from));
    });
    // Each search is registered once for a string and once for a char; piece turns both into text,
    // so one body serves the two signatures.
    for (Kind k : {kStr, kChar}) {
        add(e, "index_of", {kStr, k}, [](CallContext&, Args a) -> NativeResult {
            std::string const& s = str(a, 0);
            return Value::integer(s.empty() ? -1 : index_of(s, piece(*a[1]), 0));
        });
        add(e, "index_of", {kStr, k, kInt}, [](CallContext&, Args a) -> NativeResult {
            return Value::integer(index_of(str(a, 0), piece(*a[1]), num(a, 2)));
        });
        add(e, "contains", {kStr, k}, [](CallContext&, Args a) -> NativeResult {
            return Value::boolean(st::find(str(a, 0), piece(*a[1])) != std::string::npos);
        });
        add(e, "starts_with", {kStr, k}, [](CallContext&, Args a) -> NativeResult {
            // Comparing bytes is enough here: in UTF-8 a whole character never matches the middle
            // of another one.
            return Value::boolean(str(a, 0).starts_with(piece(*a[1])));
        });
        add(e, "ends_with", {kStr, k}, [](CallContext&, Args a) -> NativeResult {
            return Value::boolean(str(a, 0).ends_with(piece(*a[1])));
        });
    }
}

void register_slices(Engine& e) {
    add(e, "sub_string", {kStr, kInt, kInt}, [](CallContext&, Args a) -> NativeResult {
        return Value::string(std::string(st::slice(str(a, 0), num(a, 1), num(a, 2))));
    });
    add(e, "sub_string", {kStr, kInt}, [](CallContext&, Args a) -> NativeResult {
        // INT64_MAX as the length stands for "up to the end", as no text holds more characters
        // than that.
        return Value::string(std::string(st::slice(str(a, 0), num(a, 1), INT64_MAX)));
    });
    add_in_place(e, "crop", {kStr, kInt, kInt}, [](CallContext&, Args a) -> NativeResult {
        // The slice is a view into the receiver's own text, so it is copied into a new string
        // before store overwrites that text. A slice is no longer than its source, so no size
        // check is needed.
        store(a[0], std::string(st::slice(str(a, 0), num(a, 1), num(a, 2))));
        return Value();
    });
    add_in_place(e, "crop", {kStr, kInt}, [](CallContext&, Args a) -> NativeResult {
        store(a[0], std::string(st::slice(str(a, 0), num(a, 1), INT64_MAX)));
        return Value();
    });
    for (Kind k : {Kind::Range, Kind::RangeInclusive}) {
        bool inclusive = k == Kind::RangeInclusive;
        // `inclusive` is captured by value, and `span` is in turn copied into the functions below,
        // because they run long after this loop has ended.
        auto span = [inclusive](Value const& r) {
            auto const& b = r.deref().range_bounds();
            return st::range_span(b.from, b.to, inclusive);
        };
        add(e, "sub_string", {kStr, k}, [span](CallContext&, Args a) -> NativeResult {
            auto [start, len] = span(*a[1]);
            return Value::string(std::string(st::slice(str(a, 0), start, len)));
        });
        add_in_place(e, "crop", {kStr, k}, [span](CallContext&, Args a) -> NativeResult {
            auto [start, len] = span(*a[1]);
            store(a[0], std::string(st::slice(str(a, 0), start, len)));
            return Value();
        });
        // Iterating over a slice of the characters: an array of them serves
        // every `for` loop.
        add(e, "chars", {kStr, k}, [](CallContext& c, Args a) -> NativeResult {
            auto const& b = a[1]->deref().range_bounds();
            int64_t len = 0;
            // The distance between bounds of opposite sign can exceed int64_t, and the builtin
            // then leaves a wrapped number in len. A range that runs upwards gets INT64_MAX
            // instead, which reaches to the end of the text.
            if (__builtin_sub_overflow(b.to, b.from, &len)) len = b.to > b.from ? INT64_MAX : 0;
            // An inclusive range holds its last position too: 2..=4 has a difference of 2 and
            // covers 3 characters. The test keeps the increment from overflowing.
            if (a[1]->deref().kind() == Kind::RangeInclusive && len < INT64_MAX) ++len;
            return chars_value(c, st::slice(str(a, 0), b.from, len));
        });
    }
    add_with_property(e, "chars", kStr,
                      [](CallContext& c, Args a) -> NativeResult { return chars_value(c, str(a, 0)); });
    add(e, "chars", {kStr, kInt}, [](CallContext& c, Args a) -> NativeResult {
        return chars_value(c, st::slice(str(a, 0), num(a, 1), INT64_MAX));
    });
    add(e, "chars", {kStr, kInt, kInt}, [](CallContext& c, Args a) -> NativeResult {
        return chars_value(c, st::slice(str(a, 0), num(a, 1), num(a, 2)));
    });
    add(e, "to_chars", {kStr},
        [](CallContext& c, Args a) -> NativeResult { return chars_value(c, str(a, 0)); });
    // The blob gets the UTF-8 bytes unchanged, so "é" becomes two elements. Its size is checked
    // once it is built.
    add(e, "to_blob", {kStr}, [](CallContext& c, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        Value b = Value::blob(std::vector<uint8_t>(s.begin(), s.end()));
        if (auto err = size_error(b, c.engine().limits)) return fail_with(std::move(*err));
        return b;
    });
}

// Each edit builds the complete new text first and then hands it over. Those that can lengthen the
// text use store_checked, or check the size themselves as pad does; those that can only shorten it
// use store directly.
void register_edits(Engine& e) {
    add_in_place(e, "set", {kStr, kInt, kChar}, [](CallContext& c, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        auto at = st::char_index(num(a, 1), utf8_count(s));
        if (!at) return Value();
        // The old and new characters may differ in byte length, so the text is rebuilt around the
        // gap. Setting position 1 of "aé" to 'x' gives from = 1 and to = 3, and the result is
        // "ax".
        size_t from = st::char_offset(s, *at);
        size_t to = st::skip_chars(s, from, 1);
        std::string out;
        // One UTF-8 character takes at most four bytes, so the appends below need no second
        // allocation.
        out.reserve(s.size() + 4);
        out.append(s, 0, from);
        utf8_append(out, a[2]->deref().as_char());
        out.append(s, to, std::string::npos);
        return store_checked(c, a[0], std::move(out));
    });
    add_in_place(e, "truncate", {kStr, kInt}, [](CallContext&, Args a) -> NativeResult {
        int64_t n = num(a, 1);
        std::string const& s = str(a, 0);
        size_t keep = n <= 0 ? 0 : st::char_offset(s, static_cast<uint64_t>(n));
        // Storing just when something is cut off spares a shared receiver from getting a new
        // string object for unchanged text.
        if (keep < s.size()) store(a[0], s.substr(0, keep));
        return Value();
    });
    add_in_place(e, "clear", {kStr}, [](CallContext&, Args a) -> NativeResult {
        if (!str(a, 0).empty()) store(a[0], std::string());
        return Value();
    });
    add_in_place(e, "trim", {kStr}, [](CallContext&, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        std::string_view t = platform::text::trim(s);
        // Trimming removes characters at the ends and changes nothing else, so equal sizes mean
        // equal text and there is nothing to store.
        if (t.size() != s.size()) store(a[0], std::string(t));
        return Value();
    });
    add_in_place(e, "pop", {kStr}, [](CallContext&, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        if (s.empty()) return Value();
        // Steps back over UTF-8 continuation bytes to the start of the last character. "aé" is 61
        // C3 A9: the search starts at A9, stops at C3 with last = 1, returns "é" and keeps "a".
        size_t last = s.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80) --last;
        // utf8_next advances the index it is given, so it gets a copy; `last` is still needed as
        // the cut point.
        size_t i = last;
        char32_t ch = utf8_next(s, i);
        store(a[0], s.substr(0, last));
        return Value::character(ch);
    });
    add_in_place(e, "pop", {kStr, kInt}, [](CallContext&, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        int64_t n = num(a, 1);
        // This form returns text in every case, so popping nothing gives an empty string, unlike
        // the form without a count, which gives the unit value.
        if (s.empty() || n <= 0) return Value::string("");
        // n is positive here, so -n cannot overflow. Popping 2 from "hello" cuts before character
        // 3, returns "lo" and leaves "hel".
        size_t cut = st::char_offset(s, st::from_end_clamped(-n, utf8_count(s)));
        // Taken before the store, because s refers to the text that the store replaces.
        Value taken = Value::string(s.substr(cut));
        store(a[0], s.substr(0, cut));
        return taken;
    });
    for (Kind k : {kStr, kChar}) {
        add_in_place(e, "remove", {kStr, k}, [](CallContext&, Args a) -> NativeResult {
            std::string find = piece(*a[1]);
            std::string const& s = str(a, 0);
            // An empty `find` is ignored, and text without a match is not stored again. Removing
            // can only shorten the text, so no size check follows.
            if (!find.empty() && st::find(s, find) != std::string::npos)
                store(a[0], st::replace_all(s, find, ""));
            return Value();
        });
        for (Kind w : {kStr, kChar}) {
            add_in_place(e, "replace", {kStr, k, w}, [](CallContext& c, Args a) -> NativeResult {
                std::string find = piece(*a[1]), with = piece(*a[2]);
                std::string const& s = str(a, 0);
                if (s.empty()) return Value();
                // Checked before building: an empty `find` multiplies the text.
                size_t size = st::replaced_size(s, find, with);
                if (auto err = coll::text_check(c, size)) return fail_with(std::move(*err));
                // Applies even when the engine sets no length limit, so that a huge computed size
                // ends as a script error before the string is built.
                if (size > std::string().max_size() / 2)
                    return fail_with(make_error(ErrorKind::DataTooLarge, "Length of string"));
                return store_checked(c, a[0], st::replace_all(s, find, with));
            });
        }
        add_in_place(e, "pad", {kStr, kInt, k}, [](CallContext& c, Args a) -> NativeResult {
            int64_t n = num(a, 1);
            if (n <= 0) return Value();
            size_t target = static_cast<size_t>(n);
            // A character takes at least one byte, so a target above the byte limit cannot be met.
            // This early test spares the counting; the exact size is checked further down.
            if (auto err = coll::text_check(c, target)) return fail_with(std::move(*err));
            std::string fill = piece(*a[2]);
            std::string const& s = str(a, 0);
            size_t have = utf8_count(s);
            size_t fill_chars = utf8_count(fill);
            // Padding with nothing can never reach the length.
            if (have >= target || fill_chars == 0) return Value();
            // Whole copies of the fill come first, then its leading characters for the remainder.
            // Padding "ab" to 7 with "xyz" leaves 5 to fill: one copy and two characters, giving
            // "abxyzxy". The remainder is counted in characters and then turned into a byte
            // offset.
            size_t copies = (target - have) / fill_chars;
            size_t rest = st::char_offset(fill, (target - have) % fill_chars);
            // Even without a limit the result has to fit in memory.
            if (copies > (std::string().max_size() / 2 - s.size()) / fill.size())
                return fail_with(make_error(ErrorKind::DataTooLarge, "Length of string"));
            // The division in the test above bounds copies, so this product cannot wrap around.
            if (auto err = coll::text_check(c, s.size() + copies * fill.size() + rest))
                return fail_with(std::move(*err));
            std::string out;
            out.reserve(s.size() + copies * fill.size() + rest);
            out.append(s);
            for (size_t i = 0; i < copies; ++i) out.append(fill);
            out.append(fill, 0, rest);
            // The exact size has already passed the check, so plain store is enough.
            store(a[0], std::move(out));
            return Value();
        });
    }
    add_in_place(e, "append", {kStr, Kind::Blob}, [](CallContext& c, Args a) -> NativeResult {
        auto const& bytes = a[1]->deref().bytes();
        std::string_view raw(reinterpret_cast<char const*>(bytes.data()), bytes.size());
        std::string out = str(a, 0);
        // The bytes are decoded and encoded again character by character, not copied raw, so the
        // text receives what utf8_next makes of them.
        for (size_t i = 0; i < raw.size();) utf8_append(out, utf8_next(raw, i));
        return store_checked(c, a[0], std::move(out));
    });
    // Any other value is appended in its display form. This calls register_fn directly because
    // add_in_place takes a list of kinds, which cannot express an any-value parameter; the two
    // flags at the end are the ones add_in_place passes.
    e.register_fn(
        "append", {ParamType::of(kStr), ParamType::any_value()},
        [](CallContext& c, Args a) -> NativeResult {
            std::string out = str(a, 0);
            out += c.display(a[1]->deref());
            return store_checked(c, a[0], std::move(out));
        },
        true, false);
}

void register_case(Engine& e) {
    // A letter may take more bytes after mapping than before, so the mapped text goes through the
    // size check, both here and in the in-place forms.
    add(e, "to_upper", {kStr},
        [](CallContext& c, Args a) -> NativeResult { return string_value(c, st::to_upper(str(a, 0))); });
    add(e, "to_lower", {kStr},
        [](CallContext& c, Args a) -> NativeResult { return string_value(c, st::to_lower(str(a, 0))); });
    add_in_place(e, "make_upper", {kStr}, [](CallContext& c, Args a) -> NativeResult {
        return store_checked(c, a[0], st::to_upper(str(a, 0)));
    });
    add_in_place(e, "make_lower", {kStr}, [](CallContext& c, Args a) -> NativeResult {
        return store_checked(c, a[0], st::to_lower(str(a, 0)));
    });
    add(e, "to_upper", {kChar}, [](CallContext&, Args a) -> NativeResult {
        return Value::character(st::to_upper(a[0]->deref().as_char()));
    });
    add(e, "to_lower", {kChar}, [](CallContext&, Args a) -> NativeResult {
        return Value::character(st::to_lower(a[0]->deref().as_char()));
    });
    // Builds the function for either direction, keeping `upper` by value because it runs after
    // registration is over. The char is replaced as a whole value, so its tag is saved and
    // restored as in store.
    auto make_char = [](bool upper) {
        return [upper](CallContext&, Args a) -> NativeResult {
            Value& v = a[0]->deref_mut();
            char32_t c = v.as_char();
            int32_t tag = v.tag();
            v = Value::character(upper ? st::to_upper(c) : st::to_lower(c));
            v.set_tag(tag);
            return Value();
        };
    };
    add_in_place(e, "make_upper", {kChar}, make_char(true));
    add_in_place(e, "make_lower", {kChar}, make_char(false));
}

void register_split(Engine& e) {
    add(e, "split", {kStr}, [](CallContext& c, Args a) -> NativeResult {
        std::string const& s = str(a, 0);
        // Empty text splits into one empty string, not into an empty array; the separator forms
        // below do the same.
        if (s.empty()) return array_value(c, {s});
        return array_value(c, st::split_white_space(s));
    });
    add(e, "split", {kStr, kInt}, [](CallContext& c, Args a) -> NativeResult {
        std::string_view s = str(a, 0);
        int64_t i = num(a, 1);
        // Always yields two pieces, either of which may be empty. Position 0 puts everything in
        // the second, and -2 splits "hello" into "hel" and "lo".
        size_t at = i >= 0 ? st::char_offset(s, static_cast<uint64_t>(i))
                           : st::char_offset(s, st::from_end_clamped(i, utf8_count(s)));
        return array_value(c, {s.substr(0, at), s.substr(at)});
    });
    // At most `n` pieces; n below 1 counts as 1.
    auto limit = [](Args a) {
        // Zero must not get through, because piece_cap reads it as "no cap".
        int64_t n = num(a, 2);
        return n < 1 ? size_t{1} : static_cast<size_t>(n);
    };
    for (Kind k : {kStr, kChar}) {
        add(e, "split", {kStr, k}, [](CallContext& c, Args a) -> NativeResult {
            std::string const& s = str(a, 0);
            if (s.empty()) return array_value(c, {s});
            return array_value(c, st::split(s, piece(*a[1]), piece_cap(c, 0)));
        });
        add(e, "split", {kStr, k, kInt}, [limit](CallContext& c, Args a) -> NativeResult {
            std::string const& s = str(a, 0);
            if (s.empty()) return array_value(c, {s});
            // The script's own limit and the engine's caps are merged, and the lower one wins. A
            // high limit from the script therefore cannot get round the array limit.
            return array_value(c, st::split(s, piece(*a[1]), piece_cap(c, limit(a))));
        });
        add(e, "split_rev", {kStr, k}, [](CallContext& c, Args a) -> NativeResult {
            std::string const& s = str(a, 0);
            if (s.empty()) return array_value(c, {s});
            return array_value(c, st::split_rev(s, piece(*a[1]), piece_cap(c, 0)));
        });
        // Takes the same limits as split, so a count below 1 means one piece here too.
        add(e, "split_rev", {kStr, k, kInt}, [limit](CallContext& c, Args a) -> NativeResult {
            std::string const& s = str(a, 0);
            if (s.empty()) return array_value(c, {s});
            return array_value(c, st::split_rev(s, piece(*a[1]), piece_cap(c, limit(a))));
        });
    }
}

}  // namespace

// No function name appears in two of these groups, so their order can change without one replacing
// the entries of another.
void register_string_package(Engine& e) {
    register_reading(e);
    register_slices(e);
    register_edits(e);
    register_case(e);
    register_split(e);
}

}  // namespace platform::rhai
