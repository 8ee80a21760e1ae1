#include "domain/curl/request_from_curl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <tuple>

#include <pwd.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "domain/curl/cookie_file.h"
#include "domain/curl/curl_command.h"
#include "domain/curl/curl_date.h"
#include "domain/curl/file_type.h"
#include "domain/curl/url_glob.h"
#include "domain/import/text_repair.h"
#include "domain/request/body.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/url/form.h"
#include "platform/url/percent.h"

namespace domain::curl {

namespace {

using platform::ascii::equals_ignoring_case;

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

constexpr bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_content_type(std::string_view name) {
    return equals_ignoring_case(platform::text::trim(name), "content-type");
}

request::RawFormat raw_format_of(std::vector<CurlHeader> const& headers) {
    for (auto const& [name, value] : headers) {
        if (!is_content_type(name)) continue;
        auto type = platform::ascii::lowered(value);
        if (type.find("json") != std::string::npos) return request::RawFormat::json;
        if (type.find("xml") != std::string::npos) return request::RawFormat::xml;
        if (type.find("sparql") != std::string::npos) return request::RawFormat::sparql;
        return request::RawFormat::text;
    }
    return request::RawFormat::text;
}

// Form decoding of one name or value; nothing when an escape is malformed or
// the bytes are not UTF-8, so such data stays raw text.
std::optional<std::string> form_decode(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return std::nullopt;
    }
    std::string plus_as_space(text);
    std::replace(plus_as_space.begin(), plus_as_space.end(), '+', ' ');
    auto decoded = platform::url::percent_decode(plus_as_space);
    if (!platform::json::valid_utf8(decoded)) return std::nullopt;
    return decoded;
}

// Whether the form body sends the decoded text as curl sends the written
// one; "%20" and "+" are the same space to every server.
bool encodes_back(std::string_view written, std::string const& decoded) {
    return platform::url::form_urlencoded_encode(decoded) == query_escaped(written);
}

// "a=1&b=2" as rows; nothing unless every piece is a name, "=" and a value
// that the form body sends again as written.
std::optional<std::vector<request::KeyValue>> form_pairs(std::string_view data) {
    std::vector<request::KeyValue> rows;
    for (;;) {
        auto amp = data.find('&');
        auto piece = data.substr(0, amp);
        auto eq = piece.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        auto key = form_decode(piece.substr(0, eq));
        auto value = form_decode(piece.substr(eq + 1));
        if (!key || !value || key->empty()) return std::nullopt;
        if (!encodes_back(piece.substr(0, eq), *key) || !encodes_back(piece.substr(eq + 1), *value))
            return std::nullopt;
        rows.push_back({std::move(*key), std::move(*value), "", true});
        if (amp == std::string_view::npos) break;
        data.remove_prefix(amp + 1);
    }
    return rows;
}

// curl sends the query as written, so the rows hold the pieces undecoded
// and the request sends them without encoding; an empty piece gives no row.
std::vector<request::KeyValue> raw_query_rows(std::string_view query) {
    std::vector<request::KeyValue> rows;
    while (!query.empty()) {
        auto amp = query.find('&');
        auto piece = query.substr(0, amp);
        if (!piece.empty()) {
            auto eq = piece.find('=');
            auto value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
            rows.push_back({std::string(piece.substr(0, eq)), std::string(value), "", true});
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return rows;
}

// The base URL, normalised as the URL field does it unless it holds
// {{placeholders}}, which the URL parser would escape.
std::string base_url(std::string_view path) {
    if (path.find("{{") == std::string_view::npos) return request_url::split_request_url(path).base;
    std::string base(path);
    if (base.find("://") == std::string::npos && !base.starts_with("{{")) base.insert(0, "http://");
    return base;
}

// The query curl sends: the URL's own (the fragment never leaves curl),
// then the -G data and the --url-query pieces, each after an "&" unless the
// query ends in one. A query that anything was added to is rebuilt, and
// sent without its "?" when it is empty; the URL's own goes as written.
std::optional<std::string> sent_query(std::string_view rest, ParsedCurlCommand const& parsed) {
    std::optional<std::string> query;
    if (rest.starts_with('?')) query = std::string(rest.substr(1, rest.find('#') - 1));
    bool rebuilt = false;
    for (auto const* piece : {&parsed.query, &parsed.url_query}) {
        if (!*piece) continue;
        rebuilt = true;
        if (!query || query->empty()) {
            query = **piece;
        } else {
            if (!query->ends_with('&')) *query += '&';
            *query += **piece;
        }
    }
    if (rebuilt && query && query->empty()) query.reset();
    return query;
}

// The URL and its query rows; a query the rows cannot spell again (an
// empty piece, a bare "?", "name=" with nothing after it) stays in the URL
// as written, since the rows send it without encoding.
std::pair<std::string, std::vector<request::KeyValue>> url_and_rows(std::string base,
                                                                    std::optional<std::string> const& query) {
    if (!query) return {std::move(base), {}};
    auto rows = raw_query_rows(*query);
    if (!rows.empty() && request_url::url_with_query(base, rows, false) == base + '?' + *query)
        return {std::move(base), std::move(rows)};
    return {base + '?' + *query, {}};
}

// The data as the request carries it: the text curl sends, or the one file
// whose bytes make the whole body.
struct ResolvedData {
    std::string text;
    std::optional<std::string> binary_file;
};

bool is_text(std::string_view bytes) {
    return bytes.find('\0') == std::string_view::npos && platform::json::valid_utf8(bytes);
}

ResolvedData resolve_data(std::vector<CurlData> const& data, bool in_query, CurlFiles const& files,
                          std::vector<std::string>& notes) {
    ResolvedData out;
    for (auto const& piece : data) {
        if (&piece != &data.front() && piece.joined_with_amp) out.text += '&';
        if (piece.kind == CurlDataKind::text) {
            out.text += piece.text;
            continue;
        }
        // "-" is standard input, which a request has not.
        auto content = piece.text == "-" ? std::nullopt : files.read(piece.text);
        if (!content) {
            notes.push_back(fmt::format(kUnreadDataFileNote, piece.text));
            out.text +=
                piece.kind == CurlDataKind::urlencode_file ? piece.name + '@' + piece.text : '@' + piece.text;
            continue;
        }
        switch (piece.kind) {
            case CurlDataKind::text: break;
            case CurlDataKind::file:
                // -d reads a file as text lines and joins them.
                std::erase_if(*content, [](char c) { return c == '\r' || c == '\n'; });
                break;
            case CurlDataKind::binary_file: break;
            case CurlDataKind::urlencode_file: {
                auto escaped = platform::url::percent_encode_unreserved(*content);
                *content = (piece.name.empty() ? "" : piece.name + '=') +
                           (in_query ? query_escaped(escaped) : std::move(escaped));
                break;
            }
        }
        // Bytes a text body cannot hold go as the file itself when they are
        // the whole body.
        if (data.size() == 1 && !is_text(*content)) {
            std::error_code ec;
            auto absolute = std::filesystem::absolute(piece.text, ec);
            out.binary_file = ec ? piece.text : absolute.string();
        }
        out.text += *content;
    }
    return out;
}

// curl's -m takes seconds with a fraction; the setting counts whole ones.
std::optional<std::uint64_t> whole_seconds(std::string_view text) {
    double seconds = 0;
    auto trimmed = std::string(platform::text::trim(text));
    char* end = nullptr;
    seconds = std::strtod(trimmed.c_str(), &end);
    if (trimmed.empty() || end != trimmed.c_str() + trimmed.size() || !(seconds >= 0) || seconds > 1e12)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::ceil(seconds));
}

std::optional<std::int64_t> whole_number(std::string_view text) {
    auto trimmed = std::string(platform::text::trim(text));
    char* end = nullptr;
    auto value = std::strtoll(trimmed.c_str(), &end, 10);
    if (trimmed.empty() || end != trimmed.c_str() + trimmed.size()) return std::nullopt;
    return value;
}

void set_transfer_settings(ParsedCurlCommand const& parsed, request::RequestSettings& settings) {
    settings.follow_redirects = parsed.follow_redirects;
    settings.verify_ssl = !parsed.insecure;
    settings.encode_url = false;
    if (parsed.max_time)
        if (auto seconds = whole_seconds(*parsed.max_time)) settings.timeout_secs = *seconds;
    if (parsed.max_redirects) {
        // -1 is curl's "no limit".
        if (auto n = whole_number(*parsed.max_redirects); n && *n >= -1)
            settings.max_redirects = *n < 0 || *n > std::numeric_limits<std::uint32_t>::max()
                                         ? std::numeric_limits<std::uint32_t>::max()
                                         : static_cast<std::uint32_t>(*n);
    }
    if (parsed.proxy) settings.proxy_url = *parsed.proxy;
}

// -z: If-Modified-Since, or If-Unmodified-Since for a leading "-", with the
// date or the named file's modification time, as an IMF-fixdate.
void add_time_condition(std::string_view value, CurlFiles const& files,
                        std::vector<request::KeyValue>& headers, std::vector<std::string>& notes) {
    std::string_view name = "If-Modified-Since";
    if (value.starts_with('-')) {
        name = "If-Unmodified-Since";
        value.remove_prefix(1);
    } else if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    auto seconds = curl_date_seconds(value);
    if (!seconds) seconds = files.modified(std::string(value));
    if (!seconds) {
        notes.push_back(fmt::format(kUnreadTimeConditionNote, value));
        return;
    }
    bool const given = std::any_of(headers.begin(), headers.end(),
                                   [&](auto const& h) { return equals_ignoring_case(h.key, name); });
    if (given) return;
    auto instant = std::chrono::sys_seconds(std::chrono::seconds(*seconds));
    headers.push_back({std::string(name), fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", instant), "", true});
}

// The field after the ":"-separated position of an --aws-sigv4 provider text.
std::string provider_part(std::string_view provider, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        auto colon = provider.find(':');
        if (colon == std::string_view::npos) return {};
        provider.remove_prefix(colon + 1);
    }
    return std::string(provider.substr(0, provider.find(':')));
}

bool names_header(std::vector<std::string> const& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](auto const& n) { return equals_ignoring_case(n, name); });
}

bool has_typed_header(ParsedCurlCommand const& parsed, std::string_view name) {
    return std::any_of(parsed.headers.begin(), parsed.headers.end(),
                       [&](auto const& h) { return equals_ignoring_case(h.first, name); });
}

std::string_view scheme_name(CurlAuthScheme scheme) {
    switch (scheme) {
        case CurlAuthScheme::basic: return "Basic";
        case CurlAuthScheme::digest: return "Digest";
        case CurlAuthScheme::ntlm: return "NTLM";
        case CurlAuthScheme::negotiate: return "Negotiate";
        case CurlAuthScheme::any:
        case CurlAuthScheme::aws_sigv4: break;
    }
    return {};
}

// "A, B or C".
std::string either_of(std::vector<CurlAuthScheme> const& schemes) {
    std::string out;
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        if (i) out += i + 1 == schemes.size() ? " or " : ", ";
        out += scheme_name(schemes[i]);
    }
    return out;
}

