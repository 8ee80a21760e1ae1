#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_write/profile_tree.h"
#include "crash_support.h"
#include "load_support.h"
#include "platform/crypto/digest.h"
#include "read_tree_support.h"

namespace app::storage {
namespace {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;
using tree_read::LoadErrors;
using tree_read::tree_testing::folder_text;
using tree_read::tree_testing::request_text;
using write_testing::DataRoot;
using write_testing::put;
using write_testing::set_modified_later;
using write_testing::text_of;
using write_testing::tree_of;

// "id:name" per item, a folder's items in brackets.
std::string shape(std::vector<CollectionItem> const& items) {
    std::string out;
    for (auto const& item : items) {
        if (!out.empty()) out += ",";
        out += item.id() + ":" + item.name();
        if (auto const* f = item.folder()) out += "[" + shape(f->children) + "]";
    }
    return out;
}

// Two files of one request or folder id in one collection, left by a save
// cut short while it was removing the older one: the one written last is the
// item, whatever its name or place, and nothing is reported.
TEST(LoadDuplicates, TheFileWrittenLastHoldsTheItem) {
    struct File {
        char const* path;
        std::string text;
    };
    struct Case {
        char const* name;
        std::vector<File> files;
        // Each path written after the one beside it.
        std::vector<std::pair<char const*, char const*>> later;
        char const* shape;
    } const cases[] = {
        {"a renamed request",
         {{"a--r1.yml", request_text("Old", "r1", 0)}, {"z--r1.yml", request_text("New", "r1", 0)}},
         {{"z--r1.yml", "a--r1.yml"}},
         "r1:New"},
        {"the old name written last",
         {{"a--r1.yml", request_text("Old", "r1", 0)}, {"z--r1.yml", request_text("New", "r1", 0)}},
         {{"a--r1.yml", "z--r1.yml"}},
         "r1:Old"},
        {"a request moved into a folder",
         {{"r1.yml", request_text("Top", "r1", 0)},
          {"f/folder.yml", folder_text("F", "f1", 1)},
          {"f/r1.yml", request_text("Moved", "r1", 0)}},
         {{"f/r1.yml", "r1.yml"}},
         "f1:F[r1:Moved]"},
        {"a renamed folder whose old copy alone holds a request",
         {{"old/folder.yml", folder_text("Old", "f1", 0)},
          {"old/r2.yml", request_text("Two", "r2", 0)},
          {"old/r3.yml", request_text("Three", "r3", 1)},
          {"new/folder.yml", folder_text("New", "f1", 0)},
          {"new/r3.yml", request_text("Three new", "r3", 1)}},
         {{"new/folder.yml", "old/folder.yml"}, {"new/r3.yml", "old/r3.yml"}},
         "f1:New[r2:Two,r3:Three new]"},
        {"two folders moved into each other",
         {{"a/folder.yml", folder_text("One", "f1", 0)},
          {"a/b/folder.yml", folder_text("Two", "f2", 0)},
          {"c/folder.yml", folder_text("Two old", "f2", 1)},
          {"c/d/folder.yml", folder_text("One new", "f1", 1)}},
         {{"c/d/folder.yml", "a/folder.yml"}, {"a/b/folder.yml", "c/folder.yml"}},
         "f2:Two[f1:One new[]]"},
    };
    for (auto const& c : cases) {
        testing::TempDir dir;
        for (auto const& f : c.files) testing::put_file(dir.path() / f.path, f.text);
        root::RemovalJournal removing;
        for (auto const& [newer, older] : c.later) {
            set_modified_later(dir.path() / newer, dir.path() / older);
            removing.removals.insert((dir.path() / older).lexically_normal());
        }
        LoadErrors errors;
        auto const items = tree_read::tree_testing::scan_tree(dir.path(), errors, {}, {}, &removing);
        EXPECT_TRUE(errors.empty()) << c.name;
        EXPECT_EQ(shape(items), c.shape) << c.name;
    }
}

// A renamed collection whose old folder stayed: one collection, named by the
// collection file written last, with the items and environments of both
// folders, one of each id.
TEST(LoadDuplicates, TwoFoldersOfOneCollectionAreOneCollection) {
    testing::TempDir dir;
    auto const old_dir = dir.path() / "old-name--c1";
    auto const new_dir = dir.path() / "new-name--c1";
    auto collection = [](std::string name) {
        return "info:\n  name: " + name + "\nextensions:\n  velmor:\n    id: c1\n    order: 0\n";
    };
    auto environment = [](std::string name) {
        return "name: " + name + "\nvariables: []\nextensions:\n  velmor:\n    id: e1\n    order: 0\n";
    };
    testing::put_file(old_dir / "opencollection.yml", collection("Old name"));
    testing::put_file(old_dir / ".velmor" / "one--r1.yml", request_text("One", "r1", 0));
    testing::put_file(old_dir / "environments" / "dev--e1.yml", environment("Dev"));
    testing::put_file(new_dir / "opencollection.yml", collection("New name"));
    testing::put_file(new_dir / ".velmor" / "one-new--r1.yml", request_text("One new", "r1", 0));
    testing::put_file(new_dir / ".velmor" / "two--r2.yml", request_text("Two", "r2", 1));
    testing::put_file(new_dir / "environments" / "development--e1.yml", environment("Development"));
    set_modified_later(new_dir / "opencollection.yml", old_dir / "opencollection.yml");
    set_modified_later(new_dir / "environments" / "development--e1.yml",
                       old_dir / "environments" / "dev--e1.yml");
    set_modified_later(new_dir / ".velmor" / "one-new--r1.yml", old_dir / ".velmor" / "one--r1.yml");

    // The save that renamed it was removing the old folder's files.
    root::RemovalJournal removing;
    removing.removals = {(old_dir / ".velmor" / "one--r1.yml").lexically_normal(),
                         (old_dir / "opencollection.yml").lexically_normal()};
    tree_read::ScanOptions options;
    options.journal = &removing;

    LoadErrors errors;
    auto const got = tree_read::scan_collections(dir.path(), {}, {}, {}, errors, options);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "New name");
    EXPECT_EQ(shape(got[0].items), "r1:One new,r2:Two");
    ASSERT_EQ(got[0].environments.size(), 1u);
    EXPECT_EQ(got[0].environments[0].name, "Development");
}

// The profile a save that renamed and moved everything leaves when it was
// cut short before its removals: the old files are back beside the new
// ones, written earlier. The load takes the new ones, and the next save
// removes the others through its usual pruning.
TEST(LoadDuplicates, TheNextSaveRemovesTheOlderFiles) {
    DataRoot root;
    auto const before = crash_testing::first_save();
    auto const after = crash_testing::second_save();
    ASSERT_TRUE(coordinator::save_profile(root.path(), before));
    auto const first_files = tree_of(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), after));
    auto const second_files = tree_of(root.path());
    // Older than every file the second save left.
    long long oldest = std::numeric_limits<long long>::max();
    for (auto const& [path, ns] : write_testing::mtimes_of(root.path())) oldest = std::min(oldest, ns);
    std::vector<std::string> restored;
    for (auto const& [path, bytes] : first_files) {
        if (second_files.contains(path)) continue;
        put(root.path() / path, bytes);
        write_testing::set_modified_ns(root.path() / path, oldest - 1'000'000'000);
        restored.push_back(path);
    }
    ASSERT_GT(restored.size(), 10u);
    // As the second save, cut short, would have left them: listed for removal.
    std::string journal;
    for (auto const& path : restored) journal += (root.path() / path).string() + std::string(1, '\0');
    put(root.path() / "local/removing.journal", journal);

    LoadErrors errors;
    auto loaded = load_testing::load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front().message;
    auto after_views = crash_testing::views_of(after);
    auto loaded_views = crash_testing::views_of(loaded);
    // The removed request's file is back too, whole from the first save.
    EXPECT_EQ(loaded_views.count("request b3"), 1u);
    loaded_views.erase("request b3");
    EXPECT_EQ(loaded_views, after_views);

    ASSERT_TRUE(coordinator::save_profile(root.path(), loaded));
    auto const now = tree_of(root.path());
    // The removed request came back with its file; every other old file is
    // a copy of something loaded from its new one.
    for (auto const& path : restored)
        if (!path.starts_with("local/") && !path.ends_with("void--b3.yml")) {
            EXPECT_FALSE(now.contains(path)) << path;
        }
}

