// The outgoing parts of a request without auth, as the tests build them.
#pragma once

#include "domain/request_url/query.h"
#include "domain/snippets/snippets.h"

namespace domain::snippets::testing {

inline OutgoingParts plain_outgoing(request::RequestState const& r) {
    OutgoingParts out;
    out.url = request_url::full_url(r.url, r.params, r.path_params, r.settings.encode_url);
    for (auto const* row : request_url::enabled_rows(r.headers)) out.headers.push_back(*row);
    return out;
}

}  // namespace domain::snippets::testing