// The one scheme the auth shows where curl would choose by the server's
// challenge: the strongest that never sends the password itself, and NTLM
// for a "DOMAIN\user" account when NTLM is among them.
CurlAuthScheme chosen_scheme(ParsedCurlCommand const& parsed) {
    auto const& choices = parsed.auth_choices;
    bool const windows_account =
        parsed.credentials && parsed.credentials->user.find('\\') != std::string::npos;
    if (windows_account && std::find(choices.begin(), choices.end(), CurlAuthScheme::ntlm) != choices.end())
        return CurlAuthScheme::ntlm;
    return parsed.auth_scheme == CurlAuthScheme::any ? CurlAuthScheme::digest : parsed.auth_scheme;
}

// The schemes the request answers of those curl may choose among, strongest
// first; Negotiate is answered with NTLM where it stands alone for it.
std::vector<CurlAuthScheme> answered_choices(std::vector<CurlAuthScheme> const& choices) {
    bool const ntlm = std::find(choices.begin(), choices.end(), CurlAuthScheme::ntlm) != choices.end();
    std::vector<CurlAuthScheme> out;
    for (auto scheme : choices) {
        if (scheme == CurlAuthScheme::negotiate) {
            if (ntlm) continue;
            scheme = CurlAuthScheme::ntlm;
        }
        out.push_back(scheme);
    }
    return out;
}

