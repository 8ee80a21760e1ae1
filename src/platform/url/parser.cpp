/*
 * Parses a URL in one pass with a state machine that writes straight into the Url it is given.
 * Each round handles one byte, or the end marker, in the current state, which may collect it in a
 * shared buffer, store a component or hand over to another state. Stepping the position back
 * before a handover makes the next state see the same byte again. A base URL supplies whatever a
 * relative input leaves out. With an override, parsing starts at one component, as a setter needs,
 * and several states then return early or apply stricter rules.
 */
#include "platform/url/parser.h"

#include <string>

#include "platform/url/host.h"
#include "platform/url/percent.h"

namespace platform::url::detail {

namespace {

constexpr int eof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char to_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return is_windows_drive_letter(s) && s[1] == ':';
}

// The letter must be the whole text or be followed by a delimiter: "C:/x" and "C|" qualify, "C:x"
// does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_lower(static_cast<unsigned char>(a[i])) != to_lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Escaped dots count too, in either case, because the path buffer keeps its escapes undecoded.
bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

// Removes the last segment for "..", and for the file name of a base path. A file path made up of
// just a drive letter keeps it, so ".." cannot climb above "C:". An empty path stays empty.
void shorten_path(Url& url) {
    if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0]))
        return;
    if (!url.path.empty()) url.path.pop_back();
}

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Trims control bytes and spaces only at the ends, but drops tabs and line breaks everywhere, so
// "ht\ntp:" reads as "http:". With an override the ends are kept, since they belong to the
// component being set.
std::string preprocess(std::string_view input, bool trim) {
    if (trim) {
        while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
        while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
    }
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

void set_host(Url& url, ParsedHost host) {
    url.host_kind = host.kind;
    url.host = std::move(host.text);
}

void set_empty_host(Url& url) {
    url.host_kind = HostKind::empty;
    url.host.clear();
}

void copy_authority(Url& url, Url const& base) {
    url.username = base.username;
    url.password = base.password;
    url.host_kind = base.host_kind;
    url.host = base.host;
    url.port = base.port;
}

}  // namespace

