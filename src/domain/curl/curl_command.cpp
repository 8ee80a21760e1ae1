#include "domain/curl/curl_command.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include <fmt/format.h>

#include "domain/curl/curl_options.h"
#include "domain/curl/curl_variables.h"
#include "platform/ascii.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::curl {

namespace {

using platform::ascii::equals_ignoring_case;
using platform::text::trim;
using platform::text::trim_start;

enum class Action {
    method,
    url,
    header,
    user_agent,
    cookie,
    user,
    data,         // -d, --data, --data-ascii: "@file" reads a file without its line breaks
    data_binary,  // --data-binary: "@file" reads a file as it is
    data_raw,     // --data-raw: as written
    data_encode,  // --data-urlencode
    json,
    form,
    form_string,
    url_query,
    upload,
    referer,
    bearer,
    aws_sigv4,
    get,
    head,
    auth_basic,
    auth_digest,
    auth_ntlm,
    auth_negotiate,
    auth_any,
    location,
    insecure,
    max_time,
    max_redirs,
    proxy,
    range,
    continue_at,
    time_cond,
    compressed,
    globoff,
    variable,
};

struct OptionInfo {
    char short_name;                             // 0 when the option has no short form
    std::array<std::string_view, 4> long_names;  // without the leading "--"
    Action action;
    bool takes_value;
};

constexpr OptionInfo options[] = {
    {'X', {"request"}, Action::method, true},
    {0, {"url"}, Action::url, true},
    {'H', {"header"}, Action::header, true},
    {'A', {"user-agent"}, Action::user_agent, true},
    {'b', {"cookie"}, Action::cookie, true},
    {'u', {"user"}, Action::user, true},
    {'d', {"data", "data-ascii"}, Action::data, true},
    {0, {"data-binary"}, Action::data_binary, true},
    {0, {"data-raw"}, Action::data_raw, true},
    {0, {"data-urlencode"}, Action::data_encode, true},
    {0, {"json"}, Action::json, true},
    {'F', {"form"}, Action::form, true},
    {0, {"form-string"}, Action::form_string, true},
    {0, {"url-query"}, Action::url_query, true},
    {'T', {"upload-file"}, Action::upload, true},
    {'e', {"referer"}, Action::referer, true},
    {0, {"oauth2-bearer"}, Action::bearer, true},
    {0, {"aws-sigv4"}, Action::aws_sigv4, true},
    {'G', {"get"}, Action::get, false},
    {'I', {"head"}, Action::head, false},
    {0, {"basic"}, Action::auth_basic, false},
    {0, {"digest"}, Action::auth_digest, false},
    {0, {"ntlm", "ntlm-wb"}, Action::auth_ntlm, false},
    {0, {"negotiate"}, Action::auth_negotiate, false},
    {0, {"anyauth"}, Action::auth_any, false},
    {'L', {"location", "location-trusted"}, Action::location, false},
    {'k', {"insecure"}, Action::insecure, false},
    {'m', {"max-time"}, Action::max_time, true},
    {0, {"max-redirs"}, Action::max_redirs, true},
    {'x', {"proxy"}, Action::proxy, true},
    {'r', {"range"}, Action::range, true},
    {'C', {"continue-at"}, Action::continue_at, true},
    {'z', {"time-cond"}, Action::time_cond, true},
    {0, {"compressed"}, Action::compressed, false},
    {'g', {"globoff"}, Action::globoff, false},
    {0, {"variable"}, Action::variable, true},
};

// What curl 7.88 and later ask for with --compressed when built with every
// decoder; the order is curl's own.
constexpr std::string_view kCompressedEncodings = "deflate, gzip, br, zstd";

OptionInfo const* long_option(std::string_view name) {
    for (auto const& option : options)
        for (auto n : option.long_names)
            if (!n.empty() && n == name) return &option;
    return nullptr;
}

OptionInfo const* short_option(char letter) {
    for (auto const& option : options)
        if (option.short_name == letter) return &option;
    return nullptr;
}

// curl's URL escaping: every byte but ALPHA, DIGIT, "-", ".", "_" and "~".
std::string escape(std::string_view text) { return platform::url::percent_encode_unreserved(text); }

// "url;auto" asks curl to set the referer on redirects too; the URL is what is sent.
std::string referer_url(std::string_view value) {
    if (value.ends_with(";auto")) value.remove_suffix(5);
    return std::string(value);
}

// The content of a -F value up to its parameters: a double-quoted word (with
// backslash escapes) or the text before the first ";".
std::pair<std::string, std::string_view> form_word(std::string_view value) {
    if (value.starts_with('"')) {
        std::string word;
        std::size_t i = 1;
        for (; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\'))
                ++i;
            word += value[i];
        }
        if (i < value.size()) return {std::move(word), value.substr(i + 1)};
    }
    auto semi = value.find(';');
    return {std::string(value.substr(0, semi)), semi == std::string_view::npos ? "" : value.substr(semi)};
}

struct FormParams {
    std::string type;
    std::string file_name;
};

// The ";key=value" parameters after a -F value, each value quoted or not,
// of which "type" and "filename" shape the part; curl warns about and skips
// the rest.
FormParams form_params(std::string_view params) {
    FormParams out;
    while (!params.empty()) {
        if (params.front() == ';') {
            params.remove_prefix(1);
            continue;
        }
        auto eq = params.find_first_of("=;");
        if (eq == std::string_view::npos || params[eq] == ';') {
            params.remove_prefix(eq == std::string_view::npos ? params.size() : eq);
            continue;
        }
        auto key = trim(params.substr(0, eq));
        auto [value, rest] = form_word(trim_start(params.substr(eq + 1)));
        if (equals_ignoring_case(key, "type"))
            out.type = trim(value);
        else if (equals_ignoring_case(key, "filename"))
            out.file_name = std::move(value);
        params = rest;
    }
    return out;
}

std::optional<std::pair<std::string, std::string_view>> form_name(std::string_view argument) {
    auto eq = argument.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    return std::pair{std::string(argument.substr(0, eq)), argument.substr(eq + 1)};
}

// "-x", "--name": a word curl reads as an option, where "-" alone is none.
bool is_option_word(std::string_view word) { return word.size() > 1 && word.starts_with('-'); }

bool is_curl_program(std::string_view word) {
    auto slash = word.rfind('/');
    return (slash == std::string_view::npos ? word : word.substr(slash + 1)) == "curl";
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One backslash escape of bash's $'...' quoting, starting after the
// backslash; returns the characters it used.
std::size_t ansi_c_escape(std::string_view rest, std::string& out) {
    if (rest.empty()) {
        out += '\\';
        return 0;
    }
    char const c = rest.front();
    switch (c) {
        case 'a': out += '\a'; return 1;
        case 'b': out += '\b'; return 1;
        case 'e':
        case 'E': out += '\x1b'; return 1;
        case 'f': out += '\f'; return 1;
        case 'n': out += '\n'; return 1;
        case 'r': out += '\r'; return 1;
        case 't': out += '\t'; return 1;
        case 'v': out += '\v'; return 1;
        case '\\':
        case '\'':
        case '"':
        case '?': out += c; return 1;
        case 'c':
            if (rest.size() < 2) break;
            out += static_cast<char>(rest[1] & 0x1F);
            return 2;
        case 'x':
        case 'u':
        case 'U': {
            std::size_t const max_digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
            std::uint32_t code = 0;
            std::size_t n = 0;
            while (n < max_digits && 1 + n < rest.size() && hex_value(rest[1 + n]) >= 0)
                code = code * 16 + static_cast<std::uint32_t>(hex_value(rest[1 + n++]));
            if (n == 0) break;
            if (c == 'x')
                out += static_cast<char>(code);
            else
                // Surrogates and values past U+10FFFF are no characters.
                platform::json::push_utf8(
                    out, code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code);
            return 1 + n;
        }
        default:
            if (c >= '0' && c <= '7') {
                std::uint32_t code = 0;
                std::size_t n = 0;
                while (n < 3 && n < rest.size() && rest[n] >= '0' && rest[n] <= '7')
                    code = code * 8 + static_cast<std::uint32_t>(rest[n++] - '0');
                out += static_cast<char>(code & 0xFF);
                return n;
            }
            break;
    }
    // An unknown escape stays as written.
    out += '\\';
    return 0;
}

constexpr bool is_double_quote_escape(char c) { return c == '$' || c == '`' || c == '"' || c == '\\'; }

// A leading "~" or "~user" that the shell expands: the name (letters,
// digits, ".", "_", "-") must end the word or stand before "/". Appends the
// home folder and returns the characters it stands for; 0 leaves the "~"
// as written.
std::size_t tilde_prefix(std::string_view rest, HomeFolder const& home, std::string& word) {
    if (!home) return 0;
    std::size_t end = 1;
    while (end < rest.size()) {
        char const c = rest[end];
        bool const name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (!name) break;
        ++end;
    }
    auto const after = rest.substr(end);
    if (!after.empty() && after.front() != '/' && trim_start(after).size() == after.size()) return 0;
    auto folder = home(std::string(rest.substr(1, end - 1)));
    if (!folder) return 0;
    word += *folder;
    return end;
}

}  // namespace

std::string join_line_continuations(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char quote = 0;  // '\'', '"', or '$' for bash's $'...'
    // The length of a line break at `i`: CR LF, LF or CR; 0 for none.
    auto line_break = [&](std::size_t i) -> std::size_t {
        if (i >= text.size() || (text[i] != '\n' && text[i] != '\r')) return 0;
        return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    };
    for (std::size_t i = 0; i < text.size();) {
        char const c = text[i];
        // Inside quotes a line break is part of the word, as the shell hands
        // it over; a terminal's CR is an LF by then.
        if (auto n = line_break(i)) {
            out += quote != 0 ? '\n' : ' ';
            i += n;
            continue;
        }
        if (quote == '\'') {
            if (c == '\'') quote = 0;
            out += c;
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            // A backslash before a line break joins the lines: in double
            // quotes the two simply go, outside quotes they part the words
            // as the break did; $'...' keeps both.
            if (auto n = line_break(i + 1)) {
                out += quote == '$' ? "\\\n" : quote == '"' ? "" : " ";
                i += 1 + n;
                continue;
            }
            // An escaped character neither opens nor closes a quote.
            out += c;
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (quote == '"' || quote == '$') {
            if (c == (quote == '"' ? '"' : '\'')) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '\'') {
            quote = '$';
            out += "$'";
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return std::string(trim(out));
}

platform::Result<std::vector<std::string>> split_shell_words(std::string_view line, HomeFolder const& home) {
    std::vector<std::string> words;
    std::string word;
    bool started = false;
    bool escape = false;
    char quote = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '~' && !started && quote == 0)
            if (auto used = tilde_prefix(line.substr(i), home, word)) {
                started = true;
                i += used;
                continue;
            }
        if (quote == '$') {
            if (c == '\'') {
                quote = 0;
                ++i;
            } else if (c == '\\') {
                i += 1 + ansi_c_escape(line.substr(i + 1), word);
            } else {
                word += c;
                ++i;
            }
            continue;
        }
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
            ++i;
            continue;
        }
        if (escape) {
            word += c;
            escape = false;
            ++i;
            continue;
        }
        if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < line.size() && is_double_quote_escape(line[i + 1])) {
                // In double quotes a backslash escapes only these; before
                // any other character it stays, as in "a\nb".
                word += line[++i];
            } else {
                word += c;
            }
            ++i;
            continue;
        }
        if (c == '\\') {
            escape = true;
            started = true;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            started = true;
            ++i;
            continue;
        }
        if (c == '$' && i + 1 < line.size() && line[i + 1] == '\'') {
            quote = '$';
            started = true;
            i += 2;
            continue;
        }
        auto rest = line.substr(i);
        auto after_space = trim_start(rest);
        if (after_space.size() < rest.size()) {
            if (started) words.push_back(std::move(word));
            word.clear();
            started = false;
            i += rest.size() - after_space.size();
            continue;
        }
        word += c;
        started = true;
        ++i;
    }
    if (escape) word += '\\';
    if (quote != 0) return platform::fail(fmt::format("Unclosed {} quote", quote == '$' ? '\'' : quote));
    if (started) words.push_back(std::move(word));
    if (words.empty()) return platform::fail(std::string(empty_command));
    return words;
}

