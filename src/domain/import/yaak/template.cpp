/*
 * Scans a text for "${[ ... ]}" and replaces the expressions it can resolve. `convert_template`
 * finds and cuts out an expression, `rewrite` decides what takes its place, and a result of none
 * puts the original characters back and records the function name in the shared context. The scan
 * runs once from left to right and never looks again at text it has inserted, so a decrypted value
 * that itself contains "${[" is not expanded.
 */
#include "domain/import/yaak/template.h"

#include "domain/import/yaak/name_chars.h"
#include "platform/encoding/base64.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::import::yaak {

namespace {

constexpr std::string_view kOpen = "${[";
constexpr std::string_view kClose = "]}";
constexpr std::string_view kEncryptedPrefix = "YENC_";

using platform::text::trim;
using platform::text::trim_end;
using platform::text::trim_start;

bool is_variable_name(std::string_view e) {
    // These three words would pass the character test below but are literals, not variables.
    if (e.empty() || e == "true" || e == "false" || e == "null") return false;
    bool first = true;
    for (std::size_t i = 0; i < e.size();) {
        auto cp = code_point_at(e, i);
        char32_t c = cp.value;
        // The first character may not be a digit, "-" or ".": "base.url-2" is a name and "2nd" is
        // not. Invalid UTF-8 reads as U+FFFD, which fails either test.
        bool ok = first ? (c == '_' || c == '$' || is_alphabetic(c))
                        : (c == '-' || c == '.' || c == '_' || is_alphanumeric(c));
        if (!ok) return false;
        first = false;
        i += cp.length;
    }
    return true;
}

// The argument of "secure( ... )", trimmed; none when E is no such call.
std::optional<std::string_view> secure_argument(std::string_view e) {
    constexpr std::string_view kSecure = "secure";
    if (!e.starts_with(kSecure)) return std::nullopt;
    // White space may stand before the parenthesis, but nothing else may, so "secure ('x')" is a
    // call and "secured('x')" is not.
    auto rest = trim_start(e.substr(kSecure.size()));
    if (!rest.starts_with('(')) return std::nullopt;
    auto inner = trim_end(rest.substr(1));
    if (!inner.ends_with(')')) return std::nullopt;
    return trim(inner.substr(0, inner.size() - 1));
}

// The literal a secure argument stands for; none when it is of no known form.
std::optional<std::string> secure_literal(std::string_view a) {
    constexpr std::string_view kValue = "value";
    if (a.size() >= kValue.size() && a.starts_with(kValue)) {
        auto after = trim_start(a.substr(kValue.size()));
        // The "value=" label is optional: "value = 'x'" and "'x'" give the same literal. Without
        // the equals sign the argument is left whole.
        if (after.starts_with('=')) a = trim(after.substr(1));
    }
    constexpr std::string_view kB64 = "b64'";
    // The size test keeps the quote that ends the prefix from also serving as the closing one, so
    // "b64'" alone is refused and "b64''" holds an empty literal.
    if (a.starts_with(kB64) && a.size() > kB64.size() && a.ends_with('\'')) {
        auto inner = a.substr(kB64.size(), a.size() - kB64.size() - 1);
        auto bytes = platform::encoding::base64_decode(inner, platform::encoding::Base64Alphabet::url_safe,
                                                       platform::encoding::Base64Padding::unpadded);
        // The bytes become part of a text, so anything that is not UTF-8 is refused and the
        // expression stays as written.
        if (!bytes || !platform::json::valid_utf8(*bytes)) return std::nullopt;
        return std::move(*bytes);
    }
    // Two characters are the least, or a single quote mark would count as both ends. The content
    // is copied with no escape handling.
    if (a.size() >= 2 && a.front() == '\'' && a.back() == '\'') return std::string(a.substr(1, a.size() - 2));
    return std::nullopt;
}

// The leading part of E before its first '(' or white space, or E itself
// when that part is empty.
std::string_view function_name(std::string_view e) {
    std::size_t end = 0;
    while (end < e.size() && e[end] != '(' && platform::text::white_space_length_at(e, end) == 0) ++end;
    return end == 0 ? e : e.substr(0, end);
}

void record_unresolved(YaakTemplateContext& context, std::string_view e) {
    auto& names = context.unresolved_functions;
    auto& seen = context.unresolved_seen;
    // Rebuilds the lookup set when its size shows that it is out of step with the list, for
    // instance when the list was filled without it.
    if (seen.size() != names.size()) seen = {names.begin(), names.end()};
    auto [at, fresh] = seen.emplace(function_name(e));
    if (fresh) names.push_back(*at);
}

// The replacement of one expression, or none when it stays as written.
std::optional<std::string> rewrite(std::string_view e, YaakTemplateContext& context) {
    if (is_variable_name(e)) return "{{" + std::string(e) + "}}";
    auto argument = secure_argument(e);
    if (!argument) return std::nullopt;
    auto literal = secure_literal(*argument);
    if (!literal) return std::nullopt;
    // A literal without the prefix is already plain, so it replaces the expression without a key
    // and without being counted.
    if (literal->size() < kEncryptedPrefix.size() || !literal->starts_with(kEncryptedPrefix)) return literal;
    // A missing key does not raise `failed_count`, which counts just the values that a given key
    // could not open.
    if (!context.workspace_key) return std::nullopt;
    auto plain = decrypt_secure_value(*context.workspace_key, *literal);
    if (!plain) {
        ++context.failed_count;
        return std::nullopt;
    }
    ++context.decrypted_count;
    return std::move(*plain);
}

}  // namespace

std::string convert_template(std::string_view text, YaakTemplateContext& context) {
    if (text.find(kOpen) == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        auto open = text.find(kOpen, pos);
        if (open == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        auto close = text.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos) {
            // An expression that is never closed is copied verbatim with the rest of the text, and
            // no function name is recorded for it.
            pos = open;
            break;
        }
        // For "a ${[ id ]} b", `open` is 2 and `close` is 9, so the four characters " id " are
        // trimmed to "id". Scanning resumes at 11 and the result is "a {{id}} b".
        auto e = trim(text.substr(open + kOpen.size(), close - open - kOpen.size()));
        pos = close + kClose.size();
        if (auto replaced = rewrite(e, context)) {
            out.append(*replaced);
        } else {
            // Copies from the opening mark, so the inner white space survives as well.
            out.append(text.substr(open, pos - open));
            record_unresolved(context, e);
        }
    }
    out.append(text.substr(pos));
    return out;
}

std::string converted_member(JsonValue const* holder, std::string_view key, YaakTemplateContext& context) {
    return convert_template(value_to_string(member(holder, key)), context);
}

}  // namespace domain::import::yaak