// Changes url in place. On failure it keeps whatever was stored before the error, so a caller that
// needs the old value must hold a copy. Without an override, url is expected to start out blank,
// since the states append to its user name, password and path.
Result<> basic_parse(std::string_view raw_input, Url const* base, Url& url, std::optional<State> override) {
    std::string const input = preprocess(raw_input, !override);
    auto const size = static_cast<std::ptrdiff_t>(input.size());
    State state = override.value_or(State::scheme_start);
    std::string buffer;
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;
    // Signed, because states step back and a restart sets it to -1 for the loop to raise to 0.
    std::ptrdiff_t p = 0;

    // Gives the end marker for any position outside the input, so states can look ahead without a
    // bounds check.
    auto at = [&](std::ptrdiff_t i) -> int {
        return i >= 0 && i < size ? static_cast<unsigned char>(input[static_cast<std::size_t>(i)]) : eof;
    };
    auto remaining = [&]() -> std::string_view {
        return p + 1 < size ? std::string_view(input).substr(static_cast<std::size_t>(p + 1))
                            : std::string_view();
    };
    auto from_here = [&]() -> std::string_view {
        return p < size ? std::string_view(input).substr(static_cast<std::size_t>(p)) : std::string_view();
    };

    // The scheme changes only where it is assigned below; asking for every
    // character compared it with every special scheme each time.
    bool scheme_special = url.is_special();
    // Runs once more at p == size so that states can finish their component on the end marker. A
    // state that steps back there leaves p below size, so the loop goes on and the next state
    // receives the end marker too.
    for (;; ++p) {
        int const c = at(p);
        // Fixed for the round. A state that assigns the scheme and then branches on it must ask
        // url.is_special() instead, as scheme and relative do.
        bool const special = scheme_special;
        switch (state) {
            case State::scheme_start:
                if (is_alpha(c)) {
                    buffer += to_lower(c);
                    state = State::scheme;
                } else if (!override) {
                    state = State::no_scheme;
                    --p;
                } else {
                    return fail(relative_without_base);
                }
                break;

            case State::scheme:
                if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
                    buffer += to_lower(c);
                } else if (c == ':') {
                    if (override) {
                        bool const buffer_special = is_special_scheme(buffer);
                        // A scheme change that is not allowed returns success and leaves the URL
                        // untouched. Special and other schemes cannot be exchanged, "file" cannot
                        // take over credentials or a port, and a file URL with an empty host keeps
                        // its scheme.
                        if (special != buffer_special) return {};
                        if ((url.has_credentials() || url.port) && buffer == "file") return {};
                        if (url.scheme == "file" && url.host_kind == HostKind::empty) return {};
                    }
                    url.scheme = buffer;
                    scheme_special = url.is_special();
                    if (override) {
                        // A port that is the default of the new scheme is dropped: going from http
                        // with port 443 to https leaves no port.
                        if (url.port && url.port == default_port(url.scheme)) url.port.reset();
                        return {};
                    }
                    buffer.clear();
                    if (url.scheme == "file") {
                        // No slash is needed yet; the file state deals with what follows the
                        // colon.
                        state = State::file;
                    } else if (url.is_special() && base && base->scheme == url.scheme) {
                        state = State::special_relative_or_authority;
                    } else if (url.is_special()) {
                        state = State::special_authority_slashes;
                    } else if (!remaining().empty() && remaining()[0] == '/') {
                        state = State::path_or_authority;
                        // Skips the first slash, so path_or_authority looks at the second one.
                        ++p;
                    } else {
                        // With no slash after the colon, as in "mailto:a", the rest is one opaque
                        // string and is never split into segments.
                        url.has_opaque_path = true;
                        url.opaque_path.clear();
                        state = State::opaque_path;
                    }
                } else if (!override) {
                    buffer.clear();
                    state = State::no_scheme;
                    // What looked like a scheme had no colon, as in "foo/bar", so the whole input
                    // is read again as a relative reference.
                    p = -1;
                } else {
                    return fail(relative_without_base);
                }
                break;

            case State::no_scheme:
                if (!base) return fail(relative_without_base);
                // An opaque path has no segments to resolve against, so a fragment is the one
                // thing that can be added to such a base.
                if (base->has_opaque_path && c != '#') return fail(relative_with_opaque_base);
                if (base->has_opaque_path) {
                    url.scheme = base->scheme;
                    scheme_special = url.is_special();
                    url.has_opaque_path = true;
                    url.opaque_path = base->opaque_path;
                    url.query = base->query;
                    url.fragment = "";
                    state = State::fragment;
                } else if (base->scheme != "file") {
                    state = State::relative;
                    --p;
                } else {
                    state = State::file;
                    --p;
                }
                break;

            case State::special_relative_or_authority:
                // Input with the scheme of its special base but without "//" is relative:
                // "https:x" against an https base resolves like "x".
                if (c == '/' && at(p + 1) == '/') {
                    state = State::special_authority_ignore_slashes;
                    ++p;
                } else {
                    state = State::relative;
                    --p;
                }
                break;

            case State::path_or_authority:
                if (c == '/') {
                    state = State::authority;
                } else {
                    state = State::path;
                    --p;
                }
                break;

            case State::relative:
                url.scheme = base->scheme;
                scheme_special = url.is_special();
                // Asks the URL itself, because special was taken before the base scheme was
                // assigned.
                if (c == '/' || (url.is_special() && c == '\\')) {
                    state = State::relative_slash;
                } else {
                    copy_authority(url, *base);
                    // Takes everything from the base first and then drops what the input replaces.
                    // For a base of "/a/b?q", "c" gives "/a/c" without the query, "?x" keeps
                    // "/a/b", and empty input keeps both path and query.
                    url.path = base->path;
                    url.query = base->query;
                    if (c == '?') {
                        url.query = "";
                        state = State::query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::fragment;
                    } else if (c != eof) {
                        url.query.reset();
                        shorten_path(url);
                        state = State::path;
                        --p;
                    }
                }
                break;

            case State::relative_slash:
                if (special && (c == '/' || c == '\\')) {
                    state = State::special_authority_ignore_slashes;
                } else if (c == '/') {
                    state = State::authority;
                } else {
                    // A single slash keeps the base's authority but not its path, so "/c" replaces
                    // the whole path.
                    copy_authority(url, *base);
                    state = State::path;
                    --p;
                }
                break;

            case State::special_authority_slashes:
                state = State::special_authority_ignore_slashes;
                // Missing slashes are forgiven: "https:example.com" steps back and reaches the
                // authority state with the host intact.
                if (c == '/' && at(p + 1) == '/') {
                    ++p;
                } else {
                    --p;
                }
                break;

            case State::special_authority_ignore_slashes:
                if (c != '/' && c != '\\') {
                    state = State::authority;
                    --p;
                }
                break;

            case State::authority:
                if (c == '@') {
                    // An earlier '@' turned out to be part of the credentials. In "a@b@h" the
                    // second '@' makes the buffer "%40b", which is added after the "a" already
                    // stored.
                    if (at_sign_seen) buffer.insert(0, "%40");
                    at_sign_seen = true;
                    for (char b : buffer) {
                        // The first colon alone splits name and password; in "a:b:c" the password
                        // is made from "b:c".
                        if (b == ':' && !password_token_seen) {
                            password_token_seen = true;
                            continue;
                        }
                        percent_encode_append(password_token_seen ? url.password : url.username,
                                              std::string_view(&b, 1), EncodeSet::userinfo);
                    }
                    buffer.clear();
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                    if (at_sign_seen && buffer.empty()) return fail(empty_host);
                    p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                    buffer.clear();
                    state = State::host;
                } else {
                    buffer += static_cast<char>(c);
                }
                break;

            case State::host:
            case State::hostname:
                if (override && url.scheme == "file") {
                    // A file URL has its own host rules and no port, so setting its host goes
                    // through file_host.
                    --p;
                    state = State::file_host;
                } else if (c == ':' && !inside_brackets) {
                    if (buffer.empty()) return fail(empty_host);
                    // Setting just the host name does not accept a port after it.
                    if (override == State::hostname) return fail(invalid_port);
                    set_host(url, TRY(parse_host(buffer, !special)));
                    buffer.clear();
                    state = State::port;
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                    --p;
                    if (special && buffer.empty()) return fail(empty_host);
                    // A setter may not empty the host while credentials or a port still depend on
                    // it.
                    if (override && buffer.empty() && (url.has_credentials() || url.port))
                        return fail(empty_host);
                    set_host(url, TRY(parse_host(buffer, !special)));
                    buffer.clear();
                    state = State::path_start;
                    if (override) return {};
                } else {
                    // Inside brackets a colon belongs to an IPv6 address and must not start the
                    // port.
                    if (c == '[') inside_brackets = true;
                    if (c == ']') inside_brackets = false;
                    buffer += static_cast<char>(c);
                }
                break;

            case State::port:
                if (is_digit(c)) {
                    // Keep the digits short: leading zeros count for nothing and
                    // anything past five significant digits is too large.
                    if (buffer == "0") buffer.clear();
                    // Six digits are enough to exceed 65535, so longer input is still refused and
                    // stoul cannot overflow. "00080" ends up as "80".
                    if (buffer.size() < 6) buffer += static_cast<char>(c);
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\') ||
                           override) {
                    if (!buffer.empty()) {
                        unsigned long value = std::stoul(buffer);
                        if (value > 65535) return fail(invalid_port);
                        auto const port = static_cast<std::uint16_t>(value);
                        if (default_port(url.scheme) == port) {
                            url.port.reset();
                        } else {
                            url.port = port;
                        }
                        buffer.clear();
                        if (override) return {};
                    }
                    // Reached by a setter that found no digits. With digits, as in "8080abc", it
                    // has already returned with port 8080.
                    if (override) return fail(invalid_port);
                    state = State::path_start;
                    --p;
                } else {
                    return fail(invalid_port);
                }
                break;

            case State::file:
                url.scheme = "file";
                scheme_special = true;
                // A file URL has an empty host unless the input or a file base supplies one.
                set_empty_host(url);
                if (c == '/' || c == '\\') {
                    state = State::file_slash;
                } else if (base && base->scheme == "file") {
                    url.host_kind = base->host_kind;
                    url.host = base->host;
                    url.path = base->path;
                    url.query = base->query;
                    if (c == '?') {
                        url.query = "";
                        state = State::query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::fragment;
                    } else if (c != eof) {
                        url.query.reset();
                        // A drive letter in the input replaces the base path altogether: "C:/x"
                        // does not end up below "D:/a". Otherwise just the last segment goes.
                        if (!starts_with_windows_drive_letter(from_here())) {
                            shorten_path(url);
                        } else {
                            url.path.clear();
                        }
                        state = State::path;
                        --p;
                    }
                } else {
                    state = State::path;
                    --p;
                }
                break;

            case State::file_slash:
                if (c == '/' || c == '\\') {
                    state = State::file_host;
                } else {
                    if (base && base->scheme == "file") {
                        url.host_kind = base->host_kind;
                        url.host = base->host;
                        if (!starts_with_windows_drive_letter(from_here()) && !base->path.empty() &&
                            is_normalized_windows_drive_letter(base->path[0])) {
                            url.path.push_back(base->path[0]);
                        }
                    }
                    state = State::path;
                    --p;
                }
                break;

            case State::file_host:
                if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --p;
                    if (!override && is_windows_drive_letter(buffer)) {
                        // The buffer stays: it is the first path segment.
                        state = State::path;
                    } else if (buffer.empty()) {
                        set_empty_host(url);
                        if (override) return {};
                        state = State::path_start;
                    } else {
                        auto host = TRY(parse_host(buffer, false));
                        if (host.kind == HostKind::domain && host.text == "localhost") {
                            host = ParsedHost{HostKind::empty, ""};
                        }
                        set_host(url, std::move(host));
                        if (override) return {};
                        buffer.clear();
                        state = State::path_start;
                    }
                } else {
                    buffer += static_cast<char>(c);
                }
                break;

            case State::path_start:
                if (special) {
                    state = State::path;
                    if (c != '/' && c != '\\') --p;
                } else if (!override && c == '?') {
                    url.query = "";
                    state = State::query;
                } else if (!override && c == '#') {
                    url.fragment = "";
                    state = State::fragment;
                } else if (c != eof) {
                    state = State::path;
                    if (c != '/') --p;
                } else if (override && !url.has_host()) {
                    // Clearing the path of a URL without a host leaves one empty segment rather
                    // than no segments.
                    url.path.emplace_back();
                }
                break;

            case State::path:
                // When a setter supplies the path, '?' and '#' are ordinary path bytes and do not
                // start a query or fragment.
                if (c == eof || c == '/' || (special && c == '\\') || (!override && (c == '?' || c == '#'))) {
                    bool const slash = c == '/' || (special && c == '\\');
                    // A final ".." or "." without a slash leaves an empty segment, which keeps the
                    // trailing slash: "/a/b/.." becomes "/a/" and "/a/." becomes "/a/". With a
                    // slash after it, "." adds nothing.
                    if (is_double_dot(buffer)) {
                        shorten_path(url);
                        if (!slash) url.path.emplace_back();
                    } else if (is_single_dot(buffer) && !slash) {
                        url.path.emplace_back();
                    } else if (!is_single_dot(buffer)) {
                        // Only the first segment of a file path can be a drive. "C|" is stored as
                        // "C:", the form shorten_path recognises.
                        if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer))
                            buffer[1] = ':';
                        url.path.push_back(buffer);
                    }
                    buffer.clear();
                    if (c == '?') {
                        url.query = "";
                        state = State::query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::fragment;
                    }
                } else {
                    char b = static_cast<char>(c);
                    percent_encode_append(buffer, std::string_view(&b, 1), EncodeSet::path);
                }
                break;

            case State::opaque_path:
                if (c == '?') {
                    url.query = "";
                    state = State::query;
                } else if (c == '#') {
                    url.fragment = "";
                    state = State::fragment;
                } else if (c != eof) {
                    char b = static_cast<char>(c);
                    // Slashes and dot segments have no meaning here; bytes are appended as they
                    // come, with the control set's escapes.
                    percent_encode_append(url.opaque_path, std::string_view(&b, 1), EncodeSet::c0_control);
                }
                break;

            case State::query:
                // The query is collected unencoded and encoded in one go at its end, with a set
                // that depends on whether the scheme is special. A setter's '#' is data and does
                // not end it.
                if ((!override && c == '#') || c == eof) {
                    // The other states set the query to empty before coming here, so this serves
                    // an override that starts in this state with no query present.
                    if (!url.query) url.query = "";
                    percent_encode_append(*url.query, buffer,
                                          special ? EncodeSet::special_query : EncodeSet::query);
                    buffer.clear();
                    if (c == '#') {
                        url.fragment = "";
                        state = State::fragment;
                    }
                } else {
                    buffer += static_cast<char>(c);
                }
                break;

            case State::fragment:
                if (c != eof) {
                    char b = static_cast<char>(c);
                    // As with the query, a fragment may be missing when an override starts here.
                    // Nothing ends a fragment but the input, so a further '#' is part of it.
                    if (!url.fragment) url.fragment = "";
                    percent_encode_append(*url.fragment, std::string_view(&b, 1), EncodeSet::fragment);
                }
                break;
        }
        // Tested after the state has run, so the end marker is handled before the loop stops, even
        // for empty input.
        if (p >= size) break;
    }
    return {};
}

}  // namespace platform::url::detail
