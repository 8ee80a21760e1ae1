// Renames, removals and saves in a linked folder beside other programs, in
// the real window: a folder renamed in the sidebar on a disk with room for
// only part of it is taken back on disk whole, the window says so and keeps
// the new name, the quit asks, and once there is room the quit's save
// finishes it, which the next start shows; and in a git repository that a
// shell keeps changing (a file deleted and checked out again, a branch
// switched away and back, files rewritten in place), a folder renamed,
// another deleted and a request saved leave `git status` showing only
// what the window did, and a file git puts back after a read of the folder
// found it gone (a reload, a switch to its workspace, a start) stays. A
// rename the full disk refused stays through reloads, a switch away and
// back and a restart, until a save writes it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/unwritten_collections.h"
#include "real_steps.h"
#include "support/git_fixture_repo.h"
#include "support/refusing_disk.h"
#include "ui/root/quit_save_prompt.h"

namespace real_input {
namespace {

using domain::collection::CollectionFolder;

// A collection "Shop" at `folder`: requests at the top and the folder
// "Items" of `items` requests.
void put_shop(fs::path const& folder, int items) {
    put_file(folder / "opencollection.yml", "info:\n  name: Shop\n");
    put_request(folder, "a.yml", "A", "http://127.0.0.1:9/a", 1);
    put_file(folder / "items/folder.yml", "info:\n  name: Items\n  type: folder\n  seq: 2\n");
    for (int i = 1; i <= items; ++i)
        put_request(folder / "items", "r" + std::to_string(i) + ".yml", "R" + std::to_string(i),
                    "http://127.0.0.1:9/r" + std::to_string(i), i);
}

// "Shop" of three items at "user/shop" below `root`, linked by the profile
// there; its folder.
fs::path put_linked_shop(fs::path const& root) {
    auto const folder = root / "user" / "shop";
    put_shop(folder, 3);
    journeys::put_profile(root, folder);
    return folder;
}

// The folder committed on "main", and a branch "other" without its c.yml.
void commit_with_a_branch_without_c(std::string const& dir) {
    ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Shop"}));
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "-b", "other"}));
    ASSERT_TRUE(git_fixture::git(dir, {"rm", "-q", "c.yml"}));
    ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Without C"}));
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "main"}));
}

// "Shop" of two items and the request "C" of c.yml, committed as
// `commit_with_a_branch_without_c` does, linked by the profile at `root`.
void put_small_shop_in_git(fs::path const& root, fs::path const& folder) {
    put_shop(folder, 2);
    put_request(folder, "c.yml", "C", "http://127.0.0.1:9/c", 3);
    commit_with_a_branch_without_c(folder.string());
    journeys::put_profile(root, folder);
}

CollectionFolder const* folder_named(RealWindow& w, std::string const& name) {
    auto const& list = w.model().profile.collection_list();
    if (list.empty()) return nullptr;
    for (auto const& item : list.front().items)
        if (auto const* f = item.folder(); f && f->name == name) return f;
    return nullptr;
}

// The folder's header in the Collections view, the collection opened when
// it is closed; its element id, or empty when it is not drawn.
std::string folder_header(RealWindow& w, std::string const& name) {
    auto const* f = folder_named(w, name);
    if (!f) return "";
    std::string const header = "folder-header-" + f->id;
    if (w.centre(header)) return header;
    if (!w.click("segment-1")) return "";
    auto const& collections = w.model().profile.collection_list();
    if (!w.centre(header) && !collections.empty()) w.click("collection-header-" + collections[0].id);
    return w.centre(header) ? header : "";
}

// Renames the folder from its header's menu, as a person does.
bool rename_folder(RealWindow& w, std::string const& from, std::string const& to) {
    auto const header = folder_header(w, from);
    if (header.empty() || !w.click(header, 3) || !w.click("folder-menu-rename")) return false;
    if (!w.wait_for([&] { return app::library::sidebar_state(w.model()).folder_rename.has_value(); }))
        return false;
    w.type(to);
    w.tap("Return");
    return w.wait_for([&] { return folder_named(w, to) != nullptr; }, 5s);
}

// Each request file below the folder, by path, with its bytes.
std::map<std::string, std::string> files_below(fs::path const& folder) {
    std::map<std::string, std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && !e.path().filename().native().starts_with("."))
            out[e.path().lexically_relative(folder).generic_string()] = journeys::file_text(e.path());
    return out;
}

std::vector<std::string> hidden_files_below(fs::path const& folder) {
    std::vector<std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().native().starts_with(".") && e.path().filename() != ".git" &&
            e.path().native().find("/.git/") == std::string::npos)
            out.push_back(e.path().lexically_relative(folder).generic_string());
    return out;
}

