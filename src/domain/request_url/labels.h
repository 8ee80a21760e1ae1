// Short texts that name a request (its status-line label and its endpoint
// label) for the send flow, the shell and request lists, and the URL
// normalisation the send path applies before sending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/request_url/query.h"

namespace domain::request_url {

inline constexpr char const* untitled_label = "Untitled";

// The parsed path unless it is empty or "/", else the host, else the text.
std::string url_path_label(std::string_view url);

// The label of a saved request in lists, in its search key and in its
// rename field, spelt as the request spells it (placeholders, spaces and
// other letters unescaped): the path of its full URL, "/" for none; the URL
// as it shows its query rows when the full URL does not parse (a
// placeholder for a host, say); "Untitled" for an empty one. Path
// parameters filled in either way.
std::string endpoint_label(std::string_view url, std::vector<UrlRow> const& params,
                           std::vector<UrlRow> const& path_params);

// The parser's serialisation with 0.0.0.0 and [::] pointed at the loopback
// address and a tab or line break inside escaped; a text typed without a
// scheme comes back without one, and a text that does not parse or names no
// host comes back unchanged.
std::string normalize_request_url(std::string_view url);

}  // namespace domain::request_url
