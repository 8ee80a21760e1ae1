/*
 * Runs the Bruno, Yaak, Insomnia and Postman import operations against a fake host and canned
 * readers, and checks the outcome in the host's state. Setup goes in through fx.edit, the
 * operation is started, and its immediate effects are visible before fx.finish delivers the
 * background results. The final status, the report, the set of imported sources and the stored
 * data are then compared. A file, workspace or history that was given no canned result is read as
 * a failure, which is how several failing cases are made.
 */
#include "app/import/sources.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "fake_host.h"
#include "platform/json/parse.h"

namespace app::import {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using collection_test::TempFolder;
using collection_test::write_file;
using B = BrunoFolderKind;
using P = PostmanItemKind;

// Calls the operation inside fx.run, so that it gets a live host and context. When this returns,
// just the synchronous part has run, so checks placed before fx.finish see the in-progress status.
void start(HostFixture& fx, void (*op)(ImportHost&, ImportContext const&)) {
    fx.run([&](FakeHost& h, ImportContext const& cx) { op(h, cx); });
}

// Gives a result one script summary and no note, so that a report can have script lines as its
// sole content. The result is taken by value, which lets a freshly built one be changed and
// returned inside a case table.
ImportResult with_script_line(ImportResult r) {
    r.script_summaries.push_back({"C", 1, 0});
    return r;
}

// A running file import or an opening collection makes the Bruno, Yaak and Insomnia operations
// refuse with one shared status, and their ticks stay as they were. Postman is not bound by these
// guards and imports as usual in the same state.
TEST(ImportSources, GuardsRefuseAndKeepTheTicks) {
    struct Case {
        char const* name;
        bool flow;
        bool opening;
    } const cases[] = {{"file import running", true, false}, {"collection opening", false, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        fx.readers().results["/pm.json"] = collection_result("PM", 1);
        fx.edit([&](FakeHost& h) {
            // One condition is set per case, so each guard has to refuse without help from the
            // other.
            if (c.flow) h.state.import_flow = ImportFlow{"x"};
            h.collection_operation = c.opening;
            // Each source gets a ticked item and, where it needs one, a database or data folder.
            // The refusal therefore cannot be mistaken for a "nothing selected" or "not found"
            // answer.
            h.state.bruno_folders = {{B::NativeBruno, "b", "/b"}};
            h.state.bruno_selection = {0};
            h.state.yaak_workspaces = {{"y", "Y"}};
            h.state.yaak_selection = {0};
            h.state.yaak_database = "/db";
            h.state.insomnia_workspaces = {{"i", "I"}};
            h.state.insomnia_selection = {0};
            h.state.insomnia_data_folder = "/ins";
            h.state.postman_items = {{P::Collection, "pm", "", "/pm.json"}};
            h.state.postman_selection = {0};
        });
        // Yaak appears twice because it has two ways in: the confirm step that may ask for keys,
        // and the import itself. Both have to refuse.
        for (auto op : {import_selected_bruno_items, confirm_yaak_import, import_selected_yaak_workspaces,
                        import_selected_insomnia_workspaces}) {
            start(fx, op);
            EXPECT_EQ(fx.host().status(),
                      (Status{"Another collection operation is already in progress", false}));
        }
        auto const& s = fx.host().state;
        EXPECT_EQ(s.bruno_selection, (Selection{0}));
        EXPECT_EQ(s.yaak_selection, (Selection{0}));
        EXPECT_EQ(s.insomnia_selection, (Selection{0}));
        // The guard condition is still set here. The file was given a canned result with one
        // request, hence "1 collection(s), 1 request(s)" once the work is finished.
        start(fx, import_selected_postman_items);
        EXPECT_EQ(fx.host().status(), (Status{"Importing 1 Postman file(s)...", false}));
        fx.finish();
        EXPECT_EQ(fx.host().status(), (Status{"Imported 1 collection(s), 1 request(s) from Postman", false}));
    }
}

// The operations find nothing they can use, say why in a status not flagged as an error, and end
// there: no work is queued and the ticks are untouched.
TEST(ImportSources, NothingToImport) {
    struct Case {
        char const* name;
        void (*op)(ImportHost&, ImportContext const&);
        char const* status;
    } const cases[] = {
        {"postman beyond the list", import_selected_postman_items, "No Postman items selected for import"},
        {"bruno missing only", import_selected_bruno_items, "No Bruno collections selected to import"},
        {"yaak without database", import_selected_yaak_workspaces,
         "No Yaak database found — scan again or import an export file"},
        {"yaak prompt with nothing ticked", confirm_yaak_import, "No Yaak workspaces selected to import"},
        {"insomnia without data", import_selected_insomnia_workspaces,
         "No Insomnia data found — scan again or import an export file"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        fx.edit([](FakeHost& h) {
            h.state.postman_items = {{P::Collection}};
            // The list has one item, so index 4 points past its end. Such an index has to be
            // ignored rather than used to read the list.
            h.state.postman_selection = {4};
            h.state.bruno_folders = {{B::Missing}, {B::Unrecognized}};
            // Three ticks and none usable: 0 is a missing folder, 1 an unrecognized one, and 7
            // lies past the two entries.
            h.state.bruno_selection = {0, 1, 7};
            h.state.yaak_workspaces = {{"y", "Y"}};
            // The Yaak and Insomnia ticks are valid, but no database or data folder is set, so the
            // absent source is what stops these imports.
            h.state.yaak_selection = {0};
            h.state.insomnia_workspaces = {{"i", "I"}};
            h.state.insomnia_selection = {0};
        });
        // With the tick removed and the database still unset, the answer is about the selection.
        // The confirm step thus looks at the ticks before it looks for a database.
        if (c.op == confirm_yaak_import) fx.edit([](FakeHost& h) { h.state.yaak_selection.clear(); });
        // A copy taken after the setup, so that the comparisons below are against the state just
        // before the operation.
        auto before = fx.host().state;
        start(fx, c.op);
        EXPECT_EQ(fx.host().status(), (Status{c.status, false}));
        EXPECT_EQ(fx.host().state.postman_selection, before.postman_selection);
        EXPECT_EQ(fx.host().state.bruno_selection, before.bruno_selection);
        EXPECT_EQ(fx.host().state.yaak_selection, before.yaak_selection);
        EXPECT_EQ(fx.host().state.insomnia_selection, before.insomnia_selection);
        // fx.finish is not called in these cases, so a reader job queued by mistake would still be
        // waiting and would show here.
        EXPECT_FALSE(fx.ui.dispatcher->has_pending_work());
    }
}

// OpenCollection folders are linked through the host, while native Bruno folders are read in the
// background and imported. The two outcomes are joined into one final status, and a failure on one
// side does not undo a success on the other.
TEST(ImportSources, BrunoLinksAndImports) {
    TempFolder temp;
    auto native = temp.path() / "native";
    // The smallest folder that reads as a collection: bruno.json for the name and one .bru file
    // for the request. Ticking it twice therefore gives 2 collections and 2 requests.
    write_file(native / "bruno.json", R"({"name": "Native"})");
    write_file(native / "r.bru", "get {\n  url: https://x.test\n}\n");
    auto broken = temp.path() / "broken";
    // The folder exists but stays empty. Without bruno.json it is refused when read, which
    // produces the note expected further down.
    fs::create_directories(broken);
    // Canned answers of the host's link step. Their text is carried into the final status: "1
    // failed" becomes "Import failed: 1 failed from Bruno", flagged as an error because nothing
    // succeeded.
    LinkSummary const one_opened{"Opened linked collection", 1, 0, 0};
    LinkSummary const all_failed{"1 failed", 0, 0, 1};
    struct Case {
        char const* name;
        std::vector<BrunoFolderEntry> folders;
        LinkSummary link;
        // The whole sequence of statuses, not just the last. When there are links alone, no
        // "Reading" line comes first, because no folder has to be read.
        std::vector<Status> statuses;
        // Whether Bruno counts as imported afterwards. One opened link or one imported collection
        // is enough, even beside a failure; when everything fails the mark is not set.
        bool marked;
        bool report;
    } const cases[] = {
        {"one opencollection folder",
         {{B::OpenCollection, "oc", "/oc"}},
         one_opened,
         {{"Opened linked collection from Bruno", false}},
         true,
         false},
        {"links that all fail",
         {{B::OpenCollection, "oc", "/oc"}},
         all_failed,
         {{"Import failed: 1 failed from Bruno", true}},
         false,
         false},
        {"two native collections",
         {{B::NativeBruno, "native", native}, {B::NativeBruno, "native", native}},
         one_opened,
         {{"Reading 2 Bruno collection folder(s)...", false},
          {"Imported 2 collection(s), 2 request(s) from Bruno", false}},
         true,
         false},
        {"a link and a failing collection",
         {{B::OpenCollection, "oc", "/oc"}, {B::NativeBruno, "broken", broken}},
         one_opened,
         {{"Reading 1 Bruno collection folder(s)...", false},
          {"Opened linked collection; failed: broken from Bruno", false}},
         true,
         true},
        {"failed links and a failing collection",
         {{B::OpenCollection, "oc", "/oc"}, {B::NativeBruno, "broken", broken}},
         all_failed,
         {{"Reading 1 Bruno collection folder(s)...", false},
          {"Import failed: 1 failed; failed: broken from Bruno", true}},
         false,
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        fx.edit([&](FakeHost& h) {
            h.link_answer = c.link;
            h.state.bruno_folders = c.folders;
            for (std::size_t i = 0; i < c.folders.size(); ++i) h.state.bruno_selection.insert(i);
        });
        ::testing::internal::CaptureStderr();
        start(fx, import_selected_bruno_items);
        // The ticks are dropped as soon as the import starts, before its outcome is known. This
        // also holds for the case where all links fail, unlike a refused import, which keeps them.
        EXPECT_TRUE(fx.host().state.bruno_selection.empty());
        fx.finish();
        auto err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fx.host().statuses, c.statuses);
        EXPECT_EQ(fx.host().state.imported_sources.contains(ImportSource::Bruno), c.marked);
        // Looking at the first folder is enough, because the mixed cases list the linked folder
        // first.
        bool opencollection = c.folders[0].kind == B::OpenCollection;
        // The host is asked once, with a list of the paths to link. In the mixed cases that list
        // holds "/oc" alone: the native folder must not be passed on for linking.
        EXPECT_EQ(fx.host().linked, opencollection ? std::vector<std::vector<fs::path>>{{"/oc"}}
                                                   : std::vector<std::vector<fs::path>>{});
        auto const& report = fx.host().state.import_report;
        if (c.report) {
            ASSERT_TRUE(report);
            // Two folders were ticked in these cases, yet the title counts one. Linked folders are
            // left out and just the folders that were read are counted.
            EXPECT_EQ(report->title, "1 collection folder from Bruno");
            EXPECT_EQ(report->notes,
                      (std::vector<ImportNote>{
                          {"broken", "Not a Bruno collection folder (missing bruno.json)", true}}));
            EXPECT_EQ(err, "import: broken — Not a Bruno collection folder (missing bruno.json)\n");
            EXPECT_TRUE(fx.host().state.import_report_open);
        }
        // The single-folder cases are links alone, and links leave no report, whether they succeed
        // or fail.
        if (c.folders.size() == 1) {
            EXPECT_FALSE(report);
        }
    }
}

// One workspace imports with a warning and the other fails. The good one still reaches the
// library, and the failure is named in the status and in the report.
TEST(ImportSources, YaakWorkspacesWithAFailure) {
    HostFixture fx;
    auto shop = collection_result("Shop", 12);
    shop.add_note("Shop / Users", "a warning");
    fx.readers().results["shop"] = shop;
    fx.readers().results["admin"] = platform::fail("wrong key — find it under Reveal Key in Yaak");
    fx.edit([](FakeHost& h) {
        h.state.yaak_database = "/db.sqlite";
        h.state.yaak_workspaces = {{"shop", "Shop"}, {"admin", "Admin"}};
        // Keys are matched to workspaces by index and trimmed. The blank first entry counts as no
        // key and is recorded as "shop:-", while " YK-A " reaches the reader as "YK-A".
        h.state.yaak_workspace_keys = {"  ", " YK-A "};
        h.state.yaak_selection = {0, 1};
    });
    ::testing::internal::CaptureStderr();
    start(fx, confirm_yaak_import);
    // Neither workspace is marked as encrypted, so confirming goes straight to reading without a
    // key prompt.
    EXPECT_EQ(fx.host().status(), (Status{"Reading 2 Yaak workspaces...", false}));
    // The typed keys serve this import only.
    EXPECT_EQ(fx.host().state.yaak_workspace_keys, (std::vector<std::string>{"", ""}));
    fx.finish();
    auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        err,
        "import: Shop / Users — a warning\nimport: Admin — wrong key — find it under Reveal Key in Yaak\n");
    EXPECT_EQ(fx.readers().yaak_reads, (std::vector<std::string>{"shop:-", "admin:YK-A"}));
    auto const& s = fx.host().state;
    ASSERT_TRUE(s.import_report);
    EXPECT_EQ(s.import_report->title, "2 workspaces from Yaak");
    EXPECT_EQ(s.import_report->kind, ImportFormat::yaak);
    EXPECT_EQ(s.import_report->request_count, 12u);
    // The report puts failures before warnings, although Shop was read first. The lines on
    // standard error above keep the reading order instead. The third value marks a failure, and
    // the warning is left without it.
    EXPECT_EQ(s.import_report->notes,
              (std::vector<ImportNote>{{"Admin", "wrong key — find it under Reveal Key in Yaak", true},
                                       {"Shop / Users", "a warning"}}));
    EXPECT_TRUE(s.import_report_open);
    EXPECT_EQ(s.import_report_tab, ReportTab::All);
    // A partial success is not flagged as an error. The counts come from Shop alone, and Admin is
    // listed after "failed:".
    EXPECT_EQ(fx.host().status(),
              (Status{"Imported 1 collection(s), 12 request(s); failed: Admin from Yaak", false}));
    EXPECT_TRUE(s.imported_sources.contains(ImportSource::Yaak));
    EXPECT_EQ(fx.host().library.size(), 1u);
}

TEST(ImportSources, YaakKeyPromptForEncryptedWorkspaces) {
    HostFixture fx;
    fx.readers().results["w2"] = collection_result("Two");
    fx.readers().results["w4"] = collection_result("Four");
    fx.edit([](FakeHost& h) {
        h.state.yaak_database = "/db.sqlite";
        h.state.yaak_workspaces.resize(5);
        for (std::size_t i = 0; i < 5; ++i) h.state.yaak_workspaces[i].id = "w" + std::to_string(i);
        // Workspaces 2 and 4 are encrypted and ticked, and neither has a key. Confirming must open
        // the prompt and read nothing until it is answered.
        h.state.yaak_workspaces[2].encrypted = h.state.yaak_workspaces[4].encrypted = true;
        h.state.yaak_selection = {4, 2};
    });
    start(fx, confirm_yaak_import);
    fx.finish();
    EXPECT_TRUE(fx.host().state.yaak_key_prompt_open);
    // Focus goes to the key field of workspace 2, the lowest ticked index, although 4 was listed
    // first.
    EXPECT_EQ(fx.host().focused_keys, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(fx.readers().yaak_reads.empty());
    // Confirming the prompt with the keys still empty goes ahead without them instead of asking
    // again, hence the "-" in both reads.
    start(fx, confirm_yaak_key_prompt);
    EXPECT_FALSE(fx.host().state.yaak_key_prompt_open);
    fx.finish();
    EXPECT_EQ(fx.readers().yaak_reads, (std::vector<std::string>{"w2:-", "w4:-"}));
    EXPECT_EQ(fx.host().status(), (Status{"Imported 2 collection(s), 0 request(s) from Yaak", false}));
    // Two results without notes or script lines give the user nothing to look at, so the report
    // stays closed.
    EXPECT_FALSE(fx.host().state.import_report_open);
}

TEST(ImportSources, InsomniaWorkspaces) {
    struct Case {
        char const* name;
        bool readable;
        Status status;
        bool marked;
    } const cases[] = {
        {"one that fails", false, {"Import failed: failed: Api from Insomnia", true}, false},
        {"one that imports", true, {"Imported 1 collection(s), 1 request(s) from Insomnia", false}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        // Here the reader hands over a parsed export document rather than a finished result, so
        // turning it into a collection is covered as well. The request names the workspace as its
        // parent, which gives 1 collection with 1 request. Without the document the read fails.
        if (c.readable)
            fx.readers().insomnia_documents["api"] = *platform::json::parse(
                R"({"_type": "export", "__export_format": 4, "resources": [
                    {"_id": "wrk", "_type": "workspace", "name": "Api"},
                    {"_id": "req", "_type": "request", "parentId": "wrk", "name": "r", "url": "https://x.test"}]})");
        fx.edit([](FakeHost& h) {
            h.state.insomnia_data_folder = "/ins";
            h.state.insomnia_workspaces = {{"api", "Api"}};
            h.state.insomnia_selection = {0};
        });
        ::testing::internal::CaptureStderr();
        start(fx, import_selected_insomnia_workspaces);
        EXPECT_EQ(fx.host().status(), (Status{"Reading 1 Insomnia workspace...", false}));
        fx.finish();
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fx.host().status(), c.status);
        // The title is the same in both cases because it counts the workspaces that were tried,
        // not those that succeeded.
        EXPECT_EQ(fx.host().state.import_report->title, "1 workspace from Insomnia");
        EXPECT_EQ(fx.host().state.imported_sources.contains(ImportSource::Insomnia), c.marked);
    }
}

TEST(ImportSources, ReportVisibilityOfDialogImports) {
    struct Case {
        char const* name;
        ImportResult result;
        bool open;
        ReportTab tab;
    } const cases[] = {
        {"script lines only", with_script_line(collection_result("C")), true, ReportTab::Scripts},
        {"nothing to report", collection_result("C"), false, ReportTab::All},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        fx.readers().results["w"] = c.result;
        fx.edit([](FakeHost& h) {
            // The report starts open on the Warnings tab, so a leftover value cannot pass for a
            // result. Script lines have to move it to Scripts, and an import with nothing to
            // report has to close it and go back to All.
            h.state.import_report_open = true;
            h.state.import_report_tab = ReportTab::Warnings;
            h.state.yaak_database = "/db";
            h.state.yaak_workspaces = {{"w", "W"}};
            h.state.yaak_selection = {0};
        });
        start(fx, import_selected_yaak_workspaces);
        fx.finish();
        EXPECT_EQ(fx.host().state.import_report_open, c.open);
        EXPECT_EQ(fx.host().state.import_report_tab, c.tab);
    }
}

// Builds a history entry from an id, a time and a name. The id decides which entries are
// duplicates and the time decides their order.
SavedRequest entry(std::string id, std::uint64_t time, std::string name) {
    auto r = SavedRequest::make(std::move(id), std::move(name), {}, time);
    return r;
}

TEST(ImportSources, PostmanFilesAndHistory) {
    HostFixture fx;
    fx.readers().results["/c.json"] = collection_result("C", 3);
    fx.readers().histories["/h.json"] =
        std::vector<SavedRequest>{entry("a", 50, "A"), entry("b", 10, "B"), entry("c", 30, "C"),
                                  entry("d", 5, "D"), entry("e", 40, "E")};
    fx.edit([](FakeHost& h) {
        h.state.postman_items = {{P::Collection, "c", "", "/c.json"}, {P::History, "h", "", "/h.json"}};
        h.state.postman_selection = {0, 1};
        // A report from an earlier import is in place, to show that a Postman import with a
        // collection file replaces it.
        h.state.import_report = ImportReport{"Earlier"};
    });
    start(fx, import_selected_postman_items);
    EXPECT_EQ(fx.host().status(), (Status{"Importing 2 Postman file(s)...", false}));
    fx.finish();
    // History entries are counted apart from requests: 3 requests come from the collection and 5
    // items from the history file.
    EXPECT_EQ(fx.host().status(),
              (Status{"Imported 1 collection(s), 3 request(s), 5 history item(s) from Postman", false}));
    // Two files were ticked but the title says one. A history file that was read adds nothing to
    // the report, whereas one that fails is counted in it, as the case where both files fail
    // shows.
    EXPECT_EQ(fx.host().state.import_report->title, "1 file from Postman");
    EXPECT_EQ(fx.host().state.import_report->kind, ImportFormat::other);
    EXPECT_TRUE(fx.host().state.imported_sources.contains(ImportSource::Postman));
    EXPECT_EQ(fx.host().history_entries.size(), 5u);
}

TEST(ImportSources, PostmanHistoryOnlyLeavesTheReport) {
    HostFixture fx;
    // The id "x" occurs twice in the file, at times 20 and 25, and once more in the host's history
    // at time 10. Just one entry with that id may remain.
    fx.readers().histories["/h.json"] =
        std::vector<SavedRequest>{entry("x", 20, "new x"), entry("y", 40, "Y"), entry("x", 25, "newer x")};
    fx.edit([](FakeHost& h) {
        h.history_entries = {entry("old", 30, "Old"), entry("x", 10, "stale x"), entry("z", 30, "Z")};
        h.state.postman_items = {{P::History, "h", "", "/h.json"}};
        h.state.postman_selection = {0};
        h.state.import_report = ImportReport{"Earlier"};
        h.state.import_report_tab = ReportTab::Warnings;
    });
    start(fx, import_selected_postman_items);
    fx.finish();
    std::vector<std::string> names;
    for (auto const& e : fx.host().history_entries) names.push_back(e.name);
    // Newest first: Y at 40, then Old and Z at 30 in the order they already had, then x at 25. The
    // copies of x at 10 and 20 have given way to the newest one.
    EXPECT_EQ(names, (std::vector<std::string>{"Y", "Old", "Z", "newer x"}));
    EXPECT_EQ(fx.host().state.import_report->title, "Earlier");
    EXPECT_EQ(fx.host().state.import_report_tab, ReportTab::Warnings);
    // The merged history is saved once, not once per entry.
    EXPECT_EQ(fx.host().saves, 1);
    // The count is that of the entries in the file, so the duplicate "x" is included although two
    // of the three end up in the list.
    EXPECT_EQ(fx.host().status(), (Status{"Imported 3 history item(s) from Postman", false}));
}

TEST(ImportSources, PostmanWhereEveryFileFails) {
    HostFixture fx;
    fx.edit([](FakeHost& h) {
        h.state.postman_items = {{P::Collection, "a", "", "/a.json"}, {P::History, "h", "", "/h.json"}};
        h.state.postman_selection = {0, 1};
    });
    ::testing::internal::CaptureStderr();
    start(fx, import_selected_postman_items);
    fx.finish();
    // Postman failures are not written to standard error, unlike those of Bruno and Yaak. They
    // appear in the report alone, headed by the file name without its folder.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fx.host().status(),
              (Status{"No data could be imported from the selected Postman items", false}));
    EXPECT_EQ(fx.host().state.import_report->title, "2 files from Postman");
    EXPECT_EQ(
        fx.host().state.import_report->notes,
        (std::vector<ImportNote>{{"a.json", "no result for /a.json", true}, {"h.json", "no history", true}}));
    EXPECT_FALSE(fx.host().state.imported_sources.contains(ImportSource::Postman));
}

TEST(ImportSources, AGoneHostDropsTheOutcomes) {
    HostFixture fx;
    fx.readers().results["w"] = collection_result("W");
    fx.edit([](FakeHost& h) {
        h.state.yaak_database = "/db";
        h.state.yaak_workspaces = {{"w", "W"}};
        h.state.yaak_selection = {0};
    });
    start(fx, import_selected_yaak_workspaces);
    // The host goes away after the read was queued and before its result arrives. Delivering the
    // result must then do nothing, and must leave no further work behind.
    fx.drop_host();
    fx.finish();
    EXPECT_FALSE(fx.ui.dispatcher->has_pending_work());
}

}  // namespace
}  // namespace app::import
