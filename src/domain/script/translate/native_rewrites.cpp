#include "domain/script/translate/native_rewrites.h"

#include <algorithm>
#include <span>

#include "platform/regex/regex.h"

namespace domain::script::translate {

namespace {

using platform::regex::Regex;

constexpr std::string_view kRewritePattern = "source rewrite pattern";

bool is_identifier_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
           c == '_' || c >= 0x80;
}

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

constexpr std::string_view kRegexKeywords[] = {"do",     "of",     "in",     "new",       "void",
                                               "else",   "case",   "await",  "yield",     "throw",
                                               "delete", "typeof", "return", "instanceof"};

// Every character literal, so that a name or module matches as written.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        bool word = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
                    u >= 0x80;
        if (!word) out += '\\';
        out += c;
    }
    return out;
}

Regex compile_rewrite_or_die(std::string const& pattern, std::string_view role) {
    auto r = Regex::compile(pattern);
    if (!r) platform::fatal(role);
    return std::move(*r);
}

std::string replace_spans(std::string_view text, std::vector<platform::regex::Span> const& spans,
                          std::string_view replacement) {
    std::string out;
    std::size_t at = 0;
    for (auto const& s : spans) {
        out.append(text.substr(at, s.start - at));
        out.append(replacement);
        at = s.end;
    }
    out.append(text.substr(at));
    return out;
}

std::string code_only(std::string_view text, Regex const& pattern, std::string_view replacement) {
    auto masked = mask_non_code(text);
    auto spans = pattern.find_all(masked);
    if (spans.empty()) return std::string(text);
    return replace_spans(text, spans, replacement);
}

struct CookieRow {
    std::string_view method;
    std::string_view function;
};

constexpr CookieRow kJarRows[] = {
    {"getCookie", "cookie_jar_get"},          {"get", "cookie_jar_get_value"},
    {"hasCookie", "cookie_jar_has"},          {"has", "cookie_jar_has"},
    {"getCookies", "cookie_jar_all"},         {"getAll", "cookie_jar_all"},
    {"setCookie", "cookie_jar_set_object"},   {"set", "cookie_jar_set"},
    {"setCookies", "cookie_jar_set_many_at"}, {"deleteCookie", "cookie_jar_delete_at"},
    {"unset", "cookie_jar_delete_at"},        {"deleteCookies", "cookie_jar_delete_all_at"},
    {"clear", "cookie_jar_delete_all"},
};

constexpr CookieRow kCookieRows[] = {
    {"get", "cookie_get"},
    {"has", "cookie_has"},
    {"one", "cookie_one"},
    {"all", "cookie_all"},
    {"count", "cookie_count"},
    {"idx", "cookie_idx"},
    {"indexOf", "cookie_index_of"},
    {"find", "cookie_find"},
    {"filter", "cookie_filter"},
    {"each", "cookie_each"},
    {"map", "cookie_map_values"},
    {"reduce", "cookie_reduce"},
    {"toObject", "cookie_to_object"},
    {"toJSON", "cookie_all"},
    {"toString", "cookie_to_string"},
    {"clear", "cookie_clear"},
    {"remove", "cookie_delete"},
    {"delete", "cookie_delete"},
    {"add", "cookie_add_object"},
    {"upsert", "cookie_upsert_object"},
};

std::string identifier_pattern(std::string_view name) { return "\\b" + escaped(name) + "\\b"; }

std::string declaration_pattern(std::string_view name) {
    return "\\b(?:const|let|var|function)\\s+" + escaped(name) + "\\b";
}

std::string require_pattern(std::string_view module) {
    return "\\brequire\\s*\\(\\s*['\"]" + escaped(module) + "['\"]\\s*\\)";
}

std::string alias_pattern(std::string_view alias, std::string_view method) {
    return "\\b" + escaped(alias) + "\\s*\\." + std::string(method) + "\\s*\\(";
}

// The patterns of the two aliases every script can use, built once.
struct FixedAliases {
    std::vector<Regex> cookies;
    std::vector<Regex> jar;
};

FixedAliases const& fixed_aliases() {
    static FixedAliases const aliases = [] {
        FixedAliases a;
        for (auto const& row : kCookieRows)
            a.cookies.push_back(
                compile_rewrite_or_die(alias_pattern("bru.cookies", row.method), "cookie alias pattern"));
        for (auto const& row : kJarRows)
            a.jar.push_back(compile_rewrite_or_die(alias_pattern("bru.cookies.jar()", row.method),
                                                   "cookie alias pattern"));
        return a;
    }();
    return aliases;
}

}  // namespace

