// The text functions of the lodash dispatcher.
#include <algorithm>
#include <cmath>

#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/text_ops.h"
#include "domain/script/objects/object_access.h"
#include "platform/rhai/format.h"
#include "platform/rhai/std_string_text.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;
namespace text = rhai::string_text;

std::string subject_text(Call const& c) { return lodash_to_string(c.subject); }

rhai::NativeResult text_result(std::string s) { return Value::string(std::move(s)); }

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    return text::replace_all(s, from, to);
}

// The ampersand goes first: if "<" had already become "&lt;", replacing "&" afterwards would turn
// it into "&amp;lt;".
rhai::NativeResult escape(Call const& c) {
    std::string s = subject_text(c);
    s = replace_all(std::move(s), "&", "&amp;");
    s = replace_all(std::move(s), "<", "&lt;");
    s = replace_all(std::move(s), ">", "&gt;");
    s = replace_all(std::move(s), "\"", "&quot;");
    return text_result(replace_all(std::move(s), "'", "&#39;"));
}

// The ampersand goes last here: "&amp;lt;" becomes "&lt;" and stops there, while decoding "&amp;"
// first would carry on to "<".
rhai::NativeResult unescape(Call const& c) {
    std::string s = subject_text(c);
    s = replace_all(std::move(s), "&lt;", "<");
    s = replace_all(std::move(s), "&gt;", ">");
    s = replace_all(std::move(s), "&quot;", "\"");
    s = replace_all(std::move(s), "&#39;", "'");
    return text_result(replace_all(std::move(s), "&amp;", "&"));
}

// The first n characters of a text.
std::string_view first_chars(std::string_view s, std::uint64_t n) {
    // char_offset turns the character count into a byte position. The view borrows from s, which
    // has to outlive it.
    return s.substr(0, text::char_offset(s, n));
}

// The length counts characters and includes the omission. With length 10, "hello world again"
// keeps 10 - 3 = 7 characters, "hello w", and gives "hello w..."; a separator " " cuts that back
// to "hello...". The omission is added whole even when it is longer than the length, since keep
// stops at 0.
rhai::NativeResult truncate(Call const& c) {
    std::string s = subject_text(c);
    // o and map lead into this local copy, so it has to live as long as they are used.
    Value options = c.arg(1);
    Value const* o = js::read_value(options);
    rhai::Map empty;
    rhai::Map const& map = o && o->kind() == Kind::Map ? o->entries() : empty;
    std::int64_t length = 30;
    // A length that as_number cannot read leaves the default of 30, and a negative one counts as
    // 0.
    if (Value const* l = map.find("length"))
        if (auto n = as_number(*l)) length = std::max<std::int64_t>(js_extras::saturating_int(*n), 0);
    std::string omission = "...";
    if (Value const* om = map.find("omission")) omission = js::to_plain_string(*om);
    std::size_t count = char_count(s);
    if (count <= static_cast<std::uint64_t>(length)) return text_result(std::move(s));
    std::int64_t keep = std::max<std::int64_t>(length - static_cast<std::int64_t>(char_count(omission)), 0);
    std::string kept(first_chars(s, static_cast<std::uint64_t>(keep)));
    if (Value const* sep = map.find("separator")) {
        rhai::Map const* pattern = objects::read_map(*sep);
        // If the pattern does not build, or matches nothing in the kept text, no cut is made.
        if (auto parts = pattern ? chai_runtime::regex_parts_of(*pattern) : std::nullopt) {
            // A RegExp separator cuts at its last match in the kept text.
            if (auto regex = helpers::build_js_regex(parts->source, parts->flags)) {
                auto matches = regex->find_all(kept);
                if (!matches.empty()) kept.resize(matches.back().start);
            }
        } else {
            std::string separator = js::to_plain_string(*sep);
            // An empty separator is ignored, because rfind would match it at the very end. One
            // found only at position 0 leaves just the omission.
            if (!separator.empty()) {
                std::size_t at = kept.rfind(separator);
                if (at != std::string::npos) kept.resize(at);
            }
        }
    }
    return text_result(kept + omission);
}

