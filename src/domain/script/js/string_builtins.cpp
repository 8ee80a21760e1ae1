/*
 * Carries out JavaScript's string methods, and the array methods that share their names, on the
 * engine's UTF-8 texts and values. Whatever takes or gives a position converts the text to UTF-16,
 * works on code units and converts the result back, while trimming, literal replacing and
 * splitting at a separator stay on byte offsets. Methods that serve several kinds look through the
 * value with read_value and choose a path by its kind. Repeat, replace, concat and split can make
 * large results, so they take the call context, measure the result against the run's limits and
 * return an error in place of a value.
 */
#include "domain/script/js/string_builtins.h"

#include <algorithm>
#include <cmath>

#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/builtin_args.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/error.h"
#include "domain/script/js/error_instances.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/regexp_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/objects/generators.h"
#include "domain/script/postman/host_object.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::js {

namespace {

// Counted in UTF-16 units. A longer pad target is quietly cut down to this, whereas a repeat count
// past its own limit is a RangeError.
constexpr int64_t kMaxPadLength = 100000;
constexpr double kMaxRepeatCount = 100000;

// JavaScript trims U+FEFF too, though Unicode's White_Space property leaves it out, so it is
// tested by itself.
bool trims(char32_t c) { return c == 0xFEFF || platform::text::is_white_space(c); }

// The byte offset after leading white space.
size_t trimmed_start(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Decoding moves next past the character, and i follows only once that character proved to
        // be white space. So i stays on the first byte of the first character to keep, or reaches
        // the size if there is none.
        size_t next = i;
        if (!trims(rhai::utf8_next(text, next))) break;
        i = next;
    }
    return i;
}

// The byte offset after the last character that is not white space.
size_t trimmed_end(std::string_view text) {
    // The scan runs forward because UTF-8 is decoded from the front. Each kept character moves end
    // to just behind itself, so inner spaces stay: "a b " sets end to 1, then 3, and the last
    // space leaves it at 3. A text of white space alone leaves it at 0.
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c = rhai::utf8_next(text, i);
        if (!trims(c)) end = i;
    }
    return end;
}

// Half of a surrogate pair has no character of its own, so for such a unit the result is what
// from_utf16 makes of a lone half.
rhai::Value one_unit(char16_t unit) { return rhai::Value::string(from_utf16(std::u16string_view(&unit, 1))); }

}  // namespace

std::string js_trim(std::string_view text) {
    size_t start = trimmed_start(text);
    size_t end = trimmed_end(text);
    // For a text of white space alone start is the size and end is 0. The comparison catches this
    // before end - start would wrap around as an unsigned number.
    return end > start ? std::string(text.substr(start, end - start)) : std::string();
}

std::string js_trim_start(std::string_view text) { return std::string(text.substr(trimmed_start(text))); }

std::string js_trim_end(std::string_view text) { return std::string(text.substr(0, trimmed_end(text))); }

// The forms are tried in turn and the first that fits answers, so the order matters: undefined and
// error instances are settled before the value's kind is looked at.
std::string js_string(rhai::Value const& value) {
    if (is_undefined(value)) return "null";
    if (auto text = error_instance_text(value)) return std::move(*text);
    // A RegExp object is its literal, as String(/a+/g) is "/a+/g".
    if (rhai::Value const* v = read_value(value); v && v->kind() == rhai::Kind::Map)
        if (rhai::Value const* type = v->entries().find("__js_type");
            type && to_plain_string(*type) == "RegExp")
            return to_js_string(value);
    // A function the script wrote is its source text.
    if (rhai::Value const* v = read_value(value); v && v->kind() == rhai::Kind::Fn)
        if (auto source = function_source_text(v->fn_ptr().name)) return *source;
    // A number as JavaScript writes it (Infinity, 1e+21, -0 as 0), where
    // the plain text has inf and no exponent.
    if (rhai::Value const* v = read_value(value); v && v->kind() == rhai::Kind::Float)
        return js_number_to_string(v->as_float());
    // An object is "[object Object]" and an array its joined elements, not
    // the engine's display of either.
    if (auto kind = read_kind(value); kind == rhai::Kind::Map || kind == rhai::Kind::Array)
        return to_js_string(value);
    // Left for here are the values no case above took, such as strings, integers, booleans and
    // functions whose source text is not known.
    return to_plain_string(value);
}

