// The import dialog's frame and its Yaak and Insomnia lists: what each
// source shows in each state, tabs and the scan button, counts, actions,
// the import button against busy, rows by list position, and presses with
// other buttons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "ui/import_dialog/dialog_support.h"

namespace ui::import_dialog {
namespace {

namespace pui = platform::ui;
using app::model::ImportSource;
using onboarding::testing::Call;
using testing::show_dialog;
using testing::ViewFixture;

// The order follows the values of ImportSource, because the tests cast an index to a source and
// use the same index here. Reordering one without the other pairs a source with the wrong list.
constexpr char const* kListIds[] = {"discovered-postman-items-list", "discovered-bruno-items-list",
                                    "discovered-yaak-items-list", "discovered-insomnia-items-list"};

// Each case changes the import state of a fresh fixture, draws the dialog, and then looks for
// seven elements of which at most one may be there. A case therefore fails when the expected
// element is missing and also when a second one shows beside it.
TEST(ImportDialog, EachSourceInEachState) {
    struct Case {
        char const* name;
        ImportSource source;
        std::function<void(app::import::ImportState&)> set;
        // The element below the header row, if any, and its text.
        char const* shown;
        // Left empty where only the presence of the element matters, as for the lists.
        std::string text;
    };
    // Fills all four sources at once, so a tab that showed another source's list would be caught.
    auto const results = [](app::import::ImportState& s) {
        s.postman_items = {testing::postman_item(app::import::PostmanItemKind::Collection, "Shop")};
        s.bruno_folders = {testing::bruno_folder(app::import::BrunoFolderKind::NativeBruno, "shop")};
        s.yaak_workspaces = {testing::yaak_workspace("Shop")};
        s.insomnia_workspaces = {testing::insomnia_workspace("Shop")};
    };
    std::vector<Case> cases;
    for (int n = 0; n < 4; ++n) {
        auto const source = static_cast<ImportSource>(n);
        cases.push_back({"not scanned", source, [](auto&) {}, nullptr, ""});
        cases.push_back({"results", source, results, kListIds[n], ""});
        // The results are filled in as well, so the list would show if scanning did not take
        // precedence. Both captures are copies because the function runs after this loop has
        // ended.
        cases.push_back({"scanning hides the results", source,
                         [results, source](auto& s) {
                             results(s);
                             s.postman_scanning = source == ImportSource::Postman;
                             s.bruno_scanning = source == ImportSource::Bruno;
                             s.yaak_scanning = source == ImportSource::Yaak;
                             s.insomnia_scanning = source == ImportSource::Insomnia;
                         },
                         "import-scanning", std::string(scanning_text(source))});
    }
    // The cases above take their text from scanning_text itself and would accept any wording, so
    // the exact words are pinned here.
    EXPECT_EQ(scanning_text(ImportSource::Postman), "Scanning for Postman data...");
    EXPECT_EQ(scanning_text(ImportSource::Bruno), "Reading Bruno preferences and workspace...");
    EXPECT_EQ(scanning_text(ImportSource::Yaak), "Reading Yaak's database...");
    EXPECT_EQ(scanning_text(ImportSource::Insomnia), "Reading Insomnia's data...");
    // Marks Insomnia as scanned before applying the case's own change. That flag alone separates
    // "no Insomnia data", which shows a message, from "not scanned", which shows nothing. The
    // given function is copied into the result, so it outlives the call.
    auto const insomnia = [](auto&& set) {
        return [set](app::import::ImportState& s) {
            s.insomnia_scanned = true;
            set(s);
        };
    };
    cases.push_back({"Insomnia error", ImportSource::Insomnia,
                     insomnia([](auto& s) { s.insomnia_scan_error = "locked"; }), "insomnia-message",
                     "Could not read Insomnia's data: locked"});
    // Workspaces win over an error: the list shows and the message does not.
    cases.push_back({"Insomnia error with workspaces", ImportSource::Insomnia, insomnia([](auto& s) {
                         s.insomnia_scan_error = "locked";
                         s.insomnia_workspaces = {testing::insomnia_workspace("Shop")};
                     }),
                     "discovered-insomnia-items-list", ""});
    // A known data folder without workspaces reads differently from no folder at all, which is the
    // next case.
    cases.push_back({"Insomnia folder without collections", ImportSource::Insomnia,
                     insomnia([](auto& s) { s.insomnia_data_folder = "/home/me/.config/Insomnia"; }),
                     "insomnia-message", "Insomnia has no collections on this machine yet."});
    cases.push_back(
        {"no Insomnia data", ImportSource::Insomnia, insomnia([](auto&) {}), "insomnia-message",
         "No Insomnia data found on this machine. Export a collection from Insomnia and use Import "
         "to bring the file in."});
    // A scan that ended with nothing found says where it looked.
    for (int n = 0; n < 3; ++n)
        cases.push_back({"nothing found", static_cast<ImportSource>(n),
                         [n](auto& s) {
                             // The entry in searched is the only difference from "not scanned", so
                             // it is what tells the dialog that a scan has ended. It is indexed by
                             // the source's value.
                             s.searched[static_cast<std::size_t>(n)] = {{"/data"}, {}};
                         },
                         "import-nothing-found", ""});
    cases.push_back({"a Yaak scan that failed", ImportSource::Yaak,
                     [](auto& s) {
                         // The same places are recorded as in the plain empty scan, but the error
                         // text replaces the whole message, including where it looked.
                         s.searched[2] = {{"/data"}, {}};
                         s.yaak_scan_error = "file is not a database";
                     },
                     "import-nothing-found", "Could not read Yaak's database: file is not a database"});
    for (auto const& c : cases) {
        ViewFixture f;
        c.set(f.imports());
        auto w = show_dialog(f, c.source);
        std::string const label =
            std::string(c.name) + " / " + std::string(app::onboarding::source_name(c.source));
        // Where a case expects no element, the null check makes the right side false for every id
        // and also keeps a null pointer out of string_view.
        for (auto const* id : {"import-scanning", "insomnia-message", "import-nothing-found", kListIds[0],
                               kListIds[1], kListIds[2], kListIds[3]})
            EXPECT_EQ(f.has(w, id), c.shown && std::string_view(id) == c.shown) << label << ": " << id;
        if (!c.text.empty()) {
            EXPECT_EQ(f.joined(w, c.shown), c.text) << label;
        }
        // The four tabs stay in every state, scanning and errors included.
        for (int n = 0; n < 4; ++n) EXPECT_TRUE(f.has(w, pui::ElementId("import-source-tab", n))) << label;
    }
}

// Where an empty scan looked, with the home folder as "~", and what to do
// without the other client's data.
TEST(ImportDialog, NothingFoundSaysWhereItLooked) {
    char const* old_home = std::getenv("HOME");
    // The value is copied before HOME is changed, because the pointer from getenv may not survive
    // setenv. The pointer itself is still used at the end to tell an unset HOME from an empty one.
    std::string const saved = old_home ? old_home : "";
    ::setenv("HOME", "/home/me/", 1);
    using Places = domain::onboarding::SearchPlaces;
    // The first list of places holds the client's own data folders and the second the folders
    // searched for exported files. HOME is set with a trailing slash, and "/home/me" must still
    // become "~" and "/home/me/Downloads" become "~/Downloads", while "/srv/Downloads" stays
    // whole. Two names are joined by "and", three as "a, b and c".
    struct Case {
        ImportSource source;
        Places places;
        std::string text;
    } const cases[] = {
        {ImportSource::Postman,
         {{"/home/me/.config/Postman"}, {"/home/me/Downloads", "/home/me/Documents", "/home/me/Desktop"}},
         "No Postman data found. Looked in ~/.config/Postman and, for exported files, in ~/Downloads, "
         "~/Documents and ~/Desktop. Export a collection or environment from Postman and drop the file on "
         "this "
         "window to import it, or save it in one of those folders and scan again."},
        {ImportSource::Postman,
         {{}, {"/srv/Downloads"}},
         "No Postman data found. Looked for exported files in /srv/Downloads. Export a collection or "
         "environment "
         "from Postman and drop the file on this window to import it, or save it in one of those folders and "
         "scan "
         "again."},
        {ImportSource::Bruno,
         {{"/home/me/.config/bruno"}, {}},
         "No Bruno collections found. Looked in ~/.config/bruno. Drop a Bruno collection folder on this "
         "window "
         "to open it."},
        {ImportSource::Yaak,
         {{"/home/me"}, {}},
         "No Yaak data found. Looked in ~. Drop a file exported from Yaak on this window to import it."},
        {ImportSource::Insomnia,
         {{"/data/insomnia", "/home/me/.config/Insomnia"}, {}},
         "No Insomnia data found on this machine. Export a collection from Insomnia and use Import to bring "
         "the "
         "file in. Looked in /data/insomnia and ~/.config/Insomnia."},
        {ImportSource::Bruno,
         {},
         "No Bruno collections found. No home folder is set, so there was nowhere to look. Drop a Bruno "
         "collection folder on this window to open it."},
    };
    // A mismatch here does not end the test, so HOME is still restored below.
    for (auto const& c : cases) EXPECT_EQ(nothing_found_message(c.source, c.places), c.text);
    if (old_home)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(ImportDialog, TabsShowAndScanButtonScans) {
    ViewFixture f;
    auto w = show_dialog(f, ImportSource::Postman);
    auto const& p = f.read().themes.active_palette();
    char const* const scan_ids[] = {"scan-postman-btn", "scan-bruno-btn", "scan-yaak-btn",
                                    "scan-insomnia-btn"};
    // The tab of the open source is tinted, while the label of another is muted.
    EXPECT_EQ(f.quad(w, pui::ElementId("import-source-tab", 0))->background, onboarding::tab_tint(p));
    EXPECT_EQ(f.text_colour(w, pui::ElementId("import-source-tab", 1), "Bruno"),
              onboarding::colour(p.text_muted));
    // The order starts away from the open tab 0 and returns to it last, so every press is a real
    // change of source.
    for (int n : {2, 3, 1, 0}) {
        f.press(w, pui::ElementId("import-source-tab", n));
        EXPECT_EQ(f.read().settings_window.import_source, static_cast<ImportSource>(n));
        // Just the scan button of the chosen source is drawn, so one left over from the previous
        // tab fails.
        for (int m = 0; m < 4; ++m) EXPECT_EQ(f.has(w, scan_ids[m]), m == n) << n;
        EXPECT_EQ(f.text_colour(w, pui::ElementId("import-source-tab", n),
                                std::string(app::onboarding::source_name(static_cast<ImportSource>(n)))),
                  onboarding::colour(p.accent));
    }
    EXPECT_TRUE(f.actions->calls.empty()) << "a tab starts no scan";
    f.press(w, pui::ElementId("import-source-tab", 2));
    f.press(w, "scan-yaak-btn");
    // The recorded calls run no scan, so the running state is set by hand. The window needs a
    // redraw before it shows the change.
    f.imports().yaak_scanning = true;
    f.redraw(w);
    f.press(w, "scan-yaak-btn");
    std::vector<std::pair<Call, ImportSource>> const expected = {{Call::Scan, ImportSource::Yaak},
                                                                 {Call::Scan, ImportSource::Yaak}};
    EXPECT_EQ(f.actions->calls, expected) << "the scan itself refuses a second run";
    // With the Yaak scan still marked as running, the refresh icon takes the placeholder colour
    // and the button keeps its width of 24. The icon is looked up by path in the whole scene.
    auto icon = w.scene().all<pui::SvgPrimitive>();
    auto refresh =
        std::ranges::find_if(icon, [](auto const* s) { return s->path == "icons/refresh-sync.svg"; });
    ASSERT_NE(refresh, icon.end());
    EXPECT_EQ((*refresh)->color, onboarding::colour(p.text_placeholder));
    EXPECT_FLOAT_EQ(w.bounds("scan-yaak-btn")->size.width, 24);
}

// What differs between the two workspace lists, so that one test body can run over both. The row
// name is only half of an element id; the row's position is the other half.
struct ListCase {
    ImportSource source;
    char const* title;
    char const* button;
    char const* row;
};

// The "(3)" in the titles relies on fill() adding three workspaces.
constexpr ListCase kLists[] = {
    {ImportSource::Yaak, "Yaak Workspaces (3)", "import-selected-yaak-btn", "yaak-discovered-item"},
    {ImportSource::Insomnia, "Insomnia Workspaces (3)", "import-selected-insomnia-btn",
     "insomnia-discovered-item"},
};

// Returns a reference into the fixture's state, so assigning to it changes what the dialog draws
// next. Anything but Yaak gives the Insomnia selection, so pass only the two sources in kLists.
app::import::Selection& selection(ViewFixture& f, ImportSource s) {
    return s == ImportSource::Yaak ? f.imports().yaak_selection : f.imports().insomnia_selection;
}

// Replaces the list instead of adding to it. Only the first Insomnia workspace has a project,
// which gives the badge test one row of each kind.
void fill(ViewFixture& f, ImportSource s) {
    if (s == ImportSource::Yaak)
        f.imports().yaak_workspaces = {testing::yaak_workspace("A"), testing::yaak_workspace("B"),
                                       testing::yaak_workspace("C")};
    else
        f.imports().insomnia_workspaces = {testing::insomnia_workspace("A", "Shop"),
                                           testing::insomnia_workspace("B"),
                                           testing::insomnia_workspace("C")};
}

TEST(ImportDialog, WorkspaceListCountsActionsAndButton) {
    for (auto const& l : kLists) {
        ViewFixture f;
        fill(f, l.source);
        // Positions 0 and 2 of three are selected, so the button reads "Import (2)" and both
        // Select all and Clear still have something to do, hence their accent colour.
        selection(f, l.source) = {0, 2};
        auto w = show_dialog(f, l.source);
        auto const& p = f.read().themes.active_palette();
        auto const accent = onboarding::colour(p.accent), faint = onboarding::colour(p.text_placeholder);
        auto const all = f.texts(w, "import-dialog");
        EXPECT_EQ(std::ranges::count(all, l.title), 1) << l.title;
        EXPECT_EQ(f.joined(w, l.button), "Import (2)");
        EXPECT_EQ(f.quad(w, l.button)->background, accent);
        EXPECT_EQ(f.text_colour(w, "select-all", "Select all"), accent);
        EXPECT_EQ(f.text_colour(w, "clear-selection", "Clear"), accent);

        f.press(w, l.button);
        std::vector<std::pair<Call, ImportSource>> expected = {{Call::Import, l.source}};
        EXPECT_EQ(f.actions->calls, expected);

        // Once all three rows are selected the link turns faint, and a second press must leave the
        // selection as it is instead of toggling it.
        f.press(w, "select-all");
        EXPECT_EQ(selection(f, l.source), (app::import::Selection{0, 1, 2}));
        EXPECT_EQ(f.text_colour(w, "select-all", "Select all"), faint);
        f.press(w, "select-all");
        EXPECT_EQ(selection(f, l.source).size(), 3u);

        f.press(w, "clear-selection");
        EXPECT_TRUE(selection(f, l.source).empty());
        // With nothing selected the label drops the count, and the button swaps the accent for a
        // thin placeholder tint.
        EXPECT_EQ(f.joined(w, l.button), "Import Selected");
        EXPECT_EQ(f.text_colour(w, "clear-selection", "Clear"), faint);
        EXPECT_EQ(f.quad(w, l.button)->background, onboarding::with_opacity(p.text_placeholder, 0.2f));
        f.press(w, l.button);
        EXPECT_EQ(f.actions->calls.size(), 1u) << "a disabled button does nothing";

        // A collection operation in progress keeps the count but disables.
        selection(f, l.source) = {1};
        // An engaged import_flow is enough to count as busy. Row 1 stays selected, so the press
        // that follows is held back by the operation and not by an empty selection.
        f.imports().import_flow.emplace();
        f.redraw(w);
        EXPECT_EQ(f.joined(w, l.button), "Import (1)");
        f.press(w, l.button);
        EXPECT_EQ(f.actions->calls.size(), 1u);
        // The refused press also leaves the status bar text untouched.
        EXPECT_EQ(f.read().status.text, app::model::kDefaultStatusText);
    }
}

// Any of the three collection operations (an import, a folder being opened,
// the open-collection chooser) holds back the Yaak, Insomnia and Bruno
// buttons, which keep their counts; the Postman import does not wait.
TEST(ImportDialog, ImportButtonsWaitForAnyCollectionOperation) {
    // Each slot starts one operation by engaging its own optional. Two of them live in the library
    // state and the third in the root host, which is why start takes the whole app.
    struct Slot {
        char const* name;
        std::function<void(app::VelmorApp&)> start;
    } const slots[] = {
        {"an import", [](auto& v) { app::library::library_state(v).imports.import_flow.emplace(); }},
        {"a folder being opened", [](auto& v) { app::library::library_state(v).open_flow.emplace(); }},
        {"the open-collection chooser", [](auto& v) { v.root_host->open_collection_picker.emplace(); }},
    };
    struct Button {
        ImportSource source;
        char const* id;
        char const* label;
        // True where a running operation must hold the button back.
        bool waits;
    } const buttons[] = {
        {ImportSource::Yaak, "import-selected-yaak-btn", "Import (1)", true},
        {ImportSource::Insomnia, "import-selected-insomnia-btn", "Import (1)", true},
        {ImportSource::Bruno, "link-selected-bruno-btn", "Import (1)", true},
        {ImportSource::Postman, "import-selected-postman-btn", "Import (1)", false},
    };
    // Three operations by four buttons give twelve runs, each with a fresh fixture so that no
    // operation carries over.
    for (auto const& slot : slots)
        for (auto const& b : buttons) {
            SCOPED_TRACE(std::string(slot.name) + " / " + b.id);
            ViewFixture f;
            auto& s = f.imports();
            s.yaak_workspaces = {testing::yaak_workspace("A")};
            s.insomnia_workspaces = {testing::insomnia_workspace("A")};
            s.bruno_folders = {testing::bruno_folder(app::import::BrunoFolderKind::NativeBruno, "a")};
            s.postman_items = {testing::postman_item(app::import::PostmanItemKind::Collection, "a")};
            // Every source has one item, selected at position 0, so each button would be ready to
            // import if no operation were running. This is why all the labels read "Import (1)".
            s.yaak_selection = s.insomnia_selection = s.bruno_selection = s.postman_selection = {0};
            slot.start(f.model());
            auto w = show_dialog(f, b.source);
            auto const& p = f.read().themes.active_palette();
            EXPECT_EQ(f.joined(w, b.id), b.label);
            // Compares two truths: the button has the accent background exactly when it does not
            // wait.
            EXPECT_EQ(f.quad(w, b.id)->background == onboarding::colour(p.accent), !b.waits);
            f.press(w, b.id);
            // The Postman press must be recorded as one call, while the other three record none.
            EXPECT_EQ(f.actions->calls.size(), b.waits ? 0u : 1u);
            EXPECT_EQ(f.read().status.text, app::model::kDefaultStatusText);
        }
}

TEST(ImportDialog, RowsToggleByPositionAndIgnoreStalePositions) {
    for (auto const& l : kLists) {
        ViewFixture f;
        fill(f, l.source);
        auto w = show_dialog(f, l.source);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.has(w, pui::ElementId(l.row, i)));
        // The first press selects row 1 and puts a check icon at its front; the second left press
        // further down clears it again.
        f.press(w, pui::ElementId(l.row, 1));
        EXPECT_EQ(selection(f, l.source), (app::import::Selection{1}));
        EXPECT_EQ(f.icons(w, pui::ElementId(l.row, 1)).front(), "icons/check.svg");
        // A right press that toggled would empty the selection, so finding it still {1} shows that
        // the button was ignored.
        f.press(w, pui::ElementId(l.row, 1), pui::MouseButton::Right);
        EXPECT_EQ(selection(f, l.source), (app::import::Selection{1}));
        f.press(w, pui::ElementId(l.row, 1));
        EXPECT_TRUE(selection(f, l.source).empty());
        // A rescan shortened the list after the rows were drawn.
        if (l.source == ImportSource::Yaak)
            f.imports().yaak_workspaces.resize(1);
        else
            f.imports().insomnia_workspaces.resize(1);
        // The window has not been redrawn, so row 2 can still be clicked although only position 0
        // exists now. The click has to land, or the empty selection below would prove nothing. A
        // stored stale position would count an item that is no longer there.
        ASSERT_TRUE(w.click_on(pui::ElementId(l.row, 2)));
        EXPECT_TRUE(selection(f, l.source).empty()) << l.row;
    }
}

TEST(ImportDialog, BadgesAndLongNames) {
    ViewFixture f;
    fill(f, ImportSource::Insomnia);
    // 300 wide letters can't fit a window 600 across, which forces the name to be cut.
    f.imports().insomnia_workspaces[2].name = std::string(300, 'w');
    auto w = show_dialog(f, ImportSource::Insomnia, {600, 700});
    // The row's texts are joined with "|": name, badge, summary. The badge is the project's name,
    // or "Workspace" when there is none.
    EXPECT_EQ(f.joined(w, pui::ElementId("insomnia-discovered-item", 0)), "A|Shop|5 requests");
    EXPECT_EQ(f.joined(w, pui::ElementId("insomnia-discovered-item", 1)), "B|Workspace|5 requests");
    auto const long_row = f.texts(w, pui::ElementId("insomnia-discovered-item", 2));
    // Three texts show that the long name pushed out neither the badge nor the summary. The size
    // is checked first because the lines below index into the list.
    ASSERT_EQ(long_row.size(), 3u);
    EXPECT_TRUE(long_row[0].ends_with("…")) << long_row[0];
    // Sizes are in bytes and the ellipsis takes three in UTF-8, so at least four letters must have
    // been dropped.
    EXPECT_LT(long_row[0].size(), 300u);
    EXPECT_EQ(long_row[1], "Workspace");
    auto row = w.bounds(pui::ElementId("insomnia-discovered-item", 2));
    EXPECT_LE(row->size.width, 600.f);
}

TEST(ImportDialog, ListScrollsUnderItsId) {
    ViewFixture f;
    // Twenty rows are more than the list's height can show, so there is something to scroll.
    for (int i = 0; i < 20; ++i)
        f.imports().yaak_workspaces.push_back(testing::yaak_workspace(std::to_string(i)));
    auto w = show_dialog(f, ImportSource::Yaak);
    auto list = w.bounds("discovered-yaak-items-list");
    ASSERT_TRUE(list);
    // The list keeps a height of 380 and scrolls its rows inside that.
    EXPECT_FLOAT_EQ(list->size.height, 380);
    // The position is copied out as a number before scrolling, since the row's bounds change with
    // the next draw.
    auto const before = w.bounds(pui::ElementId("yaak-discovered-item", 0))->origin.y;
    // A negative vertical delta moves the content up, so row 0 must end at a smaller y. The new
    // bounds can be read only after the draw that follows.
    w.scroll(w.center("discovered-yaak-items-list").value(), {0, -120});
    w.draw();
    EXPECT_LT(w.bounds(pui::ElementId("yaak-discovered-item", 0))->origin.y, before);
}

}  // namespace
}  // namespace ui::import_dialog
