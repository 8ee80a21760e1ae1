#include "domain/curl/curl_command.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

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
    data,
    json,
    form,
    get,
    head,
};

struct OptionInfo {
    std::string_view short_name;  // takes an attached value too: "-XPOST"
    std::array<std::string_view, 5> long_names;
    Action action;
    bool takes_value;
};

constexpr OptionInfo options[] = {
    {"-X", {"--request"}, Action::method, true},
    {"", {"--url"}, Action::url, true},
    {"-H", {"--header"}, Action::header, true},
    {"-A", {"--user-agent"}, Action::user_agent, true},
    {"-b", {"--cookie"}, Action::cookie, true},
    {"-u", {"--user"}, Action::user, true},
    {"-d", {"--data", "--data-raw", "--data-binary", "--data-urlencode"}, Action::data, true},
    {"", {"--json"}, Action::json, true},
    {"-F", {"--form", "--form-string"}, Action::form, true},
    {"-G", {"--get"}, Action::get, false},
    {"-I", {"--head"}, Action::head, false},
};

// Options whose argument means nothing for the request.
constexpr std::string_view skipped_value_options[] = {
    "-o",
    "-e",
    "-x",
    "-m",
    "--key",
    "--proxy",
    "--retry",
    "--output",
    "--cacert",
    "--cert",
    "--referer",
    "--resolve",
    "--max-time",
    "--interface",
    "--connect-to",
    "--limit-rate",
    "--retry-delay",
    "--request-target",
    "--connect-timeout",
};

bool is_skipped_value_option(std::string_view token) {
    return std::find(std::begin(skipped_value_options), std::end(skipped_value_options), token) !=
           std::end(skipped_value_options);
}

struct Match {
    OptionInfo const* option = nullptr;
    std::optional<std::string> attached;
};

Match match_option(std::string_view word) {
    for (auto const& option : options) {
        if (!option.short_name.empty()) {
            if (word == option.short_name) return {&option, std::nullopt};
            if (option.takes_value && word.size() > 2 && word.starts_with(option.short_name))
                return {&option, std::string(word.substr(2))};
        }
        for (auto name : option.long_names) {
            if (name.empty()) continue;
            if (word == name) return {&option, std::nullopt};
            if (option.takes_value && word.size() > name.size() && word.starts_with(name) &&
                word[name.size()] == '=')
                return {&option, std::string(word.substr(name.size() + 1))};
        }
    }
    return {};
}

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

}  // namespace

std::string join_line_continuations(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            out += ' ';
            ++i;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return std::string(trim(out));
}

platform::Result<std::vector<std::string>> split_shell_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool started = false;
    bool escape = false;
    char quote = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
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
        if (c == '\\') {
            escape = true;
            started = true;
            ++i;
            continue;
        }
        if (quote == '"') {
            if (c == '"')
                quote = 0;
            else
                word += c;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            started = true;
            ++i;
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
    if (quote != 0) return platform::fail(std::string("Unclosed ") + quote + " quote");
    if (started) words.push_back(std::move(word));
    if (words.empty()) return platform::fail(std::string(empty_command));
    return words;
}

void parse_curl_header(std::vector<CurlHeader>& headers, std::string_view argument) {
    auto colon = argument.find(':');
    if (colon != std::string_view::npos) {
        auto name = trim(argument.substr(0, colon));
        if (name.empty()) return;
        headers.emplace_back(std::string(name), std::string(trim_start(argument.substr(colon + 1))));
        return;
    }
    if (argument.ends_with(';')) {
        auto name = trim(argument.substr(0, argument.size() - 1));
        if (!name.empty()) headers.emplace_back(std::string(name), std::string());
    }
}

void upsert_header(std::vector<CurlHeader>& headers, std::string_view name, std::string_view value) {
    for (auto& [n, v] : headers) {
        if (equals_ignoring_case(n, name)) {
            v = std::string(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
}

std::optional<CurlFormField> parse_form_field(std::string_view argument) {
    auto eq = argument.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    auto value = argument.substr(eq + 1);
    if (value.starts_with('@'))
        return CurlFormField{CurlFormKind::file, std::string(argument.substr(0, eq)),
                             std::string(value.substr(1))};
    return CurlFormField{CurlFormKind::text, std::string(argument.substr(0, eq)), std::string(value)};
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

platform::Result<ParsedCurlCommand> parse_curl_command(std::string_view text) {
    auto words = TRY(split_shell_words(join_line_continuations(text)));
    auto program =
        std::find_if(words.begin(), words.end(), [](std::string const& w) { return is_curl_program(w); });
    if (program == words.end()) return platform::fail(std::string(not_curl));

    ParsedCurlCommand parsed;
    std::optional<std::string> url;
    std::optional<std::string> method;
    std::vector<std::string> data;
    std::size_t file_data = 0;  // data values that curl would read from a file
    bool has_data = false;
    bool get = false;

    for (auto it = program + 1; it != words.end(); ++it) {
        auto const& word = *it;
        auto match = match_option(word);
        if (match.option) {
            std::string value;
            if (match.option->takes_value) {
                if (match.attached) {
                    value = std::move(*match.attached);
                } else {
                    if (it + 1 == words.end()) return platform::fail("Missing value for " + word);
                    value = *++it;
                }
            }
            switch (match.option->action) {
                case Action::method: method = upper(value); break;
                case Action::url: url = std::move(value); break;
                case Action::header: parse_curl_header(parsed.headers, value); break;
                case Action::user_agent: upsert_header(parsed.headers, "User-Agent", value); break;
                case Action::cookie: upsert_header(parsed.headers, "Cookie", value); break;
                case Action::user: {
                    auto colon = value.find(':');
                    if (colon == std::string::npos)
                        parsed.credentials = CurlCredentials{value, ""};
                    else
                        parsed.credentials = CurlCredentials{value.substr(0, colon), value.substr(colon + 1)};
                    break;
                }
                case Action::data:
                    // A lone "@" names no file.
                    if (value.size() > 1 && value.starts_with('@') && !word.starts_with("--data-raw") &&
                        !word.starts_with("--data-urlencode"))
                        ++file_data;
                    data.push_back(std::move(value));
                    has_data = true;
                    break;
                case Action::json:
                    data.push_back(std::move(value));
                    upsert_header(parsed.headers, "Accept", "application/json");
                    upsert_header(parsed.headers, "Content-Type", "application/json");
                    has_data = true;
                    parsed.json = true;
                    break;
                case Action::form:
                    if (auto field = parse_form_field(value)) {
                        parsed.form_fields.push_back(std::move(*field));
                        has_data = true;
                    }
                    break;
                case Action::get: get = true; break;
                case Action::head: method = "HEAD"; break;
            }
            continue;
        }
        if (is_skipped_value_option(word)) {
            if (it + 1 != words.end()) ++it;
            continue;
        }
        if (word.starts_with('-')) continue;
        if (!url) url = word;
    }

    if (!url) return platform::fail(std::string(no_url));
    parsed.url = std::move(*url);
    parsed.method = method ? std::move(*method) : (get || !has_data) ? "GET" : "POST";

    std::string joined;
    for (auto const& piece : data) {
        if (&piece != &data.front()) joined += '&';
        joined += piece;
    }
    if (!joined.empty()) {
        if (get) {
            parsed.query = std::move(joined);
        } else {
            if (data.size() == 1 && file_data == 1) parsed.body_file = data.front().substr(1);
            parsed.body = std::move(joined);
        }
    }
    if (!parsed.json && parsed.body) parsed.json = body_looks_like_json(*parsed.body, parsed.headers);
    return parsed;
}

}  // namespace domain::curl
