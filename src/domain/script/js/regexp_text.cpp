/*
 * Runs test, exec, replace and split for RegExp objects, and writes numbers in a chosen radix. A
 * RegExp is a script map; regexp_parts_of copies out its source and flags, and each operation
 * compiles them anew. Test and exec share exec_step, which also updates lastIndex in the map,
 * while replace and split work from the copied parts and leave the object alone. Matching counts
 * in UTF-8 bytes but scripts count in UTF-16 units, so positions are converted wherever they cross
 * over. Failures come back as error results.
 */
#include "domain/script/js/regexp_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/builtin_args.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace {

namespace regex = platform::regex;
using rhai::Value;

bool has_flag(RegExpParts const& p, char flag) { return p.flags.find(flag) != std::string::npos; }

// A pattern the engine cannot run (a backreference, a look-around) fails
// the script rather than matching nothing.
platform::Result<regex::Regex> compiled(RegExpParts const& p) {
    auto re = helpers::compile_js_regex(p.source, p.flags);
    if (!re)
        return platform::fail("SyntaxError: Invalid regular expression: /" + p.source + "/" + p.flags + ": " +
                              re.error().message);
    return re;
}

rhai::EvalError pattern_error(platform::Error const& e) {
    return rhai::runtime_error(Value::string(e.message));
}

// Where the search goes on after an empty match: one character further.
std::size_t step_past(std::string const& text, std::size_t at) {
    // At the end of the text the result lies one past it, which is what ends the loops of the
    // callers. Elsewhere the step covers a whole UTF-8 character, two bytes for "é", so a search
    // does not start inside one.
    if (at >= text.size()) return at + 1;
    std::size_t next = at;
    rhai::utf8_next(text, next);
    return next;
}

// A group that took no part in the match gives undefined, which differs from a group that matched
// the empty text.
Value group_value(regex::Captures const& caps, std::size_t group) {
    auto t = caps.text(group);
    return t ? Value::string(std::string(*t)) : Value();
}

// GetSubstitution: $$, $&, $`, $', $n and $nn, $<name>; anything else stays.
void expand_replacement(std::string& out, std::string_view replacement, regex::Regex const& re,
                        regex::Captures const& caps, std::string const& text) {
    // The captures count the whole match as group 0, so the numbered groups are one fewer.
    std::size_t const groups = caps.size() - 1;
    // "$<" has a special meaning just for patterns with at least one named group; otherwise it
    // stays as written.
    bool const named = !re.group_names().empty() && re.group_count() > 0 && [&] {
        for (auto const& n : re.group_names())
            if (n) return true;
        return false;
    }();
    auto const whole = caps.whole();
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c != '$' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        char n = replacement[i + 1];
        if (n == '$') {
            out += '$';
            ++i;
        } else if (n == '&') {
            out.append(text, whole.start, whole.size());
            ++i;
        } else if (n == '`') {
            out.append(text, 0, whole.start);
            ++i;
        } else if (n == '\'') {
            out.append(text, whole.end);
            ++i;
        } else if (n >= '0' && n <= '9') {
            std::size_t one = static_cast<std::size_t>(n - '0');
            // The two-digit reading is tried first. With 12 groups "$12" is group 12; with 3
            // groups it is group 1 followed by the text "2". Without a second digit `two` is 0 and
            // fails the test below.
            std::size_t two =
                i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9'
                    ? one * 10 + static_cast<std::size_t>(replacement[i + 2] - '0')
                    : 0;
            if (two >= 1 && two <= groups) {
                if (auto t = caps.text(two)) out += *t;
                i += 2;
            } else if (one >= 1 && one <= groups) {
                if (auto t = caps.text(one)) out += *t;
                i += 1;
            } else {
                // No such group, as with "$0": the "$" is kept, and the digit follows as ordinary
                // text in the next round.
                out += c;
            }
        } else if (n == '<' && named) {
            auto close = replacement.find('>', i + 2);
            if (close == std::string_view::npos) {
                out += c;
                continue;
            }
            // A name without a text adds nothing, but the whole "$<name>" is still consumed.
            if (auto t = caps.named(replacement.substr(i + 2, close - i - 2))) out += *t;
            i = close;
        } else {
            out += c;
        }
    }
}

// The groups object a replacement function gets last, when the pattern
// names groups.
std::optional<Value> named_groups(regex::Regex const& re, regex::Captures const& caps) {
    rhai::Map groups;
    bool any = false;
    auto const& names = re.group_names();
    // The names are indexed by group number, and slot 0 is the whole match. A named group that did
    // not take part is still set, with undefined.
    for (std::size_t g = 1; g < names.size(); ++g)
        if (names[g]) {
            groups.set(*names[g], group_value(caps, g));
            any = true;
        }
    if (!any) return std::nullopt;
    return Value::map(std::move(groups));
}