// A 1 MB file system of its own, with "Shop" of three items on it.
struct SmallDisk {
    test_support::SmallFileSystem disk;
    fs::path folder = disk.path() / "shop";
    explicit SmallDisk(fs::path const& root) : disk(root / "small", 1 << 20) {}
    // The profile at `root` links it.
    void put_linked_shop(fs::path const& root) {
        put_shop(folder, 3);
        journeys::put_profile(root, folder);
    }
    // Room for two small files and no more: a folder rename's new folder
    // file and one request land, the rest does not.
    void leave_room_for_two_files() {
        disk.fill();
        auto const filler = disk.path() / ".filler";
        fs::resize_file(filler, fs::file_size(filler) - 2 * 4096);
    }
};

TEST_F(RealInput, AFolderRenameOnAFullDiskIsTakenBackAskedAtQuitAndFinishedOnceThereIsRoom) {
    SmallDisk small(root.path());
    if (auto const why = small.disk.failure(); !why.empty()) GTEST_SKIP() << why;
    auto const folder = small.folder;
    w.reset();
    small.put_linked_shop(root.path());
    autosave_off();
    auto const before = files_below(folder);
    small.leave_room_for_two_files();

    ASSERT_TRUE(rename_folder(*w, "Items", "Things"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().status.text.starts_with("Could not save: "); }, 10s))
        << w->model().status.text;
    EXPECT_NE(w->model().status.text.find("No space left on device"), std::string::npos)
        << w->model().status.text;
    EXPECT_NE(w->model().status.text.find("rename was taken back"), std::string::npos)
        << w->model().status.text;
    // Nothing of the rename is left half done on disk, and no reload takes
    // the disk for the window's state: the window keeps the new name.
    EXPECT_EQ(files_below(folder), before);
    EXPECT_FALSE(fs::exists(folder / "things"));
    EXPECT_EQ(hidden_files_below(folder), std::vector<std::string>{});
    (void)w->wait_for([] { return false; }, 2s);
    EXPECT_NE(folder_named(*w, "Things"), nullptr);
    EXPECT_TRUE(w->model().status.text.starts_with("Could not save: ")) << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-full-disk-rename-taken-back", *img);

    // The quit asks while the rename is not on disk.
    ASSERT_TRUE(w->tap("ctrl+q"));
    ASSERT_TRUE(w->wait_for(
        [&] { return w->bounds("quit-save-prompt").has_value() || w->app.ui->is_quitting(); }, 30s));
    ASSERT_FALSE(w->app.ui->is_quitting()) << "quit without asking; the rename is lost";
    EXPECT_TRUE(w->app.shows_text("No space left on device"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-full-disk-rename-quit-asks", *img);
    ASSERT_TRUE(w->click("quit-save-stay"));

    // Room again: the quit's save finishes the rename.
    small.disk.make_room();
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    auto const after = files_below(folder);
    std::set<std::string> paths;
    for (auto const& [path, text] : after) paths.insert(path);
    EXPECT_EQ(paths, (std::set<std::string>{"a.yml", "opencollection.yml", "things/folder.yml",
                                            "things/r1.yml", "things/r2.yml", "things/r3.yml"}));
    EXPECT_FALSE(fs::exists(folder / "items"));
    start();
    auto const* things = folder_named(*w, "Things");
    ASSERT_NE(things, nullptr);
    EXPECT_EQ(things->children.size(), 3u);
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-full-disk-rename-finished", *img);
}

// A folder renamed by keys to a name longer than a file name may be (256
// letters): the folder keeps the whole name and moves to a path cut to one
// the file system holds; no request is lost, the quit does not need to
// ask, and the next start shows the folder with every request.
TEST_F(RealInput, AFolderRenamedToANameTooLongForAFileNameKeepsEveryRequest) {
    w.reset();
    auto const folder = put_linked_shop(root.path());
    autosave_off();
    std::string const name(256, 'M');
    ASSERT_TRUE(rename_folder(*w, "Items", name));
    auto const moved = folder / std::string(100, 'm');
    ASSERT_TRUE(
        w->wait_for([&] { return fs::exists(moved / "r3.yml") && !fs::exists(folder / "items"); }, 10s))
        << w->model().status.text;
    EXPECT_EQ(w->model().status.text, "Renamed folder: " + name);
    std::set<std::string> paths;
    for (auto const& [path, text] : files_below(folder)) paths.insert(path);
    auto const cut = std::string(100, 'm');
    EXPECT_EQ(paths, (std::set<std::string>{"a.yml", "opencollection.yml", cut + "/folder.yml",
                                            cut + "/r1.yml", cut + "/r2.yml", cut + "/r3.yml"}));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-long-folder-name", *img);
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    start();
    auto const* renamed = folder_named(*w, name);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->children.size(), 3u);
}