auth::AuthKind kind_of(CurlAuthScheme scheme) {
    switch (scheme) {
        case CurlAuthScheme::basic: return auth::AuthKind::basic;
        case CurlAuthScheme::any:
        case CurlAuthScheme::digest: return auth::AuthKind::digest;
        // Negotiate falls back to NTLM where Kerberos is not set up.
        case CurlAuthScheme::negotiate:
        case CurlAuthScheme::ntlm: return auth::AuthKind::ntlm;
        case CurlAuthScheme::aws_sigv4: break;
    }
    return auth::AuthKind::none;
}

void set_auth(ParsedCurlCommand const& parsed, auth::AuthState& auth, std::vector<std::string>& notes) {
    // A typed Authorization header, or one removed, stands in place of
    // every scheme curl would answer with.
    if (has_typed_header(parsed, "Authorization") || names_header(parsed.removed_headers, "Authorization"))
        return;
    auto const& creds = parsed.credentials;
    if (parsed.auth_scheme == CurlAuthScheme::aws_sigv4) {
        auth.kind = auth::AuthKind::aws_sig_v4;
        if (creds) {
            auth.aws->access_key = creds->user;
            auth.aws->secret_key = creds->password;
        }
        auth.aws->region = provider_part(parsed.aws_sigv4_provider, 2);
        auth.aws->service = provider_part(parsed.aws_sigv4_provider, 3);
        return;
    }
    if (parsed.bearer_token && (!creds || parsed.auth_scheme == CurlAuthScheme::basic)) {
        auth.kind = auth::AuthKind::bearer;
        auth.token = *parsed.bearer_token;
        return;
    }
    if (!creds) return;
    auth.username = creds->user;
    auth.password = creds->password;
    auth.kind = kind_of(chosen_scheme(parsed));
    if (auth.kind == auth::AuthKind::ntlm) {
        // "DOMAIN\user", as curl reads it for NTLM.
        auto slash = auth.username.find('\\');
        if (slash != std::string::npos) {
            auth.ntlm_domain = auth.username.substr(0, slash);
            auth.username.erase(0, slash + 1);
        }
    }
    if (parsed.auth_choices.empty()) return;
    // The send asks first and answers what the server offers, as curl does.
    auto const answered = answered_choices(parsed.auth_choices);
    for (auto scheme : answered)
        if (kind_of(scheme) != auth.kind) auth.also_answers.push_back(kind_of(scheme));
    bool const negotiate = std::find(parsed.auth_choices.begin(), parsed.auth_choices.end(),
                                     CurlAuthScheme::negotiate) != parsed.auth_choices.end();
    notes.push_back(fmt::format(fmt::runtime(negotiate ? kAuthChoiceNoNegotiateNote : kAuthChoiceNote),
                                either_of(answered)));
}