// A save stages each overlay file with the previous values of what it
// changes before any other file moves: a load after any step takes, for each
// owner, the values that belong with its plain file as it stands.
TEST(OverlayPending, EachOwnerGetsTheValuesOfItsFileAsItStands) {
    enum class Step { staged, written, removed, committed };
    struct Case {
        char const* name;
        Step step;
    } const cases[] = {{"overlays staged", Step::staged},
                       {"other files written", Step::written},
                       {"old files removed", Step::removed},
                       {"overlays committed", Step::committed}};
    auto const before = crash_testing::first_save();
    auto const after = crash_testing::second_save();
    for (auto const& c : cases) {
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), before));
        auto const plan = tree_write::write_profile_tree(root.path(), after, {"w1"});
        ASSERT_FALSE(plan.staged.empty()) << c.name;
        // As the save does before it moves anything: the files it will remove
        // and the copies it writes.
        ASSERT_TRUE(root::write_managed_file(
            root::removal_journal_file(root.path()),
            root::removal_journal_text(root::journal_for_save(root.path(), plan), root.path())));
        for (auto const& [path, file] : plan.staged) ASSERT_TRUE(root::write_managed_file(path, file.bytes));
        if (c.step >= Step::written)
            for (auto const& [path, file] : plan.writes)
                if (!plan.staged.contains(path)) {
                    ASSERT_TRUE(root::write_managed_file(path, file.bytes));
                }
        if (c.step >= Step::removed)
            for (auto const& path : plan.removals) fs::remove(path);
        if (c.step >= Step::committed) {
            for (auto const& [path, file] : plan.staged)
                ASSERT_TRUE(root::write_managed_file(path, plan.writes.at(path).bytes));
        }

        LoadErrors errors;
        auto const loaded = load_testing::load_for_save(root.path(), errors);
        EXPECT_TRUE(errors.empty()) << c.name;
        auto views = crash_testing::views_of(loaded);
        EXPECT_TRUE(
            crash_testing::faults(views, crash_testing::views_of(before), crash_testing::views_of(after))
                .empty())
            << c.name;
        if (c.step == Step::staged) {
            // Records whose files change keep the first save's values; those
            // whose files stay as they are may take the new ones already.
            auto const first = crash_testing::views_of(before);
            for (auto const* key :
                 {"request b1", "request b6", "folder g1", "environment c2e1", "request r2"})
                EXPECT_EQ(views.find(key)->second, first.find(key)->second) << c.name << ": " << key;
            continue;
        }
        // The removed request stays until its file goes.
        EXPECT_EQ(views.count("request b3"), c.step == Step::written ? 1u : 0u) << c.name;
        views.erase("request b3");
        EXPECT_EQ(views, crash_testing::views_of(after)) << c.name;
    }
}