// Another program makes a folder where one of the renamed folder's files
// is to go, just before Enter: the rename is taken back on disk whole and
// the status line says why; the window keeps the new name, the quit asks,
// and once the way is clear the quit's save finishes the rename, which the
// next start shows.
TEST_F(RealInput, AFolderRenameWithAnotherProgramsFolderInTheWayIsTakenBackAndSaid) {
    w.reset();
    auto const folder = put_linked_shop(root.path());
    autosave_off();
    auto const before = files_below(folder);
    auto const header = folder_header(*w, "Items");
    ASSERT_FALSE(header.empty());
    ASSERT_TRUE(w->click(header, 3));
    ASSERT_TRUE(w->click("folder-menu-rename"));
    ASSERT_TRUE(
        w->wait_for([&] { return app::library::sidebar_state(w->model()).folder_rename.has_value(); }));
    ASSERT_TRUE(w->type("Things"));
    fs::create_directories(folder / "things" / "r2.yml");
    ASSERT_TRUE(w->tap("Return"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().status.text.starts_with("Could not save: "); }, 10s))
        << w->model().status.text;
    EXPECT_NE(w->model().status.text.find(app::storage::coordinator::kInTheWayOfMove), std::string::npos)
        << w->model().status.text;
    EXPECT_NE(w->model().status.text.find("rename was taken back"), std::string::npos)
        << w->model().status.text;
    EXPECT_EQ(files_below(folder), before);
    EXPECT_NE(folder_named(*w, "Things"), nullptr);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-rename-in-the-way", *img);

    ASSERT_TRUE(w->tap("ctrl+q"));
    ASSERT_TRUE(w->wait_for(
        [&] { return w->bounds("quit-save-prompt").has_value() || w->app.ui->is_quitting(); }, 30s));
    ASSERT_FALSE(w->app.ui->is_quitting()) << "quit without asking; the rename is lost";
    ASSERT_TRUE(w->click("quit-save-stay"));

    fs::remove_all(folder / "things");
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    std::set<std::string> paths;
    for (auto const& [path, text] : files_below(folder)) paths.insert(path);
    EXPECT_EQ(paths, (std::set<std::string>{"a.yml", "opencollection.yml", "things/folder.yml",
                                            "things/r1.yml", "things/r2.yml", "things/r3.yml"}));
    start();
    auto const* things = folder_named(*w, "Things");
    ASSERT_NE(things, nullptr);
    EXPECT_EQ(things->children.size(), 3u);
}

