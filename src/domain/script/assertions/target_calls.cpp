// Method calls at the end of a target expression (res.body.id.toString(),
// res.body.tags.join(","), res.body.name.toUpperCase()), applied with
// JavaScript's meaning to the value the rest of the expression names.
#include "domain/script/assertions/target_calls.h"

#include <cmath>

#include "domain/script/js/number_format.h"
#include "platform/js/cook.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script::assertions {

namespace {

using platform::fail;
using platform::text::trim;

// The position of the "(" that the ")" at `close` ends, or none.
std::optional<std::size_t> opening_paren(std::string_view e, std::size_t close) {
    // Runs backwards from the closing parenthesis, so ")" raises the depth and "(" lowers it; the
    // match is where it returns to 0. Parentheses inside quotes are skipped, so join("(") is
    // matched correctly.
    int depth = 0;
    char quote = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        char c = e[i];
        if (quote) {
            // Going backwards, a quote with a backslash before it is part of the text and does not
            // end the quoted stretch.
            if (c == quote && (i == 0 || e[i - 1] != '\\')) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ')') {
            ++depth;
        } else if (c == '(' && --depth == 0) {
            return i;
        }
    }
    return std::nullopt;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// A literal argument: a quoted text (escapes read), a number, a boolean or
// null; none for anything else.
std::optional<Value> literal(std::string_view text) {
    text = trim(text);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        std::string out;
        if (!platform::js::cook_text(text.substr(1, text.size() - 2), false, out)) return std::nullopt;
        return Value(std::move(out));
    }
    // JSON covers the unquoted literals. Arrays and objects are turned down, as is a bare name, so
    // an argument cannot refer to another value.
    if (auto parsed = platform::json::parse(text); parsed && !parsed->is_array() && !parsed->is_object())
        return std::move(*parsed);
    return std::nullopt;
}

// Arguments split at top-level commas.
std::optional<std::vector<Value>> arguments(std::string_view text) {
    std::vector<Value> out;
    // Blank text means a call without arguments. Without this check it would be read as one empty
    // literal and refused.
    if (trim(text).empty()) return out;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A comma is imagined past the end so that the last argument is closed by the same branch
        // as the others. With "a,b", 2 the quoted comma is skipped, and the result is the text a,b
        // and the number 2.
        char c = i < text.size() ? text[i] : ',';
        if (quote) {
            if (c == quote && text[i - 1] != '\\') quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            auto v = literal(text.substr(start, i - start));
            // One unreadable argument discards the whole list; a trailing comma has this effect
            // too, since it leaves an empty argument.
            if (!v) return std::nullopt;
            out.push_back(std::move(*v));
            start = i + 1;
        }
    }
    return out;
}

// Integers are printed from their own kind without passing through a double, which cannot hold
// every integer above 2^53.
std::string number_text(Value const& v) {
    switch (v.kind()) {
        case platform::json::Kind::UInt: return std::to_string(v.as_uint());
        case platform::json::Kind::Int: return std::to_string(v.as_int());
        default: return js::js_number_to_string(v.to_double());
    }
}

// String(value) for what a JSON value holds.
std::string js_text(Value const& v) {
    if (v.is_string()) return v.as_string();
    if (v.is_number()) return number_text(v);
    if (v.is_bool()) return v.as_bool() ? "true" : "false";
    if (v.is_null()) return "null";
    if (v.is_object()) return "[object Object]";
    std::string out;
    bool first = true;
    for (auto const& item : v.as_array()) {
        if (!first) out += ',';
        first = false;
        // Inside an array null becomes empty text, unlike a null on its own: [1,[2,null]] gives
        // "1,2,".
        if (!item.is_null()) out += js_text(item);
    }
    return out;
}

// The fallback stands in for an absent argument; a null that was passed becomes the text "null".
// Callers pass "undefined" where JavaScript would convert a missing argument to that word.
std::string text_arg(std::vector<Value> const& args, std::size_t i, std::string fallback) {
    if (i >= args.size()) return fallback;
    return js_text(args[i]);
}

std::string kind_text(Value const& v) {
    if (v.is_null()) return "null";
    if (v.is_string()) return "string";
    if (v.is_number()) return "number";
    if (v.is_bool()) return "boolean";
    return v.is_array() ? "array" : "object";
}

