// Two tabs on one saved request of a linked collection: whatever saves (the
// save command, autosave's tick), no tab writes its older copy over the
// version another tab saved. An unedited tab takes the newer version when
// shown or saved; edits on both sides open the disk conflict and wait.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_support.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/startup/app_tasks.h"

namespace app::linked_watcher {
namespace {

using namespace std::chrono_literals;
using library::linked_state;
using library::testing::AppFixture;
using library::testing::collection;
using library::testing::request;

struct TwoTabs : AppFixture {
    std::string first, second;
    TwoTabs() {
        auto c = collection("api", "Api", {request("r1", "Users", "https://api.test/v1")});
        c.source_folder = std::filesystem::temp_directory_path() / "velmor-tab-versions";
        app.profile.collections_mut().push_back(std::move(c));
        first = *library::open_request_in_tab(app, std::string_view("api"), "r1", 0, std::nullopt);
        second = *library::open_request_in_tab(app, std::string_view("api"), "r1", 1, std::nullopt);
    }
    std::string saved_url() { return app.profile.collection_list()[0].items[0].request()->request.url; }
    void edit(std::string url) { app.active_tab_mut().request.url = std::move(url); }
    // Autosave's ticks over the given time, 700 ms apart.
    void ticks(std::chrono::milliseconds span) {
        for (auto t = 0ms; t <= span; t += 700ms) startup::maintenance_step(app, clock += 700ms);
    }
    platform::ui::Duration clock{};
};

TEST(TabVersions, AnUneditedTabTakesTheVersionAnotherTabSaved) {
    TwoTabs t;
    t.edit("https://api.test/v2");
    t.app.save_request_to_collection();
    ASSERT_EQ(t.saved_url(), "https://api.test/v2");
    int const saves = t.saves();

    // Saved by hand before it is shown (the save command reaches the
    // active tab only, so the first is made active without the check).
    t.app.tabs.active_id = t.first;
    t.app.save_request_to_collection();
    EXPECT_EQ(t.saved_url(), "https://api.test/v2");
    EXPECT_EQ(t.app.active_tab().request.url, "https://api.test/v2");
    EXPECT_EQ(t.app.status.text, kReloadedRequest);
    EXPECT_EQ(t.saves(), saves) << "the stale tab wrote";

    // Shown: the same, and autosave has nothing to write.
    t.app.select_request_tab(t.second);
    t.edit("https://api.test/v3");
    t.app.save_request_to_collection();
    t.app.select_request_tab(t.first);
    EXPECT_EQ(t.app.active_tab().request.url, "https://api.test/v3");
    t.ticks(3s);
    EXPECT_EQ(t.saved_url(), "https://api.test/v3");
    // Its own later edit is written as any edit is.
    t.edit("https://api.test/v4");
    t.ticks(3s);
    EXPECT_EQ(t.saved_url(), "https://api.test/v4");
}

TEST(TabVersions, EditsOnBothSidesOpenTheConflictAndWriteNothing) {
    TwoTabs t;
    t.app.select_request_tab(t.first);
    t.edit("https://api.test/mine");
    t.app.select_request_tab(t.second);
    t.edit("https://api.test/theirs");
    t.app.save_request_to_collection();
    int const saves = t.saves();

    t.app.select_request_tab(t.first);
    auto const& conflict = linked_state(t.app).disk_conflict;
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->request_id, "r1");
    EXPECT_EQ(conflict->request_name, "Users");
    EXPECT_EQ(t.app.status.text, kModifiedExternally);
    EXPECT_EQ(t.app.active_tab().request.url, "https://api.test/mine");
    // Neither the timer nor the save command writes over the other tab's
    // version; the command asks again after a dismissal.
    dismiss_disk_conflict(t.app);
    t.ticks(3s);
    EXPECT_FALSE(linked_state(t.app).disk_conflict) << "the timer reopened a dismissed conflict";
    t.app.save_request_to_collection();
    EXPECT_TRUE(linked_state(t.app).disk_conflict);
    EXPECT_EQ(t.saved_url(), "https://api.test/theirs");
    EXPECT_EQ(t.saves(), saves);