// A shell beside the window keeps changing the folder: it deletes a file and
// checks it out again and rewrites files in place with their own bytes;
// and before each change the window saves, it switches to a branch without
// another file (the window reads the folder without it) and back. The
// window renames one folder, deletes another and saves a request: git then
// shows exactly those changes, nothing the shell put back is gone, and the
// next start shows every request once.
TEST_F(RealInput, FolderChangesBesideAShellsGitLeaveGitShowingOnlyWhatTheWindowDid) {
    auto const folder = root.path() / "user" / "shop";
    auto const dir = folder.string();
    w.reset();
    put_shop(folder, 12);
    put_request(folder, "c.yml", "C", "http://127.0.0.1:9/c", 3);
    put_request(folder, "d.yml", "D", "http://127.0.0.1:9/d", 4);
    put_file(folder / "old/folder.yml", "info:\n  name: Old\n  type: folder\n  seq: 5\n");
    for (int i = 1; i <= 5; ++i)
        put_request(folder / "old", "o" + std::to_string(i) + ".yml", "O" + std::to_string(i),
                    "http://127.0.0.1:9/o" + std::to_string(i), i);
    put_file(folder / "keep/folder.yml", "info:\n  name: Keep\n  type: folder\n  seq: 6\n");
    put_request(folder / "keep", "k1.yml", "Keep 1", "http://127.0.0.1:9/k1", 1);
    put_request(folder / "keep", "k2.yml", "Keep 2", "http://127.0.0.1:9/k2", 2);
    commit_with_a_branch_without_c(dir);
    if (HasFatalFailure()) return;
    journeys::put_profile(root.path(), folder);
    autosave_off();

    // The shell's loop, until the window is done.
    std::vector<fs::path> rewritten;
    for (auto const& [path, text] : files_below(folder))
        if (path.starts_with("items/") || path.starts_with("old/") || path == "keep/k2.yml")
            rewritten.push_back(folder / path);
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    // One git at a time, as in one shell.
    std::mutex git_turn;
    auto git = [&](std::vector<std::string> args) {
        std::lock_guard lock(git_turn);
        return git_fixture::git(dir, std::move(args));
    };
    std::thread shell([&] {
        while (!stop) {
            std::error_code ec;
            fs::remove(folder / "d.yml", ec);
            std::this_thread::sleep_for(100ms);
            (void)git({"checkout", "-q", "--", "d.yml"});
            // In place: the same file, opened for writing, given its own bytes.
            for (auto const& path : rewritten) {
                auto const text = journeys::file_text(path);
                int const fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0) continue;
                (void)!::pwrite(fd, text.data(), text.size(), 0);
                ::close(fd);
            }
            ++rounds;
            // A pause longer than the window's quiet period and its idle
            // tick, in which it reads the folder again.
            std::this_thread::sleep_for(1500ms);
        }
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        ~Join() {
            stop = true;
            if (t.joinable()) t.join();
        }
    } join{stop, shell};
    // The shell switches to the branch without "C"; the window reads the
    // folder without it.
    auto away = [&] {
        ASSERT_TRUE(git({"checkout", "-q", "other"}));
        ASSERT_TRUE(w->wait_for([&] { return find_request(w->app, "C") == nullptr; }, 10s))
            << "the window never saw C gone";
    };
    // And back, right before the window's next change is saved.
    auto back = [&] { ASSERT_TRUE(git({"checkout", "-q", "main"})); };
    // What git put back stays, and the window shows it again.
    auto c_kept = [&](char const* after) {
        EXPECT_TRUE(w->wait_for([&] { return find_request(w->app, "C") != nullptr; }, 10s))
            << "C is gone after " << after;
        EXPECT_TRUE(fs::exists(folder / "c.yml")) << "c.yml is gone after " << after;
    };

    {
        auto const header = folder_header(*w, "Items");
        ASSERT_FALSE(header.empty());
        away();
        ASSERT_TRUE(w->click(header, 3));
        ASSERT_TRUE(w->click("folder-menu-rename"));
        ASSERT_TRUE(
            w->wait_for([&] { return app::library::sidebar_state(w->model()).folder_rename.has_value(); }));
        w->type("Things");
        back();
        w->tap("Return");
        ASSERT_TRUE(w->wait_for([&] { return folder_named(*w, "Things") != nullptr; }, 5s));
        c_kept("the rename");
    }
    {
        auto const header = folder_header(*w, "Old");
        ASSERT_FALSE(header.empty());
        away();
        ASSERT_TRUE(w->click(header, 3));
        back();
        ASSERT_TRUE(w->click("folder-menu-delete"));
        ASSERT_TRUE(w->wait_for([&] { return folder_named(*w, "Old") == nullptr; }, 5s));
        c_kept("the delete");
    }
    auto const keep = folder_header(*w, "Keep");
    ASSERT_FALSE(keep.empty());
    auto const* k1 = find_request(w->app, "Keep 1");
    ASSERT_NE(k1, nullptr);
    std::string const row = "collection-item-main-" + k1->id;
    if (!w->centre(row)) {
        ASSERT_TRUE(w->click(keep));
    }
    ASSERT_TRUE(w->wait_for([&] { return w->centre(row).has_value(); }));
    ASSERT_TRUE(w->click(row));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == "http://127.0.0.1:9/k1"; }));
    constexpr char kTyped[] = "http://127.0.0.1:9/k1?saved=1";
    ASSERT_TRUE(retype_url(*w, kTyped));
    (void)w->wait_for([] { return false; }, 1500ms);
    away();
    back();
    ASSERT_TRUE(w->tap("ctrl+s"));
    ASSERT_TRUE(w->wait_for([&] { return file_has_url(folder / "keep/k1.yml", kTyped); }, 10s))
        << w->model().status.text;
    c_kept("the save");
    // The shell goes on a while after the window's last change.
    auto const seen = rounds.load();
    ASSERT_TRUE(w->wait_for([&] { return rounds.load() >= seen + 2; }, 60s));
    stop = true;
    shell.join();
    // The window takes in what the shell left, and writes what it holds.
    (void)w->wait_for([] { return false; }, 2s);
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;

    std::set<std::string> status;
    auto const porcelain = git_fixture::git_output(dir, {"status", "--porcelain", "--untracked-files=all"});
    ASSERT_TRUE(porcelain);
    std::string line;
    for (char ch : *porcelain) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        status.insert(line);
        line.clear();
    }
    std::set<std::string> expected = {" M keep/k1.yml", " D items/folder.yml", "?? things/folder.yml",
                                      " D old/folder.yml"};
    for (int i = 1; i <= 12; ++i) {
        expected.insert(" D items/r" + std::to_string(i) + ".yml");
        expected.insert("?? things/r" + std::to_string(i) + ".yml");
    }
    for (int i = 1; i <= 5; ++i) expected.insert(" D old/o" + std::to_string(i) + ".yml");
    EXPECT_EQ(status, expected);
    EXPECT_EQ(hidden_files_below(folder), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(folder / "items"));
    EXPECT_FALSE(fs::exists(folder / "old"));
    // Every file moved whole: git takes each for a rename.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(journeys::file_text(folder / ("things/r" + std::to_string(i) + ".yml")),
                  *git_fixture::git_output(dir, {"show", "HEAD:items/r" + std::to_string(i) + ".yml"}));

    start();
    std::map<std::string, int> counts;
    for (auto const& c : w->model().profile.collection_list())
        for (auto const& item : c.items) {
            if (auto const* f = item.folder()) {
                for (auto const& child : f->children)
                    if (auto const* r = child.request()) ++counts[r->name];
            } else if (auto const* r = item.request()) {
                ++counts[r->name];
            }
        }
    for (auto const& [name, count] : counts) EXPECT_EQ(count, 1) << name << " loads " << count << " times";
    EXPECT_EQ(counts.size(), 3u + 12u + 2u);
    EXPECT_NE(folder_named(*w, "Things"), nullptr);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-beside-git-shell", *img);
}

