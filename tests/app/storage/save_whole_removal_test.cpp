// A profile copy of many files that a save removes (its collection moved
// into a folder of its own, or deleted) goes aside in one step and is
// emptied after the save; a copy that holds anything the save keeps, or
// that cannot go aside, loses its files one by one; and a kill right after
// it went aside loses nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/file_faults.h"
#include "app/storage/root/file_hooks.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/trash.h"
#include "app/storage/tree_write/moves.h"
#include "crash_support.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

constexpr int kWideRequests = 150;

RequestCollection wide_collection() {
    RequestCollection c;
    c.id = "c1";
    c.name = "Wide";
    CollectionFolder users;
    users.id = "f1";
    users.name = "Users";
    for (int i = 0; i < kWideRequests; ++i) {
        auto const n = std::to_string(i);
        auto r = request_with_secrets("T" + n);
        r.url = "https://wide.test/" + n;
        users.children.emplace_back(saved("r" + n, "Request " + n, std::move(r), i));
    }
    c.items.emplace_back(std::move(users));
    return c;
}

ProfileSnapshot wide_snapshot(std::vector<RequestCollection> collections) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = shared_collections(std::move(collections));
    return s;
}

// As a start-up's move does: path ids, a folder of its own.
ProfileSnapshot wide_moved(fs::path const& root) {
    auto c = wide_collection();
    import::build_item_tree(c.items, "");
    c.set_identity(c.id, root / "linked-collections" / "Wide");
    return wide_snapshot({std::move(c)});
}

// The request urls of collection c1 as a load finds them, how many copies
// of it there are, and the load's errors.
struct WideLoad {
    std::vector<std::string> urls;
    int copies = 0;
    std::string errors;
};

void collect_urls(std::vector<domain::collection::CollectionItem> const& items,
                  std::vector<std::string>& out) {
    for (auto const& item : items) {
        if (auto const* f = item.folder())
            collect_urls(f->children, out);
        else
            out.push_back(item.request()->request.url);
    }
}

WideLoad load_wide(fs::path const& root) {
    tree_read::LoadErrors errors;
    auto s = load_testing::load_for_save(root, errors);
    WideLoad out;
    out.errors = tree_read::load_errors_message(errors).value_or("");
    for (auto const& c : *s.collections) {
        if (c.id != "c1") continue;
        ++out.copies;
        collect_urls(c.items, out.urls);
    }
    std::ranges::sort(out.urls);
    return out;
}

std::vector<std::string> wide_urls() {
    std::vector<std::string> out;
    for (int i = 0; i < kWideRequests; ++i) out.push_back("https://wide.test/" + std::to_string(i));
    std::ranges::sort(out);
    return out;
}

std::size_t entries_in(fs::path const& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

std::size_t request_files_below(fs::path const& folder) {
    std::size_t n = 0;
    for (auto const& [path, bytes] : tree_of(folder)) n += path.find("request-") != std::string::npos;
    return n;
}

fs::path trash_of(fs::path const& root) { return root::local_dir(root) / "trash"; }

TEST(WholeRemoval, AProfileCopyTheSaveRemovesGoesAsideAndIsEmptiedAfter) {
    struct Case {
        char const* what;
        bool moves;
    };
    for (auto const& c : {Case{"moved into a folder of its own", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.what);
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), wide_snapshot({wide_collection()})));
        auto const copy = tree_write::profile_copy_folder(root.path(), "w1", "c1");
        ASSERT_FALSE(copy.empty());
        ASSERT_EQ(request_files_below(copy), static_cast<std::size_t>(kWideRequests));

        auto const next = c.moves ? wide_moved(root.path()) : wide_snapshot({});
        std::atomic<int> one_by_one{0};
        root::set_file_fault([&](root::FileStep step, fs::path const& path) {
            if (step == root::FileStep::remove && path.native().starts_with(copy.native())) ++one_by_one;
            return 0;
        });
        auto const saved_ok = coordinator::save_profile(root.path(), next);
        root::set_file_fault({});
        ASSERT_TRUE(saved_ok) << saved_ok.error().message;
        EXPECT_EQ(one_by_one, 0);
        // Gone from where a load looks as the save returns.
        EXPECT_FALSE(fs::exists(copy));
        root::wait_for_trash();
        EXPECT_EQ(entries_in(trash_of(root.path())), 0u);

        auto const loaded = load_wide(root.path());
        EXPECT_EQ(loaded.errors, "");
        EXPECT_EQ(loaded.copies, c.moves ? 1 : 0);
        if (c.moves) {
            EXPECT_EQ(loaded.urls, wide_urls());
        }
    }
}