// Sizes are in the unit that js_at, js_slice and js_search count in, so a string's length is also
// the first position past its end.
rhai::Value js_length(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (!v) return rhai::Value::integer(0);
    switch (v->kind()) {
        case rhai::Kind::String: return rhai::Value::integer(static_cast<int64_t>(utf16_length(v->text())));
        case rhai::Kind::Array: return rhai::Value::integer(static_cast<int64_t>(v->items().size()));
        case rhai::Kind::Map: return rhai::Value::integer(static_cast<int64_t>(v->entries().size()));
        case rhai::Kind::Custom:
            // A custom value that is no host object leaves the switch and gets 0, unlike a host
            // object without an array view, which gives undefined.
            if (auto host = postman::PmObject::host_of(*v)) {
                auto items = host->as_array();
                if (!items) return rhai::Value();
                return rhai::Value::integer(static_cast<int64_t>(items->size()));
            }
            break;
        default: break;
    }
    return rhai::Value::integer(0);
}

rhai::Value js_at(rhai::Value const& value, rhai::Value const& index) {
    int64_t i = integer_argument(index, 0);
    // Turns the index into an offset in a sequence of n elements, or none if it lies outside. For
    // "abc" an index of -1 becomes 2, the "c", while -4 becomes -1 and gives undefined. It changes
    // the captured i, so it may run only once in a call; each path below returns after its one
    // use.
    auto pick = [&](int64_t n) -> std::optional<size_t> {
        if (i < 0) i += n;
        if (i < 0 || i >= n) return std::nullopt;
        return static_cast<size_t>(i);
    };
    // Asked before the kinds, so a value this answers for is indexed through the list it gives.
    if (auto rest = objects::js_generator_rest(value)) {
        auto at = pick(static_cast<int64_t>(rest->size()));
        return at ? (*rest)[*at] : rhai::Value();
    }
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) {
        auto at = pick(static_cast<int64_t>(v->items().size()));
        return at ? v->items()[*at] : rhai::Value();
    }
    if (v && v->kind() == rhai::Kind::String) {
        std::u16string units = to_utf16(v->text());
        auto at = pick(static_cast<int64_t>(units.size()));
        return at ? one_unit(units[*at]) : rhai::Value();
    }
    return rhai::Value();
}

// Unlike js_at, a negative index does not count from the end but gives the empty text, and any
// value is first turned into text.
std::string js_string_char_at(rhai::Value const& value, rhai::Value const& index) {
    std::u16string units = to_utf16(to_plain_string(value));
    int64_t i = integer_argument(index, 0);
    if (i < 0 || i >= static_cast<int64_t>(units.size())) return {};
    return from_utf16(std::u16string_view(units).substr(static_cast<size_t>(i), 1));
}

std::string js_string_pad_start(rhai::Value const& value, rhai::Value const& target_length,
                                rhai::Value const& pad) {
    std::string s = to_plain_string(value);
    int64_t target = std::clamp<int64_t>(integer_argument(target_length, 0), 0, kMaxPadLength);
    std::u16string units = to_utf16(s);
    // A text already long enough comes back whole, never cut. The check also keeps the subtraction
    // for missing from going below zero.
    if (static_cast<int64_t>(units.size()) >= target) return s;
    std::u16string fill = to_utf16(is_undefined(pad) ? std::string(" ") : to_plain_string(pad));
    // An empty pad could never fill the gap, and the loop below would not end.
    if (fill.empty()) return s;
    // The pad is repeated and its last copy cut to fit: "7" padded to 4 with "ab" lacks 3 units,
    // takes "ab" and then "a", and becomes "aba7".
    size_t missing = static_cast<size_t>(target) - units.size();
    std::u16string filler;
    filler.reserve(missing);
    while (filler.size() < missing) filler.append(fill, 0, std::min(fill.size(), missing - filler.size()));
    return from_utf16(filler) + s;
}