// Ctrl+S, with "A" edited to `typed`, right after git put c.yml back: the
// save writes "A", keeps c.yml and says so, the window shows "C" again, and
// git sees only "A" changed.
void saved_keeping_c(RealWindow& w, fs::path const& folder, std::string const& typed, char const* png) {
    ASSERT_TRUE(w.tap("ctrl+s"));
    std::string kept;
    EXPECT_TRUE(w.wait_for(
        [&] {
            if (w.model().status.text.starts_with("Kept 1 file")) kept = w.model().status.text;
            return !kept.empty() && file_has_url(folder / "a.yml", typed);
        },
        10s))
        << "status: " << w.model().status.text;
    EXPECT_NE(kept.find("put back"), std::string::npos) << kept;
    EXPECT_NE(kept.find("shop/c.yml"), std::string::npos) << kept;
    if (auto img = w.read_back()) RealWindow::save_png(png, *img);
    EXPECT_TRUE(fs::exists(folder / "c.yml"));
    EXPECT_TRUE(w.wait_for([&] { return find_request(w.app, "C") != nullptr; }, 10s))
        << "the window never showed the file again";
    EXPECT_EQ(git_fixture::git_output(folder.string(), {"status", "--porcelain"}).value_or("?"),
              " M a.yml\n");
}

// A shell switches to a branch without a file and back while the window
// saves another request: the window read the folder while the file was
// gone, so its collection lacks it, yet the save keeps the file git put
// back, the status line says so, and the window shows the request again.
TEST_F(RealInput, AFileGitPutBackIsKeptByTheNextSaveAndShownAgain) {
    auto const folder = root.path() / "user" / "shop";
    auto const dir = folder.string();
    w.reset();
    put_small_shop_in_git(root.path(), folder);
    if (HasFatalFailure()) return;
    autosave_off();
    auto const row = request_row(*w, "A");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == "http://127.0.0.1:9/a"; }));
    constexpr char kTyped[] = "http://127.0.0.1:9/a?saved=1";
    ASSERT_TRUE(retype_url(*w, kTyped));
    // The shell comes a moment after the typing's own saves.
    (void)w->wait_for([] { return false; }, 1500ms);
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "other"}));
    ASSERT_TRUE(w->wait_for([&] { return find_request(w->app, "C") == nullptr; }, 10s))
        << "the window never saw the file gone";
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "main"}));
    saved_keeping_c(*w, folder, kTyped, "real-input-file-put-back-kept");
}

// The workspace's switcher, as a person picks the workspace in it; true once
// the window shows that workspace.
bool switch_to(RealWindow& w, std::string const& id) {
    if (!w.click("titlebar-workspace") ||
        !w.wait_for([&] { return w.bounds("workspace-switcher-list").has_value(); }))
        return false;
    if (!w.click("workspace-row-" + id)) return false;
    return w.wait_for(
        [&] { return w.model().profile.active_workspace == id && !w.model().workspace_switch.loading; }, 10s);
}

