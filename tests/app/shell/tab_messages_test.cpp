// Whose message the status line shows: what one tab's request said (its
// switches, its body, its search, the import finished there) goes when
// another tab is shown and does not come back with it; a message about the
// whole application stays.
#include <gtest/gtest.h>

#include <functional>

#include "app/cookies/app_cookies.h"
#include "app/import/app_host.h"
#include "shell_support.h"

namespace app::shell::testing {
namespace {

using domain::request::BodyMode;
using domain::request::RawFormat;

struct Said {
    char const* what;
    std::function<void(VelmorApp&, platform::ui::Duration)> act;
    std::string text;
    // The message is about the whole application.
    bool stays = false;
};

TEST(ShellTabMessages, ATabsMessageStaysWithItsTab) {
    std::vector<Said> const cases = {
        {"TLS switch", [](VelmorApp& a, auto) { a.toggle_verify_ssl(); },
         "TLS certificate checks off for this request"},
        {"redirects switch", [](VelmorApp& a, auto) { a.toggle_follow_redirects(); },
         "Redirects: returned as-is"},
        {"URL encoding switch", [](VelmorApp& a, auto) { a.toggle_encode_url(); },
         "URL encoding off \u2014 query and path values are sent literally"},
        {"settings reset", [](VelmorApp& a, auto now) { a.reset_request_settings(now); },
         "Request settings reset"},
        {"body mode", [](VelmorApp& a, auto) { a.set_body_mode(BodyMode::graph_ql); }, "Body mode: GraphQL"},
        {"body format", [](VelmorApp& a, auto) { a.set_raw_format(RawFormat::xml); }, "Body format: XML"},
        {"body search",
         [](VelmorApp& a, auto) {
             a.active_tab_mut().request.body = "id id";
             a.boxes.body_search = "id";
             a.open_body_search();
             a.step_body_match(false);
         },
         "Body match 1/2"},
        {"import result",
         [](VelmorApp& a, auto) {
             import::AppImportHost(a).set_report_status("Imported \"Shop\": 5 requests", false);
         },
         "Imported \"Shop\": 5 requests"},
        {"cookies switch", [](VelmorApp& a, auto) { cookies::toggle_cookies(a); }, "", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Shell s;
        std::string said;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 2);
            c.act(app, s.now());
            said = app.status.text;
        });
        if (!c.text.empty()) {
            ASSERT_EQ(said, c.text);
        }
        s.with([](VelmorApp& app) { app.select_request_tab("request-tab-2"); });
        if (c.stays) {
            EXPECT_EQ(s.get().status.text, said) << "a message about the application went with the tab";
            continue;
        }
        EXPECT_EQ(s.get().status.text, model::kDefaultStatusText) << "the other tab shows \"" << said << "\"";
        EXPECT_FALSE(s.get().status.import_report);
        // Back on its tab it does not return: it was news when it came.
        s.with([](VelmorApp& app) { app.select_request_tab("request-tab-1"); });
        EXPECT_EQ(s.get().status.text, model::kDefaultStatusText);
    }
}

}  // namespace
}  // namespace app::shell::testing
