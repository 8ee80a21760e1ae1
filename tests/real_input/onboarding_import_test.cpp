// A first run on a machine where one other API client left its data in the
// user's folders: Continue on the welcome page scans the four clients, the
// import page recommends the one that has requests, its card opens the
// settings window's Import Data page on that client with what the scan
// found ticked, and the import button brings the collection in, read from
// the client's own files. After Finish Setup the sidebar lists it. A
// client's local store dropped on the window comes in the same way.
#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "domain/onboarding/yaak_db.h"
#include "send_steps.h"
#include "support/own_session.h"

namespace real_input {
namespace {

using app::import::ImportSource;

struct Client {
    char const* name;
    ImportSource source;
    char const* list;
    char const* button;
    char const* collection;
    char const* request;
    // Leaves the client's data in the home folder given.
    void (*put)(fs::path const& home);
};

void put_yaak(fs::path const& home) {
    onboarding_test::YaakDbWriter db(home / ".local/share/app.yaak.desktop/db.sqlite");
    db.schema().workspace("wk_1", "Yaak Shop");
    db.exec(
        "INSERT INTO http_requests (id, workspace_id, name, method, url) VALUES "
        "('rq_1', 'wk_1', 'List orders', 'GET', 'https://shop.test/orders'), "
        "('rq_2', 'wk_1', 'Add order', 'POST', 'https://shop.test/orders')");
}

void put_insomnia(fs::path const& home) {
    auto const data = home / ".config/Insomnia";
    put_file(data / "insomnia.Workspace.db",
             R"({"_id":"wrk_1","type":"Workspace","name":"Insomnia Shop","scope":"collection"})"
             "\n");
    put_file(data / "insomnia.Request.db",
             R"({"_id":"req_1","type":"Request","parentId":"wrk_1","name":"List orders",)"
             R"("method":"GET","url":"https://shop.test/orders"})"
             "\n");
}

void put_postman(fs::path const& home) {
    put_file(
        home / "Downloads/Shop.postman_collection.json",
        R"({"info": {"name": "Postman Shop", "schema": )"
        R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
        R"( "item": [{"name": "List orders", "request": {"method": "GET", "url": "https://shop.test/orders"}}]})");
}

constexpr Client kClients[] = {
    {"yaak", ImportSource::Yaak, "discovered-yaak-items-list", "import-selected-yaak-btn", "Yaak Shop",
     "Add order", put_yaak},
    {"insomnia", ImportSource::Insomnia, "discovered-insomnia-items-list", "import-selected-insomnia-btn",
     "Insomnia Shop", "List orders", put_insomnia},
    {"postman", ImportSource::Postman, "discovered-postman-items-list", "import-selected-postman-btn",
     "Postman Shop", "List orders", put_postman},
};

void PrintTo(Client const& c, std::ostream* out) { *out << c.name; }

class RealInputOnboardingImport : public ::testing::TestWithParam<Client> {
protected:
    TempDir root;
};

bool has_collection(RealWindow& w, std::string const& name) {
    for (auto const& c : w.model().profile.collection_list())
        if (c.name == name) return true;
    return false;
}

TEST_P(RealInputOnboardingImport, TheRecommendedClientsCardImportsWhatItsScanFound) {
    auto const& client = GetParam();
    auto const home = root.path() / "home";
    // The client's folders are this test's own, not the program's.
    test_support::ScopedVariable own_home("HOME", home.string());
    test_support::ScopedVariable own_config("XDG_CONFIG_HOME", (home / ".config").string());
    test_support::ScopedVariable own_data("XDG_DATA_HOME", (home / ".local/share").string());
    client.put(home);

    SEND_WINDOW(w, root.path() / "profile");
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("onboarding-finish").has_value(); }, 10s));
    ASSERT_TRUE(w.click("onboarding-finish"));
    auto const source = static_cast<std::int64_t>(client.source);
    ASSERT_TRUE(w.wait_for(
        [&] {
            return w.window()
                       .bounds_of(platform::ui::ElementId("onboarding-import-recommended", source))
                       .has_value() &&
                   !app::onboarding::any_scan_running(app::library::library_state(w.model()).imports);
        },
        30s))
        << "no recommended card";
    if (auto img = w.read_back())
        RealWindow::save_png("real-input-onboarding-import-" + std::string(client.name), *img);