rhai::NativeResult js_string_repeat(rhai::CallContext& ctx, rhai::Value const& value,
                                    rhai::Value const& count) {
    double n = helpers::value_to_number(count);
    if (!std::isfinite(n) || n < 0)
        return platform::unexpected(
            make_js_error("RangeError", "String.repeat count must be a finite non-negative number"));
    // The fraction is dropped before the limit is compared, so 2.9 repeats twice and 100000.5
    // still passes as 100000.
    n = std::trunc(n);
    if (n > kMaxRepeatCount)
        return platform::unexpected(
            make_js_error("RangeError", "String.repeat count exceeds the script limit"));
    std::string s = to_plain_string(value);
    // The checks above leave n between 0 and kMaxRepeatCount, so the cast is in range; converting
    // a double that does not fit would be undefined behaviour.
    auto times = static_cast<size_t>(n);
    // The size is checked before reserve, so a result past the limit is refused without its memory
    // being taken.
    if (auto too_long = text_size_error(ctx, s.size() * times))
        return platform::unexpected(std::move(*too_long));
    std::string out;
    out.reserve(s.size() * times);
    for (size_t i = 0; i < times; ++i) out += s;
    return rhai::Value::string(std::move(out));
}

rhai::Value js_string_match(rhai::Value const& value, std::string const& source, std::string const& flags) {
    auto re = helpers::build_js_regex(source, flags);
    if (!re) return rhai::Value();
    std::string s = to_plain_string(value);
    // With g the result lists whole matches only, without their groups: \d on "a1b2" gives ["1",
    // "2"].
    if (flags.find('g') != std::string::npos) {
        std::vector<rhai::Value> found;
        for (auto span : re->find_all(s))
            found.push_back(rhai::Value::string(s.substr(span.start, span.size())));
        if (found.empty()) return rhai::Value();
        return rhai::Value::array(std::move(found));
    }
    auto caps = re->captures(s);
    if (!caps) return rhai::Value();
    // Without g only the first match counts. Group 0 is the whole match, and a group that took no
    // part still gets an undefined element so that later groups keep their numbers.
    std::vector<rhai::Value> groups;
    for (size_t g = 0; g < caps->size(); ++g) {
        auto text = caps->text(g);
        groups.push_back(text ? rhai::Value::string(std::string(*text)) : rhai::Value());
    }
    return rhai::Value::array(std::move(groups));
}

rhai::Value js_string_match_or_null(rhai::Value const& value, std::string const& source,
                                    std::string const& flags) {
    rhai::Value found = js_string_match(value, source, flags);
    // js_string_match gives either an array or undefined, so the unit test cannot mistake a real
    // result for a missing one.
    return found.is_unit() ? js_null() : found;
}

rhai::Value js_slice(rhai::Value const& value, std::string const& method, rhai::Value const& start,
                     rhai::Value const& end) {
    rhai::Value const* v = read_value(value);
    // An array is always sliced by slice's rules; method is read for strings alone, where it
    // selects how the bounds are worked out.
    if (v && v->kind() == rhai::Kind::Array)
        return rhai::Value::array(js_array_slice_values(v->items(), start, end));
    if (v && v->kind() == rhai::Kind::String) {
        std::u16string units = to_utf16(v->text());
        auto bounds = helpers::js_slice_bounds(units.size(), start, end, method);
        // Besides giving the empty text for an empty range, this keeps the unsigned length below
        // from wrapping when start lies behind end.
        if (bounds.start >= bounds.end) return rhai::Value::string("");
        return rhai::Value::string(
            from_utf16(std::u16string_view(units).substr(bounds.start, bounds.end - bounds.start)));
    }
    return rhai::Value::string("");
}

