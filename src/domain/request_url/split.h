// Splitting a typed request URL into its base and query rows. Used by URL
// editing, the curl import and the URL builder of a request.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request_url/rows.h"

namespace domain::request_url {

// Whether the text names its scheme: it holds "://", or begins with a web
// scheme whose ":" the parser reads with slashes or backslashes after it
// ("http:\\host" is http://host/). Otherwise "http://" goes in front.
bool has_scheme(std::string_view url);

// The text with each tab, line feed and carriage return inside it as %09,
// %0A, %0D: a value of the URL that the parser would otherwise drop. Those
// before and after the text stay for the parser to trim.
std::string escape_url_breaks(std::string_view url);

struct SplitUrl {
    std::string base;  // the URL without its query (and, once parsed, without its fragment)
    std::vector<UrlRow> params;
};

// The base normalised by the URL parser (an "http://" is put in front of a
// text without a scheme), unless the text holds a {{placeholder}}, which is
// filled before anything is encoded, or names no host: such a base is the
// text before its '?'. Rows with an empty key are kept.
SplitUrl split_request_url(std::string_view url);

// Form-decoded rows of a query text after one leading '?'; a pair whose key
// decodes to the empty text gives no row.
std::vector<UrlRow> parse_query_rows(std::string_view query);

// (path part, rest): the rest starts at the first '?' or '#' and keeps it.
std::pair<std::string_view, std::string_view> split_url_at_query(std::string_view url);

}  // namespace domain::request_url
