#include "domain/request_url/sample.h"

namespace domain::request_url {

SampleRequest sample_request() {
    return SampleRequest{
        "https://api.example.com/v1/users/me",
        {
            UrlRow{"Authorization", "Bearer sk_live_7Qm2Xa9LpR4tVz8Kc", {}, true},
            UrlRow{"Accept", "application/json", {}, true},
        },
    };
}

}  // namespace domain::request_url
