// The two fields in which the first-start sample request differs from a
// default request, its URL and its header rows; used when the application
// starts without saved tabs.
#pragma once

#include <string>
#include <vector>

#include "domain/request_url/rows.h"

namespace domain::request_url {

struct SampleRequest {
    std::string url;
    std::vector<UrlRow> headers;
};

SampleRequest sample_request();

}  // namespace domain::request_url
