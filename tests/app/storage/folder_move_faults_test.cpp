// A folder of a linked collection renamed in the app while the disk
// refuses one step of the save (no right, read-only, full, or full for
// good), or while the save is killed after any step: the folder is never
// left as two copies. A refused save takes its new copies back and says
// so, and the next save that the disk takes finishes the rename; a killed
// one is finished or taken back by the next start. The old folder does not
// stay behind empty.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/root/folder_moves.h"
#include "crash_support.h"
#include "fault_support.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;
using fault_testing::InjectedFault;

// The folder each request of "Items" loads in, and how often each request
// loads: the whole folder in one place, each request once.
struct Placed {
    std::set<std::string> folders;
    std::map<std::string, int> counts;
};

Placed placed(ProfileSnapshot const& s) {
    Placed out;
    for (auto const& [name, folder] : requests_of(s)) {
        ++out.counts[name];
        if (name.starts_with("R")) out.folders.insert(folder);
    }
    return out;
}

void expect_one_whole_copy(MovesProfile& p) {
    auto const loaded = p.load();
    auto const where = placed(loaded);
    EXPECT_EQ(where.folders.size(), 1u) << "the folder's requests are split";
    for (auto const& [name, count] : where.counts)
        EXPECT_EQ(count, 1) << name << " loads " << count << " times";
    EXPECT_EQ(where.counts.size(), 6u);
}

// The folder as a save that renames "Items" to "Things" leaves it.
std::map<std::string, std::string> renamed_files() {
    MovesProfile p;
    auto s = p.load();
    rename_folder(s, "items", "things", "Things");
    EXPECT_TRUE(coordinator::save_profile(p.root.path(), s));
    return p.files();
}

TEST(FolderMoveFaults, ARenameTheDiskRefusesAtAnyStepIsTakenBackAndTheNextSaveFinishesIt) {
    auto const renamed = renamed_files();
    ASSERT_TRUE(renamed.contains("things/r1.yml"));
    int operations = 0;
    {
        MovesProfile p;
        auto s = p.load();
        rename_folder(s, "items", "things", "Things");
        InjectedFault counting(0, 0);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        operations = counting.operations();
    }
    ASSERT_GT(operations, 8);
    struct Kind {
        char const* name;
        int error;
        bool sticky;
    };
    std::vector<Kind> kinds;
    for (auto const& k : fault_testing::kFaultKinds) kinds.push_back({k.name, k.error, false});
    kinds.push_back({"full for good", ENOSPC, true});
    for (auto const& kind : kinds) {
        for (int n = 1; n <= operations; ++n) {
            SCOPED_TRACE(std::string(kind.name) + " at operation " + std::to_string(n));
            MovesProfile p;
            auto s = p.load();
            auto const before = p.files();
            rename_folder(s, "items", "things", "Things");
            (void)coordinator::take_save_notice(p.root.path());
            bool saved = false;
            std::string failed;
            {
                InjectedFault fault(n, kind.error, kind.sticky);
                saved = coordinator::save_profile(p.root.path(), s).has_value();
                failed = fault.failed();
            }
            SCOPED_TRACE("failed: " + failed);
            EXPECT_EQ(p.files(), saved ? renamed : before);
            EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
            if (!saved) {
                auto const notice = coordinator::take_save_notice(p.root.path());
                ASSERT_TRUE(notice);
                EXPECT_TRUE(notice->failed);
            }
            // What a reload or a start finds meanwhile.
            expect_one_whole_copy(p);
            // The window's next save, once the disk takes it.
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
            EXPECT_EQ(p.files(), renamed);
            EXPECT_EQ(p.folders(), (std::vector<std::string>{"other", "things"}));
            EXPECT_TRUE(root::read_move_records(p.root.path()).empty());
        }
    }
}

TEST(FolderMoveFaults, ARenameKilledAtAnyStepIsFinishedOrTakenBackByTheNextStart) {
    auto const renamed = renamed_files();
    int operations = 0;
    {
        MovesProfile p;
        auto s = p.load();
        rename_folder(s, "items", "things", "Things");
        operations = crash_testing::file_operations_of_save(p.root.path(), s);
    }
    ASSERT_GT(operations, 8);
    for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE("killed after operation " + std::to_string(n));
        MovesProfile p;
        auto s = p.load();
        auto const before = p.files();
        rename_folder(s, "items", "things", "Things");
        ASSERT_TRUE(crash_testing::killed_at(p.root.path(), s, n));
        (void)coordinator::take_save_notice(p.root.path());
        // The next start.
        expect_one_whole_copy(p);
        auto const files = p.files();
        EXPECT_TRUE(files == before || files == renamed) << "a half rename is left";
        EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
        EXPECT_TRUE(root::read_move_records(p.root.path()).empty());
        auto const folders = files == renamed ? std::vector<std::string>{"other", "things"}
                                              : std::vector<std::string>{"items", "other"};
        EXPECT_EQ(p.folders(), folders);
    }
}