// The window reads the folder while a shell's git has a file away, at a
// switch to the collection's workspace and at a start; git puts the file
// back and the window saves another request: the save keeps the file, says
// so, and the window shows the request again.
TEST_F(RealInput, AFileGitPutBackAfterASwitchOrAStartReadItGoneIsKept) {
    auto const folder = root.path() / "user" / "shop";
    auto const dir = folder.string();
    w.reset();
    put_small_shop_in_git(root.path(), folder);
    if (HasFatalFailure()) return;
    app::storage::load_testing::put_workspace(root.path(), "work--w2", "w2", 2000);
    autosave_off();
    ASSERT_NE(find_request(w->app, "C"), nullptr);

    // Git puts the file back, and Ctrl+S saves "A" before the window reads
    // the folder again.
    auto saved_beside_git = [&](std::string const& typed, char const* after, char const* png) {
        SCOPED_TRACE(after);
        ASSERT_EQ(find_request(w->app, "C"), nullptr) << "the window read the folder with c.yml";
        auto const row = request_row(*w, "A");
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(w->click(row));
        ASSERT_TRUE(w->wait_for(
            [&] { return w->model().active_tab().request.url.starts_with("http://127.0.0.1:9/a"); }));
        ASSERT_TRUE(retype_url(*w, typed));
        (void)w->wait_for([] { return false; }, 1500ms);
        ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "main"}));
        saved_keeping_c(*w, folder, typed, png);
    };

    // Away on another workspace, where the window does not watch the
    // folder, git switches to the branch without c.yml; the switch back
    // reads the folder without it.
    ASSERT_TRUE(switch_to(*w, "w2"));
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "other"}));
    ASSERT_TRUE(switch_to(*w, "w1"));
    saved_beside_git("http://127.0.0.1:9/a?switch=1", "the switch", "real-input-put-back-after-switch-kept");
    if (HasFatalFailure()) return;

    // And a start while git has it away.
    ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "other"}));
    ASSERT_TRUE(w->wait_for([&] { return find_request(w->app, "C") == nullptr; }, 10s));
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    start();
    saved_beside_git("http://127.0.0.1:9/a?start=1", "the start", "real-input-put-back-after-start-kept");
}

