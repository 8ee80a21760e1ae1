#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/coordinator/unchanged_files.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

constexpr char kText[] = "info:\n  name: Get a\n";

timespec now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Noted with `bytes` as its text, and seen as the file holds it now.
coordinator::LoadedFile loaded(fs::path const& path, std::string bytes) {
    coordinator::LoadedFile f;
    f.path = path;
    f.text = coordinator::PackedText(bytes);
    f.read_at = now();
    EXPECT_EQ(::lstat(path.c_str(), &f.before), 0);
    f.fingerprint = coordinator::text_fingerprint(text_of(path));
    return f;
}

// What a load read is known like what a save read: while the file is as it
// was, and only when its time was settled when the load read it.
TEST(UnchangedFilesLoads, ALoadedFileIsKnownByItsStatusUntilItChanges) {
    struct Case {
        char const* what;
        int modified_seconds_ago;
        // After the load's read.
        void (*afterwards)(fs::path const&);
        bool known;
    };
    auto nothing = [](fs::path const&) {};
    Case const cases[] = {
        {"settled and unchanged", 30, nothing, true},
        {"modified just before the read", 0, nothing, false},
        {"rewritten afterwards", 30,
         [](fs::path const& p) {
             put(p, "info:\n  name: Get b\n");
             set_modified_ns(p, seconds_ago_ns(30));
         },
         false},
        {"removed afterwards", 30, [](fs::path const& p) { fs::remove(p); }, false},
    };
    DataRoot data;
    for (auto const& c : cases) {
        auto const path = data.path() / "linked" / (std::string(c.what) + ".yml");
        put(path, kText);
        set_modified_ns(path, seconds_ago_ns(c.modified_seconds_ago));
        coordinator::UnchangedFiles files;
        files.add_loaded({loaded(path, kText)});
        c.afterwards(path);
        EXPECT_EQ(files.known_text(path), c.known ? std::optional<std::string>(kText) : std::nullopt)
            << c.what;
        // Known from then on, as a save's own read is.
        EXPECT_EQ(files.holds(path, kText), c.known) << c.what;
    }
    // Dropped ones are not known at all.
    auto const path = data.path() / "linked/dropped.yml";
    put(path, kText);
    set_modified_ns(path, seconds_ago_ns(30));
    coordinator::UnchangedFiles files;
    files.add_loaded({loaded(path, kText)});
    files.drop_loaded();
    EXPECT_FALSE(files.known_text(path));
}

// A load's own read keeps the status of the file it read the bytes from:
// the save takes the text while the file stays so, and reads again a file
// changed or replaced since, or one reached through a link.
TEST(LoadedFiles, AReadKeepsTheStatusOfTheFileItRead) {
    struct Case {
        char const* what;
        bool through_link;
        void (*afterwards)(fs::path const&);
        bool known;
    };
    Case const cases[] = {
        {"unchanged", false, [](fs::path const&) {}, true},
        {"rewritten afterwards", false,
         [](fs::path const& p) {
             put(p, "info:\n  name: Get b\n");
             set_modified_ns(p, seconds_ago_ns(30));
         },
         false},
        {"replaced by another file afterwards", false,
         [](fs::path const& p) {
             auto const other = p.string() + ".new";
             put(other, kText);
             set_modified_ns(other, seconds_ago_ns(30));
             fs::rename(other, p);
         },
         false},
        {"read through a link", true, [](fs::path const&) {}, false},
    };
    DataRoot data;
    for (auto const& c : cases) {
        auto const dir = data.path() / "linked" / c.what;
        auto const target = dir / "target.yml";
        put(target, kText);
        set_modified_ns(target, seconds_ago_ns(30));
        auto path = target;
        if (c.through_link) {
            path = dir / "link.yml";
            fs::create_symlink(target, path);
        }
        coordinator::LoadedFiles kept;
        EXPECT_EQ(kept.read(path), kText) << c.what;
        coordinator::UnchangedFiles files;
        coordinator::note_loaded_files(dir, kept.take(dir, dir));
        files.add_loaded(coordinator::take_loaded_files(dir));
        c.afterwards(path);
        EXPECT_EQ(files.known_text(path), c.known ? std::optional<std::string>(kText) : std::nullopt)
            << c.what;
    }
}

