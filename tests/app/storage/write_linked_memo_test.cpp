#include <gtest/gtest.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/profile_tree.h"
#include "app/storage/tree_write/render_memo.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

constexpr char kOutsideText[] =
    "info:\n  name: Get a\n  type: http\nhttp:\n  method: GET\n  url: https://outside.example\n";

// Two requests in a folder of a linked collection.
RequestCollection linked_users(fs::path folder) {
    auto c = linked(std::move(folder));
    CollectionFolder users;
    users.id = "oc-folder-users";
    users.name = "Users";
    users.children.emplace_back(saved("oc-users/a.yml", "Get a", request_with_secrets("T")));
    users.children.emplace_back(saved("oc-users/b.yml", "Get b", request_with_secrets("U")));
    c.items.emplace_back(std::move(users));
    return c;
}

domain::collection::SavedRequest& first_request(RequestCollection& c) {
    return *c.items[0].folder()->children[0].request();
}

// Believes every file still holds what the last save left, so that a save
// that reads a file anyway shows in its plan.
struct EverythingUnchanged : tree_write::DiskState {
    bool holds(std::filesystem::path const&, std::string_view) const override { return true; }
    bool holds_digest(std::filesystem::path const&, std::size_t,
                      platform::crypto::Sha256Digest const&) const override {
        return true;
    }
};

struct Saves {
    fs::path folder() const { return root.path() / "user/api"; }
    fs::path file_a() const { return folder() / "users/a.yml"; }

    root::TreeWritePlan plan_save(RequestCollection const& c, tree_write::RenderMemo* with) {
        return tree_write::write_profile_tree(root.path(), linked_snapshot(c), {"w1"}, with, &disk);
    }
    // Saves until a save finds that the files already say it all.
    void settle(RequestCollection const& c) {
        for (int i = 0; i < 2; ++i) apply(plan_save(c, &memo));
    }
    // Through the storage writer, with what it knows of its own writes.
    void save(RequestCollection const& c) {
        ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    }

    DataRoot root;
    tree_write::RenderMemo memo;
    EverythingUnchanged disk;
};

class LinkedRenderMemo : public ::testing::Test, protected Saves {};

// A changed input makes the file read and merged again, which the outside
// text shows as a planned write; with nothing changed it is not read.
TEST(LinkedRenderMemoInputs, OnlyAChangedInputReadsAndMergesTheFileAgain) {
    struct Case {
        char const* what;
        void (*change)(RequestCollection&, fs::path const& folder);
        bool merged;
    };
    Case const cases[] = {
        {"nothing", [](RequestCollection&, fs::path const&) {}, false},
        {"the name", [](RequestCollection& c, fs::path const&) { first_request(c).name = "Get a again"; },
         true},
        {"the request",
         [](RequestCollection& c, fs::path const&) {
             first_request(c).request.url = "https://api.example.com/other";
         },
         true},
        // Each part of the stored request counts, however deep.
        {"a header's enabled mark",
         [](RequestCollection& c, fs::path const&) { first_request(c).request.headers[0].enabled = false; },
         true},
        {"the body",
         [](RequestCollection& c, fs::path const&) { first_request(c).request.body = R"({"a":1})"; }, true},
        {"a setting",
         [](RequestCollection& c, fs::path const&) {
             auto& settings = first_request(c).request.settings;
             settings.follow_redirects = !settings.follow_redirects;
         },
         true},
        {"a skipped inherited script",
         [](RequestCollection& c, fs::path const&) {
             first_request(c).request.runtime.skip_inherited.push_back("before-request");
         },
         true},
        // Still below b's 2000, so the number a's file is to hold changes.
        {"the order", [](RequestCollection& c, fs::path const&) { first_request(c).seq = 1500; }, true},
        {"the inherited auth",
         [](RequestCollection&, fs::path const& folder) {
             put(folder / "opencollection.yml",
                 "opencollection: 1.0.0\ninfo:\n  name: Linked\nrequest:\n  auth:\n    type: bearer\n"
                 "    token: inherited\n");
         },
         true},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        Saves t;
        auto c = linked_users(t.folder());
        t.settle(c);
        put(t.file_a(), kOutsideText);
        k.change(c, t.folder());
        auto const plan = t.plan_save(c, &t.memo);
        EXPECT_EQ(plan.writes.contains(t.file_a()), k.merged);
        EXPECT_FALSE(plan.writes.contains(t.folder() / "users/b.yml"));
        // Without the memo the file is always read: the outside text shows.
        EXPECT_TRUE(t.plan_save(c, nullptr).writes.contains(t.file_a()));
    }
}

// A save of another workspace between two saves of this one leaves nothing
// of this one to read again.
TEST_F(LinkedRenderMemo, AnotherWorkspacesSaveKeepsWhatThisOneFound) {
    auto const c = linked_users(folder());
    settle(c);
    auto other = linked_users(root.path() / "user/other");
    other.id = "l2";
    settle(other);
    put(file_a(), kOutsideText);
    EXPECT_FALSE(plan_save(c, &memo).writes.contains(file_a()));
}

// Another program's edit of a file the app wrote is left as it is until the
// app has read it: the memo serves nothing over it either.
TEST_F(LinkedRenderMemo, AFileEditedOutsideIsLeftAsTheOtherProgramWroteIt) {
    auto const c = linked_users(folder());
    for (int i = 0; i < 3; ++i) save(c);
    auto edited = text_of(file_a());
    auto const url = edited.find("https://api.example.com/users");
    ASSERT_NE(url, std::string::npos);
    edited.replace(url, std::string_view("https://api.example.com/users").size(), "https://outside.example");
    put(file_a(), edited + "x-note: kept from outside\n");
    save(c);
    EXPECT_EQ(text_of(file_a()), edited + "x-note: kept from outside\n");
}

TEST_F(LinkedRenderMemo, AChangedRequestIsWrittenNewOverTheUsersFile) {
    put(file_a(), std::string(kOutsideText) + "x-note: the user's\n");
    auto c = linked_users(folder());
    for (int i = 0; i < 3; ++i) save(c);
    first_request(c).request.url = "https://api.example.com/changed";
    save(c);
    auto const text = text_of(file_a());
    EXPECT_NE(text.find("https://api.example.com/changed"), std::string::npos) << text;
    EXPECT_NE(text.find("x-note: the user's"), std::string::npos) << text;
}

// A file another program deleted (a checkout, a pull) stays deleted.
TEST_F(LinkedRenderMemo, AFileDeletedOutsideStaysDeleted) {
    auto const c = linked_users(folder());
    for (int i = 0; i < 3; ++i) save(c);
    fs::remove(file_a());
    save(c);
    EXPECT_FALSE(fs::exists(file_a()));
}

// Through the storage writer an unchanged save leaves every file as it is.
TEST_F(LinkedRenderMemo, RepeatedUnchangedSavesTouchNothing) {
    auto const c = linked_users(folder());
    save(c);
    auto const before = mtimes_of(folder());
    for (int i = 0; i < 3; ++i) save(c);
    EXPECT_EQ(mtimes_of(folder()), before);
}

}  // namespace
}  // namespace app::storage