// A folder rename the disk refused stays in the window until a save writes
// it: through the watcher's report of the failed save's own writes and of
// another program's, a switch to another workspace and back, a close, which
// asks (Stay), and a start after Quit Anyway; once there is room Ctrl+S
// renames the folder on disk once, and until then the status line never
// said every change was on disk.
TEST_F(RealInput, AFolderRenameTheDiskRefusedStaysThroughItsReloadASwitchACloseAndARestartUntilWritten) {
    SmallDisk small(root.path());
    if (auto const why = small.disk.failure(); !why.empty()) GTEST_SKIP() << why;
    auto const folder = small.folder;
    w.reset();
    small.put_linked_shop(root.path());
    app::storage::load_testing::put_workspace(root.path(), "work--w2", "w2", 2000);
    autosave_off();
    auto const before = files_below(folder);
    auto const id = w->model().profile.collection_list().at(0).id;
    // Every status line the window shows on the way.
    std::vector<std::string> said;
    auto saw = [&] {
        if (said.empty() || said.back() != w->model().status.text) said.push_back(w->model().status.text);
    };
    auto said_saved_again = [&] {
        return std::ranges::find(said, app::storage::coordinator::kSavedAgainNotice) != said.end();
    };
    auto const row = request_row(*w, "A");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    small.leave_room_for_two_files();

    ASSERT_TRUE(rename_folder(*w, "Items", "Things"));
    // The save fails, and the window has dealt with whatever the watcher
    // reported of what it wrote and took back: on a busy machine the report
    // may come late, be dropped as the window's own writes, or be left to a
    // later look at the folder, so the wait is for all of that to be over.
    auto const quiet = [&] {
        auto const& state = app::library::linked_state(w->model());
        auto const hidden = state.suppressed_until.find(id);
        return !state.pending.contains(id) && !state.rescan_at && !state.scan_rx &&
               (hidden == state.suppressed_until.end() ||
                hidden->second <= app::linked_watcher::linked_now(w->model()));
    };
    ASSERT_TRUE(w->wait_for(
        [&] {
            saw();
            return !app::storage::coordinator::save_pending(root.path()) &&
                   app::storage::coordinator::last_save_failed(root.path()) && quiet();
        },
        30s))
        << "status: " << w->model().status.text;
    EXPECT_EQ(files_below(folder), before);
    EXPECT_NE(folder_named(*w, "Things"), nullptr) << "the reload took the disk's folder back";
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);
    EXPECT_TRUE(w->model().status.text.starts_with("Could not save: ")) << w->model().status.text;

    // Another program writes a file of the folder again with its own bytes;
    // the window deals with the change and still holds the rename.
    auto const stamp_of = [&] {
        auto const& stamps = app::library::linked_state(w->model()).stamps;
        auto const it = stamps.find(id);
        return it == stamps.end() ? app::linked_watcher::FileTime{} : it->second;
    };
    auto const stamp_before = stamp_of();
    {
        auto const text = journeys::file_text(folder / "a.yml");
        int const fd = ::open((folder / "a.yml").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    // The watcher reports it, or, where its watch was not in place yet on a
    // busy machine, the regular look at the folder finds it.
    bool reported = false;
    ASSERT_TRUE(w->wait_for(
        [&] {
            saw();
            auto const& pending = app::library::linked_state(w->model()).pending;
            reported = reported || pending.contains(id);
            return (reported || stamp_of() != stamp_before) && quiet();
        },
        90s))
        << "the other program's write was never noticed";
    EXPECT_NE(folder_named(*w, "Things"), nullptr) << "the reload took the disk's folder back";
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);

    // Away and back: the way back keeps the rename.
    ASSERT_TRUE(switch_to(*w, "w2"));
    ASSERT_TRUE(w->wait_for([&] {
        saw();
        return !app::storage::coordinator::save_pending(root.path());
    }));
    ASSERT_TRUE(switch_to(*w, "w1"));
    ASSERT_TRUE(w->wait_for(
        [&] {
            saw();
            return !app::storage::coordinator::save_pending(root.path()) &&
                   w->model().status.text.starts_with("Could not save: ");
        },
        20s))
        << w->model().status.text;
    EXPECT_NE(folder_named(*w, "Things"), nullptr) << "the switch back read the folder from disk";
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);
    EXPECT_EQ(files_below(folder), before);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-refused-rename-after-switch", *img);

    // The close asks while the rename waits; Stay keeps it.
    ASSERT_TRUE(close_asks(saw)) << "closed without asking; the rename is lost";
    ASSERT_TRUE(w->click("quit-save-stay"));
    EXPECT_NE(folder_named(*w, "Things"), nullptr);

    // Closed anyway, the next start puts the rename back while the disk
    // still refuses it.
    ASSERT_TRUE(press_close());
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("quit-save-prompt").has_value(); }, 30s));
    w->x->move_to(*w->centre("quit-save-quit"));
    w->x->sync();
    w->x->press(1);
    w->x->release(1);
    ASSERT_TRUE(w->wait_for([&] { return w->app.ui->has_quit(); }, 30s));
    EXPECT_EQ(files_below(folder), before);
    start();
    EXPECT_NE(folder_named(*w, "Things"), nullptr) << "the start read the folder's older state";
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);
    ASSERT_TRUE(w->wait_for([&] {
        saw();
        return w->model().status.text.starts_with("Could not save: ");
    }));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-refused-rename-after-restart", *img);
    EXPECT_FALSE(said_saved_again()) << "said every change was on disk while the rename was not";

    // Room again: Ctrl+S writes the rename, once.
    small.disk.make_room();
    auto const again = request_row(*w, "A");
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(w->click(again));
    ASSERT_TRUE(w->tap("ctrl+s"));
    ASSERT_TRUE(w->wait_for(
        [&] { return fs::exists(folder / "things" / "r3.yml") && !fs::exists(folder / "items"); }, 20s))
        << w->model().status.text;
    std::set<std::string> paths;
    for (auto const& [path, text] : files_below(folder)) paths.insert(path);
    EXPECT_EQ(paths, (std::set<std::string>{"a.yml", "opencollection.yml", "things/folder.yml",
                                            "things/r1.yml", "things/r2.yml", "things/r3.yml"}));
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    start();
    auto const* things = folder_named(*w, "Things");
    ASSERT_NE(things, nullptr);
    EXPECT_EQ(things->children.size(), 3u);
    EXPECT_EQ(folder_named(*w, "Items"), nullptr);
}