// Adds n characters of fill and never shortens the text. For "pad" the odd character goes to the
// right: "abc" padded to 8 needs 5, so 2 go left and 3 right. "padEnd" is the case where left is
// 0.
rhai::NativeResult pad(Call const& c) {
    std::string s = subject_text(c);
    std::int64_t length = std::max<std::int64_t>(to_integer_or(c.arg(1), 0), 0);
    std::string chars = is_undefined(c.arg(2)) ? std::string(" ") : js::to_plain_string(c.arg(2));
    std::int64_t count = static_cast<std::int64_t>(char_count(s));
    std::uint64_t n = length > count ? static_cast<std::uint64_t>(length - count) : 0;
    std::uint64_t left = c.name == "pad" ? n / 2 : c.name == "padStart" ? n : 0;
    std::uint64_t right = n - left;
    std::size_t cap = js_extras::max_text_bytes(c.ctx.engine());
    std::size_t fill = pad_fill_bytes(chars, left);
    std::size_t fill_right = pad_fill_bytes(chars, right);
    // The size is checked before any fill is built. Each subtraction runs only after the test
    // before it has shown that it cannot wrap below zero, so the order of the three tests matters;
    // adding the sizes up instead could overflow.
    if (fill > cap || fill_right > cap - fill || s.size() > cap - fill - fill_right)
        return platform::unexpected(js_extras::string_too_long());
    return text_result(pad_fill(chars, left) + s + pad_fill(chars, right));
}

// The count falls back to 1 when it cannot be read as an integer, and a negative count gives an
// empty text.
rhai::NativeResult repeat(Call const& c) {
    std::string s = subject_text(c);
    std::int64_t n = std::max<std::int64_t>(to_integer_or(c.arg(1), 1), 0);
    std::size_t bytes = 0;
    if (!s.empty() && (__builtin_mul_overflow(s.size(), static_cast<std::uint64_t>(n), &bytes) ||
                       bytes > js_extras::max_text_bytes(c.ctx.engine())))
        return platform::unexpected(js_extras::string_too_long());
    std::string out;
    out.reserve(bytes);
    // An empty text skips the size check above, so the loop has to stop for it at once, or a huge
    // count would spin for nothing.
    for (std::int64_t i = 0; i < n && !s.empty(); ++i) out += s;
    return text_result(std::move(out));
}

// An undefined second argument means white space, passed on as nullopt. An empty text is a real
// but empty set, so it trims nothing. Both ends are trimmed unless the name rules one out.
rhai::NativeResult trim(Call const& c) {
    std::string s = subject_text(c);
    std::optional<std::string> set;
    if (!is_undefined(c.arg(1))) set = js::to_plain_string(c.arg(1));
    bool start = c.name != "trimEnd", end = c.name != "trimStart";
    return text_result(trim_chars(s, set ? std::optional<std::string_view>(*set) : std::nullopt, start, end));
}

// The position (in UTF-16 units) is where the target starts (startsWith,
// default 0) or ends (endsWith, default the end), clamped to the text.
rhai::NativeResult starts_or_ends_with(Call const& c) {
    std::u16string s = js::to_utf16(subject_text(c));
    std::u16string target = js::to_utf16(lodash_text_argument(c.arg(1)));
    auto n = static_cast<double>(s.size());
    bool starts = c.name == "startsWith";
    double position = starts ? 0 : n;
    if (!is_undefined(c.arg(2))) {
        double p = js::to_js_number(c.arg(2));
        // NaN is handled apart because clamp would let it through, and converting it to size_t is
        // undefined.
        position = std::isnan(p) ? 0 : std::clamp(std::trunc(p), 0.0, n);
    }
    auto at = static_cast<std::size_t>(position);
    // at is at most s.size(), which compare requires. A target longer than what remains is
    // compared with a shorter piece and so is unequal.
    if (starts) return Value::boolean(s.compare(at, target.size(), target) == 0);
    // Keeps at - target.size() from wrapping. For "abc" ending with "b" at position 2, the
    // comparison starts at 2 - 1 = 1.
    if (target.size() > at) return Value::boolean(false);
    return Value::boolean(s.compare(at - target.size(), target.size(), target) == 0);
}

// The limit drops the rest instead of joining it to the last piece: "a,b,c" with limit 2 gives "a"
// and "b". An empty separator gives one piece per character, so an empty text gives none, while
// with any other separator it gives one empty piece.
rhai::NativeResult split(Call const& c) {
    std::string s = subject_text(c);
    std::string separator = js::to_plain_string(c.arg(1));
    std::uint64_t limit = UINT64_MAX;
    if (!is_undefined(c.arg(2)))
        limit = static_cast<std::uint64_t>(std::max<std::int64_t>(to_integer_or(c.arg(2), 0), 0));
    std::vector<Value> pieces;
    if (separator.empty()) {
        for (std::size_t i = 0; i < s.size() && pieces.size() < limit;) {
            std::size_t start = i;
            rhai::utf8_next(s, i);
            pieces.push_back(Value::string(s.substr(start, i - start)));
        }
    } else {
        std::size_t from = 0;
        while (pieces.size() < limit) {
            std::size_t at = text::find(s, separator, from);
            if (at == std::string::npos) {
                pieces.push_back(Value::string(s.substr(from)));
                break;
            }
            pieces.push_back(Value::string(s.substr(from, at - from)));
            from = at + separator.size();
        }
    }
    return Value::array(std::move(pieces));
}

