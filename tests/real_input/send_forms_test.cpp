// Requests of a Postman collection imported through the Import command,
// each opened from its row in the sidebar and sent with the pointer on
// Send, streamed and whole: what reaches the peer and what the test scripts
// read are newman's rows for the same requests (tests/app/runner's
// send_forms fixture, against the same routes).
#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/runner/wire_peer.h"
#include "send_steps.h"
#include "support/test_data.h"

namespace real_input {
namespace {

// The request's row scrolled into full view in the sidebar, the wheel turned
// over the sidebar as a person turns it; false when it never shows.
bool reveal(RealWindow& w, std::string const& name) {
    auto const* r = find_request(w.app, name);
    if (!r) return false;
    std::string const row = "collection-item-main-" + r->id;
    // Full view leaves a margin: the row must start below 150 and end more than 40 above the
    // window's lower edge. In a window 800 high, a row 24 high at 700 ends at 724, short of 760,
    // and counts; one at 740 does not. A row without bounds counts as hidden.
    auto const shown = [&] {
        auto b = w.bounds(row);
        auto const height = w.window().viewport_size().height;
        return b && b->origin.y > 150 && b->origin.y + b->size.height < height - 40;
    };
    // X11 reports wheel turns as buttons 5 (down) and 4 (up). Up to 40 turns go down, then up to
    // 40 back up, so a row above the starting position can be found too; a row already shown turns
    // nothing.
    for (int button : {5, 4})
        for (int turns = 0; turns < 40 && !shown(); ++turns) w.click_at({120, 400}, button);
    return shown();
}

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RealInputSendForms : public ::testing::Test {
protected:
    void SetUp() override {
        journeys::put_profile(root.path());
        put_file(exports / "local.postman_environment.json",
                 R"({"name": "local", "values": [{"key": "host", "value": ")" + peer.origin() + R"("}]})");
        auto text = read_file(fs::path(test_support::data_dir("app/runner/data")) / "postman" /
                              "send_forms.postman_collection.json");
        // 15 is the length of the text searched for: 9 for the host, 1 for the colon, 5 for the
        // port.
        for (auto at = text.find("127.0.0.1:18557"); at != std::string::npos;
             at = text.find("127.0.0.1:18557"))
            text.replace(at, 15, peer.host_port());
        put_file(exports / "send_forms.postman_collection.json", text);
    }
    app::runner::wire_testing::WirePeer peer;
    TempDir root;
    // Built from root, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path const exports = root.path() / "exports";
};

TEST_F(RealInputSendForms, ImportedRequestsSentByTheSendButtonGiveNewmansRows) {
    SEND_WINDOW(w, root.path());
    auto app = w.app.outcome->app.upgrade();
    for (auto const& file : {"local.postman_environment.json", "send_forms.postman_collection.json"}) {
        app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            app::import::AppImportHost host(v);
            app::import::begin_import(host, app::import::app_import_context(v, cx.app(), cx.weak_entity()),
                                      exports / file);
        });
        // The next file is not begun until this import's flow is gone.
        ASSERT_TRUE(
            w.wait_for([&] { return !app::library::library_state(w.model()).imports.import_flow; }, 30s))
            << file;
        // A report of what was imported may stand in front; Enter closes it.
        if (app::library::library_state(w.model()).imports.import_report_open) {
            ASSERT_TRUE(w.tap("Return"));
            ASSERT_TRUE(w.wait_for(
                [&] { return !app::library::library_state(w.model()).imports.import_report_open; }));
        }
    }
    ASSERT_NE(find_request(w.app, "query rows"), nullptr) << w.model().status.text;

    struct Sent {
        char const* request;
        std::vector<std::string> rows;
    };
    // The length in a sent row counts its body: x,1, (4), a bar, [object Object] (15), a bar and
    // 3,4,5 (5) make 26. In the query rows %26, %3D and %23 keep &, = and # inside a name or
    // value, so x%26y=z is one pair.
    std::vector<Sent> const sends = {
        {"array in body",
         {R"(sent=["POST","/echo","application/json","74","{\"colors\": \"Red,Blue\", \"obj\": \"[object Object]\", \"n\": 5, \"stored\": \"x,1,\"}",null])"}},
        {"array stored earlier",
         {R"(sent=["POST","/echo","text/plain","26","x,1,|[object Object]|3,4,5",null])"}},
        {"GET raw", {R"(sent=["GET","/echo",null,null,"",null])"}},
        {"PURGE raw", {R"(sent=["PURGE","/echo",null,"0","",null])"}},
        {"FOO raw", {R"(sent=["FOO","/echo","text/plain","5","hello",null])"}},
        {"LOCK disabled body", {R"(sent=["LOCK","/echo",null,"0","",null])"}},
        {"nested name from a script", {R"(sent=["POST","/e/vb","text/plain","2","vb","vb"])"}},
        {"query rows",
         {R"(sent=["GET","/q?a=x%26y=z&b%20c=d%23e&k%3D1=g+h&i=%27&v=m&n",null,null,"",null])"}},
        {"tab from a variable", {R"(sent=["GET","/t/a%09b?x=a%09b",null,null,"",null])"}},
        {"request headers in tests", {R"(type="text/plain")", R"(length="10")", "host=true"}},
    };
    for (bool const streamed : {true, false}) {
        set_streaming(w, streamed);
        for (auto const& s : sends) {
            SCOPED_TRACE(std::string(s.request) + (streamed ? ", streamed" : ", whole"));
            // open_request clicks the row, so it has to be in view first.
            ASSERT_TRUE(reveal(w, s.request));
            ASSERT_TRUE(open_request(w, s.request));
            auto const before = w.model().send_flow.send_sequence;
            ASSERT_TRUE(press_send(w));
            // Both halves are needed: right after the press nothing may be sending yet, and the
            // tab may still hold an earlier response. A sequence above the number read before the
            // press shows that this send began.
            ASSERT_TRUE(w.wait_for([&] {
                return w.model().send_flow.send_sequence > before && !w.model().active_tab_sending();
            }));
            // A failed script test would read as "name -> error" and a missing response as an
            // empty list, so equality also proves that the tests passed.
            EXPECT_EQ(shown_test_rows(w), s.rows);
        }
    }
    ASSERT_TRUE(w.click("response-tab-tests"));
    EXPECT_TRUE(drawn(w, "host=true"));
    EXPECT_TRUE(on_screen(w, "real-input-send-forms"));
}

}  // namespace
}  // namespace real_input
