// Which of the headers a request adds of its own (User-Agent, Accept, the
// body's Content-Type) it leaves out: the send and the code generators read
// it alike.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "domain/request/rows.h"
#include "platform/ascii.h"

namespace domain::request {

// A disabled row of the name without a value asks that the request's own
// header of that name is not sent.
inline bool withholds_header(std::vector<KeyValue> const& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](KeyValue const& row) {
        return !row.enabled && row.value.empty() && platform::ascii::equals_ignoring_case(row.key, name);
    });
}

}  // namespace domain::request