// Differs from to_plain_string for undefined, which becomes "undefined" here and not an empty
// text.
std::string callback_text(Value const& v) {
    Value const* read = read_value(v);
    if (!read || read->is_unit()) return "undefined";
    return to_plain_string(v);
}

// The byte offset of a UTF-16 index into the text (the end when past it).
std::size_t byte_offset_of_unit(std::string const& text, std::int64_t units) {
    std::size_t at = 0;
    std::int64_t counted = 0;
    while (at < text.size() && counted < units) {
        std::size_t next = at;
        char32_t c = rhai::utf8_next(text, next);
        // Characters above U+FFFF take two UTF-16 units. An index between the two halves moves
        // past the whole character: for U+1F600 followed by "a", index 1 gives byte 4.
        counted += c > 0xFFFF ? 2 : 1;
        at = next;
    }
    return at;
}

// Keeps the subject text next to the captures taken on it, so both last until the caller has read
// the groups.
struct ExecMatch {
    std::optional<regex::Captures> caps;
    std::string text;
};

// One exec step: the match from lastIndex for g and y (y only right there),
// else from the start; lastIndex moves on or back to 0.
std::optional<rhai::NativeResult> exec_step(Value& regexp, Value const& subject, ExecMatch& out) {
    // Goes through shared cells to the map itself, so the new lastIndex is seen by all who hold
    // the cell. A locked cell stops the walk and ends in the TypeError. A returned value means
    // failure; a search without a match returns nothing and leaves `caps` empty.
    Value* target = &regexp;
    while (target->kind() == rhai::Kind::Shared && !target->cell().locked) target = &target->cell().value;
    auto parts = target->kind() == rhai::Kind::Map ? regexp_parts_of(*target) : std::nullopt;
    if (!parts) return platform::unexpected(rhai::runtime_error(Value::string("TypeError: not a RegExp")));
    out.text = to_plain_string(subject);
    bool const sticky = has_flag(*parts, 'y');
    bool const moves = sticky || has_flag(*parts, 'g');
    std::int64_t last = 0;
    target->make_unique();
    rhai::Map& entries = target->entries();
    // Without g or y, lastIndex is neither read nor written. A missing or negative one counts as
    // 0.
    if (moves)
        if (Value const* l = entries.find("lastIndex"))
            last = std::max<std::int64_t>(0, static_cast<std::int64_t>(helpers::value_to_number(*l)));
    auto re = compiled(*parts);
    // Leaves before lastIndex is touched, so an invalid pattern does not change it.
    if (!re) return platform::unexpected(pattern_error(re.error()));
    std::size_t from = moves ? byte_offset_of_unit(out.text, last) : 0;
    // A lastIndex beyond the end must be no match. The byte offset stops at the end of the text,
    // where a pattern that accepts the empty text would otherwise match.
    if ((!moves || last <= static_cast<std::int64_t>(utf16_length(out.text)))) {
        out.caps = re->captures(out.text, from);
        // The engine searches forward from `from`, so for y a match found further on is dropped.
        if (out.caps && sticky && out.caps->whole().start != from) out.caps.reset();
    }
    // Stores the end of the match in UTF-16 units: a match ending after "aé" is at byte 3 but
    // stores 2. No match stores 0, so the next call starts over.
    if (moves)
        entries.set(
            "lastIndex",
            Value::integer(out.caps ? static_cast<std::int64_t>(utf16_length(
                                          std::string_view(out.text).substr(0, out.caps->whole().end)))
                                    : 0));
    return std::nullopt;
}

}  // namespace

// Changes the object for g and y: /a/g tested on "aa" again and again gives true, true, false,
// with lastIndex 1, 2 and 0.
rhai::NativeResult regexp_test(Value& regexp, Value const& text) {
    ExecMatch m;
    if (auto failed = exec_step(regexp, text, m)) return std::move(*failed);
    return Value::boolean(m.caps.has_value());
}

rhai::NativeResult regexp_exec(Value& regexp, Value const& text) {
    ExecMatch m;
    if (auto failed = exec_step(regexp, text, m)) return std::move(*failed);
    // No match is null, not undefined or an empty array. A match gives an array with the whole
    // match first and then the groups.
    if (!m.caps) return js_null();
    std::vector<Value> groups;
    for (std::size_t g = 0; g < m.caps->size(); ++g) groups.push_back(group_value(*m.caps, g));
    return Value::array(std::move(groups));
}

