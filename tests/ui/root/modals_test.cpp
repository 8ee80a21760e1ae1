// The Yaak key prompt, the import report, the disk conflict and the
// close-time sync prompt over the main window.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/import/report.h"
#include "app/library/app_state.h"
#include "app/shell/settings_ops.h"
#include "root_support.h"
#include "ui/root/close_sync_prompt.h"
#include "ui/root/disk_conflict_modal.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/import_report.h"
#include "ui/root/overlays.h"
#include "ui/root/product_slots.h"
#include "ui/root/yaak_key_modal.h"

namespace ui::root {
namespace {

namespace pui = platform::ui;
using app::model::InputField;
using testing::RootFixture;
using Tag = app::model::InputFieldTag;

// Copies the texts in the order of the scene's primitives. Tests below compare positions in this
// list to check the order of rows.
std::vector<std::string> texts(pui::TestWindow& w) {
    std::vector<std::string> out;
    for (auto const* p : w.scene().all<pui::TextPrimitive>()) out.push_back(p->text);
    return out;
}

// The whole text must match, so "+1" is not found in "+10".
bool shows(pui::TestWindow& w, std::string_view text) {
    auto all = texts(w);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Replaces the app's host so that no real import or push runs. It counts the imports asked for and
// answers the sync questions from fields that a test can set.
struct RecordingHost : app::root_handlers::RootHost {
    int imports = 0;
    // What sync_push reports back. It is false unless set, so a test that wants the progress
    // overlay after confirming must set it first.
    bool push_starts = false;
    std::optional<std::string> remote;
    void import_selected(app::VelmorApp&, app::root_handlers::AppContext&) override { ++imports; }
    std::optional<std::string> sync_remote_name(app::VelmorApp const&) const override { return remote; }
    bool sync_push(app::VelmorApp&, app::root_handlers::AppContext&) override { return push_starts; }
};

// The fixture and the model share one host object, so a test can change its answers or read its
// counter while the view uses it.
struct ModalFixture : RootFixture {
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    ModalFixture() { model().root_host = host; }
    // The reference can be written even though it is reached through read(); the tests below set
    // the import state through it.
    app::import::ImportState& imports() { return app::library::library_state(read()).imports; }
};

TEST(RootViewModals, StackInTableOrder) {
    ModalFixture f;
    // An empty prompt is enough to open this overlay, since only the stacking matters here.
    f.model().root_host->close_sync_prompt.emplace();
    f.model().root_host->closing_after_sync = true;
    f.model().about_open = true;
    app::library::linked_state(f.read()).disk_conflict = app::linked_watcher::DiskConflict{"c", "r", "R"};
    f.imports().yaak_key_prompt_open = true;
    // Storing a report also opens it, so no flag is set for it here.
    app::import::store_report(f.imports(),
                              app::import::ImportReport{.title = "T", .notes = {{"a", "b", true}}});
    f.redraw();
    // The list runs from the lowest overlay to the topmost, so the one named last gets the presses
    // first.
    EXPECT_EQ(
        shown_overlays(f.read()),
        (std::vector<std::string_view>{"close-sync prompt", "close-sync progress", "about modal",
                                       "disk conflict modal", "yaak workspace key modal", "import report"}));
    // The report lies over the key prompt: its Done button takes the press.
    EXPECT_TRUE(f.w.click_on("import-report-done"));
    EXPECT_FALSE(f.imports().import_report_open);
    EXPECT_TRUE(f.imports().yaak_key_prompt_open);
}

// ---- the Yaak key prompt ----

void three_workspaces(app::import::ImportState& s) {
    // Indexes 0 and 2 are encrypted and 1 is not. The selections, key lists and field numbers of
    // the tests below all refer to these positions.
    s.yaak_workspaces = {{.id = "a", .name = "Alpha", .summary = {}, .encrypted = true},
                         {.id = "b", .name = "Beta", .summary = {}, .encrypted = false},
                         {.id = "c", .name = "Gamma", .summary = {}, .encrypted = true}};
}

TEST(RootViewYaakKey, RowsAndTitleFollowTheTickedEncryptedWorkspaces) {
    struct Case {
        app::import::Selection ticked;
        std::vector<std::size_t> rows;
        char const* title;
    };
    // The rows hold only the ticked workspaces that are encrypted, in the workspaces' order and
    // not that of the ticks: {1, 2, 0} gives {0, 2}. The title is singular for exactly one row and
    // plural for two or none.
    for (auto const& c : std::vector<Case>{
             {{1, 2, 0}, {0, 2}, "Encrypted Yaak workspaces"},
             {{2, 1}, {2}, "Encrypted Yaak workspace"},
             // A selection past the list or of plain workspaces only: no rows.
             {{1, 7}, {}, "Encrypted Yaak workspaces"},
         }) {
        ModalFixture f;
        three_workspaces(f.imports());
        f.imports().yaak_selection = c.ticked;
        f.imports().yaak_key_prompt_open = true;
        f.redraw();
        EXPECT_EQ(yaak_key_rows(f.read()), c.rows);
        EXPECT_TRUE(shows(f.w, c.title)) << c.title;
        // A key field is numbered by its workspace, not by its row. With {2, 1} ticked the only
        // field has number 2, although it is the first one drawn.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.w.bounds(pui::ElementId("yaak-key-field", static_cast<std::int64_t>(i))).has_value(),
                      std::ranges::find(c.rows, i) != c.rows.end());
        // The rows' labels follow the workspaces' order.
        if (c.rows.size() == 2) {
            auto first = f.w.bounds(pui::ElementId("yaak-key-field", 0));
            auto second = f.w.bounds(pui::ElementId("yaak-key-field", 2));
            EXPECT_LT(first->origin.y, second->origin.y);
        }
    }
}

TEST(RootViewYaakKey, PressesAndKeys) {
    ModalFixture f;
    three_workspaces(f.imports());
    f.imports().yaak_selection = {0, 1, 2};
    // There is a slot for each workspace, including the plain one at index 1, so a workspace's
    // index also finds its key.
    f.imports().yaak_workspace_keys = {"", "", ""};
    f.imports().yaak_key_prompt_open = true;
    f.model().focus_field(InputField(Tag::YaakWorkspaceKey, 0));
    f.redraw();
    auto card = f.w.bounds("yaak-key-card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size.width, 480);

    // Beside the card, and on a key box's edge: nothing closes.
    f.w.click({10, 700});
    auto box = f.w.bounds(pui::ElementId("yaak-key-field", 2));
    ASSERT_TRUE(box);
    f.w.click({box->origin.x + box->size.width - 2, box->origin.y + 2});
    EXPECT_TRUE(f.imports().yaak_key_prompt_open);

    // Cancel keeps the typed keys and drops the key field's focus.
    f.model().focus_field(InputField(Tag::YaakWorkspaceKey, 0));
    f.imports().yaak_workspace_keys[0] = "YK-typed";
    f.redraw();
    EXPECT_TRUE(f.w.click_on("yaak-key-cancel"));
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
    EXPECT_FALSE(f.read().focus.focused_field);
    EXPECT_EQ(f.imports().yaak_workspace_keys[0], "YK-typed");
    // Cancel must not start an import, even with a key already typed.
    EXPECT_EQ(f.host->imports, 0);

    // Escape does the same; Enter and the Import button import once each.
    f.imports().yaak_key_prompt_open = true;
    f.model().focus_field(InputField(Tag::YaakWorkspaceKey, 2));
    f.redraw();
    f.w.keys("escape");
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
    EXPECT_FALSE(f.read().focus.focused_field);

    // Escape has just dropped the focus and it is not set again, so Enter has to import without a
    // focused key field.
    f.imports().yaak_key_prompt_open = true;
    f.redraw();
    f.w.keys("enter");
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
    // Exactly one more import for each way of starting it; a key handled twice would show up in
    // this count.
    EXPECT_EQ(f.host->imports, 1);

    f.imports().yaak_key_prompt_open = true;
    f.redraw();
    EXPECT_TRUE(f.w.click_on("yaak-key-import"));
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
    EXPECT_EQ(f.host->imports, 2);
    EXPECT_FALSE(f.has("yaak-key-modal"));
}

TEST(RootViewYaakKey, TheTypedTextIsTheImportsOwnAndClosingSettingsClosesThePrompt) {
    ModalFixture f;
    three_workspaces(f.imports());
    // The key list is still empty at this point, while three workspaces are loaded.
    InputField const key(Tag::YaakWorkspaceKey, 2);
    // A row past the key list reads empty and grows the list when written.
    ASSERT_NE(f.read().field_text(key), nullptr);
    EXPECT_EQ(*f.read().field_text(key), "");
    *f.model().field_text_mut(key) = "YK-secret";
    // Writing row 2 fills the list up to that row, so it goes from no entries to three.
    EXPECT_EQ(f.imports().yaak_workspace_keys.size(), 3u);
    EXPECT_EQ(f.imports().yaak_workspace_keys[2], "YK-secret");
    // The limit is the number of workspaces: index 3 lies past the three of them and has no text
    // at all, unlike a row whose key is merely missing.
    EXPECT_EQ(f.read().field_text(InputField(Tag::YaakWorkspaceKey, 3)), nullptr);

    f.model().settings_window.open = true;
    f.imports().yaak_key_prompt_open = true;
    f.model().focus_field(key);
    // Closing the settings takes the prompt along and clears the focus, which would otherwise stay
    // on a field that is no longer shown.
    f.model().close_settings();
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
    EXPECT_FALSE(f.read().focus.focused_field);
    // Opening the settings window closes it too.
    f.imports().yaak_key_prompt_open = true;
    // The settings were closed a few lines above, so this toggle opens them.
    app::shell::toggle_settings(f.model());
    EXPECT_FALSE(f.imports().yaak_key_prompt_open);
}

// The product's key fields: one "*" per byte unless the key is being edited.
TEST(RootViewYaakKey, KeysShowMaskedInTheProductsFields) {
    // Uses the plain fixture because the window is opened by hand further down, with the product's
    // own slots.
    RootFixture f;
    install_view_services(f.model());
    f.model().root_host = std::make_shared<RecordingHost>();
    auto& s = app::library::library_state(f.read()).imports;
    three_workspaces(s);
    s.yaak_selection = {0, 2};
    s.yaak_workspace_keys = {"YK-alpha", "", "YK-gamma-key"};
    s.yaak_key_prompt_open = true;
    // The view is drawn in a window of its own so that the product's fields, and not the
    // fixture's, show the keys.
    auto w = f.t.open_window({1040, 720}, [&](pui::Window& win, pui::App& ui) {
        return chrome::with_view_context(
            ui.read(f.app), f.app.downgrade(), win, ui, product_slots(),
            [](chrome::ViewContext const& cx) { return render_root_with(cx, 255); });
    });
    w.draw();
    auto all = texts(w);
    for (auto const& t : all) {
        // Searches inside each text, so a key that is part of a longer text is caught too.
        EXPECT_EQ(t.find("YK-alpha"), std::string::npos) << t;
        EXPECT_EQ(t.find("YK-gamma"), std::string::npos) << t;
    }
    // No key field has the focus, so both are masked: "YK-alpha" has 8 bytes and "YK-gamma-key"
    // 12.
    EXPECT_NE(std::ranges::find(all, "********"), all.end());
    EXPECT_NE(std::ranges::find(all, "************"), all.end());
}

// ---- the import report ----

app::import::ImportReport sample_report() {
    app::import::ImportReport r;
    r.title = "Petstore";
    r.kind = domain::import::ImportFormat::postman_collection;
    r.request_count = 3;
    // The flag at the end marks a skipped item; the others are warnings. The skipped one stands
    // between the two warnings, so a test can see that the list moves it to the front.
    r.notes = {{"a", "warned first", false}, {"b", "skipped", true}, {"c", "warned again", false}};
    return r;
}

TEST(RootViewImportReport, TitlesAndSummaries) {
    using domain::script::translate::ConversionCounts;
    using S = domain::opencollection::ScriptSyntax;
    struct Case {
        std::size_t issues;
        // Each entry gives an item, its number of scripts and the lines that need attention. The
        // summary adds them up: {"x", 2, 0} and {"y", 3, 5} make 5 scripts and 5 lines.
        std::vector<domain::import::ScriptSummary> scripts;
        // The first number counts the converted scripts. Those from the second and from the third
        // number both read as kept: {S::bruno, 0, 0, 4} gives "4 scripts kept in their dialect."
        ConversionCounts conversion;
        char const* title;
        char const* summary;
    };
    for (auto const& c : std::vector<Case>{
             {0, {}, {}, "Import finished", ""},
             {1, {}, {}, "Import finished with 1 issue", ""},
             // One count: the script the summary lists is the one kept.
             {3,
              {{"x", 1, 0}},
              {S::rhai, 0, 1, 0, {}},
              "Import finished with 3 issues",
              "1 script kept in its dialect."},
             {0,
              {{"x", 2, 0}, {"y", 3, 5}},
              {S::rhai, 2, 3, 0, {}},
              "Import finished",
              "5 scripts: 2 converted to Rhai, 3 kept in their dialect; 5 lines need attention."},
             {0,
              {{"x", 2, 1}},
              {S::bruno, 2, 0, 0, {}},
              "Import finished",
              "2 scripts converted to Bruno; 1 line needs attention."},
             // Already in the setting's syntax.
             {0,
              {{"x", 4, 0}},
              {S::bruno, 0, 0, 4, {}},
              "Import finished",
              "4 scripts kept in their dialect."},
         }) {
        app::import::ImportReport r;
        // The first note is a skipped item and the rest are warnings; the title counts both kinds
        // as issues.
        for (std::size_t i = 0; i < c.issues; ++i) r.notes.push_back({"i", "m", i == 0});
        r.scripts = c.scripts;
        r.conversion = c.conversion;
        auto const counts = import_report_counts(r);
        EXPECT_EQ(import_report_title(counts), c.title);
        EXPECT_EQ(import_report_script_summary(r), c.summary);
    }
}

TEST(RootViewImportReport, TabsRowsAndEmptyTexts) {
    ModalFixture f;
    app::import::store_report(f.imports(), sample_report());
    ASSERT_TRUE(f.imports().import_report_open);
    f.redraw();
    auto card = f.w.bounds("import-report-card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size.width, 560);
    // The tabs carry their counts: 1 skipped and 2 warnings add up to the 3 under All, and scripts
    // are counted apart.
    for (auto label : {"All 3", "Skipped 1", "Warnings 2", "Scripts 0", "Import finished with 3 issues",
                       "\"Petstore\" · Postman collection · 3 requests"})
        EXPECT_TRUE(shows(f.w, label)) << label;
    // The skipped item comes first.
    auto all = texts(f.w);
    // A text's position in the scene, which grows from the top row down.
    auto at = [&](std::string_view t) { return std::ranges::find(all, t) - all.begin(); };
    EXPECT_LT(at("skipped"), at("warned first"));
    // Within the warnings the report's own order is kept.
    EXPECT_LT(at("warned first"), at("warned again"));

    struct Case {
        // The number is both part of the tab's element id and the value that the state holds once
        // the tab is chosen.
        int tab;
        char const* shown;
        char const* hidden;
    };
    for (auto const& c : std::vector<Case>{{1, "skipped", "warned first"},
                                           {2, "warned again", "skipped"},
                                           {3, "No scripts in this import", "warned first"}}) {
        EXPECT_TRUE(f.w.click_on(pui::ElementId("import-report-tab", c.tab)));
        f.redraw();
        EXPECT_EQ(static_cast<int>(f.imports().import_report_tab), c.tab);
        EXPECT_TRUE(shows(f.w, c.shown)) << c.shown;
        EXPECT_FALSE(shows(f.w, c.hidden)) << c.hidden;
    }

    // Only warnings: the Skipped tab says so.
    auto only_warnings = sample_report();
    // Removes the second note, the only skipped one.
    only_warnings.notes.erase(only_warnings.notes.begin() + 1);
    app::import::store_report(f.imports(), only_warnings);
    f.model().root_host = f.host;
    f.redraw();
    EXPECT_TRUE(f.w.click_on(pui::ElementId("import-report-tab", 1)));
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Nothing was skipped"));
}

TEST(RootViewImportReport, ScriptsTabPutsAttentionFirstAndCopyTakesTheWholeReport) {
    ModalFixture f;
    auto report = sample_report();
    report.notes.clear();
    // 1 + 2 + 4 = 7 scripts, and only the middle entry has lines that need attention. It is placed
    // second so that moving it to the front can be seen.
    report.scripts = {{"clean one", 1, 0}, {"needs work", 2, 3}, {"clean two", 4, 0}};
    app::import::store_report(f.imports(), report);
    ASSERT_TRUE(f.imports().import_report_open);
    // No tab was pressed: with no notes and some scripts, storing the report selects the Scripts
    // tab by itself.
    EXPECT_EQ(f.imports().import_report_tab, app::import::ReportTab::Scripts);
    f.redraw();
    // The tab counts the scripts, as the line above does.
    EXPECT_TRUE(shows(f.w, "Scripts 7")) << "not what the summary counts";
    auto all = texts(f.w);
    auto at = [&](std::string_view t) { return std::ranges::find(all, t) - all.begin(); };
    // Only the entry that needs attention moves up; the two clean ones keep their order.
    EXPECT_LT(at("needs work"), at("clean one"));
    EXPECT_LT(at("clean one"), at("clean two"));
    EXPECT_TRUE(shows(f.w, "2 scripts, 3 line(s) need attention"));
    EXPECT_TRUE(shows(f.w, "1 script"));
    EXPECT_TRUE(shows(f.w, "7 scripts kept in their dialect; 3 lines need attention."));

    EXPECT_TRUE(f.w.click_on("import-report-copy"));
    // The copied text keeps the report's order, with "clean one" first, and not the order of the
    // list on screen. Its summary line also goes without the full stop.
    EXPECT_EQ(f.t.platform->clipboard,
              "7 scripts kept in their dialect; 3 lines need attention\n"
              "clean one — 1 script\n"
              "needs work — 2 scripts, 3 line(s) need attention\n"
              "clean two — 4 scripts\n");
    EXPECT_EQ(f.read().status.text, "Copied import report");
    EXPECT_FALSE(f.read().status.is_error);
    EXPECT_TRUE(f.imports().import_report_open);

    // Beside the card nothing happens; Done, Enter and Escape close it and
    // keep the report.
    f.w.click({10, 700});
    EXPECT_TRUE(f.imports().import_report_open);
    EXPECT_TRUE(f.w.click_on("import-report-done"));
    EXPECT_FALSE(f.imports().import_report_open);
    // Closing only lowers the open flag. The stored report stays, so setting the flag is enough to
    // show it again below.
    EXPECT_TRUE(f.imports().import_report);
    for (auto key : {"enter", "escape"}) {
        f.imports().import_report_open = true;
        f.redraw();
        f.w.keys(key);
        EXPECT_FALSE(f.imports().import_report_open) << key;
    }
}

// "Done" only closes the report: it wears the accent, not the error colour
// that marks the destructive confirmations.
TEST(RootViewImportReport, DoneIsNotDrawnAsADestructiveAction) {
    ModalFixture f;
    app::import::store_report(f.imports(), sample_report());
    f.redraw();
    // Takes the colours from the palette in use, so the check does not depend on a certain theme.
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    pui::TextPrimitive const* done = nullptr;
    for (auto const* p : f.w.scene().all<pui::TextPrimitive>())
        if (p->text == "Done") done = p;
    // The colour is read from the first run, so the text must have been found and must have at
    // least one run.
    ASSERT_TRUE(done && !done->runs.empty());
    EXPECT_EQ(done->runs[0].color, roles.text_accent);
    EXPECT_NE(done->runs[0].color, roles.error);
}

TEST(RootViewImportReport, ALongListScrollsInsideTheCard) {
    ModalFixture f;
    auto report = sample_report();
    // Together with the three sample notes this makes 63 rows, more than the list has room for.
    for (int i = 0; i < 60; ++i) report.notes.push_back({"item " + std::to_string(i), "message", false});
    app::import::store_report(f.imports(), report);
    f.redraw();
    auto list = f.w.bounds("import-report-list");
    auto done = f.w.bounds("import-report-done");
    ASSERT_TRUE(list && done);
    // The list stops growing at 384 px and scrolls from there on, which keeps the Done button
    // above y 720.
    EXPECT_EQ(list->size.height, 384);
    EXPECT_LT(done->origin.y + done->size.height, 720);
}

TEST(RootViewImportReport, AVeryLongListBuildsOnlyTheRowsInView) {
    ModalFixture f;
    auto report = sample_report();
    for (int i = 0; i < 5000; ++i) report.notes.push_back({"item " + std::to_string(i), "message", false});
    app::import::store_report(f.imports(), report);
    f.redraw();
    auto count_items = [&] {
        auto all = texts(f.w);
        // Only the generated notes start with "item ", so this counts their drawn rows and leaves
        // the sample notes out.
        return std::ranges::count_if(all, [](auto const& t) { return t.starts_with("item "); });
    };
    EXPECT_TRUE(shows(f.w, "item 0"));
    EXPECT_GT(count_items(), 0);
    // Of the 5000 generated notes fewer than 40 may be drawn. The lower bound above keeps an empty
    // list from passing.
    EXPECT_LT(count_items(), 40);
    auto list = f.w.bounds("import-report-list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size.height, 384);
    // Far down, then another tab: the list starts again at its top.
    for (int i = 0; i < 100; ++i) {
        // A negative y scrolls down. A hundred steps of 8000 px reach the end of the list, with a
        // redraw after each so that the rows for the new place are built.
        f.w.scroll({list->origin.x + 20, list->origin.y + 100}, {0, -8000});
        f.redraw();
    }
    EXPECT_FALSE(shows(f.w, "item 0"));
    EXPECT_TRUE(shows(f.w, "item 4999"));
    EXPECT_TRUE(f.w.click_on(pui::ElementId("import-report-tab", 2)));
    f.redraw();
    // "warned first" heads the 5002 warnings, and only rows in view are built. It can show only if
    // the change of tab took the list back to its top.
    EXPECT_TRUE(shows(f.w, "warned first"));
    EXPECT_TRUE(f.w.click_on("import-report-copy"));
    ASSERT_TRUE(f.t.platform->clipboard);
    // Copying goes by the report and not by the drawn rows: the last note is out of view here and
    // still copied.
    EXPECT_NE(f.t.platform->clipboard->find("item 4999"), std::string::npos);
}

// ---- the disk conflict ----

TEST(RootViewDiskConflict, ButtonsAndTheMissingRequest) {
    EXPECT_EQ(disk_conflict_body("Request"),
              "\"Request\" was modified on disk while you have local edits. Reload the disk version, or "
              "overwrite the file with your edits.");
    ModalFixture f;
    // Raises the conflict anew. No saved request has the id "gone", so Overwrite finds nothing to
    // write to.
    auto conflict = [&] {
        app::library::linked_state(f.read()).disk_conflict =
            app::linked_watcher::DiskConflict{"c1", "gone", "Request"};
        f.redraw();
    };
    conflict();
    auto card = f.w.bounds("disk-conflict-card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size.width, 400);
    EXPECT_TRUE(shows(f.w, "Changed on disk"));
    // The three buttons sit on one line at the right.
    auto dismiss = f.w.bounds("disk-conflict-dismiss");
    auto overwrite = f.w.bounds("disk-conflict-overwrite");
    ASSERT_TRUE(dismiss && overwrite);
    EXPECT_EQ(dismiss->origin.y, overwrite->origin.y);
    // The last button ends 19 px inside the card's right edge.
    EXPECT_NEAR(overwrite->origin.x + overwrite->size.width, card->origin.x + card->size.width - 19, 0.5);

    // The modal has to be answered: a press beside the card leaves the conflict standing.
    f.w.click({10, 700});
    EXPECT_TRUE(app::library::linked_state(f.read()).disk_conflict);

    // The saved request is gone: the modal stays with the error.
    EXPECT_TRUE(f.w.click_on("disk-conflict-overwrite"));
    f.redraw();
    // A failed save must not clear the conflict, or the choice would be lost while the edits are
    // still unsaved.
    EXPECT_TRUE(f.has("disk-conflict-modal"));
    EXPECT_EQ(f.read().status.text, "Could not save local edits");
    EXPECT_TRUE(f.read().status.is_error);

    EXPECT_TRUE(f.w.click_on("disk-conflict-dismiss"));
    f.redraw();
    EXPECT_FALSE(f.has("disk-conflict-modal"));

    // Dismiss cleared the conflict, so it has to be raised again to try Escape.
    conflict();
    f.w.keys("escape");
    EXPECT_FALSE(app::library::linked_state(f.read()).disk_conflict);
}

// ---- the close-time sync prompt ----

TEST(RootViewCloseSync, ChangeListsAndStates) {
    using app::root_handlers::SyncChangeRow;
    // The card lists up to six rows and sums up the rest: 8 - 6 = 2 gives "and 2 more". Exactly
    // six rows get no such line.
    std::vector<SyncChangeRow> eight;
    for (int i = 0; i < 8; ++i) eight.push_back({"Category", 1, 0, 0});
    struct Case {
        // The two optionals make three states: changes known, an error, or neither, which means
        // that the check is still going on.
        std::optional<std::vector<SyncChangeRow>> changes;
        std::optional<std::string> error;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // A row's numbers show as "+", "~" and the minus sign, and a zero is left out. So 3, 0, 1
    // gives "+3" and "−1" without a "~0".
    for (auto const& c : std::vector<Case>{
             {std::vector<SyncChangeRow>(eight.begin(), eight.begin() + 6), {}, {"+1"}, {"and 0 more"}},
             {eight, {}, {"and 2 more"}, {}},
             {std::vector<SyncChangeRow>{{"Collections", 3, 0, 1}},
              {},
              {"Collections", "+3", "\u22121"},
              {"~0", "+0", "\u22120"}},
             {{}, "boom", {"Couldn't work out what changed."}, {"Checking what changed…"}},
             {{}, {}, {"Checking what changed…"}, {"Couldn't work out what changed."}},
         }) {
        ModalFixture f;
        f.model().root_host->close_sync_prompt = app::root_handlers::CloseSyncPrompt{c.changes, c.error};
        f.redraw();
        ASSERT_TRUE(f.has("close-sync-prompt"));
        for (auto const& t : c.shown) EXPECT_TRUE(shows(f.w, t)) << t;
        for (auto const& t : c.hidden) EXPECT_FALSE(shows(f.w, t)) << t;
        // Picks out the first case by its size. Its rows all have the same name, so counting that
        // name shows that none of the six was cut off.
        if (c.changes && c.changes->size() == 6) {
            auto all = texts(f.w);
            EXPECT_EQ(std::ranges::count(all, "Category"), 6);
        }
    }
}

TEST(RootViewCloseSync, BodyExitConfirmAndEscape) {
    EXPECT_EQ(close_sync_body(std::nullopt), "These haven't been pushed yet.");
    EXPECT_EQ(close_sync_body("origin"), "These haven't been pushed to origin yet.");

    ModalFixture f;
    // The name of the remote is asked of the host when the card is drawn, and then stands in the
    // sentence in place of the general text.
    f.host->remote = "velmor-sync";
    f.model().root_host->close_sync_prompt.emplace();
    f.redraw();
    EXPECT_EQ(f.w.bounds("close-sync-card")->size.width, 360);
    EXPECT_TRUE(shows(f.w, "These haven't been pushed to velmor-sync yet."));
    f.w.click({10, 700});
    EXPECT_TRUE(f.read().root_host->close_sync_prompt);
    // Escape calls off the closing: the prompt goes and the app keeps running.
    f.w.keys("escape");
    EXPECT_FALSE(f.read().root_host->close_sync_prompt);
    EXPECT_FALSE(f.t.platform->quit_called);

    // Confirm with a push: the progress overlay shows until it is cancelled.
    f.host->push_starts = true;
    f.model().root_host->close_sync_prompt.emplace();
    f.redraw();
    // The host reports that a push has started, so the prompt gives way to the progress overlay
    // and the app does not quit yet.
    EXPECT_TRUE(f.w.click_on("close-sync-confirm"));
    f.redraw();
    EXPECT_FALSE(f.has("close-sync-prompt"));
    EXPECT_TRUE(f.has("close-sync-overlay"));
    // This time Escape ends the wait for the push, and the app again stays open.
    f.w.keys("escape");
    f.redraw();
    EXPECT_FALSE(f.has("close-sync-overlay"));
    EXPECT_FALSE(f.t.platform->quit_called);

    f.model().root_host->close_sync_prompt.emplace();
    f.redraw();
    EXPECT_TRUE(f.w.click_on("close-sync-exit"));
    // Quitting may show at the platform or in the app's own state, and either one counts.
    EXPECT_TRUE(f.t.platform->quit_called || f.t.app->is_quitting());
}

}  // namespace
}  // namespace ui::root
