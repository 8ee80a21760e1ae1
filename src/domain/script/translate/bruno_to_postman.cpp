/*
 * Rewrites script text with two lists of regex rules run one after the other, each rule working on
 * the output of the one before. The first list is derived from the forward table: build_aliases
 * turns its literal rows around, and build_alias_rules makes each one a pattern with a guard in
 * front. The second list is written out by hand, with its special cases ahead of the general ones.
 * Whatever Bruno names are left after both lists decide whether a result is given at all.
 */
#include "domain/script/translate/bruno_to_postman.h"

#include <algorithm>

#include "domain/script/translate/postman_to_bruno.h"
#include "platform/regex/regex.h"
#include "platform/result.h"

namespace domain::script::translate {

namespace {

using platform::regex::Regex;

struct Rule {
    Regex regex;
    std::string replacement;
};

// The patterns come from tables inside the program, not from the script, so one that does not
// compile ends the process instead of failing a conversion.
Regex compile_or_die(std::string const& pattern, std::string_view role) {
    auto r = Regex::compile(pattern);
    if (!r) platform::fatal(role);
    return std::move(*r);
}

// The pattern as plain text when it holds only "\(", "\)" and "\." escapes
// and no other operator.
std::optional<std::string> plain_text(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // An escape such as `\b` or `\s`, or a backslash at the end, means the pattern is not
        // literal and gives none. `pm\.environment\.get\(` gives `pm.environment.get(`.
        if (c == '\\') {
            if (i + 1 >= pattern.size()) return std::nullopt;
            char next = pattern[++i];
            if (next != '(' && next != ')' && next != '.') return std::nullopt;
            out += next;
        } else if (std::string_view("$()*+.?[]^{|}").find(c) != std::string_view::npos) {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

// Drops trailing parentheses and takes the text after the last dot: `pm.environment.get(` gives
// `get`. Text without a dot comes back whole.
std::string_view last_member(std::string_view text) {
    while (!text.empty() && (text.back() == '(' || text.back() == ')')) text.remove_suffix(1);
    auto dot = text.rfind('.');
    return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

std::string escape_literal(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::vector<ReverseAlias> build_aliases() {
    std::vector<ReverseAlias> entries;
    for (auto const& row : postman_to_bruno_replacements()) {
        auto plain = plain_text(row.pattern);
        // A row can be turned around only if both sides are fixed text. Patterns with operators,
        // patterns that do not begin with `pm.` and replacements that use a capture group are left
        // out.
        if (!plain || !plain->starts_with("pm.") || row.replacement.find('$') != std::string::npos) continue;
        std::string key;
        for (char c : row.replacement)
            if (c != '\\') key += c;
        // Several Postman texts may lead to the same Bruno text, but the way back needs exactly
        // one, so entries are unique by Bruno text and the first row is the default.
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.bruno == key; });
        if (it == entries.end()) {
            entries.push_back({std::move(key), std::move(*plain)});
            continue;
        }
        // A later row wins only when it names the same member as the Bruno text.
        auto const wanted = last_member(key);
        if (last_member(it->postman) != wanted && last_member(*plain) == wanted)
            it->postman = std::move(*plain);
    }
    // Longer texts run first, or a short one that begins a longer one would rewrite part of it.
    // The stable sort keeps table order between equal lengths.
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto const& a, auto const& b) { return a.bruno.size() > b.bruno.size(); });
    return entries;
}

std::vector<Rule> build_alias_rules() {
    std::vector<Rule> rules;
    for (auto const& e : bruno_to_postman_aliases()) {
        // The rule's pattern also consumes the character before the Bruno text, and group 1 puts
        // it back. The braces keep the group number apart from the text that follows.
        std::string replacement = "${1}";
        for (char c : e.postman) {
            // A `$` in the Postman text is doubled so that the replacement takes it as a plain
            // character.
            if (c == '$') replacement += '$';
            replacement += c;
        }
        // The guard accepts the start of the text or a character other than a word character, `.`
        // or `$`, so `mybru.` and `x.bru.` are not taken for `bru.`.
        rules.push_back(
            {compile_or_die(R"re((^|[^\w.$]))re" + escape_literal(e.bruno), "literal"), replacement});
    }
    return rules;
}

std::vector<Rule> build_fixed_rules() {
    // Order matters here. The `!== undefined` rule must see `bru.getEnvVar(...)` before the plain
    // getter rule rewrites it, and the `JSON.stringify(res.getBody())` rule must run before the
    // one for `res.getBody()`. Arguments are matched as text without parentheses, so one holding a
    // nested call does not fit the rules that capture it.
    static constexpr std::pair<std::string_view, std::string_view> kRules[] = {
        {R"re(bru\.getEnvVar\(([^()]*)\)\s*!==\s*undefined)re", "pm.environment.has($1)"},
        {R"re(bru\.setEnvVar\()re", "pm.environment.set("},
        {R"re(bru\.getEnvVar\()re", "pm.environment.get("},
        {R"re(bru\.deleteEnvVar\()re", "pm.environment.unset("},
        {R"re(bru\.deleteAllEnvVars\()re", "pm.environment.clear("},
        {R"re(bru\.setVar\()re", "pm.variables.set("},
        {R"re(bru\.getVar\()re", "pm.variables.get("},
        {R"re(bru\.interpolate\()re", "pm.variables.replaceIn("},
        {R"re(bru\.setCollectionVar\()re", "pm.collectionVariables.set("},
        {R"re(bru\.getCollectionVar\()re", "pm.collectionVariables.get("},
        {R"re(bru\.setGlobalEnvVar\()re", "pm.globals.set("},
        {R"re(bru\.getGlobalEnvVar\()re", "pm.globals.get("},
        {R"re(bru\.runner\.setNextRequest\()re", "pm.setNextRequest("},
        {R"re(bru\.runner\.stopExecution\(\))re", "pm.setNextRequest(null)"},
        {R"re(bru\.runner\.skipRequest\(\))re", "pm.execution.skipRequest()"},
        {R"re(JSON\.stringify\(res\.getBody\(\)\))re", "pm.response.text()"},
        {R"re(\bres\.getBody\(\))re", "pm.response.json()"},
        {R"re(\bres\.getStatus\(\))re", "pm.response.code"},
        {R"re(\bres\.getStatusText\(\))re", "pm.response.status"},
        {R"re(\bres\.statusText\b)re", "pm.response.status"},
        {R"re(\bres\.getResponseTime\(\))re", "pm.response.responseTime"},
        {R"re(\bres\.getHeader\()re", "pm.response.headers.get("},
        {R"re(\breq\.getUrl\(\))re", "pm.request.url"},
        {R"re(\breq\.getMethod\(\))re", "pm.request.method"},
        {R"re(\breq\.setHeader\(([^,()]+),\s*([^()]+)\))re",
         "pm.request.headers.upsert({ key: $1, value: $2 })"},
        {R"re((^|[^\w.$])test\()re", "${1}pm.test("},
        {R"re((^|[^\w.$])expect\()re", "${1}pm.expect("},
    };
    std::vector<Rule> rules;
    for (auto [pattern, replacement] : kRules)
        rules.push_back({compile_or_die(std::string(pattern), "rule"), std::string(replacement)});
    return rules;
}

}  // namespace

std::vector<ReverseAlias> const& bruno_to_postman_aliases() {
    static std::vector<ReverseAlias> const aliases = build_aliases();
    return aliases;
}

std::optional<std::string> convert_bruno_to_postman(std::string_view text) {
    static std::vector<Rule> const alias_rules = build_alias_rules();
    static std::vector<Rule> const fixed_rules = build_fixed_rules();
    static Regex const leftover =
        platform::regex::compile_builtin(R"re(\b(bru|req|res)\.)re", {}, "leftover pattern");
    std::string out(text);
    for (auto const& rule : alias_rules) out = rule.regex.replace_all(out, rule.replacement);
    for (auto const& rule : fixed_rules) out = rule.regex.replace_all(out, rule.replacement);
    // The check is on text, not on syntax: `res.` inside a string or a comment also causes a
    // refusal.
    if (leftover.is_match(out)) return std::nullopt;
    return out;
}

}  // namespace domain::script::translate
