// Whether a URL about to be sent names a host, and the words of the refusal
// when it does not. The send path refuses such a URL; the URL helpers keep
// it as written instead of reading its first path segment as the host (the
// URL parser reads "http:///x" with the host x).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace domain::request_url {

// True for an empty text; a text without a scheme whose host part is empty
// ("/x", "?q", ":8080/x"); and an http or https URL with nothing between
// "://" and its path, or only user info and a port there.
bool names_no_host(std::string_view url);

// "No host in the URL "/x"", or "The URL is empty" for an empty one, then
// ": the variable "host" is empty" (or ": the variables "a" and "b" are
// empty") when variables left it so, and "the variable "host" is not
// defined" for those nothing defines, after "; " when both are named.
std::string no_host_message(std::string_view url, std::span<std::string const> empty_variables,
                            std::span<std::string const> undefined_variables = {});

}  // namespace domain::request_url
