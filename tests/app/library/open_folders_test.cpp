// Opening collections from folders: loading one folder (the manifest it may
// need, its errors), opening several with the summary texts, and the flow
// behind "Open Collection" with its picker, scan, chooser and cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/root_handlers/open_collection.h"
#include "domain/collection/tree.h"
#include "library_window.h"
#include "support/refusing_disk.h"
#include "ui/chrome/chrome_support.h"

namespace app::library {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// Every test writes real folders under a scratch directory that its TempDir removes again. Some
// call the loader or the opening functions directly; the flow tests start the command in a test
// window, take the folder prompt from the platform's queue, answer it through its callback and
// then pump tasks and clock until the flow ends. Results are read from the profile's collections,
// the status text and the files on disk. Where a save matters, the writer is flushed first,
// because the files are compared only after queued writes have landed.
struct TempDir {
    // The process id keeps test binaries running side by side apart, and the object's address does
    // the same for two TempDirs alive at once in one process.
    fs::path path = fs::temp_directory_path() / ("velmor-open-folders-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing, and an
        // exception leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An ofstream does not create folders, so the parents are made first. The stream is a temporary:
// it is flushed and closed at the end of the statement, so the file is complete when this returns.
// An existing file is replaced.
void write(fs::path const& file, std::string const& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The name goes between the YAML quotes unescaped, so callers must pass one without quotes or
// backslashes. The folder is returned so that a test can create and name it in one line.
fs::path collection_folder(fs::path const& at, std::string const& name) {
    write(at / "opencollection.yml", "opencollection: \"1.0.0\"\ninfo:\n  name: \"" + name + "\"\n");
    return at;
}

// A file that can't be opened reads as an empty string, the same as an empty file; a test that
// must tell the two apart has to check that the file exists.
std::string read(fs::path const& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OpenCollectionFolders, SummaryTexts) {
    struct Case {
        std::size_t a, b, c;
        char const* text;
    } const cases[] = {
        {1, 0, 0, "Opened linked collection"},
        {3, 0, 0, "Opened 3 linked collections"},
        {0, 1, 0, "Collection already open"},
        {2, 1, 0, "Opened 2 collections; 1 already open"},
        {1, 0, 2, "Opened 1 collection; 2 failed"},
        {0, 2, 1, "2 already open; 1 failed"},
        {0, 0, 0, ""},
    };
    // The counts go in as opened, already open and failed: 0, 2, 1 gives "2 already open; 1
    // failed". The word "linked" appears only when there is nothing else to report, and three
    // zeros give an empty text.
    for (auto const& c : cases) EXPECT_EQ(open_collections_message(c.a, c.b, c.c), c.text);
}

TEST(OpenCollectionFolders, LoadsOneFolderAndWritesAMissingManifest) {
    TempDir t;
    // A quote and a backslash are legal in a POSIX folder name but special inside a double-quoted
    // YAML string, so this name shows whether the written manifest escapes them.
    auto bare = t.path / "odd \"name\" \\ here";
    fs::create_directories(bare);
    auto loaded = load_collection_folder(bare);
    ASSERT_TRUE(loaded) << loaded.error().message;
    // Escaped once for YAML and once more for C++: on disk the name line holds a backslash before
    // each quote and two backslashes for the one in the folder name. Reading it back must give the
    // folder's own name again.
    EXPECT_EQ(read(bare / "opencollection.yml"),
              "opencollection: \"1.0.0\"\ninfo:\n  name: \"odd \\\"name\\\" \\\\ here\"\n");
    EXPECT_EQ(loaded->name, "odd \"name\" \\ here");
    // The stored folder is the canonical one, so it is compared with the canonical path; the
    // temporary directory may itself be reached through a symbolic link.
    EXPECT_EQ(loaded->source_folder, fs::canonical(bare));
    EXPECT_EQ(loaded->id.size(), 36u);

    write(t.path / "file.txt", "x");
    auto not_folder = load_collection_folder(t.path / "file.txt");
    ASSERT_FALSE(not_folder);
    EXPECT_EQ(not_folder.error().message, "Path is not a folder");
    auto missing = load_collection_folder(t.path / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Can't open folder: No such file or directory");
}

// A folder whose collection file the disk refuses opens nothing and keeps
// no cut-off file, so opening it again once the disk takes the file writes
// it whole.
TEST(OpenCollectionFolders, AManifestTheDiskRefusesLeavesTheFolderAsItWas) {
    struct Case {
        char const* name;
        char const* reason;
        // Chooses how the write is made to fail: true limits the size of files, false marks the
        // folder immutable.
        bool file_size_limit;
    } const cases[] = {
        {"over the file size limit", "File too large", true},
        {"immutable folder", "Operation not permitted", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        auto const bare = t.path / "bare";
        fs::create_directories(bare);
        {
            // Held in an optional so that it can be set in one branch only and lifted by hand
            // before the checks below.
            std::optional<test_support::FileSizeLimit> limit;
            if (c.file_size_limit) {
                // The manifest's first line alone is 23 characters, so a limit of 16 stops the
                // write part way, which is the case that could leave a cut-off file.
                limit.emplace(16);
                ASSERT_EQ(limit->failure(), "");
            } else if (!test_support::set_immutable(bare, true)) {
                std::cout << "[  SKIPPED ] " << c.name << ": the file system has no immutable flag\n";
                continue;
            }
            auto refused = load_collection_folder(bare);
            // Both obstacles go before anything is asserted. A failed ASSERT returns from the test
            // at once, and a folder still immutable could not be removed by TempDir. Clearing the
            // flag in the size limit case changes nothing.
            limit.reset();
            test_support::set_immutable(bare, false);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().message, std::string("Can't create opencollection.yml: ") + c.reason);
        }
        // Empty means neither the manifest nor any helper file of the write stayed behind.
        EXPECT_TRUE(fs::is_empty(bare));
        auto loaded = load_collection_folder(bare);
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(read(bare / "opencollection.yml"), "opencollection: \"1.0.0\"\ninfo:\n  name: \"bare\"\n");
    }
}

TEST(OpenCollectionFolders, OpensEachFolderOnceAndSays) {
    TempDir t;
    auto one = collection_folder(t.path / "one", "One");
    auto two = collection_folder(t.path / "two", "Two");
    ui::chrome::testing::ChromeFixture f;
    auto& m = f.model();
    // Four paths, three outcomes: "one" and "two" open, "one/" is the first folder again despite
    // its trailing slash, and "missing" fails. The repeat is found within the same call, so each
    // folder has to count as open before the next is looked at.
    auto summary = open_collection_folders(m, {one, t.path / "one/", two, t.path / "missing"});
    EXPECT_EQ(summary.text, "Opened 2 collections; 1 already open; 1 failed");
    ASSERT_EQ(m.profile.collection_list().size(), 2u);
    EXPECT_EQ(m.profile.collection_list()[0].name, "One");
    // The index is safe after the size check above. Opening also unfolds the new collection and
    // turns the sidebar to the collections view, so the user sees what was opened.
    EXPECT_TRUE(m.layout.expanded_collections.contains(m.profile.collection_list()[1].id));
    EXPECT_EQ(m.layout.sidebar_view, domain::persistence::SidebarView::collections);
    EXPECT_EQ(open_collection_folders(m, {two}).text, "Collection already open");
}

// A root with a manifest and no request file opens empty, named by the
// manifest, and keeps what the manifest declares: the next save of a linked
// folder writes the manifest from the collection, so dropping them there
// would erase them from disk.
TEST(OpenCollectionFolders, AManifestWithoutRequestsOpensEmptyWithItsOwnValues) {
    TempDir t;
    write(t.path / "bare" / "opencollection.yml",
          "opencollection: \"1.0.0\"\ninfo:\n  name: \"Declared\"\n"
          "request:\n  variables:\n    - name: host\n      value: api.test\n");
    auto loaded = load_collection_folder(t.path / "bare");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->name, "Declared");
    EXPECT_TRUE(loaded->items.empty());
    ASSERT_EQ(loaded->variables.size(), 1u);
    EXPECT_EQ(loaded->variables[0].key, "host");
}

TEST(OpenCollectionChooser, TheFilterFoldsCaseBeyondAscii) {
    root_handlers::OpenCollectionPicker picker;
    // The second entry has no display name and is found by its folder name. The third is found by
    // "straße", which stands only in its path, so the path is searched as well as the name.
    picker.candidates = {{"/work/ÉQUIPE/a", 0, "Über API"},
                         {"/work/plain/b", 0, std::nullopt},
                         {"/work/Straße/c", 0, "Orders"}};
    struct Case {
        char const* query;
        std::vector<std::size_t> hits;
    } const cases[] = {
        {"", {0, 1, 2}}, {"  über ", {0}}, {"ÜBER", {0}},   {"équipe", {0}},
        {"B", {0, 1}},  // "Über API" and the folder name "b"
        {"STRASSE", {}}, {"straße", {2}},  {"orders", {2}}, {"nothing", {}},
    };
    // Hits are indexes into the candidates, in their order. The query is trimmed, and an empty one
    // keeps all three. Folding goes letter by letter: "ÜBER" finds "Über", but "STRASSE" does not
    // find "Straße", since ß is not spread out to ss.
    for (auto const& c : cases)
        EXPECT_EQ(root_handlers::filter_open_collection_entries(picker, c.query), c.hits) << c.query;
}

struct FlowFixture : ui::chrome::testing::ChromeFixture {
    // Runs until the flow has nothing left to do, which is when it waits for the folder picker;
    // the prompt is then in the platform's queue for pick to answer.
    void start() {
        t.app->update(app, [](VelmorApp& v, pui::Context<VelmorApp>& cx) { open_collection_folder(v, cx); });
        t.run_until_parked();
    }
    // Answers the folder picker and lets the flow run to its end.
    void pick(fs::path const& folder) {
        // This ASSERT leaves only pick, not the test that called it, so the test goes on and its
        // own checks fail as well.
        ASSERT_FALSE(t.platform->path_prompts.empty());
        // The prompt is taken off the queue before it is answered, so whatever the answer sets off
        // finds the queue without it. Tests can then use an empty queue as proof that no further
        // picker was shown.
        auto [options, done] = std::move(t.platform->path_prompts.front());
        t.platform->path_prompts.pop_front();
        EXPECT_TRUE(options.directories);
        EXPECT_FALSE(options.files);
        done(std::vector<std::string>{folder.string()});
        settle();
    }
    // Running tasks and moving the clock alternate because a task may wait for a timer and the
    // timer may start another task. Five rounds cover 100 ms of test time; a flow that needs
    // longer would still be under way when this returns.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            t.run_until_parked();
            t.advance_clock(std::chrono::milliseconds(20));
        }
    }
};

TEST(OpenCollectionFlow, OneRootIsReadAndAdded) {
    TempDir t;
    collection_folder(t.path / "apis" / "shop", "Shop");
    FlowFixture f;
    f.start();
    // The folder picked is the parent of the collection, so the scan has to find "shop" below it.
    // With a single root found, it is added without the chooser.
    f.pick(t.path / "apis");
    ASSERT_EQ(f.read().profile.collection_list().size(), 1u);
    EXPECT_EQ(f.read().profile.collection_list()[0].name, "Shop");
    EXPECT_EQ(f.read().status.text, "Opened linked collection");
    EXPECT_FALSE(open_collection_busy(f.read()));
}

// The window is told of each phase as the flow enters it, so that the
// "Adding" overlay is drawn before the work, and of the end.
TEST(OpenCollectionFlow, TheWindowRedrawsAtEachPhase) {
    TempDir t;
    collection_folder(t.path / "apis" / "shop", "Shop");
    FlowFixture f;
    std::vector<std::string> told;
    auto const seen = f.t.app->observe<VelmorApp>(f.app, [&](pui::Entity<VelmorApp> const&, pui::App& ui) {
        // There is no flow any more once it has ended, so a null pointer is recorded as "ended".
        auto const* flow = open_collection_flow(ui.read(f.app));
        told.emplace_back(flow ? open_flow_phase_label(flow->phase) : "ended");
    });
    f.start();
    f.pick(t.path / "apis");
    // Only the presence of this phase is checked, as the other phases are recorded in the same
    // list.
    EXPECT_NE(std::ranges::find(told, open_flow_phase_label(OpenFlowPhase::Adding)), told.end());
    ASSERT_FALSE(told.empty());
    // The last notice has to come after the flow is cleared; if it came earlier, the window would
    // keep drawing the overlay of a flow that is gone.
    EXPECT_EQ(told.back(), "ended");
}

// A collection just opened from its folder, one request renamed in Velmor
// while another program changes another: the save writes the rename and
// keeps the other program's change.
TEST(OpenCollectionFlow, TheFirstSaveKeepsAnotherProgramsChange) {
    TempDir t;
    auto const shop = collection_folder(t.path / "shop", "Shop");
    auto const file = [](std::string const& name, std::string const& url) {
        return "info:\n  name: " + name + "\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + url +
               "\n";
    };
    write(shop / "list.yml", file("List", "https://x.test/list"));
    write(shop / "get.yml", file("Get", "https://x.test/get"));
    testing::LibraryWindow w;
    auto const settle = [&] {
        for (int i = 0; i < 5; ++i) {
            w.ui.run_until_parked();
            w.ui.advance_clock(std::chrono::milliseconds(20));
        }
    };
    w.app.update(*w.ui.app, [](VelmorApp& v, pui::Context<VelmorApp>& cx) { open_collection_folder(v, cx); });
    w.ui.run_until_parked();
    ASSERT_FALSE(w.ui.platform->path_prompts.empty());
    auto [options, done] = std::move(w.ui.platform->path_prompts.front());
    w.ui.platform->path_prompts.pop_front();
    done(std::vector<std::string>{shop.string()});
    settle();
    // Writes queued by the opening must be on disk before the other program's change below, or
    // they could land on top of it and blur what the rename's save did.
    w.writer->flush();
    std::string id, list;
    for (auto const& c : w.get().profile.collection_list())
        if (c.name == "Shop") {
            id = c.id;
            for (auto const* r : domain::collection::collect_requests(c.items))
                if (r->name == "List") list = r->id;
        }
    ASSERT_FALSE(list.empty()) << w.get().status.text;

    // The other program's write. It comes after the load, so the collection in memory still has
    // the old address when the rename is saved.
    write(shop / "get.yml", file("Get", "https://x.test/changed"));
    w.update([&](VelmorApp& v) { rename_request(v, id, list, "All"); });
    w.writer->flush();
    EXPECT_NE(read(shop / "list.yml").find("All"), std::string::npos) << read(shop / "list.yml");
    // A save that wrote each request from memory would put the old address back here.
    EXPECT_NE(read(shop / "get.yml").find("changed"), std::string::npos) << read(shop / "get.yml");
}

// A collection unlinked (it stays as a copy in the profile) and opened
// again from its folder, by the picker's list or by the folder chooser,
// while another program has one of its files away: the file put back after
// the open is not removed by the next save, which saw it there before the
// unlink.
TEST(OpenCollectionFolders, AFileBackAfterTheFolderOpenedAgainWithoutItIsKept) {
    for (bool const chooser : {false, true}) {
        SCOPED_TRACE(chooser ? "the folder chooser" : "the picker's list");
        TempDir t;
        auto const shop = collection_folder(t.path / "shop", "Shop");
        auto const file = [](std::string const& name, std::string const& url) {
            return "info:\n  name: " + name +
                   "\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + url + "\n";
        };
        write(shop / "list.yml", file("List", "https://x.test/list"));
        write(shop / "get.yml", file("Get", "https://x.test/get"));
        // The exact bytes are kept so that the file can be put back unchanged and compared at the
        // end.
        auto const get = read(shop / "get.yml");
        testing::LibraryWindow w;
        // Opens the folder by the way under test and returns the id of the linked collection, or
        // an empty string if there is none.
        auto const open = [&] {
            if (chooser) {
                w.app.update(*w.ui.app, [](VelmorApp& v, pui::Context<VelmorApp>& cx) {
                    open_collection_folder(v, cx);
                });
                w.ui.run_until_parked();
                EXPECT_FALSE(w.ui.platform->path_prompts.empty());
                // An ASSERT can't be used in a lambda that returns a value, so the check above
                // only records the failure and this line leaves before front() is called on an
                // empty queue.
                if (w.ui.platform->path_prompts.empty()) return std::string();
                auto [options, done] = std::move(w.ui.platform->path_prompts.front());
                w.ui.platform->path_prompts.pop_front();
                done(std::vector<std::string>{shop.string()});
                for (int i = 0; i < 5; ++i) {
                    w.ui.run_until_parked();
                    w.ui.advance_clock(std::chrono::milliseconds(20));
                }
            } else {
                // One opened, also the second time: the unlinked copy in the profile does not make
                // the folder count as already open.
                w.update([&](VelmorApp& v) { EXPECT_EQ(open_collection_folders(v, {shop}).opened, 1u); });
            }
            w.writer->flush();
            // The unlinked copy stays in the list without a source folder, so the collection that
            // has one is the one just opened.
            for (auto const& c : w.get().profile.collection_list())
                if (c.source_folder) return c.id;
            return std::string();
        };
        auto const first = open();
        ASSERT_FALSE(first.empty()) << w.get().status.text;
        w.update([&](VelmorApp& v) { linked_watcher::unlink_collection(v, first); });
        // The writer has to be done with the folder before the test removes a file from it.
        w.writer->flush();
        fs::remove(shop / "get.yml");
        auto const id = open();
        ASSERT_FALSE(id.empty()) << w.get().status.text;
        std::string list;
        for (auto const& c : w.get().profile.collection_list())
            if (c.id == id) {
                // Just "List" is loaded, which shows that the folder was read again while
                // "get.yml" was away.
                EXPECT_EQ(domain::collection::collect_requests(c.items).size(), 1u);
                for (auto const* r : domain::collection::collect_requests(c.items))
                    if (r->name == "List") list = r->id;
            }
        ASSERT_FALSE(list.empty());
        write(shop / "get.yml", get);
        // The rename is there to cause a save of the whole folder while memory knows nothing of
        // "get.yml".
        w.update([&](VelmorApp& v) { rename_request(v, id, list, "All"); });
        w.writer->flush();
        EXPECT_NE(read(shop / "list.yml").find("All"), std::string::npos) << read(shop / "list.yml");
        // Checked before the contents, since read gives an empty string for a file that is gone.
        ASSERT_TRUE(fs::exists(shop / "get.yml")) << "the save removed the file put back";
        EXPECT_EQ(read(shop / "get.yml"), get);
    }
}

TEST(OpenCollectionFlow, SeveralRootsOpenTheChooser) {
    TempDir t;
    collection_folder(t.path / "a", "Alpha");
    collection_folder(t.path / "b", "Beta");
    FlowFixture f;
    f.start();
    f.pick(t.path);
    auto const& picker = f.read().root_host->open_collection_picker;
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->candidates.size(), 2u);
    EXPECT_EQ(picker->candidates[1].display_name, "Beta");
    // The ticks run parallel to the candidates, one for each, and all start set.
    EXPECT_EQ(picker->ticked, (std::vector<bool>{true, true}));
    EXPECT_TRUE(f.read().focus.focused_field ==
                model::InputField(model::InputFieldTag::OpenCollectionSearch));

