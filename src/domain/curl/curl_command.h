// Pasted curl command lines: flattening line continuations, splitting shell
// words, and reading the curl options that shape an HTTP request into a
// `ParsedCurlCommand`. Used by the curl paste and by the code generators.
#pragma once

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

enum class CurlFormKind { text, file };

struct CurlFormField {
    CurlFormKind kind = CurlFormKind::text;
    std::string name;
    std::string value;  // the path of a file field

    bool operator==(CurlFormField const&) const = default;
};

struct CurlCredentials {
    std::string user;
    std::string password;

    bool operator==(CurlCredentials const&) const = default;
};

using CurlHeader = std::pair<std::string, std::string>;

struct ParsedCurlCommand {
    std::string method;
    std::string url;  // as written, quotes removed
    std::vector<CurlHeader> headers;
    std::vector<CurlFormField> form_fields;
    std::optional<std::string> body;
    // The path when the body is one "@path" data value that curl reads from
    // a file (-d, --data, --data-binary); the body keeps the text as written.
    std::optional<std::string> body_file;
    std::optional<std::string> query;  // data given with -G
    std::optional<CurlCredentials> credentials;
    bool json = false;

    bool operator==(ParsedCurlCommand const&) const = default;
};

// One line: backslash-newline and every other line break become a space.
std::string join_line_continuations(std::string_view text);

platform::Result<ParsedCurlCommand> parse_curl_command(std::string_view text);

// Shell words of an already joined line, POSIX quoting rules.
platform::Result<std::vector<std::string>> split_shell_words(std::string_view line);

// Appends the header of a "Name: value" argument, or a "Name;" one with an
// empty value; other arguments are dropped.
void parse_curl_header(std::vector<CurlHeader>& headers, std::string_view argument);
// Sets the first header of that name (ASCII case-insensitive), else appends.
void upsert_header(std::vector<CurlHeader>& headers, std::string_view name, std::string_view value);
std::optional<CurlFormField> parse_form_field(std::string_view argument);
bool body_looks_like_json(std::string_view body, std::vector<CurlHeader> const& headers);

}  // namespace domain::curl
