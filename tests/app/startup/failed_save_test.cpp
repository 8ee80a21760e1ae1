// A save the disk refuses (full, read-only) never marks the tab as saved:
// the edit stays, unsaved, in the tab and in its collection, through a
// reload of the folder and through restarts with the disk still refusing,
// and is written once the disk takes it again.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/model/tab_sync.h"
#include "app/startup/app_tasks.h"
#include "app/storage/fault_support.h"
#include "restart_support.h"

namespace app::startup {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using storage::fault_testing::InjectedFault;

constexpr char kEdited[] = "https://edited.test/never-lost";

std::string text_of(fs::path const& path) {
    std::ifstream in(path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The request file of the folder that holds the text, if any.
std::optional<fs::path> file_holding(fs::path const& folder, std::string const& text) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->path().extension() == ".yml" && text_of(it->path()).find(text) != std::string::npos)
            return it->path();
    return std::nullopt;
}

bool folder_holds(fs::path const& folder, std::string const& text) {
    return file_holding(folder, text).has_value();
}

model::TabSync active_sync(Start& s) { return s.get().active_tab_sync(); }

// The window's tick: the save notices, and autosave once the edit has
// waited its delay.
void tick_until_autosaved(Start& s) {
    s.update([](VelmorApp& v) {
        (void)maintenance_step(v, platform::ui::Duration{});
        (void)maintenance_step(v, platform::ui::Duration{kAutosaveDelay + 100ms});
    });
    s.writer->flush();
    s.update([](VelmorApp& v) { (void)maintenance_step(v, platform::ui::Duration{kAutosaveDelay * 3}); });
}

TEST(startup_failed_save, AnEditTheDiskRefusedStaysTheTabsOwnUntilTheDiskTakesIt) {
    struct Case {
        char const* name;
        int error;
        // The next start finds the disk taking writes again.
        bool space_back;
    };
    for (auto const& c :
         {Case{"full disk, space given back", ENOSPC, true}, Case{"full disk, still full", ENOSPC, false},
          Case{"read-only folder", EACCES, false}}) {
        SCOPED_TRACE(c.name);
        TempDir root;
        { Start fresh(root.path()); }
        fs::path folder;
        {
            Start moving(root.path());
            ASSERT_TRUE(moving.playground().source_folder);
            folder = *moving.playground().source_folder;
        }
        ASSERT_FALSE(folder_holds(folder, kEdited));
        {
            InjectedFault refusing(1, c.error, true, "/linked-collections/");
            Start refused(root.path());
            refused.edit_first_url(kEdited);
            refused.update([](VelmorApp& v) { (void)maintenance_step(v, platform::ui::Duration{}); });
            EXPECT_TRUE(refused.get().status.is_error) << refused.get().status.text;
            EXPECT_EQ(refused.get().status.text.rfind("Could not save: ", 0), 0u)
                << refused.get().status.text;
            // A change beside it makes the watcher report the folder, which
            // holds the old text: the window keeps the edit the disk
            // refused, in the tab and in its collection, and still unsaved.
            auto const id = refused.playground().id;
            refused.update([&](VelmorApp& v) { linked_watcher::apply_linked_change(v, id); });
            EXPECT_EQ(refused.get().active_tab().request.url, kEdited);
            EXPECT_EQ(refused.get().active_saved_request()->request.url, kEdited);
            EXPECT_TRUE(refused.get().active_request_unsaved());
        }
        EXPECT_FALSE(folder_holds(folder, kEdited));
        {
            std::optional<InjectedFault> still;
            if (!c.space_back) still.emplace(1, c.error, true, "/linked-collections/");
            Start again(root.path());
            EXPECT_EQ(again.get().active_tab().request.url, kEdited);
            // The start puts the edit back into its collection too and
            // tries it again at once: unsaved while the disk refuses it.
            ASSERT_NE(again.get().active_saved_request(), nullptr);
            EXPECT_EQ(again.get().active_saved_request()->request.url, kEdited);
            EXPECT_EQ(again.get().active_request_unsaved(), !c.space_back);
            tick_until_autosaved(again);
            EXPECT_EQ(again.get().active_tab().request.url, kEdited);
            EXPECT_NE(again.get().status.text, linked_watcher::kReloadedRequest);
            EXPECT_EQ(folder_holds(folder, kEdited), c.space_back) << again.get().status.text;
        }
        Start last(root.path());
        EXPECT_EQ(last.get().active_tab().request.url, kEdited);
        tick_until_autosaved(last);
        EXPECT_EQ(last.get().active_tab().request.url, kEdited);
        EXPECT_EQ(active_sync(last), model::TabSync::InStep);
        EXPECT_TRUE(folder_holds(folder, kEdited)) << last.get().status.text;
    }
}

// Another program changed the request's file after the start read it; the
// save of the tab's edit holds its write back. The edit stays the tab's,
// beside the new text on disk, for the user to choose, in this session and
// after a restart.
TEST(startup_failed_save, AnEditWhoseWriteWasHeldBackMeetsTheOtherProgramsText) {
    TempDir root;
    { Start fresh(root.path()); }
    fs::path folder;
    {
        Start moving(root.path());
        ASSERT_TRUE(moving.playground().source_folder);
        folder = *moving.playground().source_folder;
    }
    constexpr char kOutside[] = "https://outside.test/teammate";
    {
        Start s(root.path());
        auto const file = file_holding(folder, s.first_url());
        ASSERT_TRUE(file);
        auto text = text_of(*file);
        text.replace(text.find(s.first_url()), s.first_url().size(), kOutside);
        std::ofstream(*file, std::ios::trunc) << text;
        s.edit_first_url(kEdited);
        EXPECT_NE(text_of(*file).find(kOutside), std::string::npos);
        auto const id = s.playground().id;
        s.update([&](VelmorApp& v) {
            linked_watcher::note_held_back_files(v, platform::ui::Duration{});
            linked_watcher::apply_linked_change(v, id);
        });
        EXPECT_EQ(s.first_url(), kOutside);
        EXPECT_EQ(s.get().active_tab().request.url, kEdited);
        EXPECT_EQ(active_sync(s), model::TabSync::BothChanged);
        EXPECT_EQ(s.get().status.text, linked_watcher::kModifiedExternally);
        // The window's ticks and a later save, as on quit.
        s.update([](VelmorApp& v) {
            (void)maintenance_step(v, platform::ui::Duration{});
            (void)maintenance_step(v, platform::ui::Duration{kAutosaveDelay * 3});
            v.save();
        });
        s.writer->flush();
        EXPECT_EQ(active_sync(s), model::TabSync::BothChanged);
    }
    EXPECT_FALSE(folder_holds(folder, kEdited));
    Start again(root.path());
    EXPECT_EQ(again.first_url(), kOutside);
    EXPECT_EQ(again.get().active_tab().request.url, kEdited);
    EXPECT_EQ(active_sync(again), model::TabSync::BothChanged);
    EXPECT_TRUE(folder_holds(folder, kOutside));
}

}  // namespace
}  // namespace app::startup