    // Overwriting is the user's choice; the other tab then takes it.
    overwrite_disk_version(t.app);
    EXPECT_EQ(t.saved_url(), "https://api.test/mine");
    t.ticks(3s);
    t.app.select_request_tab(t.second);
    EXPECT_EQ(t.app.active_tab().request.url, "https://api.test/mine");
    t.ticks(3s);
    EXPECT_EQ(t.saved_url(), "https://api.test/mine");
}

// Tabs restored from a session carry no base: the collections' arrival
// gives them one, so a restored tab left behind never counts as edited.
TEST(TabVersions, RestoredTabsTakeTheLoadedVersionAsTheirBase) {
    TwoTabs t;
    for (auto& tab : t.app.tabs.tabs) tab.saved_base.reset();
    note_saved_bases(t.app);
    for (auto const& tab : t.app.tabs.tabs) EXPECT_EQ(tab.saved_base, tab.request);
    t.app.select_request_tab(t.second);
    t.edit("https://api.test/v2");
    t.app.save_request_to_collection();
    t.app.select_request_tab(t.first);
    EXPECT_EQ(t.app.active_tab().request.url, "https://api.test/v2");
    EXPECT_FALSE(linked_state(t.app).disk_conflict);
}

// A session written before tabs kept their base: a restored tab that
// differs from the saved request may hold its own edits or an older copy,
// so it writes nothing until the user chooses.
TEST(TabVersions, ATabRestoredWithoutItsBaseAsksBeforeWriting) {
    TwoTabs t;
    for (auto& tab : t.app.tabs.tabs) {
        tab.saved_base.reset();
        tab.saved_base_unknown = true;
    }
    t.app.tabs.tabs[0].request.url = "https://api.test/older-or-mine";
    note_saved_bases(t.app);
    EXPECT_FALSE(t.app.tabs.tabs[0].saved_base);
    int const saves = t.saves();
    t.app.select_request_tab(t.first);
    EXPECT_TRUE(linked_state(t.app).disk_conflict);
    dismiss_disk_conflict(t.app);
    t.ticks(3s);
    EXPECT_EQ(t.saved_url(), "https://api.test/v1");
    EXPECT_EQ(t.saves(), saves);
    // The tab in step with the file agrees with it from then on.
    t.app.select_request_tab(t.second);
    EXPECT_FALSE(linked_state(t.app).disk_conflict);
    EXPECT_EQ(t.app.active_tab().saved_base, t.app.active_tab().request);
}

// Quitting writes what autosave had yet to write, the active tab first,
// and still never a tab's copy over another's newer version.
TEST(TabVersions, QuitWritesThePendingEditsOfEveryTab) {
    struct Case {
        char const* name;
        char const* first;
        char const* second;
        bool autosave;
        char const* saved;
    } const cases[] = {
        {"the active tab's edit", nullptr, "https://api.test/typed", true, "https://api.test/typed"},
        {"an edit in a tab not shown", "https://api.test/behind", nullptr, true, "https://api.test/behind"},
        {"edits in both tabs: the active one's", "https://api.test/mine", "https://api.test/theirs", true,
         "https://api.test/theirs"},
        {"autosave off", nullptr, "https://api.test/typed", false, "https://api.test/v1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TwoTabs t;
        t.app.settings.autosave_requests = c.autosave;
        t.app.tabs.active_id = t.first;
        if (c.first) t.edit(c.first);
        t.app.tabs.active_id = t.second;
        if (c.second) t.edit(c.second);
        EXPECT_EQ(write_pending_edits(t.app), c.autosave);
        EXPECT_EQ(t.saved_url(), c.saved);
        // Both tabs keep what they showed.
        EXPECT_EQ(t.app.tabs.tabs[0].request.url, c.first ? c.first : "https://api.test/v1");
        EXPECT_EQ(t.app.tabs.tabs[1].request.url, c.second ? c.second : "https://api.test/v1");
        EXPECT_FALSE(write_pending_edits(t.app)) << "written twice";
    }
}

}  // namespace
}  // namespace app::linked_watcher
