/*
 * Makes two stock values: one constant tab shared by all callers, and a sample request built anew
 * on each call.
 */
#include "app/model/request_tab.h"

namespace app::model {

RequestTab const& default_request_tab() {
    // Static, so the returned reference outlives the call.
    static RequestTab const tab{};
    return tab;
}

domain::request::RequestState sample_request() {
    domain::request::RequestState r;
    r.method = "GET";
    r.url = std::string(kSampleRequestUrl);
    r.headers.push_back({"Authorization", "Bearer " + std::string(kSampleToken), "", true});
    r.headers.push_back({"Accept", "application/json", "", true});
    return r;
}

}  // namespace app::model