TEST(WholeRemoval, ACopyThatCannotGoWholeLosesItsFilesOneByOne) {
    struct Case {
        char const* what;
        bool note;
        bool refuse_rename;
    };
    for (auto const& c :
         {Case{"a hand-made note in it stays", true, false}, Case{"its rename is refused", false, true}}) {
        SCOPED_TRACE(c.what);
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), wide_snapshot({wide_collection()})));
        auto const copy = tree_write::profile_copy_folder(root.path(), "w1", "c1");
        ASSERT_FALSE(copy.empty());
        auto const note = copy / "notes.txt";
        if (c.note) put(note, "call the billing team first\n");
        std::atomic<int> one_by_one{0};
        root::set_file_fault([&](root::FileStep step, fs::path const& path) {
            if (step == root::FileStep::remove && path.native().starts_with(copy.native())) ++one_by_one;
            return c.refuse_rename && step == root::FileStep::rename && path == copy ? EACCES : 0;
        });
        auto const saved_ok = coordinator::save_profile(root.path(), wide_moved(root.path()));
        root::set_file_fault({});
        ASSERT_TRUE(saved_ok) << saved_ok.error().message;
        EXPECT_GE(one_by_one, kWideRequests);
        root::wait_for_trash();

        EXPECT_EQ(request_files_below(copy), 0u);
        if (c.note) {
            EXPECT_EQ(text_of(note), "call the billing team first\n");
        }
        EXPECT_EQ(entries_in(trash_of(root.path())), 0u);
        auto const loaded = load_wide(root.path());
        // The note's folder stays, without its collection file, as it would
        // for a copy of a few requests.
        if (!c.note) {
            EXPECT_EQ(loaded.errors, "");
        }
        EXPECT_EQ(loaded.copies, 1);
        EXPECT_EQ(loaded.urls, wide_urls());
    }
}

// Killed right after the copy went aside, before it could be emptied: the
// load finds the collection once, whole, and the next start's save removes
// what the killed one left aside.
TEST(WholeRemoval, AKillRightAfterTheCopyWentAsideLosesNothing) {
    DataRoot root(true);
    ASSERT_TRUE(crash_testing::saved_cleanly(root.path(), wide_snapshot({wide_collection()})));
    auto const copy = tree_write::profile_copy_folder(root.path(), "w1", "c1");
    ASSERT_FALSE(copy.empty());
    auto const moved = wide_moved(root.path());
    int const status = crash_testing::in_child([&] {
        root::set_file_operation_hook([&] {
            if (!fs::exists(copy)) ::raise(SIGKILL);
        });
        (void)coordinator::save_profile(root.path(), moved);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(entries_in(trash_of(root.path())), 1u);

    auto const loaded = load_wide(root.path());
    EXPECT_EQ(loaded.errors, "");
    EXPECT_EQ(loaded.copies, 1);
    EXPECT_EQ(loaded.urls, wide_urls());

    tree_read::LoadErrors errors;
    auto const again = load_testing::load_for_save(root.path(), errors);
    ASSERT_TRUE(crash_testing::saved_cleanly(root.path(), again));
    EXPECT_EQ(entries_in(trash_of(root.path())), 0u);
    EXPECT_EQ(load_wide(root.path()).urls, wide_urls());
}

// A request file of the new folder taken away by another program before the
// move is checked: the folder reads back without it, so the save fails
// naming it and the profile copy keeps every request.
TEST(WholeRemoval, AMovedCollectionThatReadsBackWithoutARequestKeepsItsProfileCopy) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), wide_snapshot({wide_collection()})));
    auto const copy = tree_write::profile_copy_folder(root.path(), "w1", "c1");
    ASSERT_FALSE(copy.empty());
    auto const lost = root.path() / "linked-collections/Wide/Users/Request 7.yml";
    bool done = false;
    root::set_file_operation_hook([&] {
        std::error_code ec;
        if (!done && fs::exists(lost, ec)) done = fs::remove(lost, ec);
    });
    auto const saved_ok = coordinator::save_profile(root.path(), wide_moved(root.path()));
    root::set_file_operation_hook({});
    ASSERT_TRUE(done);
    ASSERT_FALSE(saved_ok);
    EXPECT_NE(saved_ok.error().message.find("reads back without \"Request 7\""), std::string::npos)
        << saved_ok.error().message;
    EXPECT_EQ(request_files_below(copy), static_cast<std::size_t>(kWideRequests));
}

}  // namespace
}  // namespace app::storage