std::string base_name(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// An uploaded file's part. curl guesses the type from the given file name,
// then from the path, else sends application/octet-stream; the row holds it
// only where the request's own guess would send another.
request::MultipartParam file_part(CurlFormField const& field) {
    request::MultipartParam part;
    part.key = field.name;
    part.value = field.value;
    part.kind = request::MultipartKind::file;
    part.file_name = field.file_name;
    part.content_type = field.content_type;
    if (part.content_type.empty()) {
        auto const sent_name = field.file_name.empty() ? base_name(field.value) : field.file_name;
        std::string type(curl_file_type(field.file_name));
        if (type.empty()) type = curl_file_type(base_name(field.value));
        if (type.empty()) type = "application/octet-stream";
        if (type != request::mime_type_for_path(sent_name)) part.content_type = std::move(type);
    }
    return part;
}

request::MultipartParam multipart_part(CurlFormField const& field, CurlFiles const& files,
                                       std::vector<std::string>& notes) {
    if (field.kind == CurlFormKind::file) return file_part(field);
    request::MultipartParam part;
    part.key = field.name;
    part.value = field.value;
    part.content_type = field.content_type;
    if (field.kind == CurlFormKind::text) return part;
    // "name=<path": a text field holding the file's content.
    auto content = field.value == "-" ? std::nullopt : files.read(field.value);
    if (!content) {
        notes.push_back(fmt::format(kUnreadDataFileNote, field.value));
        part.value = '<' + field.value;
    } else if (!is_text(*content)) {
        notes.push_back(fmt::format(kBinaryFormTextNote, field.name, field.value));
        part.kind = request::MultipartKind::file;
    } else {
        part.value = std::move(*content);
    }
    return part;
}

// A file upload of -T; "-" and "." read standard input, which a request cannot.
bool is_upload_path(std::optional<std::string> const& path) {
    return path && !path->empty() && *path != "-" && *path != ".";
}

// curl puts the uploaded file's name, escaped, after a URL path that ends
// in "/" or is empty.
std::string with_upload_name(std::string const& url, std::string_view file) {
    auto [path, rest] = request_url::split_url_at_query(url);
    auto const scheme = path.find("://");
    auto const slash = path.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (slash != std::string_view::npos && !path.ends_with('/')) return url;
    std::string out(path);
    if (slash == std::string_view::npos) out += '/';
    out += platform::url::percent_encode_unreserved(base_name(file));
    out += rest;
    return out;
}

// The cookies of the -b files go ahead of the -b texts in one header, as
// curl sends them.
void add_cookie_files(ParsedCurlCommand& parsed, std::string const& url, CurlFiles const& files,
                      std::vector<std::string>& notes) {
    if (parsed.cookie_files.empty()) return;
    auto const now = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    CurlCookieJar jar;
    for (auto const& path : parsed.cookie_files) {
        auto content = path == "-" ? std::nullopt : files.read(path);
        if (!content)
            notes.push_back(fmt::format(kUnreadCookieFileNote, path));
        else if (read_cookie_file(*content, jar, now) > 0)
            notes.push_back(fmt::format(kSetCookieLinesNote, path));
    }
    auto header = cookie_file_header(jar, url, now);
    if (header.empty()) return;
    if (parsed.cookie_header) {
        auto& value = parsed.headers[*parsed.cookie_header].second;
        value = header + "; " + value;
    } else {
        parsed.headers.emplace_back("Cookie", std::move(header));
    }
}

}  // namespace

