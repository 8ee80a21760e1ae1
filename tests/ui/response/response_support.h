// A `VelmorApp` in the harness with one request tab holding a response, for
// the response panel's tests.
#pragma once

#include <string>
#include <vector>

#include "app/response/body_rows.h"
#include "ui/chrome/chrome_support.h"

namespace ui::response::testing {

using domain::response::HeaderPair;

struct ResponseFixture : chrome::testing::ChromeFixture {
    // The active tab shows `body` as a response of `status`.
    void respond(std::string body, std::vector<HeaderPair> headers = {}, std::uint16_t status = 200) {
        auto& m = model();
        if (m.tabs.tabs.empty()) m.open_request_tab();
        domain::response::ParkedResponse r;
        r.status = status;
        r.status_text = "OK";
        r.headers = std::move(headers);
        r.body = std::move(body);
        r.size = r.body.size();
        r.time_ms = 87;
        m.active_tab_mut().response = r;
        m.on_active_tab_shown();
    }
    void fail(std::string error) {
        auto& m = model();
        if (m.tabs.tabs.empty()) m.open_request_tab();
        domain::response::ParkedResponse r;
        r.error = std::move(error);
        r.time_ms = 12;
        m.active_tab_mut().response = r;
        m.on_active_tab_shown();
    }
    std::string shown() { return std::string(app::response::viewable_text(read())); }
};

}  // namespace ui::response::testing
