// A request built from a pasted curl command: URL and query rows as written,
// path parameters, method, headers, the body (with the data files curl would
// read), auth and the transfer settings the command gives. Used by the curl
// paste of the URL field and the text editors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "platform/result.h"

namespace domain::curl {

inline constexpr std::string_view no_url_in_command = "Couldn't find a URL in that command";

// "{path}": a data file curl would read and the request cannot.
inline constexpr std::string_view kUnreadDataFileNote =
    "Couldn't read the data file {}: the request sends its name as written";
// "{name}", "{path}": a -F "name=<path" file whose content is no text.
inline constexpr std::string_view kBinaryFormTextNote =
    "The form field {} reads {}, which is not text: the request sends it as a file part";
// "{count}", "{url}": a URL with curl's "{a,b}" or "[1-5]" patterns.
inline constexpr std::string_view kUrlGlobNote =
    "URL globbing is not expanded: the request takes the first of {} URLs of {}";
// "{path}": a file of -H @file that cannot be read.
inline constexpr std::string_view kUnreadHeaderFileNote =
    "Couldn't read the header file {}: its headers are not sent";
// "{path}": a cookie file of -b that cannot be read.
inline constexpr std::string_view kUnreadCookieFileNote =
    "Couldn't read the cookie file {}: its cookies are not sent";
// "{path}": a cookie file with lines of response headers.
inline constexpr std::string_view kSetCookieLinesNote =
    "The cookie file {} has Set-Cookie lines, which are not read: only its Netscape cookie lines are sent";
// "{date}": a -z value that is neither a date nor a file.
inline constexpr std::string_view kUnreadTimeConditionNote =
    "The time condition {} is neither a date nor a file: no condition header is sent";

// "{schemes}": -u with more than one scheme allowed (--anyauth, or --basic
// beside --digest), which the request answers as curl does: with the
// strongest the server's challenge offers. The auth shows the strongest.
inline constexpr std::string_view kAuthChoiceNote =
    "Auth answers whichever of {} the server offers, as curl does";
// The same where curl may also answer Negotiate, which needs Kerberos.
inline constexpr std::string_view kAuthChoiceNoNegotiateNote =
    "Auth answers whichever of {} the server offers, as curl does, but not Negotiate";

// "{fields}": text of the command that is not UTF-8 (a $'\xE9' escape, a
// data file in another encoding), which no collection file can hold.
inline constexpr std::string_view kNotUtf8TextNote =
    "Text of the command that is not UTF-8 ({}) was read as Latin-1";

struct CurlRequest {
    request::RequestState request;
    std::vector<std::string> notes;  // what of the command the request could not take
};

// What the request needs of the machine: the bytes of a data, header or
// cookie file and a file's modification time (seconds since the Unix
// epoch), and the home folders of users; nothing when the file cannot be
// read.
struct CurlFiles {
    std::function<std::optional<std::string>(std::string const& path)> read;
    std::function<std::optional<std::int64_t>(std::string const& path)> modified;
    // The home folder a word's leading "~" stands for; none leaves it as written.
    std::function<std::optional<std::string>(std::string const& user)> home;
};

// The files of this machine, relative paths from the working folder.
CurlFiles local_files();

platform::Result<CurlRequest> import_curl_command(std::string_view text, CurlFiles const& files);

// import_curl_command over the machine's files, without the notes.
platform::Result<request::RequestState> request_from_curl(std::string_view text);

}  // namespace domain::curl