rhai::NativeResult js_number_to_radix_text(double value, Value const& radix_value) {
    double r = is_undefined(radix_value) ? 10 : std::trunc(helpers::value_to_number(radix_value));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(r >= 2 && r <= 36))
        return platform::unexpected(
            rhai::runtime_error(Value::string("RangeError: toString() radix must be between 2 and 36")));
    int const radix = static_cast<int>(r);
    // Comes after the radix check, so a bad radix is an error even for NaN or infinity.
    if (radix == 10 || !std::isfinite(value)) return Value::string(js_number_to_string(value));
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    bool const negative = value < 0;
    if (negative) value = -value;
    double integer = std::floor(value);
    double fraction = value - integer;
    // Fraction digits only as far as the double's own precision reaches.
    double delta = std::max(0.5 * (std::nextafter(value, INFINITY) - value), std::nextafter(0.0, 1.0));
    std::string frac;
    // `delta` is half the gap to the next double. It grows with each digit along with `fraction`,
    // and digits stop once the rest is smaller than it. For 0.5 in radix 2 the first step gives
    // digit 1 and rest 0, so the text ends as "0.1".
    if (fraction >= delta) {
        do {
            fraction *= radix;
            delta *= radix;
            int digit = static_cast<int>(fraction);
            frac += kDigits[digit];
            fraction -= digit;
            if (fraction > 0.5 || (fraction == 0.5 && (digit & 1))) {
                if (fraction + delta > 1) {
                    // Round up, carrying into earlier digits and the integer.
                    while (true) {
                        // A digit that is already the highest is removed and the carry moves left:
                        // in radix 3, "12" becomes "2". With no digits left the carry goes into
                        // the integer part.
                        if (frac.empty()) {
                            integer += 1;
                            break;
                        }
                        char c = frac.back();
                        int d = c > '9' ? c - 'a' + 10 : c - '0';
                        frac.pop_back();
                        if (d + 1 < radix) {
                            frac += kDigits[d + 1];
                            break;
                        }
                    }
                    break;
                }
            }
        } while (fraction >= delta);
    }
    std::string whole;
    // Low digits beyond a double's 53 bits of precision are written as 0. In radix 16, 2^60 gets
    // one zero here and goes on as 2^56.
    while (integer / radix >= 9007199254740992.0) {
        integer /= radix;
        whole += '0';
    }
    // Digits are gathered lowest first and reversed below, which is why the minus sign is added
    // last. The loop body runs at least once, so an integer part of 0 still writes "0".
    do {
        double rem = std::fmod(integer, radix);
        whole += kDigits[static_cast<int>(rem)];
        integer = (integer - rem) / radix;
    } while (integer > 0);
    if (negative) whole += '-';
    std::reverse(whole.begin(), whole.end());
    if (!frac.empty()) whole += "." + frac;
    return Value::string(std::move(whole));
}

// Gives nothing for a value that is not a map marked "RegExp". A missing source or flags entry is
// left as empty text.
std::optional<RegExpParts> regexp_parts_of(Value const& value) {
    Value const* v = read_value(value);
    if (!v || v->kind() != rhai::Kind::Map) return std::nullopt;
    auto const& m = v->entries();
    Value const* type = m.find("__js_type");
    if (!type || to_plain_string(*type) != "RegExp") return std::nullopt;
    RegExpParts parts;
    if (Value const* s = m.find("source")) parts.source = to_plain_string(*s);
    if (Value const* f = m.find("flags")) parts.flags = to_plain_string(*f);
    return parts;
}

