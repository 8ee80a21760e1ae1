// The core journey through the real window: a linked collection folder of
// YAML requests opens at start-up, a click on a request in the sidebar loads
// it, its URL is edited by typing, F5 sends it to a loopback server with the
// before-request script's header, and the response panel shows the answer
// with the after-response script's test.
#include <mutex>

#include "app/library/open_folders.h"
#include "journey_steps.h"
#include "platform/ui/sdl/file_picker.h"

namespace journeys {
namespace {

// A loopback server that answers every GET with a JSON body naming the
// path and the header the script sets.
class Server : public LoopbackServer {
public:
    Server() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                paths.push_back(req.path);
                script_header = req.get_header_value("X-Journey");
            }
            res.set_content(R"({"path": ")" + req.path + R"(", "items": [1, 2, 3]})", "application/json");
        });
        start();
    }

    std::mutex mutex;
    std::vector<std::string> paths;
    std::string script_header;
};

TEST(journeys, OpenEditSendWithScripts) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    Server server;
    TempDir root;
    auto const folder = root.path() / "user" / "orders-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
    put_file(folder / "list-orders.yml",
             "info:\n  name: List orders\n  type: http\nhttp:\n  method: GET\n  url: " + server.url("/old") +
                 "\nruntime:\n  scripts:\n"
                 "    - type: before-request\n      code: 'set_header(\"X-Journey\", \"from-script\");'\n"
                 "    - type: after-response\n      code: 'test(\"status is 200\", res.status == 200);'\n");
    put_profile(root.path(), folder);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    j.settle(300ms);
    ASSERT_TRUE(j.shoot("root-journey-start"));

    // The linked collection shows in the sidebar; its request opens on a click.
    ASSERT_FALSE(j.model().profile.collection_list().empty());
    EXPECT_EQ(j.model().profile.collection_list()[0].name, "Orders API");
    ASSERT_FALSE(open_first_request(j).empty()) << "the request row is not drawn";
    ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url == server.url("/old"); }))
        << "the request did not open";
    ASSERT_TRUE(j.shoot("root-journey-request"));

    ASSERT_TRUE(type_url(j, server.url("/orders?page=2")))
        << "the URL reads " << j.model().active_tab().request.url;
    ASSERT_TRUE(j.shoot("root-journey-edited"));

    // F5 sends; the script's header reaches the server and the answer the panel.
    j.key(SDLK_F5);
    // The head shows while the body streams; the tests run once it is done.
    ASSERT_TRUE(j.wait_for([&] { return has_response(j); }, 20s)) << "no response came back";
    {
        std::lock_guard lock(server.mutex);
        ASSERT_EQ(server.paths, (std::vector<std::string>{"/orders"}));
        EXPECT_EQ(server.script_header, "from-script");
    }
    auto const& response = *j.model().active_tab().response;
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(response.body.find("\"/orders\""), std::string::npos);
    ASSERT_EQ(response.test_results.size(), 1u);
    EXPECT_EQ(response.test_results[0].name, "status is 200");
    EXPECT_TRUE(response.test_results[0].passed);
    ASSERT_TRUE(j.shoot("root-journey-response"));

    // A right-click in the body opens the response menu there; "Copy Body"
    // copies what the viewer shows.
    ASSERT_TRUE(j.click("response-body", SDL_BUTTON_RIGHT));
    ASSERT_TRUE(j.model().transient.response_body_menu.has_value()) << "no response menu";
    ASSERT_TRUE(j.shoot("root-journey-response-menu"));
    ASSERT_TRUE(j.click("response-menu-copy"));
    EXPECT_FALSE(j.model().transient.response_body_menu.has_value());
    EXPECT_EQ(j.model().status.text, "Copied response body");

    // A drag over the body selects; the menu then copies the selection.
    auto body = j.window().bounds_of(platform::ui::ElementId("response-body"));
    ASSERT_TRUE(body);
    j.drag({body->origin.x + 60, body->origin.y + 28}, {body->origin.x + 200, body->origin.y + 52});
    ASSERT_TRUE(j.model().response_ui.selection.has_value()) << "the drag selected nothing";
    ASSERT_TRUE(j.click("response-body", SDL_BUTTON_RIGHT));
    ASSERT_TRUE(j.shoot("root-journey-selection-menu"));
    ASSERT_TRUE(j.click("response-menu-copy"));
    EXPECT_EQ(j.model().status.text, "Copied response selection");

    // Ctrl+S writes the edit into the collection's YAML file.
    j.key(SDLK_s, KMOD_LCTRL);
    ASSERT_TRUE(j.wait_for([&] {
        return file_text(folder / "list-orders.yml").find("/orders?page=2") != std::string::npos;
    })) << file_text(folder / "list-orders.yml");
    ASSERT_TRUE(j.shoot("root-journey-saved"));
    j.ui->quit();
    ASSERT_TRUE(j.wait_for([&] { return j.ui->has_quit(); }));
}

