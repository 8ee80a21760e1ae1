// Short texts that name a request (its status-line label and its endpoint
// label) for the send flow, the shell and request lists, and the URL
// normalisation the send path applies before sending.
#pragma once

#include <string>
#include <string_view>

#include "domain/request_url/query.h"

namespace domain::request_url {

inline constexpr char const* untitled_label = "Untitled";

// The parsed path unless it is empty or "/", else the host, else the text.
std::string url_path_label(std::string_view url);

// The path of an already built full URL, "/" for an empty one.
std::string endpoint_label_of_full_url(std::string_view full_url);

template <class Rows, class PathRows>
std::string endpoint_label(std::string_view url, Rows const& params, PathRows const& path_params,
                           bool encode_url) {
    return endpoint_label_of_full_url(full_url(url, params, path_params, encode_url));
}

// The parser's serialisation with 0.0.0.0 and [::] pointed at the loopback
// address and a tab or line break inside escaped; a text typed without a
// scheme comes back without one, and a text that does not parse or names no
// host comes back unchanged.
std::string normalize_request_url(std::string_view url);

}  // namespace domain::request_url