void parse_curl_header(std::vector<CurlHeader>& headers, std::vector<std::string>& removed,
                       std::string_view argument) {
    auto colon = argument.find(':');
    if (colon != std::string_view::npos) {
        auto name = trim(argument.substr(0, colon));
        if (name.empty()) return;
        auto value = trim(argument.substr(colon + 1));
        // curl sends no header for a name without a value: it only keeps
        // curl's own header of that name from being sent.
        if (value.empty())
            removed.emplace_back(name);
        else
            headers.emplace_back(std::string(name), std::string(trim_start(argument.substr(colon + 1))));
        return;
    }
    if (argument.ends_with(';')) {
        auto name = trim(argument.substr(0, argument.size() - 1));
        if (!name.empty()) headers.emplace_back(std::string(name), std::string());
    }
}

std::optional<CurlFormField> parse_form_field(std::string_view argument) {
    auto named = form_name(argument);
    if (!named) return std::nullopt;
    auto value = named->second;
    CurlFormField field{CurlFormKind::text, std::move(named->first), {}, {}, {}};
    if (value.starts_with('@') || value.starts_with('<')) {
        field.kind = value.starts_with('@') ? CurlFormKind::file : CurlFormKind::file_text;
        value.remove_prefix(1);
    }
    auto [word, params] = form_word(value);
    field.value = std::move(word);
    auto given = form_params(params);
    field.content_type = std::move(given.type);
    // curl names only an uploaded file.
    if (field.kind == CurlFormKind::file) field.file_name = std::move(given.file_name);
    return field;
}