    ASSERT_TRUE(click_indexed(w, "onboarding-import-recommended", source));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds(client.list).has_value(); }, 10s))
        << "the Import Data page shows no list; status: " << w.model().status.text;
    EXPECT_TRUE(drawn(w, "Import (1)"));
    ASSERT_TRUE(w.click(client.button));
    ASSERT_TRUE(w.wait_for([&] { return has_collection(w, client.collection); }, 30s))
        << "status: " << w.model().status.text;
    EXPECT_TRUE(journeys::find_request(w.app, client.request));
    EXPECT_TRUE(app::library::library_state(w.model()).imports.imported_sources.contains(client.source));
    if (auto img = w.read_back())
        RealWindow::save_png("real-input-onboarding-imported-" + std::string(client.name), *img);

    // Back on the first-run page, Finish Setup shows the collection in the
    // sidebar.
    for (int i = 0; i < 3 && w.model().settings_window.open; ++i) w.tap("Escape");
    ASSERT_FALSE(w.model().settings_window.open);
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("onboarding-finish").has_value(); }, 10s));
    ASSERT_TRUE(w.click("onboarding-finish"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().settings.onboarding_done; }, 10s));
    ASSERT_TRUE(w.click("segment-1"));
    EXPECT_TRUE(w.wait_for([&] { return drawn(w, client.collection); }, 10s));
    if (auto img = w.read_back())
        RealWindow::save_png("real-input-onboarding-finished-" + std::string(client.name), *img);
}

INSTANTIATE_TEST_SUITE_P(Clients, RealInputOnboardingImport, ::testing::ValuesIn(kClients),
                         [](auto const& info) { return std::string(info.param.name); });

// Another client's local store dropped on the window as a person drags it
// from a file manager: every workspace of it comes in as a collection.
struct Store {
    char const* name;
    char const* collection;
    char const* request;
    // Leaves the store under the home folder; the path to drop.
    fs::path (*put)(fs::path const& home);
};

fs::path yaak_database(fs::path const& home) {
    put_yaak(home);
    return home / ".local/share/app.yaak.desktop/db.sqlite";
}

fs::path yaak_files(fs::path const& home) {
    auto const folder = home / "yaak-sync";
    put_file(folder / "yaak.wk_1.yaml", "model: workspace\nid: wk_1\nname: Yaak Files Shop\n");
    put_file(folder / "requests/yaak.rq_1.yaml",
             "model: http_request\nid: rq_1\nworkspaceId: wk_1\nname: List orders\nmethod: GET\n"
             "url: https://shop.test/orders\n");
    return folder;
}

fs::path insomnia_data(fs::path const& home) {
    put_insomnia(home);
    return home / ".config/Insomnia";
}

constexpr Store kStores[] = {
    {"yaak_database", "Yaak Shop", "Add order", yaak_database},
    {"yaak_files", "Yaak Files Shop", "List orders", yaak_files},
    {"insomnia_data", "Insomnia Shop", "List orders", insomnia_data},
};

void PrintTo(Store const& s, std::ostream* out) { *out << s.name; }

class RealInputStoreDrop : public ::testing::TestWithParam<Store> {
protected:
    TempDir root;
};

TEST_P(RealInputStoreDrop, EveryWorkspaceOfTheDroppedStoreComesIn) {
    auto const& store = GetParam();
    journeys::put_profile(root.path() / "profile");
    auto const dropped = store.put(root.path() / "home");

    SEND_WINDOW(w, root.path() / "profile");
    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {dropped.string()});
    ASSERT_TRUE(drag) << "the window takes no drops";
    ASSERT_TRUE(w.wait_for([&] { return drag->step(); })) << "the drop hung";
    ASSERT_TRUE(w.wait_for([&] { return has_collection(w, store.collection); }, 30s))
        << "status: " << w.model().status.text;
    EXPECT_TRUE(journeys::find_request(w.app, store.request));
    if (auto img = w.read_back())
        RealWindow::save_png("real-input-store-drop-" + std::string(store.name), *img);
}

INSTANTIATE_TEST_SUITE_P(Stores, RealInputStoreDrop, ::testing::ValuesIn(kStores),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace real_input
