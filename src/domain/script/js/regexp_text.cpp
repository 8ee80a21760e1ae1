#include "domain/script/js/regexp_text.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/builtin_args.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace {

namespace regex = platform::regex;
using rhai::Value;

bool has_flag(RegExpParts const& p, char flag) { return p.flags.find(flag) != std::string::npos; }

// Where the search goes on after an empty match: one character further.
std::size_t step_past(std::string const& text, std::size_t at) {
    if (at >= text.size()) return at + 1;
    std::size_t next = at;
    rhai::utf8_next(text, next);
    return next;
}

Value group_value(regex::Captures const& caps, std::size_t group) {
    auto t = caps.text(group);
    return t ? Value::string(std::string(*t)) : Value();
}

// GetSubstitution: $$, $&, $`, $', $n and $nn, $<name>; anything else stays.
void expand_replacement(std::string& out, std::string_view replacement, regex::Regex const& re,
                        regex::Captures const& caps, std::string const& text) {
    std::size_t const groups = caps.size() - 1;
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
                out += c;
            }
        } else if (n == '<' && named) {
            auto close = replacement.find('>', i + 2);
            if (close == std::string_view::npos) {
                out += c;
                continue;
            }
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
    for (std::size_t g = 1; g < names.size(); ++g)
        if (names[g]) {
            groups.set(*names[g], group_value(caps, g));
            any = true;
        }
    if (!any) return std::nullopt;
    return Value::map(std::move(groups));
}

std::string callback_text(Value const& v) {
    Value const* read = read_value(v);
    if (!read || read->is_unit()) return "undefined";
    return to_plain_string(v);
}

}  // namespace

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
    auto re = helpers::build_js_regex(pattern.source, pattern.flags);
    if (!re) return Value::string(text);
    Value const* as_fn = read_value(replacement);
    bool const is_fn = as_fn && as_fn->kind() == rhai::Kind::Fn;
    std::string const template_text = is_fn ? std::string() : callback_text(replacement);
    std::string out;
    std::size_t kept = 0;
    for (std::size_t from = 0; from <= text.size();) {
        auto caps = re->captures(text, from);
        if (!caps) break;
        auto const whole = caps->whole();
        out.append(text, kept, whole.start - kept);
        if (is_fn) {
            std::vector<Value> args;
            for (std::size_t g = 0; g < caps->size(); ++g) args.push_back(group_value(*caps, g));
            args.push_back(
                Value::integer(static_cast<std::int64_t>(utf16_length(text.substr(0, whole.start)))));
            args.push_back(Value::string(text));
            if (auto groups = named_groups(*re, *caps)) args.push_back(std::move(*groups));
            auto r = helpers::call_js_callback(ctx, replacement, std::move(args));
            if (!r) return platform::unexpected(r.error());
            out += callback_text(*r);
        } else {
            expand_replacement(out, template_text, *re, *caps, text);
        }
        if (auto too_long = text_size_error(ctx, out.size()))
            return platform::unexpected(std::move(*too_long));
        kept = whole.end;
        if (!global) break;
        from = whole.empty() ? step_past(text, whole.end) : whole.end;
    }
    out.append(text, kept);
    if (auto too_long = text_size_error(ctx, out.size())) return platform::unexpected(std::move(*too_long));
    return Value::string(std::move(out));
}

Value regexp_split(std::string const& text, RegExpParts const& separator, Value const& limit) {
    std::uint64_t cap = 4294967295u;
    if (Value const* l = read_value(limit); l && !l->is_unit()) {
        double n = helpers::value_to_number(limit);
        cap = std::isfinite(n) ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                                     static_cast<std::int64_t>(std::fmod(std::trunc(n), 4294967296.0))))
                               : 0;
    }
    std::vector<Value> parts;
    if (cap == 0) return Value::array(std::move(parts));
    auto re = helpers::build_js_regex(separator.source, separator.flags);
    if (!re) return Value::array({Value::string(text)});
    if (text.empty()) {
        if (!re->captures(text, 0)) parts.push_back(Value::string(text));
        return Value::array(std::move(parts));
    }
    std::size_t piece = 0;
    for (std::size_t from = 0; from < text.size();) {
        auto caps = re->captures(text, from);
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
            parts.push_back(group_value(*caps, g));
            if (parts.size() == cap) return Value::array(std::move(parts));
        }
        piece = whole.end;
        from = piece;
    }
    parts.push_back(Value::string(text.substr(piece)));
    return Value::array(std::move(parts));
}

}  // namespace domain::script::js