// Temporary files of writers that no longer run go at the first save of a
// process, in the data root and in linked folders; a live writer's stay, and
// so do files that only look alike.
TEST(StaleTemporaryFiles, TheFirstSaveRemovesThoseOfWritersThatNoLongerRun) {
    pid_t const dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    auto const now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    auto name = [](std::string base, long pid, long long ns) {
        return "." + base + ".tmp-" + std::to_string(pid) + "-" + std::to_string(ns) + "-0";
    };
    DataRoot root, linked;
    struct Case {
        fs::path path;
        bool stays;
    } const cases[] = {
        {root.path() / "local/secrets" / name("requests.json", dead, now), false},
        {root.path() / "profile/workspaces/work--w1" / name("workspace.json", dead, now), false},
        {linked.path() / name("get-user.yml", dead, now), false},
        // The id now names a process that started after the file was made.
        {root.path() / "local" / name("ui.json", ::getpid(), 1'000'000'000), false},
        {root.path() / "local" / name("session.json", ::getpid(), now), true},
        {root.path() / "profile" / name("settings.json", ::getppid(), now), true},
        {root.path() / "profile" / ".settings.json.tmp-1-2", true},
        {root.path() / "profile" / "settings.json.tmp-1-2-3", true},
        {root.path() / "profile" / ".notes.tmp-x-2-3", true},
    };
    for (auto const& c : cases) put(c.path, "partial");
    auto s = crash_testing::profile({});
    domain::collection::RequestCollection c;
    c.id = "lc";
    c.name = "Linked";
    c.source_folder = linked.path();
    s.collections =
        std::make_shared<std::vector<domain::collection::RequestCollection> const>(std::vector{c});
    ASSERT_TRUE(crash_testing::saved_cleanly(root.path(), s));
    for (auto const& c : cases) EXPECT_EQ(fs::exists(c.path), c.stays) << c.path;
}

// A removal that ended with its process between taking a file aside and
// removing it left the file under a hidden name: it goes back to its own
// name when that is free, and stays hidden rather than over a newer file.
TEST(StaleTemporaryFiles, AFileTakenAsideToBeRemovedGoesBackToItsName) {
    pid_t const dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    auto const now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    DataRoot linked;
    struct Case {
        char const* what;
        std::string aside;
        std::string original;
        bool original_taken;
        bool put_back;
    } const cases[] = {
        {"its writer is gone", root::aside_file_name("a.yml", dead, now, 0), "a.yml", false, true},
        {"a newer file has the name", root::aside_file_name("b.yml", dead, now, 1), "b.yml", true, false},
        {"its writer still runs", root::aside_file_name("c.yml", ::getpid(), now, 2), "c.yml", false, false},
        {"a name too long to carry the original",
         root::aside_file_name(std::string(250, 'd') + ".yml", dead, now, 3), std::string(250, 'd') + ".yml",
         false, false},
    };
    for (auto const& c : cases) {
        put(linked.path() / "f" / c.aside, std::string("outside ") + c.what);
        if (c.original_taken) put(linked.path() / "f" / c.original, "newer");
    }
    (void)root::remove_stale_temporary_files(linked.path());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const original = linked.path() / "f" / c.original;
        EXPECT_NE(fs::exists(linked.path() / "f" / c.aside), c.put_back);
        std::string const at_name = c.put_back         ? std::string("outside ") + c.what
                                    : c.original_taken ? "newer"
                                                       : "(none)";
        EXPECT_EQ(fs::exists(original) ? text_of(original) : "(none)", at_name);
    }
}

TEST(StaleTemporaryFiles, AsideNamesCarryTheOriginalAndTheWriter) {
    struct Case {
        char const* name;
        std::optional<std::string> original;
        long pid;
    } const cases[] = {
        {".get-user.yml.removing-12-345-6", "get-user.yml", 12},
        {".a.removing-b.yml.removing-7-8-9", "a.removing-b.yml", 7},
        {".removing-5-6-7", "", 5},
        {"get-user.yml.removing-12-345-6", std::nullopt, 0},
        {".get-user.yml.removing-12-345", std::nullopt, 0},
        {".get-user.yml.removing-0-345-6", std::nullopt, 0},
        {"..removing-1-2-3", std::nullopt, 0},
        {".get-user.yml.tmp-12-345-6", std::nullopt, 0},
    };
    for (auto const& c : cases) {
        auto const got = root::parse_aside_file_name(c.name);
        EXPECT_EQ(got.has_value(), c.original.has_value()) << c.name;
        if (!got || !c.original) continue;
        EXPECT_EQ(got->original, *c.original) << c.name;
        EXPECT_EQ(got->pid, c.pid) << c.name;
    }
    EXPECT_EQ(root::parse_aside_file_name(root::aside_file_name("x.yml", 3, 4, 5))->original, "x.yml");
}

TEST(StaleTemporaryFiles, OnlyTheWritersOwnNamesAreRead) {
    struct Case {
        char const* name;
        std::optional<root::TemporaryName> parsed;
    } const cases[] = {
        {".settings.json.tmp-12-345-6", root::TemporaryName{12, 345}},
        {".a.tmp-b.tmp-7-8-9", root::TemporaryName{7, 8}},
        {".managed-file.tmp-1-0-0", root::TemporaryName{1, 0}},
        {"settings.json.tmp-12-345-6", std::nullopt},
        {".settings.json.tmp-12-345", std::nullopt},
        {".settings.json.tmp-12-345-", std::nullopt},
        {".settings.json.tmp-0-345-6", std::nullopt},
        {".settings.json.tmp-1x-345-6", std::nullopt},
        {".tmp-1-2-3", std::nullopt},
        {".x.tmp-99999999999999999999999-1-1", std::nullopt},
    };
    for (auto const& c : cases) {
        auto const got = root::parse_temporary_file_name(c.name);
        EXPECT_EQ(got.has_value(), c.parsed.has_value()) << c.name;
        if (got && c.parsed) {
            EXPECT_EQ(got->pid, c.parsed->pid) << c.name;
            EXPECT_EQ(got->nanoseconds, c.parsed->nanoseconds) << c.name;
        }
    }
}

// After a save of one workspace its journal keeps only what lies in the
// folders of the other workspaces and still stands: a folder whose name
// merely begins with the saved one's is another workspace's.
TEST(JournalAfterSave, KeepsOnlyWhatOtherWorkspacesStillHold) {
    struct Case {
        char const* file;  // below the data root
        bool on_disk;
        bool kept;
    };
    Case const cases[] = {
        {"profile/workspaces/work--w1/collections/a/r1.yml", true, false},
        {"profile/workspaces/work--w1/globals.yml", true, false},
        {"profile/workspaces/work--w1-old/collections/a/r1.yml", true, true},
        {"profile/workspaces/work--w2/collections/b/r2.yml", true, true},
        {"profile/workspaces/work--w2/collections/b/gone.yml", false, false},
        {"profile/workspaces/work--w2/collections/b/../b/r3.yml", true, true},
        {"profile/settings.json", true, false},
        {"local/ui.json", true, false},
    };
    DataRoot root;
    root::RemovalJournal journal;
    for (auto const& c : cases) {
        auto const file = root.path() / c.file;
        if (c.on_disk) put(file, std::string("held by ") + c.file);
        journal.removals.insert(file.lexically_normal());
        journal.copies.push_back({std::string("owner ") + c.file, file.lexically_normal(),
                                  platform::crypto::sha256_hex(std::string("held by ") + c.file)});
    }
    auto const rest = root::journal_after_save(journal, root.path(), root::workspace_dir(root.path(), "w1"));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        auto const file = (root.path() / c.file).lexically_normal();
        EXPECT_EQ(rest.removals.contains(file), c.kept);
        EXPECT_EQ(std::ranges::count(rest.copies, file, &root::JournalCopy::path), c.kept ? 1 : 0);
    }
}

}  // namespace
}  // namespace app::storage
