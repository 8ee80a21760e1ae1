/*
 * Filters crash text in two places: sanitize_fatal_message cuts the quoted string out of slicing
 * errors, and redact_crash_text masks a whole text in passes. Those passes run in a fixed order,
 * each on the output of the one before: the pattern rules, key and value pairs, long tokens, then
 * the length cut. The cut comes last so that it cannot shorten a secret into something the
 * patterns no longer match.
 */
#include "app/crash_reports/redact.h"

#include <array>
#include <utility>

#include "platform/ascii.h"
#include "platform/regex/regex.h"

namespace app::crash_reports {

namespace {

using platform::regex::Regex;

struct Rule {
    Regex pattern;
    std::string_view replacement;
};

// Compiled once, on first use, and applied in array order. "$1" puts back the captured prefix, so
// "/home/u1/x" becomes "/home/<user>/x".
std::array<Rule, 7> const& redaction_rules() {
    static std::array<Rule, 7> const rules = [] {
        auto c = [](std::string_view p) { return platform::regex::compile_builtin(p, {}, "mask regex"); };
        return std::array<Rule, 7>{{
            {c(R"((?s)-----BEGIN [A-Z ]+-----.*?(-----END [A-Z ]+-----|$))"), "<redacted>"},
            {c(R"((?i)\b[a-z][a-z0-9+.-]*://[^\s"'<>`)]+)"), "<url>"},
            {c(R"(\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"), "<redacted>"},
            {c(R"((?i)\b(bearer|basic|digest|negotiate|ntlm|aws4-hmac-sha256|oauth)\s+[^\s,;<]+)"),
             "$1 <redacted>"},
            {c(R"((?i)\b[a-z0-9._%+-]+@[a-z0-9.-]+\.[a-z]{2,}\b)"), "<email>"},
            {c(R"((/home/|/Users/)[^/\s]+)"), "$1<user>"},
            {c(R"((?i)([a-z]:\\{1,2}users\\{1,2})[^\\\s]+)"), "$1<user>"},
        }};
    }();
    return rules;
}

// Group 1 is the key, group 2 the separator with any quotes, group 3 the value. The callback
// relies on this numbering: `"password": "abc"` becomes `"password": "<redacted>"`.
Regex const& key_value_rule() {
    static Regex const rule = platform::regex::compile_builtin(
        R"((?i)\b(authorization|proxy-authorization|cookie|set-cookie|x-api-key|api[-_]?key|apikey|access[-_]?token|refresh[-_]?token|id[-_]?token|client[-_]?secret|secret|password|passwd|pwd|passphrase|token|session[-_]?id|private[-_]?key|signature)(["']?\s*[:=]\s*["']?)([^\s"'&,;}\]]+))",
        {}, "mask regex");
    return rule;
}

Regex const& long_token_rule() {
    static Regex const rule =
        platform::regex::compile_builtin(R"([A-Za-z0-9_\-+]{32,}={0,2})", {}, "mask regex");
    return rule;
}

// Keeps the scheme readable after the earlier rules: "Authorization: Bearer abc" is already
// "Authorization: Bearer <redacted>", and the key and value rule then captures just "Bearer" as
// the value.
bool is_scheme_word(std::string_view value) {
    static constexpr std::string_view words[] = {"bearer",           "basic", "digest", "negotiate", "ntlm",
                                                 "aws4-hmac-sha256", "oauth"};
    for (auto w : words)
        if (platform::ascii::equals_ignoring_case(value, w)) return true;
    return false;
}

// Rebuilds `text` with every match of `rule` passed through `replace`.
template <class F>
std::string rewrite(std::string_view text, Regex const& rule, F&& replace) {
    // `at` is the end of the previous match, so the text between matches is copied unchanged. This
    // needs the matches in ascending order without overlap.
    std::string out;
    std::size_t at = 0;
    for (auto const& m : rule.captures_all(text)) {
        auto const whole = m.whole();
        out.append(text.substr(at, whole.start - at));
        replace(m, out);
        at = whole.end;
    }
    out.append(text.substr(at));
    return out;
}

// Counts UTF-8 characters by skipping continuation bytes and cuts only at the start of a
// character. With a limit of 2, "aéb" becomes "aé…"; a text of exactly the limit is unchanged, and
// a cut one is one character longer than it.
void cut_to_chars(std::string& text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == max_chars) {
            text.resize(i);
            text.append("\u2026");
            return;
        }
        ++chars;
    }
}

}  // namespace

// "byte index 9 is out of bounds of `abc`" becomes "byte index 9 is out of bounds of
// `<redacted>`". All that follows the first marker is dropped; a message without the marker is
// returned as it came.
std::string sanitize_fatal_message(std::string_view message) {
    static constexpr std::string_view marker = " of `";
    bool const slicing = message.find("byte index ") != std::string_view::npos ||
                         message.starts_with("begin <= end") || message.starts_with("begin > end");
    if (!slicing) return std::string(message);
    auto const at = message.find(marker);
    if (at == std::string_view::npos) return std::string(message);
    std::string out(message.substr(0, at + marker.size()));
    out.append(kRedacted);
    out.push_back('`');
    return out;
}

std::string redact_crash_text(std::string_view text) {
    std::string out(text);
    for (auto const& rule : redaction_rules()) out = rule.pattern.replace_all(out, rule.replacement);
    out = rewrite(out, key_value_rule(), [](platform::regex::Captures const& m, std::string& o) {
        auto const value = *m.text(3);
        // A value starting with '<' is usually a placeholder from an earlier rule, such as
        // "token=<url>", and keeps its more telling label.
        if (value.starts_with('<') || is_scheme_word(value)) {
            auto const w = m.whole();
            o.append(m.haystack().substr(w.start, w.size()));
            return;
        }
        o.append(*m.text(1));
        o.append(*m.text(2));
        o.append(kRedacted);
    });
    out = rewrite(out, long_token_rule(), [](platform::regex::Captures const& m, std::string& o) {
        auto const token = m.haystack().substr(m.whole().start, m.whole().size());
        bool digit = false, letter = false;
        for (char c : token) {
            digit = digit || (c >= '0' && c <= '9');
            letter = letter || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        }
        // Requiring both a digit and a letter spares long plain words, digit runs and rows of
        // dashes. OR-ing with 0x20 folds upper case into lower.
        if (digit && letter)
            o.append(kRedacted);
        else
            o.append(token);
    });
    cut_to_chars(out, kRedactedMaxChars);
    return out;
}

}  // namespace app::crash_reports
