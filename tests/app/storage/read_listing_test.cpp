/*
 * Checks the two folder listings that the tree readers rely on, list_subfolders for one level and
 * list_yml_files for any depth, against real folders, links and loops. Results come back sorted
 * and keep the path as walked, not the link's target. A missing folder gives an empty list and no
 * error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/storage/tree_read/listing.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read {
namespace {

using Paths = std::vector<std::filesystem::path>;
using testing::put_file;
using testing::TempDir;

TEST(ListSubfolders, SortedFoldersWithLinksFollowed) {
    TempDir dir;
    auto const d = dir.path();
    std::filesystem::create_directories(d / "b");
    std::filesystem::create_directories(d / "a");
    put_file(d / "file.txt", "x");
    std::filesystem::create_directory_symlink(d / "a", d / "c-link");
    std::filesystem::create_symlink(d / "gone", d / "dangling");
    LoadErrors errors;
    // c-link is listed under its own name although it leads to a, which is listed too. The plain
    // file and the dangling link are dropped silently.
    EXPECT_EQ(list_subfolders(d, errors), (Paths{d / "a", d / "b", d / "c-link"}));
    EXPECT_TRUE(errors.empty());
}

// A file where the folder should be, or on its way, is a missing folder.
TEST(ListSubfolders, MissingFolderIsSilent) {
    TempDir dir;
    LoadErrors errors;
    EXPECT_TRUE(list_subfolders(dir.path() / "none", errors).empty());
    EXPECT_TRUE(errors.empty());
    put_file(dir.path() / "plain", "x");
    // The path runs through a plain file, which the system reports differently from a missing
    // name, yet it counts as missing too.
    EXPECT_TRUE(list_subfolders(dir.path() / "plain" / "below", errors).empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(list_subfolders(dir.path() / "plain", errors).empty());
    EXPECT_TRUE(errors.empty());
}

TEST(ListYmlFiles, ExactExtensionAtAnyDepth) {
    TempDir dir;
    auto const d = dir.path();
    // Four names fail the exact match: .yaml, upper case, .bak, and ".yml", which std::filesystem
    // takes as a stem without extension. The file inside the dotted temporary folder is left out
    // as well.
    for (char const* name : {"dev.yml", "notes.yaml", ".yml", "UP.YML", "sub/qa.yml", "sub/deeper/x.yml",
                             "a.yml.bak", "sub/.2026-12.tmp-1-2-3/unfinished.yml"})
        put_file(d / name, "x");
    // A dangling link is still listed, so the failure is left to whoever opens the file.
    std::filesystem::create_symlink(d / "gone", d / "broken.yml");
    LoadErrors errors;
    EXPECT_EQ(list_yml_files(d, errors),
              (Paths{d / "broken.yml", d / "dev.yml", d / "sub" / "deeper" / "x.yml", d / "sub" / "qa.yml"}));
    EXPECT_TRUE(errors.empty());
}

// A link back to an enclosing folder would be walked without end; each
// folder is entered once.
TEST(ListYmlFiles, LinkLoopsEnd) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "envs" / "a.yml", "x");
    put_file(d / "envs" / "inner" / "b.yml", "x");
    std::filesystem::create_directory_symlink(d / "envs", d / "envs" / "inner" / "loop");
    std::filesystem::create_directory_symlink(d / "envs" / "inner", d / "envs" / "again");
    LoadErrors errors;
    auto files = list_yml_files(d / "envs", errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], d / "envs" / "a.yml");
    // Just the file name is checked, because inner and again are the same folder and either may be
    // entered first.
    EXPECT_EQ(files[1].filename(), "b.yml");
}

TEST(ListYmlFiles, MissingFolderIsSilent) {
    TempDir dir;
    LoadErrors errors;
    EXPECT_TRUE(list_yml_files(dir.path() / "none", errors).empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace app::storage::tree_read
