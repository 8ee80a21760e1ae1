// The panel's own git operations on a linked collection whose request is
// open in a tab: once an operation that changes the files ends, the
// collection and the tab hold what git left, so an edit typed a moment
// later is made to that version and autosave never writes the old text back.
// Saves go through the real storage writer into the repository's folder.
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/startup/app_tasks.h"
#include "app/storage/coordinator/storage_writer.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

std::string request_yaml(std::string const& url) {
    return "info:\n  name: Users\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + url + "\n";
}

struct RealWriter {
    std::unique_ptr<storage::coordinator::StorageWriter> real =
        std::move(*storage::coordinator::StorageWriter::start(storage::coordinator::profile_writer_actions(),
                                                              "velmor-own"));
};

struct OwnChanges : RealWriter, Panel {
    TempDir repo;

    OwnChanges() : Panel(real.get()) {
        init_local_repo(repo.path);
        write_file(repo / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Api\n");
        write_file(repo / "users.yml", request_yaml("https://api.test/committed"));
        commit_all(repo.path, "first");
        link("c1", repo.path);
        with([&](VelmorApp& v) {
            ASSERT_TRUE(linked_watcher::reload_linked_collection(v, "c1"));
            auto const id = v.profile.collection_list()[0].items.at(0).request()->id;
            ASSERT_TRUE(library::open_request_in_tab(v, std::string_view("c1"), id, 0));
        });
        read();
    }
    ~OwnChanges() {
        settle();
        real->flush();
    }
    // Autosave's ticks, 700 ms apart, over the span.
    void ticks(platform::ui::Duration span) {
        for (platform::ui::Duration t{}; t <= span; t += 700ms) {
            advance(700ms);
            with([&](VelmorApp& v) { (void)startup::maintenance_step(v, now()); });
        }
        real->flush();
    }
    // Ticks until the reloads asked for are made; a save still on its way
    // holds them back.
    void until_reloaded() {
        ticks(700ms);
        for (int i = 0; i < 20 && !library::linked_state(get()).pending.empty(); ++i) ticks(700ms);
    }
    void set_url(std::string const& url) {
        with([&](VelmorApp& v) { v.active_tab_mut().request.url = url; });
    }
    // Typed at the end of the URL the tab shows.
    void type(std::string const& tail) {
        with([&](VelmorApp& v) { v.active_tab_mut().request.url += tail; });
    }
    // An edit of the tab that autosave has written.
    void saved_edit(std::string const& url) {
        set_url(url);
        ticks(2s);
        ASSERT_NE(file().find(url), std::string::npos) << file();
        read();
    }
    std::string file() { return read_file(repo / "users.yml"); }
    bool conflict() { return library::linked_state(get()).disk_conflict.has_value(); }
};

TEST(GitPanelOwnChanges, AnEditTypedRightAfterAnOperationNeverWritesTheOldTextBack) {
    struct Case {
        char const* what;
        // The text on disk before the operation, which it takes away.
        std::string old_url;
        std::function<void(OwnChanges&)> before;
        std::function<void(VelmorApp&, Context<VelmorApp>&)> operation;
        std::string new_url;
    };
    std::vector<Case> const cases = {
        {"Discard Changes on the request's row", "https://api.test/edited",
         [](OwnChanges& o) { o.saved_edit("https://api.test/edited"); },
         [](VelmorApp& v, Context<VelmorApp>& cx) {
             collection_git::panel::discard_paths(v, {"users.yml"}, cx);
         },
         "https://api.test/committed"},
        {"switching to a branch that holds another version", "https://api.test/committed",
         [](OwnChanges& o) {
             git(o.repo.path, {"checkout", "-q", "-b", "other"});
             write_file(o.repo / "users.yml", request_yaml("https://api.test/other-branch"));
             commit_all(o.repo.path, "other");
             git(o.repo.path, {"checkout", "-q", "main"});
             o.read();
         },
         [](VelmorApp& v, Context<VelmorApp>& cx) {
             collection_git::panel::switch_git_branch(v, GitBranchInfo{.name = "other"}, cx);
         },
         "https://api.test/other-branch"},
        {"stashing every change", "https://api.test/stashed",
         [](OwnChanges& o) { o.saved_edit("https://api.test/stashed"); },
         [](VelmorApp& v, Context<VelmorApp>& cx) {
             collection_git::panel::git_stash(v, GitStashKind::All, cx);
         },
         "https://api.test/committed"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        OwnChanges o;
        c.before(o);
        o.run(c.operation);
        o.real->flush();
        ASSERT_NE(o.file().find(c.new_url), std::string::npos) << "git did not run: " << o.file();
        EXPECT_EQ(o.get().active_tab().request.url, c.new_url);
        EXPECT_FALSE(o.conflict()) << "the app's own change asked as an outside one";

        o.advance(300ms);
        o.type("?page=2");
        o.ticks(3s);
        EXPECT_EQ(o.file().find(c.old_url), std::string::npos) << "the old text came back:\n" << o.file();
        EXPECT_NE(o.file().find(c.new_url + "?page=2"), std::string::npos) << o.file();
        EXPECT_FALSE(o.conflict());
    }
}

// Another program changes the open request's file, and the user types into
// the tab before the window has read the change: the save leaves the file
// as the other program wrote it, and the tab keeps what was typed and asks
// which to keep, however it was saved.
TEST(GitPanelOwnChanges, AnEditTypedBeforeAnOutsideChangeIsReadKeepsBothAndAsks) {
    std::string const edited = "https://api.test/committed?page=2";
    auto rewrite = [](OwnChanges& o) {
        write_file(o.repo / "users.yml", request_yaml("https://api.test/editor"));
    };
    auto checkout = [](OwnChanges& o) { git(o.repo.path, {"checkout", "-q", "other"}); };
    struct Case {
        char const* what;
        std::function<void(OwnChanges&)> outside;
        std::string outside_url;
        bool by_hand;
    };
    std::vector<Case> const cases = {
        {"an editor's rewrite, then autosave", rewrite, "https://api.test/editor", false},
        {"an editor's rewrite, then the save command", rewrite, "https://api.test/editor", true},
        {"a checkout from a shell, then autosave", checkout, "https://api.test/other-branch", false},
        {"a checkout from a shell, then the save command", checkout, "https://api.test/other-branch", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        OwnChanges o;
        // The reload waits out its quiet period on the ticks' clock.
        o.with([&](VelmorApp& v) { library::linked_state(v).clock = [&o] { return o.now(); }; });
        git(o.repo.path, {"checkout", "-q", "-b", "other"});
        write_file(o.repo / "users.yml", request_yaml("https://api.test/other-branch"));
        commit_all(o.repo.path, "other");
        git(o.repo.path, {"checkout", "-q", "main"});
        c.outside(o);
        o.type("?page=2");
        if (c.by_hand) o.with([](VelmorApp& v) { v.save_request_to_collection(); });
        o.ticks(3s);
        o.until_reloaded();
        EXPECT_NE(o.file().find(c.outside_url + "\n"), std::string::npos) << "written over:\n" << o.file();
        EXPECT_EQ(o.get().active_tab().request.url, edited) << "the typed text is gone";
        ASSERT_TRUE(o.conflict()) << "nothing asked which to keep";

        // Keeping the tab's text is a write the disk now takes.
        o.with([](VelmorApp& v) { linked_watcher::overwrite_disk_version(v); });
        o.ticks(2s);
        EXPECT_NE(o.file().find(edited + "\n"), std::string::npos) << o.file();
    }
}

}  // namespace
}  // namespace app::collection_git::panel_testing
