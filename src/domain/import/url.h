// URL helpers of the importers: a foreign URL split into its base and query
// rows exactly as written (no decoding, no normalising, so double-brace
// references survive), and the path-parameter rows kept in step with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/request/rows.h"
#include "domain/request_url/path_params.h"

namespace domain::import {

struct SplitUrl {
    std::string base;
    std::vector<request::KeyValue> params;
};

// The base is the text before the first "?"; each non-empty piece of the
// rest between "&" gives an enabled row, split at its first "=".
SplitUrl split_request_url(std::string_view url);

using request_url::sync_path_params;

}  // namespace domain::import
