// A Postman export saved as Latin-1, dropped on the window: every folder and
// request arrives with its text read as Latin-1, the report names each item
// so read, and after a restart the folder and its requests are all there.
#include "send_steps.h"

namespace real_input {
namespace {

constexpr char kLatin1Export[] =
    "{\"info\": {\"name\": \"Shop\", \"schema\": "
    "\"https://schema.getpostman.com/json/collection/v2.1.0/collection.json\"}, \"item\": ["
    "{\"name\": \"Caf\xE9\", \"item\": ["
    "{\"name\": \"Cr\xE8me\", \"request\": {\"method\": \"GET\", \"url\": \"http://127.0.0.1:9/caf\xE9\"}},"
    "{\"name\": \"Plain\", \"request\": \"http://127.0.0.1:9/plain\"}]}]}";

// The imported folder "Café" and the names of what it holds.
std::vector<std::string> cafe_items(RealWindow& w) {
    for (auto const& c : w.model().profile.collection_list()) {
        if (c.name != "Shop") continue;
        for (auto const& item : c.items) {
            auto const* f = item.folder();
            if (!f || f->name != "Caf\u00e9") continue;
            std::vector<std::string> out;
            for (auto const& child : f->children) out.push_back(child.name());
            return out;
        }
    }
    return {};
}

TEST(RealInputImportLatin1, EveryItemArrivesAndTheReportNamesEachOneReadAsLatin1) {
    TempDir root;
    put_orders_collection(root.path());
    auto const exported = root.path() / "exports" / "latin1.postman_collection.json";
    put_file(exported, kLatin1Export);
    {
        SEND_WINDOW(w, root.path());
        ASSERT_TRUE(drop_until_report(w, exported));
        auto const& imports = app::library::library_state(w.model()).imports;
        ASSERT_TRUE(imports.import_report);
        std::vector<std::string> named;
        for (auto const& n : imports.import_report->notes)
            if (n.message.starts_with("Text that is not UTF-8")) named.push_back(n.location);
        EXPECT_EQ(named, (std::vector<std::string>{"Shop / Caf\u00e9", "Shop / Caf\u00e9 / Cr\u00e8me"}));
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, "Shop / Caf\u00e9 / Cr\u00e8me"); }, 5s));
        EXPECT_TRUE(on_screen(w, "real-input-import-latin1-report"));
        ASSERT_TRUE(w.click("import-report-done"));
        EXPECT_EQ(cafe_items(w), (std::vector<std::string>{"Cr\u00e8me", "Plain"}));
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    SEND_WINDOW(again, root.path());
    EXPECT_EQ(cafe_items(again), (std::vector<std::string>{"Cr\u00e8me", "Plain"}))
        << again.model().status.text;
    // The folder opened in the sidebar, then its request.
    for (auto const& c : again.model().profile.collection_list())
        for (auto const& item : c.items)
            if (item.folder() && item.folder()->name == "Caf\u00e9")
                again.click("folder-header-" + item.id());
    ASSERT_TRUE(open_request(again, "Cr\u00e8me"));
    EXPECT_EQ(again.model().active_tab().request.url, "http://127.0.0.1:9/caf\u00e9");
    EXPECT_TRUE(on_screen(again, "real-input-import-latin1-restarted"));
}

}  // namespace
}  // namespace real_input
