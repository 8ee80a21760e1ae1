/*
 * Builds folder trees on disk and checks which folders the scan reports as collection roots. A
 * folder counts when it holds a regular file named opencollection.yml, and the scan does not go
 * below it. Roots with a usable name and roots without one come back in separate lists, each in
 * path order.
 */
#include "domain/opencollection/scan.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace domain::opencollection {
namespace {

namespace fs = std::filesystem;
using collection_test::TempFolder;
using collection_test::write_file;

// The files are written out of order so that the sorted result cannot come from the order of
// creation.
TEST(ScanCollectionRoots, ListsNamedAndUnnamedRootsInPathOrder) {
    TempFolder tmp;
    auto const& t = tmp.path();
    write_file(t / "b-api/opencollection.yml", "info:\n  name: B API\n");
    // Lies below another root, so it must appear in neither list.
    write_file(t / "b-api/nested/opencollection.yml", "info:\n  name: Nested\n");
    write_file(t / "a-api/opencollection.yml", "# comment\ninfo:\n  name: '  A  '\n");
    write_file(t / "deep/er/c/opencollection.yml", "info:\n  name: C\n");
    write_file(t / "blank/opencollection.yml", "info:\n  name: '  '\n");
    write_file(t / "not-yaml/opencollection.yml", "info: [\n");
    write_file(t / "number-name/opencollection.yml", "info:\n  name: 12\n");
    write_file(t / "no-info/opencollection.yml", "name: x\n");
    // The header comes on top of a full limit of filler, so the file is too large. It is still
    // listed as a root, but without its name.
    write_file(t / "big/opencollection.yml", "info:\n  name: Big\n" + std::string(kMaxScannedRootBytes, '#'));
    // Exactly at the limit: 20 bytes up to and including `#`, then the limit minus 21, then one
    // newline.
    write_file(t / "just-fits/opencollection.yml",
               "info:\n  name: Fits\n#" + std::string(kMaxScannedRootBytes - 21, '#') + "\n");
    ASSERT_EQ(fs::file_size(t / "just-fits/opencollection.yml"), kMaxScannedRootBytes);
    write_file(t / "node_modules/x/opencollection.yml", "info:\n  name: no\n");
    write_file(t / ".git/opencollection.yml", "info:\n  name: no\n");
    write_file(t / "w/.velmor/opencollection.yml", "info:\n  name: no\n");
    write_file(t / "plain/readme.txt", "nothing here");
    // A folder with the root file's name does not make its parent a root.
    fs::create_directories(t / "root-is-folder/opencollection.yml");

    auto scan = scan_collection_roots(t);
    ASSERT_TRUE(scan) << scan.error().message;
    // The scan reports paths below the resolved folder, so the expected ones need the same base in
    // case the temporary path runs through a link.
    auto base = fs::canonical(t);
    std::vector<std::pair<fs::path, std::string>> named = {{base / "a-api", "  A  "},
                                                           {base / "b-api", "B API"},
                                                           {base / "deep/er/c", "C"},
                                                           {base / "just-fits", "Fits"}};
    EXPECT_EQ(scan->named_roots, named);
    // Still roots, but without a name to show: too large, blank, no `info`, broken YAML, and a
    // number where text is needed.
    std::vector<fs::path> unnamed = {base / "big", base / "blank", base / "no-info", base / "not-yaml",
                                     base / "number-name"};
    EXPECT_EQ(scan->unnamed_roots, unnamed);
}

TEST(ScanCollectionRoots, FollowsLinksToFoldersButEndsLoops) {
    TempFolder tmp;
    auto const& t = tmp.path();
    write_file(t / "outside/col/opencollection.yml", "info:\n  name: Linked\n");
    write_file(t / "scan/x/y/keep.txt", "");
    fs::create_directory_symlink(t / "outside", t / "scan/link");
    // Two loops, one back to the scanned folder and one to a folder halfway down. Without a check
    // for folders already on the way, the walk would not end by itself.
    fs::create_directory_symlink(t / "scan", t / "scan/x/y/back-to-top");
    fs::create_directory_symlink(t / "scan/x", t / "scan/x/y/back-to-x");
    // A link without a target must be passed over and must not fail the scan.
    fs::create_directory_symlink(t / "scan/missing", t / "scan/dangling");

    auto scan = scan_collection_roots(t / "scan");
    ASSERT_TRUE(scan) << scan.error().message;
    // One entry also shows that the loops did not report the collection a second time.
    ASSERT_EQ(scan->named_roots.size(), 1u);
    EXPECT_EQ(scan->named_roots[0].second, "Linked");
    // The path goes through the link as found, and only the scanned folder itself is resolved.
    EXPECT_EQ(scan->named_roots[0].first, fs::canonical(t / "scan") / "link/col");
    EXPECT_TRUE(scan->unnamed_roots.empty());
}

// An unresolvable starting folder is an error, unlike a dangling link further down. The message is
// the system's own text.
TEST(ScanCollectionRoots, ReportsAPathThatCannotBeResolved) {
    auto scan = scan_collection_roots("/no/such/folder/anywhere");
    ASSERT_FALSE(scan);
    EXPECT_EQ(scan.error().message, "No such file or directory");
}

// The starting folder is tested like any other, and as it is a root, the inner collection is not
// reported.
TEST(ScanCollectionRoots, AChosenCollectionFolderIsItsOwnRoot) {
    TempFolder tmp;
    write_file(tmp.path() / "opencollection.yml", "info:\n  name: Self\n");
    write_file(tmp.path() / "inner/opencollection.yml", "info:\n  name: Inner\n");
    auto scan = scan_collection_roots(tmp.path());
    ASSERT_TRUE(scan);
    ASSERT_EQ(scan->named_roots.size(), 1u);
    EXPECT_EQ(scan->named_roots[0].second, "Self");
}

}  // namespace
}  // namespace domain::opencollection
