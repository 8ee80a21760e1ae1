// A folder of a linked collection renamed in the app where the new place
// cannot be written: a name longer than the file system takes, a folder or
// a file that is not text at one new path (another program's, made just
// before the save), a file where the new folder goes, a parent that lets
// no folder be made. Whatever the save does, every request's text is in
// exactly one file, at the old place or the new one, a load finds each
// request once, and the status line says which place it is. Once the way
// is clear, the next save finishes the rename.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/folder_moves.h"
#include "app/storage/tree_read/unwritten_collections.h"
#include "linked_moves.h"
#include "support/reads_as_nobody.h"

namespace app::storage {
namespace {

using namespace write_testing;

// The requests of the folder being renamed, each by a line only its own
// file holds.
std::vector<std::string> const kMoved = {"url: https://x.test/r1\n", "url: https://x.test/r2\n",
                                         "url: https://x.test/r3\n"};

// How many files below the folder hold the line, and the folder (relative)
// of the last one found.
struct Found {
    int files = 0;
    std::string folder;
};

Found find_line(fs::path const& folder, std::string const& line) {
    Found out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        if (text_of(it->path()).find(line) == std::string::npos) continue;
        ++out.files;
        out.folder = it->path().parent_path().lexically_relative(folder).generic_string();
    }
    return out;
}

struct Blocked {
    char const* what;
    // The folder's new path (its new name's slug).
    std::string to;
    // Puts the obstacle in place once the app has read the folder; returns
    // why this machine cannot make it, or "" when it is in place.
    std::function<std::string(MovesProfile&, std::optional<test_support::ReadsAsNobody>&)> block;
    // Takes it away again.
    std::function<void(MovesProfile&)> clear;
};

TEST(BlockedFolderRename, EveryRequestStaysInOneFileAndTheStatusSaysWhere) {
    std::string const long_name(256, 'm');
    Blocked const cases[] = {
        {"a name of 256 bytes", long_name, [](auto&, auto&) { return std::string(); }, [](auto&) {}},
        {"a folder at one new file's place", "things",
         [](MovesProfile& p, auto&) {
             fs::create_directories(p.folder() / "things/r2.yml");
             return std::string();
         },
         [](MovesProfile& p) { fs::remove_all(p.folder() / "things"); }},
        {"a file that is not text at one new file's place", "things",
         [](MovesProfile& p, auto&) {
             put(p.folder() / "things/r2.yml", std::string("\xff\xfe\x00\x01 not text", 13));
             return std::string();
         },
         [](MovesProfile& p) { fs::remove_all(p.folder() / "things"); }},
        {"a file at the new folder's place", "things",
         [](MovesProfile& p, auto&) {
             put(p.folder() / "things", "someone else's notes\n");
             return std::string();
         },
         [](MovesProfile& p) { fs::remove(p.folder() / "things"); }},
        // Root makes folders anywhere: the save runs as nobody then, who
        // owns the profile but may not write into the linked folder.
        {"a linked folder that lets no folder be made in it", "things",
         [](MovesProfile& p, std::optional<test_support::ReadsAsNobody>& nobody) {
             nobody.emplace(p.root.path());
             if (!nobody->failure().empty()) return nobody->failure();
             fs::permissions(p.folder(), fs::perms::owner_read | fs::perms::owner_exec);
             return std::string();
         },
         [](MovesProfile& p) { fs::permissions(p.folder(), fs::perms::owner_all); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        auto s = p.load();
        rename_folder(s, "items", c.to, "Things");
        (void)coordinator::take_save_notice(p.root.path());
        std::optional<test_support::ReadsAsNobody> nobody;
        if (auto const why = c.block(p, nobody); !why.empty()) {
            ADD_FAILURE() << "cannot make the obstacle: " << why;
            continue;
        }
        auto const saved = coordinator::save_profile(p.root.path(), s);
        nobody.reset();
        c.clear(p);
        auto const notice = coordinator::take_save_notice(p.root.path());
        std::string at;
        for (auto const& line : kMoved) {
            auto const found = find_line(p.folder(), line);
            EXPECT_EQ(found.files, 1) << line;
            if (at.empty()) at = found.folder;
            EXPECT_EQ(found.folder, at) << "the folder's requests are split: " << line;
        }
        // A load finds each request once, and reads the folder without an
        // error: a change it does not put back is told as a notice.
        tree_read::LoadErrors errors;
        auto const loaded = load_testing::load_for_save(p.root.path(), errors);
        for (auto const& e : errors) ADD_FAILURE() << e.message;
        if (auto const told = coordinator::take_save_notice(p.root.path()); told && told->warning) {
            EXPECT_FALSE(saved);
            EXPECT_NE(told->text.find(tree_read::kNotPutBackLead), std::string::npos) << told->text;
        }
        std::map<std::string, int> counts;
        for (auto const& [name, folder] : requests_of(loaded)) ++counts[name];
        EXPECT_EQ(counts.size(), 6u);
        for (auto const& [name, count] : counts) EXPECT_EQ(count, 1) << name;
        if (at == "items") {
            // Taken back: the status line says so.
            EXPECT_FALSE(saved);
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->failed);
            EXPECT_NE(notice->text.find(coordinator::kRenameTakenBack), std::string::npos) << notice->text;
        } else {
            EXPECT_TRUE(saved) << saved.error().message;
            EXPECT_FALSE(notice && notice->failed) << notice->text;
            EXPECT_FALSE(fs::exists(p.folder() / "items"));
        }
        // The next change, with the way clear, finishes the rename.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        EXPECT_FALSE(fs::exists(p.folder() / "items"));
        std::string done;
        for (auto const& line : kMoved) {
            auto const found = find_line(p.folder(), line);
            EXPECT_EQ(found.files, 1) << line;
            if (done.empty()) done = found.folder;
            EXPECT_EQ(found.folder, done) << line;
        }
        EXPECT_TRUE(root::read_move_records(p.root.path()).empty());
    }
}

}  // namespace
}  // namespace app::storage