// With a pattern: its matches (a RegExp with the g flag all of them).
rhai::NativeResult words(Call const& c) {
    std::vector<Value> out;
    Value pattern = c.arg(1);
    if (!is_undefined(pattern)) {
        rhai::Map const* m = objects::read_map(pattern);
        auto parts = m ? chai_runtime::regex_parts_of(*m) : std::nullopt;
        // Anything but a RegExp is read as pattern source without flags, so it yields at most its
        // first match.
        if (!parts) parts = chai_runtime::RegexParts{js::to_js_string(pattern), ""};
        auto regex = helpers::build_js_regex(parts->source, parts->flags);
        // A pattern that does not build gives an empty array, not an error.
        if (!regex) return Value::array();
        std::string s = subject_text(c);
        if (parts->flags.find('g') == std::string::npos) {
            auto found = regex->find(s);
            if (found) out.push_back(Value::string(s.substr(found->start, found->end - found->start)));
            return Value::array(std::move(out));
        }
        for (auto const& found : regex->find_all(s))
            out.push_back(Value::string(s.substr(found.start, found.end - found.start)));
        return Value::array(std::move(out));
    }
    for (auto& w : split_words(subject_text(c))) out.push_back(Value::string(std::move(w)));
    return Value::array(std::move(out));
}

// The words of the deburred text without its apostrophes, as lodash's
// case functions take them.
rhai::NativeResult case_style(Call const& c) {
    std::string plain = deburr(subject_text(c));
    // Both the straight and the curly apostrophe go before the split, so "don't" reaches
    // split_words as "dont".
    plain = replace_all(std::move(plain), "'", "");
    plain = replace_all(std::move(plain), "\u2019", "");
    auto ws = split_words(plain);
    std::string out;
    std::string_view joiner = c.name == "kebabCase"   ? "-"
                              : c.name == "snakeCase" ? "_"
                              : c.name == "camelCase" ? ""
                                                      : " ";
    for (std::size_t i = 0; i < ws.size(); ++i) {
        if (i > 0) out += joiner;
        // The words "foo" and "XML" give "fooXml" in camelCase, which lowers each word before
        // raising its first letter, but "Foo XML" in startCase, which leaves the other letters
        // alone. The last branch serves kebabCase, snakeCase and lowerCase.
        if (c.name == "camelCase")
            out += i == 0 ? text::to_lower(ws[i]) : upper_first(text::to_lower(ws[i]));
        else if (c.name == "upperCase")
            out += text::to_upper(ws[i]);
        else if (c.name == "startCase")
            out += upper_first(ws[i]);
        else
            out += text::to_lower(ws[i]);
    }
    return text_result(std::move(out));
}

// For "hELLO", capitalize lowers the rest and gives "Hello", while upperFirst changes only the
// first character and gives "HELLO".
rhai::NativeResult first_case(Call const& c) {
    std::string s = subject_text(c);
    if (c.name == "capitalize") return text_result(upper_first(text::to_lower(s)));
    if (c.name == "upperFirst") return text_result(upper_first(s));
    return text_result(lower_first(s));
}

rhai::NativeResult whole_case(Call const& c) {
    std::string s = subject_text(c);
    return text_result(c.name == "toUpper" ? text::to_upper(s) : text::to_lower(s));
}

rhai::NativeResult to_string(Call const& c) { return text_result(lodash_to_string(c.subject)); }

}  // namespace

// Names that share a handler are told apart inside it by c.name, and a name it does not test for
// takes its last branch: pad would treat it as padEnd, case_style as lowerCase. A name added to a
// list here therefore needs its case in the handler too.
void add_text_functions(Table& t) {
    t["escape"] = escape;
    t["unescape"] = unescape;
    t["truncate"] = truncate;
    for (auto n : {"pad", "padStart", "padEnd"}) t[n] = pad;
    t["repeat"] = repeat;
    for (auto n : {"trim", "trimStart", "trimEnd"}) t[n] = trim;
    for (auto n : {"startsWith", "endsWith"}) t[n] = starts_or_ends_with;
    t["split"] = split;
    t["words"] = words;
    for (auto n : {"camelCase", "kebabCase", "snakeCase", "lowerCase", "upperCase", "startCase"})
        t[n] = case_style;
    for (auto n : {"capitalize", "upperFirst", "lowerFirst"}) t[n] = first_case;
    for (auto n : {"toUpper", "toLower"}) t[n] = whole_case;
    t["toString"] = to_string;
}

}  // namespace domain::script::lodash