struct LinkedWorkspace {
    DataRoot root;
    fs::path folder() const { return root.path() / "user/api"; }
    fs::path file_a() const { return folder() / "users/a.yml"; }

    LinkedWorkspace() {
        auto c = linked(folder());
        domain::collection::CollectionFolder users;
        users.id = "oc-folder-users";
        users.name = "Users";
        users.children.emplace_back(saved("oc-users/a.yml", "Get a", request_with_secrets("T")));
        users.children.emplace_back(saved("oc-users/b.yml", "Get b", request_with_secrets("U")));
        c.items.emplace_back(std::move(users));
        EXPECT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
        for (auto const& f : {file_a(), folder() / "users/b.yml"}) set_modified_ns(f, seconds_ago_ns(30));
    }
};

// A load notes every file of a linked folder it read (its collection,
// folder and request files), with the bytes it read, under the path the
// saves write through; the next save takes them.
TEST(LoadedFiles, ALoadNotesTheLinkedRequestFilesItReadForTheNextSave) {
    LinkedWorkspace w;
    (void)coordinator::take_loaded_files(w.root.path());
    auto load = tree_read::load_workspace(w.root.path(), "w1");
    ASSERT_EQ(load.collections.size(), 1u);
    auto noted = coordinator::take_loaded_files(w.root.path());
    std::map<fs::path, std::string> by_path;
    for (auto const& f : noted) by_path[f.path] = f.text.unpack().value_or("(not inflated)");
    std::map<fs::path, std::string> read;
    for (auto const& f : {w.folder() / "opencollection.yml", w.folder() / "users/folder.yml", w.file_a(),
                          w.folder() / "users/b.yml"})
        read[f] = text_of(f);
    EXPECT_EQ(by_path, read);

    (void)tree_read::load_workspace(w.root.path(), "w1");
    auto snapshot = linked_snapshot(load.collections.front());
    ASSERT_TRUE(coordinator::save_profile(w.root.path(), snapshot));
    EXPECT_TRUE(coordinator::take_loaded_files(w.root.path()).empty());
}

// The first save after a load merges into the text the load read, not into
// a fresh read: a noted text of the file's size with a field of its own
// keeps that field, unless the file changed after the load and is read.
TEST(LoadedFiles, TheFirstSaveMergesIntoWhatTheLoadRead) {
    struct Case {
        char const* what;
        bool touched_after_load;
        bool merged_into_load;
    };
    Case const cases[] = {{"unchanged since the load", false, true}, {"touched after the load", true, false}};
    constexpr std::string_view kOwnField = "x-note: kept\n";
    for (auto const& c : cases) {
        LinkedWorkspace w;
        auto load = tree_read::load_workspace(w.root.path(), "w1");
        ASSERT_EQ(load.collections.size(), 1u);
        (void)coordinator::take_loaded_files(w.root.path());
        // The same size: part of the url, which the save sets again, gives
        // way to the field.
        auto other = text_of(w.file_a());
        auto const url = other.find("api.example.com");
        ASSERT_NE(url, std::string::npos);
        other.erase(url, kOwnField.size());
        other += kOwnField;
        coordinator::note_loaded_files(w.root.path(), {loaded(w.file_a(), other)});
        if (c.touched_after_load) set_modified_ns(w.file_a(), seconds_ago_ns(20));
        ASSERT_TRUE(coordinator::save_profile(w.root.path(), linked_snapshot(load.collections.front())));
        auto const text = text_of(w.file_a());
        EXPECT_EQ(text.find(kOwnField) != std::string::npos, c.merged_into_load) << c.what << "\n" << text;
        EXPECT_NE(text.find("https://api.example.com/users"), std::string::npos) << c.what << "\n" << text;
    }
}

}  // namespace
}  // namespace app::storage