rhai::Value js_search(rhai::Value const& value, std::string const& method, rhai::Value const& search,
                      rhai::Value const& position) {
    bool backwards = method == "lastIndexOf";
    bool includes = method == "includes";
    // One search serves all three methods: each path yields an index or -1, and for includes this
    // becomes whether anything was found.
    auto answer = [&](int64_t index) {
        return includes ? rhai::Value::boolean(index >= 0) : rhai::Value::integer(index);
    };
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) {
        auto const& items = v->items();
        auto n = static_cast<int64_t>(items.size());
        if (!backwards) {
            int64_t from = integer_argument(position, 0);
            // A negative start counts from the end and stops at the front: with 3 elements -2
            // starts at 1, and -5 starts at 0.
            if (from < 0) from = std::max<int64_t>(0, from + n);
            for (int64_t i = from; i < n; ++i)
                if (js_deep_equal(items[static_cast<size_t>(i)], search)) return answer(i);
            return answer(-1);
        }
        // For an empty array this is -1 and the loop below does not run. The same happens when a
        // negative position reaches back past the front, so both answer -1.
        int64_t from = n - 1;
        if (!is_undefined(position)) {
            from = integer_argument(position, 0);
            if (from < 0) from += n;
            from = std::min(from, n - 1);
        }
        for (int64_t i = from; i >= 0; --i)
            if (js_deep_equal(items[static_cast<size_t>(i)], search)) return answer(i);
        return answer(-1);
    }
    std::u16string s = to_utf16(to_plain_string(value));
    std::u16string t = to_utf16(to_plain_string(search));
    size_t n = s.size(), m = t.size();
    // Without a position a backward search starts from the end and a forward one from the front. A
    // given position is clamped to 0 to n.
    size_t pos = backwards ? n : 0;
    if (!is_undefined(position))
        pos = static_cast<size_t>(
            std::clamp<int64_t>(integer_argument(position, 0), 0, static_cast<int64_t>(n)));
    // Must come before n - m is computed, which would wrap around for a search text longer than
    // the text.
    if (m > n) return answer(-1);
    // No match can start after n - m, so a backward search begins there at the latest. Looking for
    // "abc" in "abcabc" from position 2 starts at min(2, 3) and finds 0, not 3.
    size_t found = backwards ? s.rfind(t, std::min(pos, n - m)) : s.find(t, pos);
    if (found == std::u16string::npos || (!backwards && found > n - m)) return answer(-1);
    return answer(static_cast<int64_t>(found));
}

rhai::NativeResult js_replace(rhai::CallContext& ctx, rhai::Value const& value, rhai::Value const& pattern,
                              rhai::Value const& replacement, bool all) {
    std::string s = to_plain_string(value);
    // Asked before the pattern and replacement become text. The replacement goes on as the value
    // it was, since with a RegExp it may be a function.
    if (auto regexp = regexp_parts_of(pattern)) return regexp_replace(ctx, s, *regexp, replacement, all);
    std::string p = to_plain_string(pattern);
    std::string r = to_plain_string(replacement);
    if (p.empty()) return rhai::Value::string(r + s);
    // Offsets are gathered first so that the exact size is known before the result is built. p is
    // not empty here, so each search starts past the last hit and the loop ends; hits never
    // overlap, and "aa" is found once in "aaa".
    std::vector<size_t> hits;
    for (size_t at = s.find(p); at != std::string::npos; at = s.find(p, at + p.size())) {
        hits.push_back(at);
        if (!all) break;
    }
    // Adding comes before subtracting, and separate hits cannot cover more than s, so the
    // difference stays at or above zero. Replacing "-" by "--" in "a-b-c" gives 5 + 2 * 2 - 2 * 1
    // = 7.
    size_t size = s.size() + hits.size() * r.size() - hits.size() * p.size();
    if (auto too_long = text_size_error(ctx, size)) return platform::unexpected(std::move(*too_long));
    std::string out;
    out.reserve(size);
    // from is the end of the last replaced hit. Each round copies the untouched text before a hit,
    // and the append after the loop adds the rest, which is all of s when nothing was found.
    size_t from = 0;
    for (size_t at : hits) {
        out.append(s, from, at - from);
        out += r;
        from = at + p.size();
    }
    out.append(s, from);
    return rhai::Value::string(std::move(out));
}