std::optional<CurlFormField> parse_form_string(std::string_view argument) {
    auto named = form_name(argument);
    if (!named) return std::nullopt;
    return CurlFormField{CurlFormKind::text, std::move(named->first), std::string(named->second), {}, {}};
}

std::string data_urlencode_value(std::string_view argument) {
    // curl looks for "=" first and for "@" only when there is none.
    auto sep = argument.find('=');
    if (sep == std::string_view::npos) sep = argument.find('@');
    if (sep == std::string_view::npos) return escape(argument);
    if (argument[sep] == '@') return std::string(argument);  // file contents are never read
    if (sep == 0) return escape(argument.substr(1));
    return std::string(argument.substr(0, sep + 1)) + escape(argument.substr(sep + 1));
}

std::string query_escaped(std::string_view escaped) {
    // The escaper writes "%20" for a space and nothing else: a "%" is "%25".
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped.substr(i, 3) == "%20") {
            out += '+';
            i += 2;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

std::string data_text(std::vector<CurlData> const& data) {
    std::string out;
    for (auto const& piece : data) {
        if (&piece != &data.front() && piece.joined_with_amp) out += '&';
        switch (piece.kind) {
            case CurlDataKind::text: out += piece.text; break;
            case CurlDataKind::file:
            case CurlDataKind::binary_file: out += '@' + piece.text; break;
            case CurlDataKind::urlencode_file: out += piece.name + '@' + piece.text; break;
        }
    }
    return out;
}

bool body_looks_like_json(std::string_view body, std::vector<CurlHeader> const& headers) {
    for (auto const& [name, value] : headers) {
        if (!equals_ignoring_case(name, "content-type") || value.empty()) continue;
        if (platform::ascii::lowered(value).find("application/json") == std::string::npos) continue;
        auto start = trim_start(body);
        return start.starts_with('{') || start.starts_with('[');
    }
    return false;
}

namespace {

enum AuthBit : unsigned { basic_bit = 1, digest_bit = 2, ntlm_bit = 4, negotiate_bit = 8 };
constexpr unsigned kAnyAuth = basic_bit | digest_bit | ntlm_bit | negotiate_bit;

// The strongest scheme allowed that the request can speak; Digest also
// stands in for Negotiate beside it, which needs Kerberos.
CurlAuthScheme auth_scheme_of(unsigned allowed) {
    if (allowed == kAnyAuth) return CurlAuthScheme::any;
    if (allowed & digest_bit) return CurlAuthScheme::digest;
    if (allowed & ntlm_bit) return CurlAuthScheme::ntlm;
    if (allowed & negotiate_bit) return CurlAuthScheme::negotiate;
    return CurlAuthScheme::basic;
}

struct ParseState {
    ParsedCurlCommand parsed;
    std::optional<std::string> url;
    std::optional<std::string> method;
    std::optional<std::string> user_agent;  // -A; empty asks for none at all
    std::optional<std::string> range;       // -r, -C
    std::vector<std::string> url_query;
    std::vector<std::string> cookies;
    std::optional<std::string> referer;
    std::size_t file_data = 0;              // data values that curl would read from a file
    unsigned auth = 0;                      // the AuthBit of each scheme allowed
    std::optional<std::size_t> compressed;  // where --compressed put its header
    bool has_data = false;
    bool get = false;
    bool json = false;  // --json: its Accept and Content-Type, unless typed
    CurlVariables variables;
    // Options curl does not have, each with the word after it that it may
    // take; curl would refuse the command, so the word is the URL only when
    // the command has none other.
    std::vector<std::pair<std::string, std::optional<std::string>>> unknown;
};

// curl looks for "=" first and for "@" only when there is none.
CurlData data_urlencode_piece(std::string_view argument) {
    auto sep = argument.find('=');
    if (sep == std::string_view::npos) sep = argument.find('@');
    if (sep != std::string_view::npos && argument[sep] == '@' && sep + 1 < argument.size())
        return {CurlDataKind::urlencode_file, std::string(argument.substr(sep + 1)),
                std::string(argument.substr(0, sep)), true};
    return {CurlDataKind::text, data_urlencode_value(argument), {}, true, true};
}

// "-H @file": one header a line, blank lines skipped, as curl reads it.
void add_header_file(ParsedCurlCommand& parsed, std::string path, ReadFile const& read) {
    // "-" is standard input, which a pasted command has not.
    auto content = path == "-" || !read ? std::nullopt : read(path);
    if (!content) {
        parsed.unread_header_files.push_back(std::move(path));
        return;
    }
    std::string_view rest = *content;
    while (!rest.empty()) {
        auto end = rest.find_first_of("\r\n");
        if (end != 0) parse_curl_header(parsed.headers, parsed.removed_headers, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void apply(ParseState& st, Action action, std::string value, ReadFile const& read) {
    auto& parsed = st.parsed;
    switch (action) {
        case Action::method: st.method = upper(value); break;
        case Action::url: st.url = std::move(value); break;
        case Action::header:
            if (value.starts_with('@'))
                add_header_file(parsed, value.substr(1), read);
            else
                parse_curl_header(parsed.headers, parsed.removed_headers, value);
            break;
        case Action::user_agent: st.user_agent = std::move(value); break;
        case Action::cookie:
            // Without "=" the value names a cookie file.
            if (value.find('=') != std::string::npos)
                st.cookies.push_back(std::move(value));
            else if (!value.empty())
                parsed.cookie_files.push_back(std::move(value));
            break;
        case Action::user: {
            auto colon = value.find(':');
            if (colon == std::string::npos)
                parsed.credentials = CurlCredentials{value, ""};
            else
                parsed.credentials = CurlCredentials{value.substr(0, colon), value.substr(colon + 1)};
            break;
        }
        case Action::data:
        case Action::data_binary:
            // A lone "@" names no file.
            if (value.size() > 1 && value.starts_with('@')) {
                ++st.file_data;
                auto kind = action == Action::data ? CurlDataKind::file : CurlDataKind::binary_file;
                parsed.data.push_back({kind, value.substr(1), {}, true});
            } else {
                parsed.data.push_back({CurlDataKind::text, std::move(value), {}, true});
            }
            st.has_data = true;
            break;
        case Action::data_raw:
            parsed.data.push_back({CurlDataKind::text, std::move(value), {}, true});
            st.has_data = true;
            break;
        case Action::data_encode:
            parsed.data.push_back(data_urlencode_piece(value));
            st.has_data = true;
            break;
        case Action::json:
            // curl appends --json pieces to the data before them with no "&".
            if (value.size() > 1 && value.starts_with('@'))
                parsed.data.push_back({CurlDataKind::binary_file, value.substr(1), {}, false});
            else
                parsed.data.push_back({CurlDataKind::text, std::move(value), {}, false});
            st.json = true;
            st.has_data = true;
            parsed.json = true;
            break;
        case Action::form:
            if (auto field = parse_form_field(value)) {
                parsed.form_fields.push_back(std::move(*field));
                st.has_data = true;
            }
            break;
        case Action::form_string:
            if (auto field = parse_form_string(value)) {
                parsed.form_fields.push_back(std::move(*field));
                st.has_data = true;
            }
            break;
        case Action::url_query:
            // A leading "+" sends the rest unescaped.
            if (value.starts_with('+'))
                st.url_query.push_back(value.substr(1));
            else
                st.url_query.push_back(query_escaped(data_urlencode_value(value)));
            break;
        case Action::upload: parsed.upload_file = std::move(value); break;
        case Action::referer: st.referer = referer_url(value); break;
        case Action::bearer: parsed.bearer_token = std::move(value); break;
        case Action::aws_sigv4:
            parsed.auth_scheme = CurlAuthScheme::aws_sigv4;
            parsed.aws_sigv4_provider = std::move(value);
            break;
        case Action::get: st.get = true; break;
        case Action::head: st.method = "HEAD"; break;
        case Action::auth_basic: st.auth |= basic_bit; break;
        case Action::auth_digest: st.auth |= digest_bit; break;
        case Action::auth_ntlm: st.auth |= ntlm_bit; break;
        case Action::auth_negotiate: st.auth |= negotiate_bit; break;
        case Action::auth_any: st.auth = kAnyAuth; break;
        case Action::location: parsed.follow_redirects = true; break;
        case Action::insecure: parsed.insecure = true; break;
        case Action::max_time: parsed.max_time = std::move(value); break;
        case Action::max_redirs: parsed.max_redirects = std::move(value); break;
        case Action::proxy: parsed.proxy = std::move(value); break;
        case Action::range:
            // curl adds the dash a range without one lacks.
            if (value.find('-') == std::string::npos) value += '-';
            st.range = std::move(value);
            break;
        case Action::continue_at:
            // "-" takes the offset from an output file, which a request has not.
            if (value == "-" || value == "0" || value.empty())
                st.range.reset();
            else
                st.range = value + "-";
            break;
        case Action::time_cond: parsed.time_condition = std::move(value); break;
        case Action::compressed: {
            // A typed Accept-Encoding, before or after, is sent in place of curl's.
            bool const typed = std::any_of(parsed.headers.begin(), parsed.headers.end(), [](auto const& h) {
                return equals_ignoring_case(h.first, "Accept-Encoding");
            });
            if (typed) break;
            st.compressed = parsed.headers.size();
            parsed.headers.emplace_back("Accept-Encoding", kCompressedEncodings);
            break;
        }
        case Action::globoff: parsed.globoff = true; break;
        case Action::variable: set_variable(st.variables, value, read, parsed.notes); break;
    }
}

std::string join_pieces(std::vector<std::string> const& pieces) {
    std::string out;
    for (auto const& piece : pieces) {
        if (&piece != &pieces.front()) out += '&';
        out += piece;
    }
    return out;
}

}  // namespace

platform::Result<ParsedCurlCommand> parse_curl_command(std::string_view text, ReadFile const& read,
                                                       HomeFolder const& home) {
    auto words = TRY(split_shell_words(join_line_continuations(text), home));
    auto program =
        std::find_if(words.begin(), words.end(), [](std::string const& w) { return is_curl_program(w); });
    if (program == words.end()) return platform::fail(std::string(not_curl));

    ParseState st;
    auto const end = words.end();
    for (auto it = program + 1; it != end; ++it) {
        std::string_view word = *it;
        // The value of an option: attached, or the next word when there is one.
        auto next_value = [&](std::optional<std::string_view> attached) -> std::optional<std::string> {
            if (attached) return std::string(*attached);
            if (it + 1 == end) return std::nullopt;
            return *++it;
        };

        // An option curl does not have: it may take the next word, unless
        // that is an option itself.
        auto unknown = [&](std::string_view option, bool has_attached) {
            std::optional<std::string> taken;
            if (!has_attached && it + 1 != end && !is_option_word(*(it + 1))) taken = *++it;
            st.unknown.emplace_back(std::string(option), std::move(taken));
        };

        if (word.size() > 2 && word.starts_with("--")) {
            auto body = word.substr(2);
            std::optional<std::string_view> attached;
            if (auto eq = body.find('='); eq != std::string_view::npos) {
                attached = body.substr(eq + 1);
                body = body.substr(0, eq);
            }
            // "--expand-header" is "--header" with its value's {{variables}} filled in.
            bool const expand = body.starts_with("expand-");
            auto const name = expand ? body.substr(7) : body;
            auto const* option = long_option(name);
            bool const takes_value = option ? option->takes_value : long_option_takes_value(name);
            if (takes_value) {
                auto value = next_value(attached);
                if (option && !value) return platform::fail("Missing value for " + std::string(word));
                // Skipped with its argument; none at the end is no error.
                if (!option || !value) continue;
                if (expand) value = expand_variables(st.variables, *value, st.parsed.notes);
                apply(st, option->action, std::move(*value), read);
            } else if (expand || !(option || long_option_is_flag(name))) {
                unknown(word.substr(0, word.find('=')), attached.has_value());
            } else if (option && !attached) {
                apply(st, option->action, {}, read);
            }
            continue;
        }

        if (word == "-") continue;
        if (word.size() > 1 && word.starts_with('-')) {
            // Short options bundle ("-sSL"); one that takes a value takes the
            // rest of the word, or the next word.
            for (std::size_t i = 1; i < word.size(); ++i) {
                char letter = word[i];
                auto const* option = short_option(letter);
                if (!option && !short_option_takes_value(letter) && !short_option_is_flag(letter)) {
                    // The rest of the word may be its argument.
                    unknown(fmt::format("-{}", letter), i + 1 < word.size());
                    break;
                }
                bool const takes_value = option ? option->takes_value : short_option_takes_value(letter);
                if (!takes_value) {
                    if (option) apply(st, option->action, {}, read);
                    continue;
                }
                std::optional<std::string_view> attached;
                if (i + 1 < word.size()) attached = word.substr(i + 1);
                auto value = next_value(attached);
                if (option) {
                    if (!value) return platform::fail(fmt::format("Missing value for -{}", letter));
                    apply(st, option->action, std::move(*value), read);
                }
                break;
            }
            continue;
        }

        if (!st.url) st.url = std::string(word);
    }

    auto& parsed = st.parsed;
    for (auto& [option, taken] : st.unknown) {
        if (!st.url && taken) {
            st.url = std::move(*taken);
            taken.reset();
        }
        parsed.notes.push_back(
            fmt::format(fmt::runtime(taken ? kUnknownOptionWordNote : kUnknownOptionNote), option));
    }
    if (!st.url) return platform::fail(std::string(no_url));
    parsed.url = std::move(*st.url);
    bool const uploads = parsed.upload_file.has_value();
    parsed.method = st.method                  ? std::move(*st.method)
                    : uploads                  ? "PUT"
                    : (st.get || !st.has_data) ? "GET"
                                               : "POST";
    // Headers curl makes itself step aside for the user's own, and for a
    // name the user removed.
    auto const has_header = [&](std::string_view name) {
        auto const named = [&](std::string_view given) { return equals_ignoring_case(given, name); };
        return std::any_of(parsed.headers.begin(), parsed.headers.end(),
                           [&](auto const& h) { return named(h.first); }) ||
               std::any_of(parsed.removed_headers.begin(), parsed.removed_headers.end(), named);
    };
    if (st.referer && !st.referer->empty() && !has_header("Referer"))
        parsed.headers.emplace_back("Referer", std::move(*st.referer));
    if (st.range && !has_header("Range")) parsed.headers.emplace_back("Range", "bytes=" + *st.range);
    if (st.compressed) {
        auto const own = parsed.headers.begin() + static_cast<std::ptrdiff_t>(*st.compressed);
        bool const typed_after =
            std::any_of(
                parsed.headers.begin(), parsed.headers.end(),
                [&](auto const& h) { return &h != &*own && equals_ignoring_case(h.first, own->first); }) ||
            std::any_of(parsed.removed_headers.begin(), parsed.removed_headers.end(),
                        [&](auto const& n) { return equals_ignoring_case(n, own->first); });
        if (typed_after) parsed.headers.erase(own);
    }
    // curl's own headers of --json and -b, where none is typed.
    if (st.json) {
        for (auto const* name : {"Accept", "Content-Type"})
            if (!has_header(name)) parsed.headers.emplace_back(name, "application/json");
    }
    if (!st.cookies.empty() && !has_header("Cookie")) {
        // curl joins the texts of several -b options with a bare ";".
        std::string joined;
        for (auto const& c : st.cookies) joined += (joined.empty() ? "" : ";") + c;
        parsed.cookie_header = parsed.headers.size();
        parsed.headers.emplace_back("Cookie", std::move(joined));
    }
    if (parsed.auth_scheme != CurlAuthScheme::aws_sigv4) {
        parsed.auth_scheme = auth_scheme_of(st.auth);
        using Choice = std::pair<unsigned, CurlAuthScheme>;
        constexpr std::array<Choice, 4> kStrongestFirst = {
            Choice{digest_bit, CurlAuthScheme::digest}, Choice{ntlm_bit, CurlAuthScheme::ntlm},
            Choice{negotiate_bit, CurlAuthScheme::negotiate}, Choice{basic_bit, CurlAuthScheme::basic}};
        if (std::popcount(st.auth) > 1)
            for (auto [bit, scheme] : kStrongestFirst)
                if (st.auth & bit) parsed.auth_choices.push_back(scheme);
    }
    // -A "" and -H "User-Agent:" send no User-Agent at all, where
    // -H "User-Agent;" sends an empty one.
    bool const agent_removed =
        std::any_of(parsed.removed_headers.begin(), parsed.removed_headers.end(),
                    [](auto const& n) { return equals_ignoring_case(n, "User-Agent"); });
    bool const agent_given = std::any_of(parsed.headers.begin(), parsed.headers.end(), [](auto const& h) {
        return equals_ignoring_case(h.first, "User-Agent");
    });
    if (agent_removed && !agent_given) {
        parsed.no_user_agent = true;
    } else if (st.user_agent && !agent_given) {
        if (st.user_agent->empty())
            parsed.no_user_agent = true;
        else
            parsed.headers.emplace_back("User-Agent", *st.user_agent);
    }

    // In the query curl escapes a space of --data-urlencode as "+".
    if (st.get)
        for (auto& piece : parsed.data)
            if (piece.escaped) piece.text = query_escaped(piece.text);
    auto joined = data_text(parsed.data);
    if (st.get) {
        // Empty data still adds its piece: "?a=1&" after a query of its own.
        if (!parsed.data.empty()) parsed.query = std::move(joined);
    } else if (!parsed.data.empty()) {
        // Empty data is still a body: curl posts it as an empty form.
        if (parsed.data.size() == 1 && st.file_data == 1) parsed.body_file = parsed.data.front().text;
        parsed.body = std::move(joined);
    }
    if (!st.url_query.empty()) parsed.url_query = join_pieces(st.url_query);
    if (!parsed.json && parsed.body) parsed.json = body_looks_like_json(*parsed.body, parsed.headers);
    return parsed;
}

}  // namespace domain::curl