// A rename record the start left (its writer's process number taken by
// another program meanwhile) is settled by the next save before it plans,
// and the status line says what became of the folder. The record here is
// one a save killed midway left; the save runs without a load before it.
TEST(FolderMoveFaults, ARenameLeftOnRecordIsSettledByTheNextSaveWhichSaysSo) {
    int operations = 0;
    {
        MovesProfile p;
        auto s = p.load();
        rename_folder(s, "items", "things", "Things");
        operations = crash_testing::file_operations_of_save(p.root.path(), s);
    }
    int taken_back = 0;
    for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE("killed after operation " + std::to_string(n));
        MovesProfile p;
        auto const unchanged = p.load();
        auto const before = p.files();
        auto s = unchanged;
        rename_folder(s, "items", "things", "Things");
        ASSERT_TRUE(crash_testing::killed_at(p.root.path(), s, n));
        if (root::read_move_records(p.root.path()).empty()) continue;
        (void)coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), unchanged));
        EXPECT_TRUE(root::read_move_records(p.root.path()).empty());
        if (p.files() != before) continue;
        ++taken_back;
        auto const notice = coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text, fmt::format(root::kMoveTakenBack, "items"));
    }
    EXPECT_GT(taken_back, 0);
}

// A disk that takes a moved file and then loses what it held: the save
// reads the new copies back before it takes any old one away, fails, and
// every old file stays.
TEST(FolderMoveFaults, ANewCopyThatDoesNotReadBackTakesNothingAway) {
    MovesProfile p;
    auto s = p.load();
    auto const before = p.files();
    rename_folder(s, "items", "things", "Things");
    auto const lost = p.folder() / "things/r2.yml";
    bool done = false;
    root::set_file_operation_hook([&] {
        if (done || !fs::exists(lost)) return;
        done = true;
        fs::resize_file(lost, 0);
    });
    auto const saved = coordinator::save_profile(p.root.path(), s);
    root::set_file_operation_hook({});
    ASSERT_TRUE(done);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message.find("does not read back"), std::string::npos) << saved.error().message;
    for (auto const& [path, text] : before) {
        auto const files = p.files();
        ASSERT_TRUE(files.contains(path)) << path << " was taken away";
        EXPECT_EQ(files.at(path), text) << path;
    }
}

// Another program makes a file at the place the rename moves one to, after
// the save planned it and before it is put there: that file stays as the
// other program wrote it (with the new folder's file, which names its
// folder), the save fails, and the old folder stays whole.
TEST(FolderMoveFaults, AFileAnotherProgramMakesAtTheNewPlaceMeanwhileStays) {
    MovesProfile p;
    auto s = p.load();
    auto const before = p.files();
    rename_folder(s, "items", "things", "Things");
    auto const theirs = request_text("Theirs", "https://x.test/theirs", 9);
    bool made = false;
    // The first file operation of the save comes before any moved file.
    root::set_file_operation_hook([&] {
        if (std::exchange(made, true)) return;
        put(p.folder() / "things/r2.yml", theirs);
    });
    auto const saved = coordinator::save_profile(p.root.path(), s);
    root::set_file_operation_hook({});
    ASSERT_TRUE(made);
    EXPECT_FALSE(saved);
    EXPECT_EQ(text_of(p.folder() / "things/r2.yml"), theirs);
    auto files = p.files();
    files.erase("things/r2.yml");
    EXPECT_TRUE(files.erase("things/folder.yml"));
    EXPECT_EQ(files, before);
}

// Two profiles (two windows with data roots of their own) link one folder
// and rename the same folder of it at once: it ends up under one name, each
// request once, and the profile whose rename lost is told to read the
// folder again.
TEST(FolderMoveFaults, TwoProfilesRenamingOneFolderAtOnceLeaveOneCopy) {
    struct Case {
        char const* what;
        // The other profile's rename lands before this one plans its save,
        // or while this one's removals run.
        bool other_first;
        char const* other_to;
    };
    Case const cases[] = {
        {"the other rename is on disk before this save", true, "things"},
        {"the other rename lands while this save removes", false, "things"},
        {"both pick the same name, the other lands first", true, "stuff"},
        {"both pick the same name, the other lands meanwhile", false, "stuff"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        // The other profile: its own data root, linking the same folder.
        DataRoot other_root;
        load_testing::put_linking_profile(other_root.path(), p.folder());
        tree_read::LoadErrors errors;
        auto theirs = load_testing::load_for_save(other_root.path(), errors);
        ASSERT_TRUE(errors.empty());
        auto mine = p.load();
        rename_folder(theirs, "items", c.other_to, "Renamed there");
        rename_folder(mine, "items", "stuff", "Stuff");
        // Outlives the save the hook runs in.
        bool ran = false;
        if (c.other_first) {
            ASSERT_TRUE(coordinator::save_profile(other_root.path(), theirs));
        } else {
            // Their rename lands in the instant before this save's first
            // removal: the files written at the new place, then taken away
            // from the old one.
            root::set_before_removal_hook([&](fs::path const&) {
                if (std::exchange(ran, true)) return;
                auto const from = p.folder() / "items", to = p.folder() / c.other_to;
                for (auto const& [name, text] : tree_of(from)) put(to / name, text);
                fs::remove_all(from);
            });
        }
        (void)coordinator::take_held_back(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), mine));
        root::set_before_removal_hook({});
        auto const where = placed(p.load());
        EXPECT_EQ(where.folders.size(), 1u) << "the folder's requests are split";
        for (auto const& [name, count] : where.counts)
            EXPECT_EQ(count, 1) << name << " loads " << count << " times";
        EXPECT_EQ(where.counts.size(), 6u);
        EXPECT_FALSE(fs::exists(p.folder() / "items"));
        EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
        if (std::string_view(c.other_to) != "stuff") {
            EXPECT_FALSE(fs::exists(p.folder() / "stuff")) << "a second copy is left";
            EXPECT_FALSE(coordinator::take_held_back(p.root.path()).empty()) << "the window is not told";
        }
    }
}

}  // namespace
}  // namespace app::storage