    // Changes on disk wait while it is open.
    EXPECT_TRUE(linked_watcher::linked_busy(f.read()));
    // A second start is refused while the chooser is open.
    f.start();
    EXPECT_EQ(f.read().status.text, kOpenInProgress);
    EXPECT_TRUE(f.t.platform->path_prompts.empty());

    // Nothing ticked: refused, the chooser stays.
    f.model().root_host->open_collection_picker->ticked = {false, false};
    open_selected_collections(f.model());
    EXPECT_TRUE(f.read().status.is_error);
    EXPECT_EQ(f.read().status.text, "Select at least one collection to open");
    ASSERT_TRUE(f.read().root_host->open_collection_picker);

    // The second tick belongs to the second candidate, so just "Beta" opens. The checks follow
    // without settling: the opening is complete when the call returns.
    f.model().root_host->open_collection_picker->ticked = {false, true};
    open_selected_collections(f.model());
    EXPECT_FALSE(f.read().root_host->open_collection_picker);
    EXPECT_EQ(f.read().status.text, "Opened linked collection");
    ASSERT_EQ(f.read().profile.collection_list().size(), 1u);
    EXPECT_EQ(f.read().profile.collection_list()[0].name, "Beta");
    // The watcher takes changes on disk again.
    EXPECT_FALSE(linked_watcher::linked_busy(f.read()));
}

TEST(OpenCollectionFlow, NothingFoundUnreadableAndCancel) {
    TempDir t;
    fs::create_directories(t.path / "empty");
    // The bracket is never closed, so the manifest is found but can't be parsed.
    write(t.path / "broken" / "x" / "opencollection.yml", "info: [");
    FlowFixture f;
    f.start();
    f.pick(t.path / "empty");
    EXPECT_TRUE(f.read().status.is_error);
    // The message names the picked folder by its last part, not by its full path.
    EXPECT_EQ(f.read().status.text, "No OpenCollection folders found under empty");

    f.start();
    f.pick(t.path / "broken");
    EXPECT_EQ(f.read().status.text,
              "No OpenCollection folders found under broken (1 unreadable manifest(s))");

    // Cancelled while scanning: the late result is dropped.
    collection_folder(t.path / "late", "Late");
    f.start();
    // Answered by hand because pick would settle and let the flow run to its end, leaving no scan
    // to cancel.
    auto [options, done] = std::move(f.t.platform->path_prompts.front());
    f.t.platform->path_prompts.pop_front();
    done(std::vector<std::string>{(t.path / "late").string()});
    // The picker's answer resumes the task; the scan has not run yet.
    f.t.dispatcher->tick();
    ASSERT_TRUE(open_collection_flow(f.read()));
    EXPECT_EQ(open_flow_phase_label(open_collection_flow(f.read())->phase), "Scanning for collections");
    cancel_open_collection_flow(f.model());
    EXPECT_EQ(f.read().status.text, kOpenCancelled);
    // Gives the scan time to finish after the cancel; its "Late" collection must not reach the
    // profile.
    f.settle();
    EXPECT_TRUE(f.read().profile.collection_list().empty());
    EXPECT_FALSE(open_collection_busy(f.read()));
}

// Dropped on the window: a folder or its manifest opens linked, any other
// file is imported (closing any open menu), and what is neither is refused
// with its path.
TEST(OpenCollectionFlow, DroppedPathsOpenOrImport) {
    TempDir t;
    auto const shop = collection_folder(t.path / "shop", "Shop");
    write(t.path / "orders.postman_collection.json",
          R"({"info": {"name": "Orders", "schema": )"
          R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": []})");
    FlowFixture f;
    // Settles after each drop, so the checks can follow directly.
    auto drop = [&](fs::path const& path) {
        f.t.app->update(f.app,
                        [&](VelmorApp& v, pui::Context<VelmorApp>& cx) { open_dropped_path(v, cx, path); });
        f.settle();
    };
    drop(shop);
    ASSERT_EQ(f.read().profile.collection_list().size(), 1u);
    EXPECT_EQ(f.read().profile.collection_list()[0].name, "Shop");
    EXPECT_EQ(f.read().status.text, "Opened linked collection");
    // The manifest stands for the folder it lies in, which the drop before has opened.
    drop(shop / "opencollection.yml");
    EXPECT_EQ(f.read().status.text, "Collection already open");

    // A menu left open would stay over the import's dialogs and result.
    f.t.app->update(f.app, [](VelmorApp& v, pui::Context<VelmorApp>&) { v.toggle_app_menu(); });
    ASSERT_TRUE(f.read().transient.app_menu);
    drop(t.path / "orders.postman_collection.json");
    EXPECT_FALSE(f.read().transient.app_menu);
    // The import may need more than one settle. The loop stops as soon as the second collection is
    // there and gives up after 20 rounds, so a failed import ends in the ASSERT below and not in a
    // hang.
    for (int i = 0; i < 20 && f.read().profile.collection_list().size() < 2; ++i) f.settle();
    ASSERT_EQ(f.read().profile.collection_list().size(), 2u);
    EXPECT_EQ(f.read().profile.collection_list()[1].name, "Orders");
    // A dropped path is already the answer, so no folder picker may be asked for.
    EXPECT_TRUE(f.t.platform->path_prompts.empty());

    drop(t.path / "gone.json");
    EXPECT_TRUE(f.read().status.is_error);
    EXPECT_EQ(f.read().status.text,
              "Can't open " + (t.path / "gone.json").string() + ": it is not a file or a folder");
}

}  // namespace
}  // namespace app::library