// The collection's folder rename, and its request "A" typed over and saved
// with Ctrl+S, both refused by the full disk; the close asks, though the
// session keeps the tab's edit. Quit Anyway, and then a file the collection
// does not read is removed to make room: the next start puts the rename
// back and writes it. Refused again and closed anyway, another program
// changes a file the collection reads: the start does not put the rename
// back, says so in its own words, with the collection, the rename and where
// it is kept, and never that every change is on disk.
TEST_F(RealInput, ARenameAndAnEditTheFullDiskRefusedAskAtCloseAndAStartTellsWhatItCouldNotPutBack) {
    SmallDisk small(root.path());
    if (auto const why = small.disk.failure(); !why.empty()) GTEST_SKIP() << why;
    auto const folder = small.folder;
    w.reset();
    small.put_linked_shop(root.path());
    put_file(folder / "README.md", "# Shop\n\nRequests for the shop.\n");
    autosave_off();
    auto const id = w->model().profile.collection_list().at(0).id;
    auto const workspace = w->model().active_workspace_id().value_or("");
    std::vector<std::string> said;
    auto saw = [&] {
        if (said.empty() || said.back() != w->model().status.text) said.push_back(w->model().status.text);
    };
    auto refused_now = [&] {
        saw();
        return w->model().status.text.starts_with("Could not save: ") &&
               !app::storage::coordinator::save_pending(root.path());
    };
    auto refused = [&] { return w->wait_for(refused_now, 20s); };
    // The close asks about the change; Quit Anyway.
    auto closed_anyway = [&](char const* png) {
        ASSERT_TRUE(close_asks(saw)) << "closed without asking; the rename is lost";
        EXPECT_TRUE(w->app.shows_text(std::string(ui::root::kQuitChangeTitle)));
        EXPECT_TRUE(w->app.shows_text("No space left on device"));
        if (auto img = w->read_back()) RealWindow::save_png(png, *img);
        ASSERT_TRUE(press_quit_anyway());
    };

    auto const row = request_row(*w, "A");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    small.leave_room_for_two_files();
    ASSERT_TRUE(rename_folder(*w, "Items", "Things"));
    ASSERT_TRUE(refused()) << w->model().status.text;
    small.disk.fill();
    constexpr char kTyped[] = "http://127.0.0.1:9/a?typed=1";
    ASSERT_TRUE(retype_url(*w, kTyped));
    ASSERT_FALSE(w->model().active_tab().unconfirmed);
    ASSERT_TRUE(w->tap("ctrl+s"));
    // The tab waits for its write to be on disk.
    ASSERT_TRUE(w->wait_for([&] { return refused_now() && w->model().active_tab().unconfirmed; }, 20s))
        << w->model().status.text;
    EXPECT_FALSE(file_has_url(folder / "a.yml", kTyped));
    closed_anyway("real-input-refused-rename-and-edit-close-asks");
    if (HasFatalFailure()) return;

    // Room made by removing the README, which the collection does not read.
    small.disk.make_room();
    fs::remove(folder / "README.md");
    said.clear();
    start();
    EXPECT_NE(folder_named(*w, "Things"), nullptr) << "the start dropped the rename";
    EXPECT_EQ(w->model().active_tab().request.url, kTyped);
    ASSERT_TRUE(w->wait_for(
        [&] {
            saw();
            return fs::exists(folder / "things" / "r1.yml") && !fs::exists(folder / "items");
        },
        20s))
        << w->model().status.text;
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(folder / "a.yml", kTyped); }, 20s));

    // Refused again and closed anyway; a teammate's pull changes "A".
    small.leave_room_for_two_files();
    ASSERT_TRUE(rename_folder(*w, "Things", "Stuff"));
    ASSERT_TRUE(refused()) << w->model().status.text;
    closed_anyway("real-input-refused-rename-close-asks-again");
    if (HasFatalFailure()) return;
    small.disk.make_room();
    put_request(folder, "a.yml", "A", "http://127.0.0.1:9/a?pulled=1", 1);
    said.clear();
    start();
    auto const kept = app::storage::root::not_put_back_dir(root.path(), workspace) / id;
    ASSERT_TRUE(w->wait_for(
        [&] {
            saw();
            return w->model().status.text.starts_with(app::storage::tree_read::kNotPutBackLead);
        },
        20s))
        << w->model().status.text;
    auto const& told = w->model().status.text;
    EXPECT_TRUE(w->model().status.is_error);
    EXPECT_NE(told.find("“Shop”"), std::string::npos) << told;
    EXPECT_NE(told.find("the folder “Things” renamed to “Stuff”"), std::string::npos) << told;
    EXPECT_NE(told.find(kept.string()), std::string::npos) << told;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-refused-rename-not-put-back", *img);
    EXPECT_TRUE(fs::exists(kept / "stuff" / "r1.yml"));
    EXPECT_NE(folder_named(*w, "Things"), nullptr);
    EXPECT_EQ(folder_named(*w, "Stuff"), nullptr);
    EXPECT_TRUE(file_has_url(folder / "a.yml", "http://127.0.0.1:9/a?pulled=1"));
    EXPECT_EQ(std::ranges::find(said, app::storage::coordinator::kSavedAgainNotice), said.end())
        << "said every change was on disk while the rename was not";
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    EXPECT_TRUE(fs::exists(kept / "stuff" / "r1.yml"));
}

}  // namespace
}  // namespace real_input
