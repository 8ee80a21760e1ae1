/*
 * Drives the list of pending saves kept for each root: a begin adds a save, a finish drops the
 * oldest, a withdraw drops the newest, and save_may_write asks whether a save still listed could
 * touch a folder. The list outlives a test, so each test has its own root and finishes the saves
 * it began.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/storage/coordinator/pending_saves.h"

namespace app::storage::coordinator {
namespace {

namespace fs = std::filesystem;

TEST(PendingSaves, ASaveMayWriteItsLinkedFoldersAndWhatIsAboveOrBelowThem) {
    fs::path const root = "/p/reach-root";
    begin_pending_save(root, std::vector<fs::path>{"/l/a", "/l/b/"});
    struct Case {
        char const* folder;
        bool may_write;
    } const cases[] = {
        {"/l/a", true},      {"/l/a/", true},  {"/l/a/sub", true}, {"/l", true},      {"/l/b", true},
        {"/l/x/../a", true}, {"/l/ab", false}, {"/l/c", false},    {"/other", false},
    };
    // Folders match by whole path parts once dots and trailing separators are resolved:
    // "/l/x/../a" is "/l/a" and matches, while "/l/ab" only shares its first letters with it and
    // does not.
    for (auto const& c : cases) EXPECT_EQ(save_may_write(root, c.folder), c.may_write) << c.folder;
    EXPECT_FALSE(save_may_write("/p/another-root", "/l/a"));
    finish_pending_save(root);
    EXPECT_FALSE(save_may_write(root, "/l/a"));
}

TEST(PendingSaves, SavesFinishOldestFirstAndARefusedOneIsTakenBack) {
    fs::path const root = "/p/order-root";
    begin_pending_save(root, std::vector<fs::path>{"/l/first"});
    begin_pending_save(root, std::vector<fs::path>{"/l/second"});
    begin_pending_save(root, std::vector<fs::path>{"/l/refused"});
    withdraw_pending_save(root);
    EXPECT_FALSE(save_may_write(root, "/l/refused"));
    finish_pending_save(root);
    EXPECT_FALSE(save_may_write(root, "/l/first"));
    EXPECT_TRUE(save_may_write(root, "/l/second"));
    EXPECT_EQ(pending_save_count(root), 1u);
    finish_pending_save(root);
    EXPECT_FALSE(save_pending(root));
}

TEST(PendingSaves, ASaveWithoutKnownFoldersMayWriteAnywhere) {
    fs::path const root = "/p/unknown-root";
    // With no folder list the save's reach is unknown, so every folder counts as reachable until
    // it finishes.
    begin_pending_save(root);
    EXPECT_TRUE(save_may_write(root, "/anything/at/all"));
    finish_pending_save(root);
    EXPECT_FALSE(save_may_write(root, "/anything/at/all"));
}

}  // namespace
}  // namespace app::storage::coordinator