rhai::NativeResult js_concat(rhai::CallContext& ctx, rhai::Value const& value,
                             std::vector<rhai::Value> args) {
    // A host object gets the first chance to answer. If it gives no answer, the call goes on as
    // for other values.
    if (auto host = postman::PmObject::host_of(value)) {
        if (auto answer = host->call_method(ctx, host, "concat", args)) return std::move(*answer);
    }
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) {
        // Works on a copy, so the caller's array stays as it was. Array arguments are opened one
        // level only: [1] with [2, [3]] gives [1, 2, [3]].
        std::vector<rhai::Value> out = v->items();
        for (auto const& a : args) {
            rhai::Value const* av = read_value(a);
            if (av && av->kind() == rhai::Kind::Array)
                out.insert(out.end(), av->items().begin(), av->items().end());
            else
                out.push_back(a);
        }
        return rhai::Value::array(std::move(out));
    }
    std::string out = to_plain_string(value);
    for (auto const& a : args) out += to_plain_string(a);
    if (auto too_long = text_size_error(ctx, out.size())) return platform::unexpected(std::move(*too_long));
    return rhai::Value::string(std::move(out));
}

std::string js_string_from_char_code(std::vector<rhai::Value> const& codes) {
    // All units are collected before the conversion, so that two codes forming a surrogate pair
    // become one character.
    std::u16string units;
    units.reserve(codes.size());
    for (auto const& c : codes) {
        double n = helpers::value_to_number(c);
        // NaN fails both comparisons below and keeps this 0.
        uint32_t code = 0;
        if (n >= 4294967295.0)
            code = 4294967295u;
        else if (n > 0)
            code = static_cast<uint32_t>(n);
        // Only the low 16 bits count, so 65601 gives 65, an "A".
        units.push_back(static_cast<char16_t>(code & 0xFFFF));
    }
    return from_utf16(units);
}

rhai::NativeResult js_split_text(rhai::CallContext const& c, std::string const& text,
                                 std::string const& separator, rhai::Value const& limit) {
    // The pieces count against the memory limit as they are made, the list
    // that holds them before it becomes an array too; a long text's code
    // units are made a slice at a time.
    constexpr std::size_t kPiecesPerCheck = 4096;
    // Counted in bytes of the UTF-8 text; a slice may run slightly over to finish a character.
    constexpr std::size_t kSliceBytes = 1 << 16;
    std::size_t const max_items = js_extras::max_array_items(c.engine());
    std::uint64_t const cap = split_limit(limit);
    std::vector<rhai::Value> parts;
    // The loops compare the count with cap only after adding a piece, so a limit of 0 would never
    // be met there.
    if (cap == 0) return rhai::Value::array(std::move(parts));
    // Every piece goes through here. The array limit is tested each time, the memory limit once in
    // kPiecesPerCheck pieces, with the list's own capacity passed along because no array value
    // holds it yet.
    auto add = [&](rhai::Value piece) -> std::optional<rhai::EvalError> {
        parts.push_back(std::move(piece));
        if (parts.size() > max_items) return js_extras::array_too_long();
        if (parts.size() % kPiecesPerCheck != 0) return std::nullopt;
        return c.memory_error(parts.capacity() * sizeof(rhai::Value));
    };
    if (separator.empty()) {
        // An empty text never enters this loop and gives an empty array, whereas with a separator
        // it gives one empty piece.
        for (std::size_t from = 0; from < text.size();) {
            // The cut is moved past continuation bytes (10xxxxxx) so that no character is split
            // between slices. A four-byte character starting at byte 65535 moves it from 65536 to
            // 65539.
            std::size_t to = std::min(text.size(), from + kSliceBytes);
            while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
            for (char16_t unit : to_utf16(std::string_view(text).substr(from, to - from))) {
                if (auto e = add(one_unit(unit))) return platform::unexpected(std::move(*e));
                if (parts.size() == cap) return rhai::Value::array(std::move(parts));
            }
            from = to;
        }
        return rhai::Value::array(std::move(parts));
    }
    // piece is where the next piece begins, just behind the last separator, and each search starts
    // there.
    std::size_t piece = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, piece)) {
        if (auto e = add(rhai::Value::string(text.substr(piece, at - piece))))
            return platform::unexpected(std::move(*e));
        if (parts.size() == cap) return rhai::Value::array(std::move(parts));
        piece = at + separator.size();
    }
    // What follows the last separator is a piece even when empty: "a,b," gives "a", "b" and "". It
    // cannot exceed the limit, since the loop would have returned on reaching it.
    if (auto e = add(rhai::Value::string(text.substr(piece)))) return platform::unexpected(std::move(*e));
    return rhai::Value::array(std::move(parts));
}

}  // namespace domain::script::js