// The next start finds the tab as it was left.
TEST(journeys, TheEditedTabComesBackAfterARestart) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    TempDir root;
    auto const folder = root.path() / "user" / "orders-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
    put_file(
        folder / "list-orders.yml",
        "info:\n  name: List orders\n  type: http\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/old\n");
    put_profile(root.path(), folder);
    std::string const edited = "http://127.0.0.1:9/orders?page=2";
    {
        JourneyWindow j(root.path());
        if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
        ASSERT_TRUE(j.loaded());
        ASSERT_FALSE(open_first_request(j).empty());
        ASSERT_TRUE(type_url(j, edited));
        j.ui->quit();
        ASSERT_TRUE(j.wait_for([&] { return j.ui->has_quit(); }));
    }
    JourneyWindow again(root.path());
    ASSERT_TRUE(again.loaded());
    again.settle(200ms);
    EXPECT_EQ(again.model().active_tab().request.url, edited);
    ASSERT_TRUE(again.shoot("root-journey-restarted"));
}

// Opening a folder as a collection. "Open Collection" asks the desktop
// portal for a folder; without one it says so. The flow then takes the
// chosen folder where the portal's answer arrives: it scans the folder,
// reads it in the background and adds it, and the sidebar lists its request.
TEST(journeys, OpenACollectionFolder) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    TempDir root;
    auto const folder = root.path() / "user" / "shop-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Shop API\n");
    put_file(
        folder / "list-products.yml",
        "info:\n  name: List products\n  type: http\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/p\n");
    put_profile(root.path());
    // No portal answers on this bus address.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    auto const before = j.model().profile.collection_list().size();
    auto app = j.outcome->app.upgrade();
    ASSERT_TRUE(app);

    app->update(*j.ui, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        app::library::open_collection_folder(v, cx);
    });
    EXPECT_TRUE(j.wait_for([&] {
        return j.model().status.text == platform::ui::sdl::no_chooser_text("Drop the folder on this window");
    })) << "status: "
        << j.model().status.text;

    app->update(*j.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        app::library::begin_open_collection(v, cx, folder);
    });
    ASSERT_TRUE(j.wait_for([&] { return j.model().profile.collection_list().size() == before + 1; }))
        << "the folder was not added; status: " << j.model().status.text;
    auto const& added = j.model().profile.collection_list().back();
    EXPECT_EQ(added.name, "Shop API");
    ASSERT_EQ(added.items.size(), 1u);
    ASSERT_TRUE(added.items[0].request());
    std::string const row = "collection-item-main-" + added.items[0].request()->id;
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of(row).has_value(); })) << "the request row is not drawn";
    ASSERT_TRUE(j.shoot("root-journey-opened-folder"));
    ASSERT_TRUE(j.click(row));
    EXPECT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url == "http://127.0.0.1:9/p"; }));
}

}  // namespace
}  // namespace journeys
