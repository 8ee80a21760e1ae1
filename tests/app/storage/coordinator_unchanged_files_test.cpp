#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "app/storage/coordinator/unchanged_files.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

constexpr char kUnchangedText[] = "info:\n  name: Get a\n";

struct stat status_of(fs::path const& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st;
}

// A file that a save read (written by someone else, not by the writer) is
// known by its status from then on, unless it changed while it was read,
// was modified too recently to trust its time, or changed afterwards.
TEST(UnchangedFilesReads, AReadFileIsKnownByItsStatusUntilItChanges) {
    struct Case {
        char const* what;
        int modified_seconds_ago;
        // Between the status taken before the read and the note.
        void (*while_read)(fs::path const&);
        // After the note.
        void (*afterwards)(fs::path const&);
        bool holds;
    };
    auto nothing = [](fs::path const&) {};
    Case const cases[] = {
        {"settled and unchanged", 30, nothing, nothing, true},
        {"modified just now", 0, nothing, nothing, false},
        {"rewritten while read", 30,
         [](fs::path const& p) {
             put(p, "info:\n  name: Get b\n");
             set_modified_ns(p, seconds_ago_ns(30));
         },
         nothing, false},
        {"rewritten afterwards with its old time", 30, nothing,
         [](fs::path const& p) {
             struct stat st = status_of(p);
             put(p, "info:\n  name: Get bb\n");
             set_modified_ns(p, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
         },
         false},
        {"replaced by another file", 30, nothing,
         [](fs::path const& p) {
             auto const other = p.parent_path() / "other.yml";
             put(other, kUnchangedText);
             set_modified_ns(other, seconds_ago_ns(30));
             fs::rename(other, p);
         },
         false},
    };
    DataRoot data;
    for (auto const& c : cases) {
        auto const path = data.path() / "linked" / (std::string(c.what) + ".yml");
        put(path, kUnchangedText);
        set_modified_ns(path, seconds_ago_ns(c.modified_seconds_ago));
        auto const before = status_of(path);
        c.while_read(path);
        coordinator::UnchangedFiles files;
        files.note_read(path, kUnchangedText, before);
        c.afterwards(path);
        EXPECT_EQ(files.holds(path, kUnchangedText), c.holds) << c.what;
        EXPECT_FALSE(files.holds(path, "info:\n  name: Get b\n")) << c.what;
    }
}

// What a save read is kept like what it wrote: a plan that would write the
// same bytes leaves the file out, and a failed apply forgets it.
TEST(UnchangedFilesReads, APlanLeavesOutAReadFileThatHoldsItsBytes) {
    DataRoot data;
    auto const path = data.path() / "linked/a.yml";
    put(path, kUnchangedText);
    set_modified_ns(path, seconds_ago_ns(30));
    coordinator::UnchangedFiles files;
    files.note_read(path, kUnchangedText, status_of(path));
    root::TreeWritePlan plan;
    plan.write(path, kUnchangedText);
    files.drop_unchanged(plan);
    EXPECT_TRUE(plan.writes.empty());
    files.forget();
    EXPECT_FALSE(files.holds(path, kUnchangedText));
}

// What a save wrote is known by its bytes everywhere, but only a file below
// a folder the saves merge into keeps its text for the next merge.
TEST(UnchangedFilesWrites, OnlyFilesOfMergedFoldersKeepTheirText) {
    struct Case {
        char const* what;
        char const* file;
        bool text_kept;
    };
    Case const cases[] = {
        {"below a merged folder", "user/api/users/a.yml", true},
        {"in a profile folder", "velmor/collections/c/a.yml", false},
        {"beside a merged folder of a longer name", "user/api-old/a.yml", false},
    };
    DataRoot data;
    root::TreeWritePlan plan;
    for (auto const& c : cases) {
        put(data.path() / c.file, kUnchangedText);
        plan.write(data.path() / c.file, kUnchangedText);
    }
    coordinator::UnchangedFiles files;
    // Spelled with a trailing separator, as a folder the user picked may be.
    files.remember(std::move(plan), {data.path() / "user/api/"});
    for (auto const& c : cases) {
        auto const path = data.path() / c.file;
        EXPECT_TRUE(files.holds(path, kUnchangedText)) << c.what;
        EXPECT_FALSE(files.holds(path, "info:\n  name: Get b\n")) << c.what;
        EXPECT_EQ(files.known_text(path),
                  c.text_kept ? std::optional<std::string>(kUnchangedText) : std::nullopt)
            << c.what;
    }
    // A kept text is known only while the file is as the write left it.
    put(data.path() / cases[0].file, "info:\n  name: Get b\n");
    EXPECT_FALSE(files.known_text(data.path() / cases[0].file));
}

}  // namespace
}  // namespace app::storage
