// The Bruno and Postman lists: groups by kind in fixed order, selection
// through rows, group checkboxes and Select all, folding, labels, icons
// and colours; and the selection checkbox's three looks.
#include <gtest/gtest.h>

#include "ui/import_dialog/bruno_list.h"
#include "ui/import_dialog/checkbox.h"
#include "ui/import_dialog/dialog_support.h"

namespace ui::import_dialog {
namespace {

namespace pui = platform::ui;
using app::import::BrunoFolderKind;
using app::import::PostmanItemKind;
using app::import::Selection;
using app::model::ImportSource;
using onboarding::testing::Call;
using testing::bruno_folder;
using testing::postman_item;
using testing::show_dialog;
using testing::ViewFixture;

// Row ids carry the entry's position in the scanned list, group ids carry the number of the kind.
// The cast brings each integer type to the 64-bit one, so the braced return never narrows.
pui::ElementId id(char const* name, auto n) { return {name, static_cast<std::int64_t>(n)}; }

// Three OpenCollection folders (the second linked already), two native
// ones, one missing and one unrecognised, listed out of kind order.
void bruno_sample(ViewFixture& f) {
    // Positions matter here: 0 gone, 1 oc-a, 2 oc-b, 3 bru-a, 4 oc-c, 5 odd, 6 bru-b. They serve
    // as row ids and as selection values in the tests, so reordering the list changes expectations
    // such as {1, 3, 4, 6}.
    f.imports().bruno_folders = {
        bruno_folder(BrunoFolderKind::Missing, "gone"),
        bruno_folder(BrunoFolderKind::OpenCollection, "oc-a"),
        bruno_folder(BrunoFolderKind::OpenCollection, "oc-b"),
        bruno_folder(BrunoFolderKind::NativeBruno, "bru-a"),
        bruno_folder(BrunoFolderKind::OpenCollection, "oc-c"),
        bruno_folder(BrunoFolderKind::Unrecognized, "odd"),
        bruno_folder(BrunoFolderKind::NativeBruno, "bru-b"),
    };
    // The profile gets a collection with the name and source folder of entry 2. That row is then
    // expected to read "already linked" and to stay out of Select all.
    domain::collection::RequestCollection linked;
    linked.id = "linked";
    linked.name = "oc-b";
    linked.source_folder = f.imports().bruno_folders[2].path;
    f.model().profile.collections_mut().push_back(linked);
}

TEST(BrunoList, ButtonLabels) {
    // Positions 0 and 1 link, position 2 imports a copy and position 3 is missing on disk. With
    // four entries, the position 9 used below lies past the end.
    std::vector<app::import::BrunoFolderEntry> const folders = {
        bruno_folder(BrunoFolderKind::OpenCollection, "a"),
        bruno_folder(BrunoFolderKind::OpenCollection, "b"), bruno_folder(BrunoFolderKind::NativeBruno, "c"),
        bruno_folder(BrunoFolderKind::Missing, "d")};
    struct Case {
        Selection selection;
        char const* label;
    };
    // The wording follows the kinds ticked, the number follows the size of the selection. {0, 2}
    // mixes a linkable folder with a native one and gives "Link & Import (2)". A position past the
    // end still counts but does not alter known wording: {0, 9} reads "Link (2)", while {9} alone
    // has no kind to go by and gets the combined wording.
    Case const cases[] = {
        {{}, "Link / Import Selected"}, {{0, 1}, "Link (2)"},       {{2}, "Import (1)"},
        {{0, 2}, "Link & Import (2)"},  {{9}, "Link & Import (1)"}, {{3}, "Import (1)"},
        {{0, 9}, "Link (2)"},
    };
    for (auto const& c : cases) EXPECT_EQ(bruno_button_label(folders, c.selection), c.label);
}

TEST(BrunoList, GroupsInKindOrderWithTitleNotesAndBadges) {
    ViewFixture f;
    bruno_sample(f);
    auto w = show_dialog(f, ImportSource::Bruno);
    auto const all = f.texts(w, "import-dialog");
    // The heading counts all seven entries, also the missing, unrecognised and linked ones that
    // cannot be ticked.
    EXPECT_EQ(std::ranges::count(all, "Bruno Collections (7)"), 1);
    std::vector<float> tops;
    // The sample has at least one folder of each kind, so all four headers exist and their bounds
    // can be read directly. The scan starts with the missing folder, yet its header is number 2,
    // so ascending tops show that the list was regrouped.
    for (int k = 0; k < 4; ++k) tops.push_back(w.bounds(id("bruno-folder-header", k))->origin.y);
    EXPECT_TRUE(std::ranges::is_sorted(tops));
    // A group with selectable folders and no ticks has an empty status.
    EXPECT_EQ(f.joined(w, id("bruno-folder-header", 0)), "OpenCollection folders|3|");
    // Joined texts are separated by bars in paint order. A group without selectable folders has
    // "not importable" where the others have their selection status.
    EXPECT_EQ(f.joined(w, id("bruno-folder-header", 2)), "Missing folders|1|not importable");
    // Native folders carry an extra note saying that the import is a copy; the OpenCollection row
    // checked next has none, only its linked badge.
    EXPECT_EQ(
        f.joined(w, id("bruno-discovered-item", 3)),
        "bru-a|Bruno (.bru)|4 requests|• /home/me/bruno/bru-a|Imported as a copy — edits stay in Velmor and "
        "don't change Bruno's folder.");
    EXPECT_EQ(f.joined(w, id("bruno-discovered-item", 2)),
              "oc-b|OpenCollection|4 requests|• /home/me/bruno/oc-b|already linked");
    auto const& p = f.read().themes.active_palette();
    // A linked row's name takes the placeholder colour to look inactive; oc-a, of the same kind
    // but not linked, keeps the normal text colour.
    EXPECT_EQ(f.text_colour(w, id("bruno-discovered-item", 2), "oc-b"),
              onboarding::colour(p.text_placeholder));
    EXPECT_EQ(f.text_colour(w, id("bruno-discovered-item", 1), "oc-a"), onboarding::colour(p.text));
    // The comparison is exact, so it also shows that an unticked group checkbox adds no icon of
    // its own to the header.
    EXPECT_EQ(f.icons(w, id("bruno-folder-header", 0)),
              (std::vector<std::string>{"icons/chevron-down.svg", "icons/folder_open.svg"}));
}

TEST(BrunoList, SelectAllTakesOnlySelectableFolders) {
    ViewFixture f;
    bruno_sample(f);
    auto w = show_dialog(f, ImportSource::Bruno);
    EXPECT_EQ(f.joined(w, "link-selected-bruno-btn"), "Link / Import Selected");
    // With nothing ticked, neither the button nor Clear may start anything, so the recorder has to
    // stay empty.
    f.press(w, "link-selected-bruno-btn");
    f.press(w, "clear-selection");
    EXPECT_TRUE(f.actions->calls.empty());
    f.press(w, "select-all");
    // Of positions 0 to 6, the missing 0, the linked 2 and the unrecognised 5 are left out. What
    // remains is two folders to link (1 and 4) and two to import (3 and 6), hence the combined
    // label with 4.
    EXPECT_EQ(f.imports().bruno_selection, (Selection{1, 3, 4, 6}));
    EXPECT_EQ(f.joined(w, "link-selected-bruno-btn"), "Link & Import (4)");
    auto const faint = onboarding::colour(f.read().themes.active_palette().text_placeholder);
    // Select all goes faint once all selectable rows are ticked, even though three other rows stay
    // unticked.
    EXPECT_EQ(f.text_colour(w, "select-all", "Select all"), faint);
    // Missing, unrecognised and linked rows do not react.
    for (int i : {0, 2, 5}) f.press(w, id("bruno-discovered-item", i));
    EXPECT_EQ(f.imports().bruno_selection, (Selection{1, 3, 4, 6}));
    // Row 4 was ticked, so this press unticks it. That leaves {1, 3, 6}, still both kinds, which
    // is why the label further down says 3.
    f.press(w, id("bruno-discovered-item", 4));
    EXPECT_NE(f.text_colour(w, "select-all", "Select all"), faint);
    f.press(w, "link-selected-bruno-btn");
    std::vector<std::pair<Call, ImportSource>> const expected = {{Call::Import, ImportSource::Bruno}};
    // A single entry proves that the earlier press with an empty selection was not recorded and
    // that ticking rows starts no import.
    EXPECT_EQ(f.actions->calls, expected);
    // A folder being opened disables the button but keeps its label.
    app::library::library_state(f.model()).open_flow.emplace();
    // The open flow was set straight in the model, so the window must be redrawn before the button
    // can reflect it.
    f.redraw(w);
    EXPECT_EQ(f.joined(w, "link-selected-bruno-btn"), "Link & Import (3)");
    f.press(w, "link-selected-bruno-btn");
    EXPECT_EQ(f.actions->calls.size(), 1u);
}

TEST(BrunoList, GroupCheckboxAndFolding) {
    ViewFixture f;
    f.imports().bruno_folders = {bruno_folder(BrunoFolderKind::OpenCollection, "a"),
                                 bruno_folder(BrunoFolderKind::OpenCollection, "b"),
                                 bruno_folder(BrunoFolderKind::OpenCollection, "c"),
                                 bruno_folder(BrunoFolderKind::NativeBruno, "d")};
    // Group 0 is partly ticked with 0 and 1 of its three folders. The native folder 3 is ticked as
    // well, to show that the group checkbox leaves other groups alone.
    f.imports().bruno_selection = {0, 1, 3};
    auto w = show_dialog(f, ImportSource::Bruno);
    EXPECT_EQ(f.joined(w, id("bruno-folder-header", 0)), "OpenCollection folders|3|2 of 3 selected");
    // The bar marks a partly ticked box. Only group 0 can supply it here, because the native
    // group's single folder is ticked.
    EXPECT_TRUE(f.has(w, "import-checkbox-bar"));
    // A partly ticked group is completed first, which adds 2; only a press on the full group
    // clears it, and then 3 survives because it belongs to another group.
    f.press(w, id("bruno-group-checkbox", 0));
    EXPECT_EQ(f.imports().bruno_selection, (Selection{0, 1, 2, 3}));
    f.press(w, id("bruno-group-checkbox", 0));
    EXPECT_EQ(f.imports().bruno_selection, (Selection{3}));
    EXPECT_TRUE(f.imports().collapsed_bruno_groups.empty()) << "the checkbox does not fold";
    f.press(w, id("bruno-folder-header", 0));
    // Folding takes the rows out of the layout, so the row has no bounds at all; the selection
    // checked below still holds 3.
    EXPECT_FALSE(f.has(w, id("bruno-discovered-item", 0)));
    EXPECT_EQ(f.icons(w, id("bruno-folder-header", 0)),
              (std::vector<std::string>{"icons/chevron-right.svg", "icons/folder.svg"}));
    EXPECT_EQ(f.imports().bruno_selection, (Selection{3}));
    // A right press on the folded header must not open it. The left press that follows does, which
    // shows that the header was still responsive.
    f.press(w, id("bruno-folder-header", 0), pui::MouseButton::Right);
    EXPECT_FALSE(f.has(w, id("bruno-discovered-item", 0)));
    f.press(w, id("bruno-folder-header", 0));
    EXPECT_TRUE(f.has(w, id("bruno-discovered-item", 0)));
}

TEST(BrunoList, NothingImportable) {
    ViewFixture f;
    f.imports().bruno_folders = {bruno_folder(BrunoFolderKind::Missing, "a"),
                                 bruno_folder(BrunoFolderKind::Unrecognized, "b")};
    auto w = show_dialog(f, ImportSource::Bruno);
    EXPECT_EQ(
        f.joined(w, id("bruno-discovered-item", 0)),
        "a|Missing|4 requests|• /home/me/bruno/a|Bruno lists this folder but it no longer exists on disk.");
    // No entry is selectable in this list, so Select all and a press on a row both have to leave
    // the selection empty.
    f.press(w, "select-all");
    f.press(w, id("bruno-discovered-item", 0));
    EXPECT_TRUE(f.imports().bruno_selection.empty());
    // An inert group checkbox lets the press through to its header.
    f.press(w, id("bruno-group-checkbox", 2));
    EXPECT_TRUE(f.imports().bruno_selection.empty());
    // The press on checkbox 2 folded the missing group, whose header surrounds the box. Row 0
    // disappears with it, so its text had to be checked earlier; row 1 is in the unrecognised
    // group and can still be inspected.
    EXPECT_TRUE(f.imports().collapsed_bruno_groups.contains(BrunoFolderKind::Missing));
    EXPECT_EQ(f.joined(w, id("bruno-folder-header", 3)), "Unrecognized folders|1|not importable");
    EXPECT_EQ(f.icons(w, id("bruno-discovered-item", 1)), std::vector<std::string>{"icons/folder.svg"});
    EXPECT_EQ(f.joined(w, id("bruno-discovered-item", 1)),
              "b|Unreadable|4 requests|• /home/me/bruno/b|This folder has neither opencollection.yml nor "
              "bruno.json.");
}

// Two collections, then an environment, a backup, two history files and
// three more collections.
void postman_sample(ViewFixture& f) {
    // The digit in each name is the entry's position. Collections sit at 0, 1, 5, 6 and 7, with an
    // environment, a backup and a history entry between them, so grouping has to pull the
    // collections together across that gap.
    f.imports().postman_items = {
        postman_item(PostmanItemKind::Collection, "c0"),  postman_item(PostmanItemKind::Collection, "c1"),
        postman_item(PostmanItemKind::Environment, "e2"), postman_item(PostmanItemKind::BackupSnapshot, "b3"),
        postman_item(PostmanItemKind::History, "h4"),     postman_item(PostmanItemKind::Collection, "c5"),
        postman_item(PostmanItemKind::Collection, "c6"),  postman_item(PostmanItemKind::Collection, "c7"),
    };
}

TEST(PostmanList, GroupsRowsAndColours) {
    ViewFixture f;
    postman_sample(f);
    auto w = show_dialog(f, ImportSource::Postman);
    auto const& p = f.read().themes.active_palette();
    EXPECT_EQ(std::ranges::count(f.texts(w, "import-dialog"), "Discovered Items (8)"), 1);
    // The trailing bar stands for a status text that is drawn but empty, because none of the five
    // collections is ticked.
    EXPECT_EQ(f.joined(w, id("postman-folder-header", 0)), "Collections|5|");
    // Rows keep the scan order within their group and the list position as id.
    EXPECT_GT(w.bounds(id("postman-discovered-item", 5))->origin.y,
              w.bounds(id("postman-discovered-item", 1))->origin.y);
    // Row 5 sits below row 1 but above the next header, although positions 2 to 4 come between
    // them in the scan.
    EXPECT_LT(w.bounds(id("postman-discovered-item", 5))->origin.y,
              w.bounds(id("postman-folder-header", 1))->origin.y);
    // Folding the collections removes five rows and moves the later groups up. The header itself
    // stays, so its position can still be compared with the others.
    f.press(w, id("postman-folder-header", 0));
    std::vector<float> tops;
    for (int k = 0; k < 4; ++k) tops.push_back(w.bounds(id("postman-folder-header", k))->origin.y);
    EXPECT_TRUE(std::ranges::is_sorted(tops));
    EXPECT_EQ(f.joined(w, id("postman-discovered-item", 2)), "e2|Environment|3 requests");
    EXPECT_EQ(f.icons(w, id("postman-discovered-item", 4)), (std::vector<std::string>{"icons/clock.svg"}));
    // Group 3 is still open, so folding group 0 affected only that group.
    EXPECT_EQ(f.icons(w, id("postman-folder-header", 3)),
              (std::vector<std::string>{"icons/chevron-down.svg", "icons/folder_open.svg"}));
    auto const faint = onboarding::colour(p.text_placeholder), accent = onboarding::colour(p.accent);
    EXPECT_EQ(f.text_colour(w, id("postman-discovered-item", 3), "Backup Snapshot"), faint);
    EXPECT_EQ(f.text_colour(w, id("postman-discovered-item", 2), "Environment"), accent);

    // A list with just an environment draws no headers for the empty groups. The one header keeps
    // id 1 rather than becoming 0, since the id numbers the kind and not the place on screen.
    ViewFixture only;
    only.imports().postman_items = {postman_item(PostmanItemKind::Environment, "e")};
    auto w2 = show_dialog(only, ImportSource::Postman);
    for (int k : {0, 2, 3}) EXPECT_FALSE(only.has(w2, id("postman-folder-header", k)));
    EXPECT_TRUE(only.has(w2, id("postman-folder-header", 1)));
}

TEST(PostmanList, SelectionGroupsAndButton) {
    ViewFixture f;
    postman_sample(f);
    auto w = show_dialog(f, ImportSource::Postman);
    auto const faint = onboarding::colour(f.read().themes.active_palette().text_placeholder);
    // Without ticks the label has no number, and Clear is faint because there is nothing to clear.
    EXPECT_EQ(f.joined(w, "import-selected-postman-btn"), "Import Selected");
    EXPECT_EQ(f.text_colour(w, "clear-selection", "Clear"), faint);
    f.press(w, "import-selected-postman-btn");
    EXPECT_TRUE(f.actions->calls.empty());

    // Positions 0 and 6 are both collections, so the header of group 0 counts 2 of 5.
    f.press(w, id("postman-discovered-item", 0));
    f.press(w, id("postman-discovered-item", 6));
    EXPECT_EQ(f.joined(w, id("postman-folder-header", 0)), "Collections|5|2 of 5 selected");
    EXPECT_EQ(f.text_colour(w, id("postman-folder-header", 0), "2 of 5 selected"),
              onboarding::colour(f.read().themes.active_palette().accent));
    EXPECT_TRUE(f.has(w, "import-checkbox-bar"));
    f.press(w, id("postman-group-checkbox", 0));
    // The group's members are spread over the list, so completing it skips 2, 3 and 4. The second
    // press finds the group full and empties it.
    EXPECT_EQ(f.imports().postman_selection, (Selection{0, 1, 5, 6, 7}));
    f.press(w, id("postman-group-checkbox", 0));
    EXPECT_TRUE(f.imports().postman_selection.empty());
    EXPECT_TRUE(f.has(w, id("postman-discovered-item", 0))) << "the checkbox does not fold";

    f.press(w, "select-all");
    // Unlike in the Bruno list, entries of all kinds can be ticked here, so Select all takes all
    // eight.
    EXPECT_EQ(f.imports().postman_selection.size(), 8u);
    EXPECT_EQ(f.text_colour(w, "select-all", "Select all"), faint);
    EXPECT_EQ(f.joined(w, "import-selected-postman-btn"), "Import (8)");
    // Folding hides the rows but keeps their ticks.
    f.press(w, id("postman-folder-header", 0));
    EXPECT_FALSE(f.has(w, id("postman-discovered-item", 0)));
    EXPECT_EQ(f.icons(w, id("postman-folder-header", 0)).front(), "icons/chevron-right.svg");
    EXPECT_EQ(f.joined(w, "import-selected-postman-btn"), "Import (8)");
    // Postman's button does not wait for other collection operations.
    f.imports().import_flow.emplace();
    f.redraw(w);
    f.press(w, "import-selected-postman-btn");
    std::vector<std::pair<Call, ImportSource>> const expected = {{Call::Import, ImportSource::Postman}};
    EXPECT_EQ(f.actions->calls, expected);
    // Group 0 is still folded at this point, so Clear has to drop the ticks of hidden rows as
    // well.
    f.press(w, "clear-selection");
    EXPECT_TRUE(f.imports().postman_selection.empty());
}

TEST(PostmanList, StaleRowPositionStillToggles) {
    ViewFixture f;
    postman_sample(f);
    auto w = show_dialog(f, ImportSource::Postman);
    // The list shrinks without a redraw, so the window still shows the old row 7. The click uses
    // that row's stored position, and toggling must work although the entry is gone. The press
    // helper is not used because it would draw the shorter list afterwards.
    f.imports().postman_items.resize(2);
    ASSERT_TRUE(w.click_on(id("postman-discovered-item", 7)));
    EXPECT_EQ(f.imports().postman_selection, (Selection{7}));
}

TEST(ImportCheckbox, ThreeLooks) {
    struct Case {
        bool checked, partial;
        bool tick, bar;
    };
    // Checked wins over partial: with both set the box shows the tick and no bar, exactly as when
    // only checked is set.
    Case const cases[] = {{false, false, false, false},
                          {false, true, false, true},
                          {true, false, true, false},
                          {true, true, true, false}};
    for (auto const& c : cases) {
        ViewFixture f;
        auto w = f.show([&](chrome::ViewContext const& cx) {
            return pui::div()
                .p(10)
                .child(render_import_checkbox(c.checked, c.partial, cx.palette))
                .into_any();
        });
        auto const& p = f.read().themes.active_palette();
        auto box = f.quad(w, "import-checkbox");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->bounds.size, (pui::Size{14, 14}));
        // The accent border appears for a checked or partial box, the accent fill only for a
        // checked one. A partial box is therefore outlined in accent over the editor background,
        // with the bar inside.
        EXPECT_EQ(box->border_color, onboarding::colour(c.checked || c.partial ? p.accent : p.border));
        EXPECT_EQ(box->background, onboarding::colour(c.checked ? p.accent : p.editor_background));
        EXPECT_EQ(box->border_widths.top, 1);
        EXPECT_EQ(f.icons(w, "import-checkbox").size(), c.tick ? 1u : 0u);
        EXPECT_EQ(f.has(w, "import-checkbox-bar"), c.bar);
        if (c.tick) {
            // The view holds nothing but this checkbox, so the first icon in the scene is its
            // tick. It is drawn in the editor background colour, which stands out from the accent
            // fill.
            auto const icons = w.scene().all<pui::SvgPrimitive>();
            EXPECT_EQ(icons.front()->color, onboarding::colour(p.editor_background));
            EXPECT_EQ(icons.front()->bounds.size, (pui::Size{10, 10}));
        }
        if (c.bar) {
            EXPECT_EQ(w.bounds("import-checkbox-bar")->size, (pui::Size{8, 2}));
        }
    }
}

}  // namespace
}  // namespace ui::import_dialog