rhai::NativeResult regexp_replace(rhai::CallContext& ctx, std::string const& text, RegExpParts const& pattern,
                                  Value const& replacement, bool all) {
    bool const global = has_flag(pattern, 'g');
    if (all && !global)
        return platform::unexpected(
            rhai::runtime_error(Value::string("TypeError: replaceAll must be called with a global RegExp")));
    auto re = compiled(pattern);
    if (!re) return platform::unexpected(pattern_error(re.error()));
    Value const* as_fn = read_value(replacement);
    bool const is_fn = as_fn && as_fn->kind() == rhai::Kind::Fn;
    // A replacement that is not a function is turned into text once, before the search; undefined
    // becomes "undefined".
    std::string const template_text = is_fn ? std::string() : callback_text(replacement);
    std::string out;
    // Everything before this byte offset has been copied or replaced already.
    std::size_t kept = 0;
    // The offsets a replacement function gets, in UTF-16 units, counted on
    // from the previous match rather than from the start each time.
    std::size_t counted_bytes = 0, counted_units = 0;
    for (std::size_t from = 0; from <= text.size();) {
        auto caps = re->captures(text, from);
        if (!caps) break;
        auto const whole = caps->whole();
        out.append(text, kept, whole.start - kept);
        if (is_fn) {
            // The function gets the whole match, the groups, the offset, the full text and, if the
            // pattern names groups, the groups object. This order is what scripts rely on.
            std::vector<Value> args;
            for (std::size_t g = 0; g < caps->size(); ++g) args.push_back(group_value(*caps, g));
            counted_units +=
                utf16_length(std::string_view(text).substr(counted_bytes, whole.start - counted_bytes));
            counted_bytes = whole.start;
            args.push_back(Value::integer(static_cast<std::int64_t>(counted_units)));
            args.push_back(Value::string(text));
            if (auto groups = named_groups(*re, *caps)) args.push_back(std::move(*groups));
            auto r = helpers::call_js_callback(ctx, replacement, std::move(args));
            if (!r) return platform::unexpected(r.error());
            out += callback_text(*r);
        } else {
            expand_replacement(out, template_text, *re, *caps, text);
        }
        // Checked after each match as well as at the end, so growing output stops the loop early.
        if (auto too_long = text_size_error(ctx, out.size()))
            return platform::unexpected(std::move(*too_long));
        kept = whole.end;
        if (!global) break;
        // `from` steps over a character after an empty match, but `kept` does not, so the next
        // append still copies that character.
        from = whole.empty() ? step_past(text, whole.end) : whole.end;
    }
    out.append(text, kept);
    if (auto too_long = text_size_error(ctx, out.size())) return platform::unexpected(std::move(*too_long));
    return Value::string(std::move(out));
}

// Undefined means 2^32 - 1, in effect no limit. Other finite numbers wrap as in JavaScript's
// ToUint32: -1 gives 4294967295 and 2^32 + 3 gives 3. The step through a signed integer is needed
// because converting a negative double straight to unsigned is undefined.
std::uint64_t split_limit(Value const& limit) {
    Value const* l = read_value(limit);
    if (!l || l->is_unit()) return 4294967295u;
    double n = helpers::value_to_number(limit);
    return std::isfinite(n) ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                                  static_cast<std::int64_t>(std::fmod(std::trunc(n), 4294967296.0))))
                            : 0;
}

rhai::NativeResult regexp_split(std::string const& text, RegExpParts const& separator, Value const& limit,
                                std::size_t max_items) {
    std::uint64_t const cap = split_limit(limit);
    std::vector<Value> parts;
    // A limit of 0 answers before the pattern is compiled, so even an invalid pattern raises no
    // error here.
    if (cap == 0) return Value::array(std::move(parts));
    auto re = compiled(separator);
    if (!re) return platform::unexpected(pattern_error(re.error()));
    // Empty text gives an empty array if the pattern matches it, else an array holding the empty
    // text.
    if (text.empty()) {
        if (!re->captures(text, 0)) parts.push_back(Value::string(text));
        return Value::array(std::move(parts));
    }
    auto too_many = [&] { return parts.size() > max_items; };
    std::size_t piece = 0;
    for (std::size_t from = 0; from < text.size();) {
        auto caps = re->captures(text, from);
        // A match at the very end cuts nothing, so an empty match there adds no last empty piece.
        if (!caps || caps->whole().start >= text.size()) break;
        auto const whole = caps->whole();
        // A match that ends where the piece starts cuts nothing: try one
        // character further.
        if (whole.end == piece) {
            from = step_past(text, whole.start);
            continue;
        }
        parts.push_back(Value::string(text.substr(piece, whole.start - piece)));
        if (parts.size() == cap) return Value::array(std::move(parts));
        for (std::size_t g = 1; g < caps->size(); ++g) {
            // Groups stand between the pieces and count toward the limit: "a1b" split by /(\d)/
            // gives "a", "1", "b", and with limit 2 it gives "a", "1".
            parts.push_back(group_value(*caps, g));
            if (parts.size() == cap) return Value::array(std::move(parts));
        }
        if (too_many()) return platform::unexpected(js_extras::array_too_long());
        piece = whole.end;
        from = piece;
    }
    // The rest is added even when empty, so "a," split by /,/ gives "a" and "".
    parts.push_back(Value::string(text.substr(piece)));
    if (too_many()) return platform::unexpected(js_extras::array_too_long());
    return Value::array(std::move(parts));
}

}  // namespace domain::script::js
