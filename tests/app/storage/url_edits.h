// Edits of a request's URL and query rows as the window makes them with the
// full query shown in the URL: the rows follow the typed URL, and a row
// switched on or off changes the URL's query.
#pragma once

#include <cstddef>
#include <string>

#include "domain/request/request_state.h"
#include "domain/request_url/query.h"

namespace app::storage {

inline void typed_url(domain::request::RequestState& r, std::string url) {
    r.url = std::move(url);
    r.params = domain::request_url::rows_after_url_edit(r.params, r.url);
}

inline void switch_row(domain::request::RequestState& r, std::size_t row, bool on) {
    r.params[row].enabled = on;
    r.url = domain::request_url::url_with_query(r.url, r.params, r.settings.encode_url);
}

}  // namespace app::storage