std::string mask_non_code(std::string_view text) {
    std::string out(text);
    auto mask = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool regex_allowed = true;
    std::size_t depth = 0;
    std::vector<std::size_t> templates;
    std::size_t i = 0;
    std::size_t n = text.size();
    // Masks template text from `from` (the backquote or the closing brace)
    // to the template's end or its next "${".
    auto template_text = [&](std::size_t from) {
        std::size_t j = from + 1;
        while (j < n) {
            char c = text[j];
            if (c == '\\') {
                j += 2;
                continue;
            }
            if (c == '`') {
                ++j;
                mask(from, j);
                regex_allowed = false;
                return j;
            }
            if (c == '$' && j + 1 < n && text[j + 1] == '{') {
                j += 2;
                mask(from, j);
                templates.push_back(depth);
                regex_allowed = true;
                return j;
            }
            ++j;
        }
        mask(from, n);
        return n;
    };
    while (i < n) {
        char c = text[i];
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < n && text[j] != '\n') {
                if (text[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (text[j] == c) {
                    ++j;
                    break;
                }
                ++j;
            }
            j = std::min(j, n);
            mask(i, j);
            regex_allowed = false;
            i = j;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            auto end = text.find('\n', i);
            if (end == std::string_view::npos) end = n;
            mask(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            auto end = text.find("*/", i + 2);
            end = end == std::string_view::npos ? n : end + 2;
            mask(i, end);
            i = end;
        } else if (c == '/') {
            if (!regex_allowed) {
                regex_allowed = true;
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            bool in_class = false;
            while (j < n && text[j] != '\n') {
                char d = text[j];
                if (d == '\\') {
                    j += 2;
                    continue;
                }
                if (d == '[') in_class = true;
                if (d == ']') in_class = false;
                ++j;
                if (d == '/' && !in_class) break;
            }
            j = std::min(j, n);
            mask(i, j);
            regex_allowed = false;
            i = j;
        } else if (c == '`') {
            i = template_text(i);
        } else if (c == '{') {
            ++depth;
            regex_allowed = true;
            ++i;
        } else if (c == '}') {
            if (!templates.empty() && templates.back() == depth) {
                templates.pop_back();
                i = template_text(i);
            } else {
                if (depth > 0) --depth;
                regex_allowed = true;
                ++i;
            }
        } else if (is_identifier_byte(u)) {
            std::size_t j = i;
            while (j < n && is_identifier_byte(static_cast<unsigned char>(text[j]))) ++j;
            auto word = text.substr(i, j - i);
            bool number = word[0] >= '0' && word[0] <= '9';
            regex_allowed = !number && std::find(std::begin(kRegexKeywords), std::end(kRegexKeywords),
                                                 word) != std::end(kRegexKeywords);
            i = j;
        } else if (c == ')' || c == ']') {
            regex_allowed = false;
            ++i;
        } else if (is_white_space(c)) {
            ++i;
        } else {
            regex_allowed = true;
            ++i;
        }
    }
    return out;
}

std::string rewrite_code_only(std::string_view text, std::string_view pattern, std::string_view replacement) {
    return code_only(text, compile_rewrite_or_die(std::string(pattern), kRewritePattern), replacement);
}

std::vector<std::string> capture_names(std::string_view text, std::string_view pattern) {
    auto r = compile_rewrite_or_die(std::string(pattern), kRewritePattern);
    std::vector<std::string> out;
    for (auto const& m : r.captures_all(text))
        if (auto name = m.text(1)) out.emplace_back(*name);
    return out;
}

bool mentions_identifier(std::string_view text, std::string_view name) {
    return compile_rewrite_or_die(identifier_pattern(name), "identifier pattern").is_match(text);
}

bool declares_identifier(std::string_view text, std::string_view name) {
    return compile_rewrite_or_die(declaration_pattern(name), "declaration pattern").is_match(text);
}

bool mentions_require(std::string_view text, std::string_view module) {
    return compile_rewrite_or_die(require_pattern(module), "require pattern").is_match(text);
}

std::string rewrite_cookie_alias(std::string_view text, std::string_view alias, bool is_jar) {
    std::string out(text);
    // Every pattern below starts with the alias as written.
    if (text.find(alias) == std::string_view::npos) return out;
    auto const& fixed = fixed_aliases();
    bool cookies = alias == "bru.cookies" && !is_jar;
    bool jar = alias == "bru.cookies.jar()" && is_jar;
    auto rows = is_jar ? std::span<CookieRow const>(kJarRows) : std::span<CookieRow const>(kCookieRows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string replacement = std::string(rows[i].function) + "(";
        if (cookies)
            out = code_only(out, fixed.cookies[i], replacement);
        else if (jar)
            out = code_only(out, fixed.jar[i], replacement);
        else
            out = code_only(
                out, compile_rewrite_or_die(alias_pattern(alias, rows[i].method), "cookie alias pattern"),
                replacement);
    }
    if (jar) {
        static auto const bare_jar =
            platform::regex::compile_builtin(R"(\bbru\.cookies\.jar\(\))", {}, "cookie alias pattern");
        out = code_only(out, bare_jar, "cookie_jar");
    }
    return out;
}

std::string rewrite_native_declarations(std::string_view source) {
    using platform::regex::compile_builtin;
    static auto const jar_declaration = compile_builtin(
        R"((?m)\b(?:const|let|var)\s+([A-Za-z_$][\w$]*)\s*=\s*bru\.cookies\.jar\(\)\s*(?:;|$))", {},
        kRewritePattern);
    static auto const cookie_declaration = compile_builtin(
        R"((?m)\b(?:const|let|var)\s+([A-Za-z_$][\w$]*)\s*=\s*bru\.cookies\s*(?:;|$))", {}, kRewritePattern);
    static auto const run_request = compile_builtin(R"(\bbru\.runRequest\s*\()", {}, kRewritePattern);
    static auto const moment_use = compile_builtin(R"(\bmoment\s*\()", {}, "moment use pattern");

    std::string text(source);
    std::vector<std::string> jars, cookies;
    for (auto const& m : jar_declaration.captures_all(text))
        if (auto name = m.text(1)) jars.emplace_back(*name);
    for (auto const& m : cookie_declaration.captures_all(text))
        if (auto name = m.text(1)) cookies.emplace_back(*name);
    text = jar_declaration.replace_all(text, "");
    text = cookie_declaration.replace_all(text, "");
    for (auto const& alias : jars) text = rewrite_cookie_alias(text, alias, true);
    for (auto const& alias : cookies) text = rewrite_cookie_alias(text, alias, false);
    text = rewrite_cookie_alias(text, "bru.cookies", false);
    text = rewrite_cookie_alias(text, "bru.cookies.jar()", true);
    if (text.find("bru.runRequest") != std::string::npos) text = code_only(text, run_request, "run_request(");

    // The three libraries a Bruno script may use without requiring them.
    struct Library {
        std::string_view name;
        std::string_view module;
        std::string_view line;
    };
    static constexpr Library kLibraries[] = {
        {"CryptoJS", "crypto-js", "const CryptoJS = require(\"crypto-js\");"},
        {"_", "lodash", "const _ = require(\"lodash\");"},
        {"moment", "moment", "const moment = require(\"moment\");"},
    };
    struct LibraryPatterns {
        Regex mention, declaration, require;
    };
    static auto const patterns = [] {
        std::vector<LibraryPatterns> out;
        for (auto const& lib : kLibraries)
            out.push_back({compile_rewrite_or_die(identifier_pattern(lib.name), "identifier pattern"),
                           compile_rewrite_or_die(declaration_pattern(lib.name), "declaration pattern"),
                           compile_rewrite_or_die(require_pattern(lib.module), "require pattern")});
        return out;
    }();
    auto code = mask_non_code(text);
    std::vector<std::string_view> imports;
    for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
        auto const& p = patterns[i];
        // moment counts only when it is called.
        bool used = kLibraries[i].name == "moment" ? moment_use.is_match(code) : p.mention.is_match(code);
        if (used && !p.declaration.is_match(code) && !p.require.is_match(text))
            imports.push_back(kLibraries[i].line);
    }
    if (imports.empty()) return text;
    std::string out;
    for (auto const& line : imports) {
        out += line;
        out += '\n';
    }
    return out + text;
}

}  // namespace domain::script::translate
