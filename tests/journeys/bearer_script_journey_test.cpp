// A request with a bearer token typed into its Auth tab and a
// before-request script that sets a header from an environment variable:
// the server sees both, and after Ctrl+S the token is kept only in the
// machine-local secrets, never in the collection's files.
#include <mutex>

#include "app/storage/root/paths.h"
#include "journey_steps.h"

namespace journeys {
namespace {

constexpr char const* kToken = "tok-3f9a7c21e5";

class HeaderServer : public LoopbackServer {
public:
    HeaderServer() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                authorization = req.get_header_value("Authorization");
                tenant = req.get_header_value("X-Tenant");
            }
            res.set_content(R"({"ok": true})", "application/json");
        });
        start();
    }
    ~HeaderServer() { stop(); }

    std::mutex mutex;
    std::string authorization;
    std::string tenant;
};

// Whether any file under the folder holds the text.
bool any_file_holds(fs::path const& folder, std::string const& text) {
    if (!fs::exists(folder)) return false;
    for (auto const& [path, bytes] : folder_files(folder))
        if (bytes.find(text) != std::string::npos) return true;
    return false;
}

TEST(journeys, ABearerTokenAndAScriptHeaderFromTheEnvironment) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    HeaderServer server;
    TempDir root;
    auto const folder = root.path() / "user" / "tenant-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Tenant API\n");
    put_file(
        folder / "whoami.yml",
        "info:\n  name: Who am I\n  type: http\nhttp:\n  method: GET\n  url: " + server.url("/whoami") +
            "\nruntime:\n  scripts:\n"
            "    - type: before-request\n      code: 'set_header(\"X-Tenant\", env_get(\"tenant\"));'\n");
    put_profile(root.path(), folder);
    // The workspace's environment, chosen when the window was last open.
    put_file(app::storage::root::environments_dir(root.path(), "w1") / "dev.yml",
             "name: Dev\nvariables:\n  - name: tenant\n    value: acme\n"
             "extensions:\n  velmor:\n    id: e1\n    order: 0\n");
    put_file(
        app::storage::root::session_file_path(root.path(), "w1"),
        "{" + app::storage::load_testing::header("velmor-session") + R"(, "active_environment_id": "e1"})");

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    ASSERT_FALSE(open_first_request(j).empty()) << "the request row is not drawn";
    ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url == server.url("/whoami"); }));
    EXPECT_TRUE(j.shows_text("Dev")) << "the environment is not in effect";

    // Auth tab, the kind menu, Bearer Token, then the token typed in.
    ASSERT_TRUE(j.click("request-tab-auth"));
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of("auth-type-select-0").has_value(); }))
        << "no auth kind picker";
    ASSERT_TRUE(j.click("auth-type-select-0"));
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of("auth-type-option-2").has_value(); }))
        << "the menu did not open";
    ASSERT_TRUE(j.shoot("root-journey-auth-menu"));
    ASSERT_TRUE(j.click("auth-type-option-2"));
    ASSERT_TRUE(j.wait_for([&] {
        return j.model().active_tab().request.auth.kind == domain::auth::AuthKind::bearer &&
               j.centre_of("auth-reveal-1").has_value();
    })) << "bearer was not picked";
    // The token field sits left of its reveal button.
    auto reveal = j.window().bounds_of(platform::ui::ElementId("auth-reveal-1"));
    ASSERT_TRUE(reveal);
    j.click_at({reveal->origin.x - 80, reveal->origin.y + reveal->size.height / 2});
    j.type(kToken);
    ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.auth.token == kToken; }))
        << "the token reads " << j.model().active_tab().request.auth.token;
    // Masked on screen.
    EXPECT_FALSE(j.shows_text(kToken));
    ASSERT_TRUE(j.shoot("root-journey-bearer-token"));

    j.key(SDLK_F5);
    ASSERT_TRUE(j.wait_for([&] { return has_response(j); }, 20s)) << "status: " << j.model().status.text;
    EXPECT_EQ(j.model().active_tab().response->status, 200);
    {
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.authorization, std::string("Bearer ") + kToken);
        EXPECT_EQ(server.tenant, "acme");
    }
    ASSERT_TRUE(j.shoot("root-journey-bearer-sent"));

    // Saved: the request file says bearer but not the token, which sits in
    // the machine-local secrets.
    j.key(SDLK_s, KMOD_LCTRL);
    ASSERT_TRUE(j.wait_for(
        [&] {
            return file_text(folder / "whoami.yml").find("bearer") != std::string::npos &&
                   any_file_holds(app::storage::root::secrets_dir(root.path()), kToken);
        },
        20s))
        << file_text(folder / "whoami.yml");
    j.ui->quit();
    ASSERT_TRUE(j.wait_for([&] { return j.ui->has_quit(); }));
    EXPECT_FALSE(any_file_holds(folder, kToken)) << "the token was written into the collection";
    for (auto const& [path, bytes] : folder_files(root.path()))
        if (bytes.find(kToken) != std::string::npos) {
            EXPECT_TRUE(fs::path(path).string().starts_with(
                fs::relative(app::storage::root::secrets_dir(root.path()), root.path()).string()))
                << path << " holds the token";
        }
}

}  // namespace
}  // namespace journeys