// Chooses the method by the kind of the value and then by name. Whatever finds no branch ends in
// refuse, so an unknown method is an error and not an undefined result.
platform::Result<Value> apply(Value const& v, std::string_view name, std::vector<Value> const& args) {
    auto refuse = [&]() -> platform::Result<Value> {
        if (v.is_null()) return fail("cannot call " + std::string(name) + "() on null");
        return fail(std::string(name) + "() is no method of a " + kind_text(v) + " in an assertion");
    };
    // Handled ahead of the kinds because it works for everything but null, which falls through to
    // the refusal.
    if (name == "toString" && !v.is_null()) return Value(js_text(v));
    if (v.is_string()) {
        auto const& s = v.as_string();
        // Changes ASCII letters and leaves other bytes as they are, so UTF-8 sequences stay
        // intact.
        if (name == "toUpperCase" || name == "toLowerCase") {
            std::string out = s;
            for (auto& c : out)
                if (c >= 'a' && c <= 'z' && name == "toUpperCase")
                    c = static_cast<char>(c - 'a' + 'A');
                else if (c >= 'A' && c <= 'Z' && name == "toLowerCase")
                    c = static_cast<char>(c - 'A' + 'a');
            return Value(std::move(out));
        }
        if (name == "trim") return Value(std::string(trim(s)));
        if (name == "trimStart") return Value(std::string(platform::text::trim_start(s)));
        if (name == "trimEnd") return Value(std::string(platform::text::trim_end(s)));
        if (name == "includes") return Value(s.find(text_arg(args, 0, "undefined")) != std::string::npos);
        if (name == "startsWith") return Value(s.starts_with(text_arg(args, 0, "undefined")));
        if (name == "endsWith") return Value(s.ends_with(text_arg(args, 0, "undefined")));
        if (name == "split" && !args.empty()) {
            auto sep = text_arg(args, 0, "");
            platform::json::Array parts;
            if (sep.empty()) {
                for (char c : s) parts.push_back(Value(std::string(1, c)));
            } else {
                std::size_t start = 0;
                for (;;) {
                    auto at = s.find(sep, start);
                    // At the last piece at is npos; npos - start is still a huge count, which
                    // substr clamps to the end of the text. Splitting "a,b," at "," gives "a", "b"
                    // and an empty piece.
                    parts.push_back(Value(s.substr(start, at - start)));
                    if (at == std::string::npos) break;
                    start = at + sep.size();
                }
            }
            return Value(std::move(parts));
        }
        return refuse();
    }
    if (v.is_array()) {
        auto const& items = v.as_array();
        if (name == "join") {
            auto sep = args.empty() ? std::string(",") : text_arg(args, 0, ",");
            std::string out;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i) out += sep;
                if (!items[i].is_null()) out += js_text(items[i]);
            }
            return Value(std::move(out));
        }
        if (name == "includes" || name == "indexOf") {
            std::int64_t found = -1;
            // Stops at the first match, with found as its index. Elements are compared by
            // json_equal, so the text "1" does not find the number 1, and a call without an
            // argument finds nothing.
            for (std::size_t i = 0; found < 0 && i < items.size(); ++i)
                if (!args.empty() && json_equal(items[i], args[0])) found = static_cast<std::int64_t>(i);
            if (name == "includes") return Value(found >= 0);
            return Value(found);
        }
        return refuse();
    }
    if (v.is_number() && name == "toFixed") {
        // No argument means 0 digits, and one that is no number becomes -1, which the range test
        // then refuses. With 2 digits, 3.14159 gives "3.14".
        double digits = args.empty() ? 0 : args[0].is_number() ? args[0].to_double() : -1;
        if (digits < 0 || digits > 100 || digits != std::floor(digits)) return refuse();
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(digits), v.to_double());
        return Value(std::string(buffer));
    }
    return refuse();
}

}  // namespace

// Peels calls off the end one by one: res.body.tags.join(",").toUpperCase() leaves the path
// res.body.tags with join and then toUpperCase. The returned path is a view into expression and
// must not outlive its text, while the calls own their strings.
std::pair<std::string_view, std::vector<TargetCall>> split_target_calls(std::string_view expression) {
    std::vector<TargetCall> calls;
    auto e = expression;
    while (e.ends_with(')')) {
        auto open = opening_paren(e, e.size() - 1);
        if (!open) break;
        auto name_end = *open;
        auto name_start = name_end;
        while (name_start > 0 && is_name_char(e[name_start - 1])) --name_start;
        // Requires a name with a dot before it. Anything else stays in the path, for the resolver
        // to judge.
        if (name_start == name_end || name_start == 0 || e[name_start - 1] != '.') break;
        // Inserting at the front restores left-to-right order, since the last call is found first.
        // The length leaves out both parentheses: for "a.f(x)", 6 - 2 - 3 gives the 1 character
        // between them.
        calls.insert(calls.begin(), TargetCall{std::string(e.substr(name_start, name_end - name_start)),
                                               std::string(e.substr(*open + 1, e.size() - 2 - *open))});
        e = e.substr(0, name_start - 1);
    }
    return {e, std::move(calls)};
}

// The result of one call is the value for the next: ["a","b"] becomes "a,b" by join and "A,B" by
// toUpperCase. The first failure ends the chain.
platform::Result<Value> apply_target_calls(Value value, std::vector<TargetCall> const& calls) {
    for (auto const& call : calls) {
        auto args = arguments(call.arguments);
        if (!args) return fail("unsupported arguments: " + call.name + "(" + call.arguments + ")");
        value = TRY(apply(value, call.name, *args));
    }
    return value;
}

}  // namespace domain::script::assertions
