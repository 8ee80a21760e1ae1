/*
 * Turns a Postman script into the Bruno dialect through a fixed chain of text passes, each working
 * on the output of the one before. The word postman in code becomes pm first, then aliases, legacy
 * globals and header mutations are rewritten. Legacy tests[...] assignments become test() calls
 * after that, and a table of regex rules runs last, in table order. The compiled patterns are the
 * only state shared between calls.
 */
#include "domain/script/translate/postman_to_bruno.h"

#include <vector>

#include "domain/script/translate/native_rewrites.h"
#include "domain/script/translate/tree_passes.h"
#include "platform/regex/regex.h"
#include "platform/result.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

using platform::regex::Regex;

// Holds a pointer into the rule table and not a copy, so the table's strings must outlive the
// compiled list.
struct CompiledRule {
    Regex regex;
    std::string const* replacement;
};

// Compiled once; read-only afterwards, so conversions on any thread share it.
std::vector<CompiledRule> const& compiled_replacements() {
    static std::vector<CompiledRule> const rules = [] {
        std::vector<CompiledRule> out;
        for (auto const& rule : postman_to_bruno_replacements()) {
            auto regex = Regex::compile(rule.pattern);
            // A pattern that does not compile is reported as fatal here, so a broken rule cannot
            // be dropped silently from the list.
            if (!regex) platform::fatal(rule.pattern);
            out.push_back({std::move(*regex), &rule.replacement});
        }
        return out;
    }();
    return rules;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool ends_with_any(std::string_view text, std::string_view chars) {
    return !text.empty() && chars.find(text.back()) != std::string_view::npos;
}

// Whether the statement of a legacy test goes on past the line feed at
// `at`, given the expression read so far.
bool continues_at_line_feed(std::string_view so_far, std::string_view rest) {
    // An operator on either side of the line feed joins the lines: `a &&` followed by `b` goes on,
    // and so does `a` followed by `|| b`. If only white space follows, the statement ends.
    auto next = platform::text::trim_start(rest);
    if (next.empty()) return false;
    auto before = platform::text::trim_end(so_far);
    if (before.ends_with("&&") || before.ends_with("||") || ends_with_any(before, "!&*+,-./:<=>?|"))
        return true;
    for (std::string_view op : {"&&", "||", "==", "!="})
        if (next.starts_with(op)) return true;
    return ends_with_any(next.substr(0, 1), "*+.:?&<>|");
}

struct StatementEnd {
    std::size_t expression_end;  // where the expression text stops
    std::size_t statement_end;   // where the replaced text stops
};

// Brackets and quotes are tracked so that a semicolon or line feed inside them does not end the
// statement: in list.some(x => { f(x); }); only the last semicolon counts. That semicolon is part
// of the replaced text, while a closing line feed is left in place.
StatementEnd find_statement_end(std::string_view text, std::size_t from) {
    char quote = 0;
    long depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
            case '\'':
            case '"':
            case '`': quote = c; break;
            case '(':
            case '[':
            case '{': ++depth; break;
            case ')':
            case ']':
            case '}': --depth; break;
            case ';':
                if (depth <= 0) return {i, i + 1};
                break;
            case '\n':
                if (depth <= 0 && !continues_at_line_feed(text.substr(from, i - from), text.substr(i + 1)))
                    return {i, i};
                break;
            default: break;
        }
    }
    return {text.size(), text.size()};
}

// Exactly one group matched, and it tells which quotes the name had. A single-quoted name moves to
// double quotes, so say "hi" becomes "say \"hi\"". A template name keeps its backticks, so its
// substitutions still work.
std::string test_name(platform::regex::Captures const& m) {
    if (auto single = m.text(1)) {
        std::string out = "\"";
        for (char c : *single) {
            if (c == '"') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    if (auto dbl = m.text(2)) return "\"" + std::string(*dbl) + "\"";
    return "`" + std::string(m.text(3).value_or("")) + "`";
}

}  // namespace

// Rewrites tests["ok"] = code === 200; to test("ok", function() { expect(Boolean(code ===
// 200)).to.be.true; });. Boolean is needed because `true` in the assertion accepts only the value
// true, while a legacy test could be given any truthy value. The pattern demands something other
// than a second "=", so a comparison with == is not taken for an assignment.
std::string rewrite_legacy_tests(std::string_view text) {
    static Regex const pattern = platform::regex::compile_builtin(
        R"re(\btests\[(?:'([^']*)'|"([^"]*)"|`([^`]*)`)\]\s*=(?:[^=]|$))re", {}, "legacy tests pattern");
    std::string out;
    std::size_t copied = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        auto m = pattern.captures(text, from);
        if (!m) break;
        auto whole = m->whole();
        // The assignment's "=" follows the closing quote and bracket; the
        // name itself may hold one.
        std::size_t name_end = whole.start;
        for (std::size_t g = 1; g <= 3; ++g)
            if (auto s = m->span(g)) name_end = s->end;
        auto start = text.find('=', name_end) + 1;
        while (start < text.size() && is_space(text[start])) ++start;
        auto end = find_statement_end(text, start);
        auto expression = platform::text::trim(text.substr(start, end.expression_end - start));
        // With no expression the text stays as it was: `copied` does not move, so a later append
        // carries it over, and the search resumes after the match.
        if (expression.empty()) {
            from = whole.end > whole.start ? whole.end : whole.start + 1;
            continue;
        }
        out.append(text.substr(copied, whole.start - copied));
        out += "test(" + test_name(*m) + ", function() { expect(Boolean(" + std::string(expression) +
               ")).to.be.true; });";
        copied = end.statement_end;
        from = end.statement_end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string rewrite_postman_to_bruno(std::string_view text) {
    // Only the code form: a URL, header value or comment that holds the word
    // keeps it.
    auto out = rewrite_code_only(text, R"re(\bpostman\b)re", "pm");
    out = resolve_pm_aliases(out);
    out = rewrite_legacy_globals(out);
    out = rewrite_header_mutations(out);
    out = rewrite_legacy_tests(out);
    // Each rule sees what earlier rules produced, so changing the table order can change the
    // result.
    for (auto const& rule : compiled_replacements()) out = rule.regex.replace_all(out, *rule.replacement);
    return out;
}

}  // namespace domain::script::translate
