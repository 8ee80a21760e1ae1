// Pasted curl command lines: flattening line continuations, splitting shell
// words, and reading the curl options that shape an HTTP request into a
// `ParsedCurlCommand`. Used by the curl paste and by the code generators.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace domain::curl {

inline constexpr std::string_view empty_command = "Empty command";
inline constexpr std::string_view not_curl = "Expected a curl command";
inline constexpr std::string_view no_url = "No URL found in curl command";

// "{option}": an option curl does not have, left out with or without the
// word after it (never shown: it may be a secret).
inline constexpr std::string_view kUnknownOptionNote = "Unknown option {}: left out";
inline constexpr std::string_view kUnknownOptionWordNote =
    "Unknown option {}: left out with the word after it";

// "name=text", "name=@path" (a file upload) and "name=<path" (a text
// field holding the file's content).
enum class CurlFormKind { text, file, file_text };

struct CurlFormField {
    CurlFormKind kind = CurlFormKind::text;
    std::string name;
    std::string value;         // the path of a file or file-text field
    std::string content_type;  // from ";type="
    std::string file_name;     // from ";filename=", in place of the path's

    bool operator==(CurlFormField const&) const = default;
};

struct CurlCredentials {
    std::string user;
    std::string password;

    bool operator==(CurlCredentials const&) const = default;
};

// The scheme -u credentials are sent with: Basic unless an option names
// another. curl adds up --basic, --digest, --ntlm and --negotiate, waits for
// the server's challenge when more than one is allowed and answers with the
// strongest it offers; the scheme is the strongest allowed.
enum class CurlAuthScheme { basic, digest, ntlm, negotiate, any, aws_sigv4 };

using CurlHeader = std::pair<std::string, std::string>;

// Reads a file the command names (-H @file); none when it cannot be read.
using ReadFile = std::function<std::optional<std::string>(std::string const& path)>;

// The home folder of a user (the empty name: the one running), for the "~"
// a shell expands at the start of a word; none when unknown.
using HomeFolder = std::function<std::optional<std::string>(std::string const& user)>;

// How curl takes one data option's value: as written, or read from a file.
enum class CurlDataKind {
    text,
    file,            // -d @path, --data-ascii @path: line breaks removed
    binary_file,     // --data-binary @path, --json @path: the bytes as they are
    urlencode_file,  // --data-urlencode [name]@path: the content escaped
};

struct CurlData {
    CurlDataKind kind = CurlDataKind::text;
    std::string text;  // the value as curl sends it, or the path of a file
    std::string name;  // "name" of --data-urlencode name@path
    bool joined_with_amp = true;
    bool escaped = false;  // --data-urlencode escaped the text itself

    bool operator==(CurlData const&) const = default;
};

struct ParsedCurlCommand {
    std::string method;
    std::string url;  // as written, quotes removed
    std::vector<CurlHeader> headers;
    // "-H 'Name:'": no such header is sent, curl's own of that name neither.
    std::vector<std::string> removed_headers;
    // "-H @file" files that could not be read: their headers are not sent.
    std::vector<std::string> unread_header_files;
    // "-b file": files of cookies curl reads for the URL it sends to.
    std::vector<std::string> cookie_files;
    // Where `headers` holds the Cookie header of the -b cookie texts; none
    // without them, or when a typed Cookie header stands in their place.
    std::optional<std::size_t> cookie_header;
    std::vector<CurlFormField> form_fields;
    // The data as curl sends it: pieces joined with "&" (--json pieces with
    // nothing between), --data-urlencode values escaped.
    std::optional<std::string> body;
    // The path when the body is one "@path" data value that curl reads from
    // a file (-d, --data, --data-binary); the body keeps the text as written.
    std::optional<std::string> body_file;
    std::optional<std::string> query;      // data given with -G
    std::optional<std::string> url_query;  // --url-query pieces, escaped as curl sends them
    std::optional<CurlCredentials> credentials;
    CurlAuthScheme auth_scheme = CurlAuthScheme::basic;
    // With more than one scheme allowed, those curl chooses among by the
    // server's challenge, strongest first (Digest, NTLM, Negotiate, Basic).
    std::vector<CurlAuthScheme> auth_choices;
    std::string aws_sigv4_provider;           // "aws:amz:region:service" of --aws-sigv4
    std::optional<std::string> bearer_token;  // --oauth2-bearer
    std::optional<std::string> upload_file;   // -T, --upload-file
    bool json = false;
    bool globoff = false;  // -g: "{}" and "[]" in the URL are no patterns
    // Every data option in order; `body` or `query` is their text as written.
    std::vector<CurlData> data;
    // What of the command the parse left out or read otherwise than curl
    // would, in the user's words.
    std::vector<std::string> notes;
    // Transfer settings curl is told on its command line.
    bool no_user_agent = false;                // -A ""
    bool follow_redirects = false;             // -L
    bool insecure = false;                     // -k
    std::optional<std::string> max_time;       // -m, seconds, maybe with a fraction
    std::optional<std::string> max_redirects;  // --max-redirs
    std::optional<std::string> proxy;          // -x
    // -z: the date text, or a file whose modification time is meant; a
    // leading "-" asks for If-Unmodified-Since.
    std::optional<std::string> time_condition;

    bool operator==(ParsedCurlCommand const&) const = default;
};

// One line: a backslash before a line break joins the lines, and a line
// break outside quotes separates words as a space does; inside quotes it
// stays, as the shell hands it to curl (a CR LF or lone CR as LF).
std::string join_line_continuations(std::string_view text);

// The headers of "-H @file" come from `read`; without it they count as
// unread. A word's leading "~" is expanded with `home`; without it, or when
// the folder is unknown, it stays as written.
platform::Result<ParsedCurlCommand> parse_curl_command(std::string_view text, ReadFile const& read = {},
                                                       HomeFolder const& home = {});

// Shell words of an already joined line, POSIX quoting rules and bash's
// $'...', with an unquoted "~" or "~user" that starts a word (alone or
// before "/") expanded through `home`.
platform::Result<std::vector<std::string>> split_shell_words(std::string_view line,
                                                             HomeFolder const& home = {});

// Appends the header of a "Name: value" argument, or a "Name;" one with an
// empty value; the name of a "Name:" one without a value goes to `removed`;
// other arguments are dropped.
void parse_curl_header(std::vector<CurlHeader>& headers, std::vector<std::string>& removed,
                       std::string_view argument);
// A -F argument: "name=value", "name=@path" or "name=<path", each with
// optional ";type=..." (and other ";key=value" parameters curl reads).
std::optional<CurlFormField> parse_form_field(std::string_view argument);
// A --form-string argument: the value is literal text.
std::optional<CurlFormField> parse_form_string(std::string_view argument);
// A --data-urlencode argument as curl sends it: "content", "=content" and
// "name=content" escape the content; "@file" forms are kept as written.
std::string data_urlencode_value(std::string_view argument);
// Text escaped for a query as curl escapes it there: a space is "+".
std::string query_escaped(std::string_view escaped);
// The data pieces joined as curl joins them, files named as written ("@path").
std::string data_text(std::vector<CurlData> const& data);
bool body_looks_like_json(std::string_view body, std::vector<CurlHeader> const& headers);

}  // namespace domain::curl