CurlFiles local_files() {
    return {
        [](std::string const& path) -> std::optional<std::string> {
            // Pasted commands name request bodies, not disk images.
            platform::fs::ReadLimits limits;
            limits.max_bytes = 64ull << 20;
            auto bytes = platform::fs::read_file(path, limits);
            if (!bytes) return std::nullopt;
            return std::move(*bytes);
        },
        [](std::string const& path) -> std::optional<std::int64_t> {
            std::error_code ec;
            auto time = std::filesystem::last_write_time(path, ec);
            if (ec) return std::nullopt;
            auto system = std::chrono::file_clock::to_sys(time);
            return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
        },
        [](std::string const& user) -> std::optional<std::string> {
            if (user.empty()) {
                if (char const* home = std::getenv("HOME"); home && *home) return std::string(home);
            }
            // The system's account record: the running user's without HOME.
            std::string buffer(16384, '\0');
            passwd entry{};
            passwd* found = nullptr;
            int const failed = user.empty()
                                   ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                                   : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
            if (failed != 0 || !found || !found->pw_dir) return std::nullopt;
            return std::string(found->pw_dir);
        },
    };
}

platform::Result<request::RequestState> request_from_curl(std::string_view text) {
    auto imported = TRY(import_curl_command(text, local_files()));
    return std::move(imported.request);
}

platform::Result<CurlRequest> import_curl_command(std::string_view text, CurlFiles const& files) {
    auto parsed = TRY(parse_curl_command(text, files.read, files.home));
    if (platform::text::is_blank(parsed.url)) return platform::fail(std::string(no_url_in_command));

    CurlRequest imported;
    auto& out = imported.request;
    auto& notes = imported.notes;
    notes = std::move(parsed.notes);
    for (auto const& path : parsed.unread_header_files)
        notes.push_back(fmt::format(kUnreadHeaderFileNote, path));
    auto data = resolve_data(parsed.data, parsed.query.has_value(), files, notes);
    if (parsed.query) parsed.query = data.text;
    if (parsed.body) parsed.body = data.text;

    // curl sends every URL of a pattern; the request is the first of them.
    std::string url = parsed.url;
    if (!parsed.globoff)
        if (auto glob = expand_url_glob(url)) {
            if (glob->count > 1) notes.push_back(fmt::format(kUrlGlobNote, glob->count, url));
            url = std::move(glob->first);
        }
    bool const uploads = is_upload_path(parsed.upload_file);
    if (uploads) url = with_upload_name(url, *parsed.upload_file);
    auto const [path, rest] = request_url::split_url_at_query(url);
    auto base = base_url(path);
    add_cookie_files(parsed, base, files, notes);
    out.path_params = request_url::sync_path_params(base, {});
    std::tie(out.url, out.params) = url_and_rows(std::move(base), sent_query(rest, parsed));
    out.method = parsed.method;  // the parser upper-cases every method it sets
    for (auto& [name, value] : parsed.headers) out.headers.push_back({name, value, "", true});
    // A disabled empty row keeps the request's own header of that name from
    // being sent.
    if (parsed.no_user_agent) out.headers.push_back({"User-Agent", "", "", false});
    for (auto const* name : {"Accept", "Content-Type"})
        if (names_header(parsed.removed_headers, name) && !has_typed_header(parsed, name))
            out.headers.push_back({name, "", "", false});
    if (parsed.time_condition) add_time_condition(*parsed.time_condition, files, out.headers, notes);
    set_transfer_settings(parsed, out.settings);
    out.body_mode = request::BodyMode::raw;
    out.raw_format = raw_format_of(parsed.headers);

    auto content_type = std::find_if(out.headers.begin(), out.headers.end(),
                                     [](auto const& h) { return is_content_type(h.key); });
    bool const form_type = content_type != out.headers.end() &&
                           equals_ignoring_case(platform::text::trim(content_type->value), kFormType);
    if (parsed.body && data.binary_file) {
        out.body_mode = request::BodyMode::binary_file;
        out.binary_file = *data.binary_file;
        if (content_type == out.headers.end())
            out.headers.push_back({"Content-Type", std::string(kFormType), "", true});
    } else if (parsed.body) {
        // curl labels data without a Content-Type as a form; pairs become the
        // form body, which sets that type itself.
        auto rows = content_type == out.headers.end() || form_type ? form_pairs(*parsed.body) : std::nullopt;
        if (rows) {
            if (form_type) out.headers.erase(content_type);
            out.body_mode = request::BodyMode::form_url_encoded;
            out.form_params = std::move(*rows);
        } else {
            out.body = *parsed.body;
            if (content_type == out.headers.end())
                out.headers.push_back({"Content-Type", std::string(kFormType), "", true});
        }
    } else if (!parsed.form_fields.empty()) {
        out.body_mode = request::BodyMode::multipart_form;
        for (auto const& field : parsed.form_fields)
            out.multipart_params.push_back(multipart_part(field, files, notes));
    } else if (uploads) {
        out.body_mode = request::BodyMode::binary_file;
        out.binary_file = *parsed.upload_file;
        // curl labels an upload with no type of its own.
        if (content_type == out.headers.end()) out.headers.push_back({"Content-Type", "", "", false});
    }
    set_auth(parsed, out.auth, notes);
    if (auto repaired = domain::import::repair_request_state(out); !repaired.fields.empty())
        notes.push_back(fmt::format(kNotUtf8TextNote, fmt::join(repaired.fields, ", ")));
    return imported;
}

}  // namespace domain::curl
