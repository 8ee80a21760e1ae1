// The branch and stash picker as drawn: the filter row's placeholders and
// dot, the filter menu, the popover kept inside the window, the list's
// scroll kept for equal inputs, branch meta lines, the force variant of the
// delete button, create rows, the footer rules, the clamped stash selection,
// the backdrop, matched characters and overlong names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/collection_git/panel/panel_ops.h"
#include "git_view_support.h"
#include "ui/git/picker.h"
#include "ui/git/picker_pieces.h"

namespace ui::git {
namespace git_panel = app::collection_git::panel;

namespace {

using namespace testing;
using cg::BranchFilter;
using cg::GitBranchInfo;
using cg::GitPickerTab;
using Tag = app::model::InputFieldTag;

// Whole seconds since the epoch. Commit and stash times are set relative to this, so the ages
// drawn do not depend on the day the tests run.
std::int64_t now_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A branch counts as remote only when its name starts with "origin/"; for a remote of another name
// the test sets is_remote itself. A committed_at of 0 stands for a branch without a known commit,
// whose row reads "No commits found" instead of an age.
GitBranchInfo branch(std::string name, bool current = false, std::int64_t at = 0, std::string author = "Ann",
                     std::string subject = "Work") {
    GitBranchInfo b;
    b.name = std::move(name);
    b.is_current = current;
    b.is_remote = b.name.starts_with("origin/");
    b.committed_at = at;
    b.author = std::move(author);
    b.subject = std::move(subject);
    return b;
}

// The window's callback looks at popover, anchor_top and the model on every draw, so a test sets
// these and then redraws. With popover set, the picker hangs from a small host element at
// anchor_top; otherwise it is drawn on the root, and only while picker_open is true. The language
// is set by a member declared above w, so it is in force before the window opens, and the tests
// compare English texts.
struct Picker : GitViews {
    ScopedLang lang{"en_US.UTF-8"};
    bool popover = false;
    float anchor_top = 300;
    pui::TestWindow w = open({1040, 720}, [this](chrome::ViewContext const& cx) {
        auto root = pui::div().size_full().relative_position();
        if (popover)
            root.child(pui::div()
                           .id("host")
                           .absolute()
                           .top(anchor_top)
                           .left(20)
                           .w(100)
                           .h(22)
                           .child(render_git_picker_popover(cx)));
        else if (cx.app.git.picker_open)
            root.child(render_git_picker(cx));
        return std::move(root).into_any();
    });
    // Replacing the list also raises its generation, as stashes() does for the stashes. A test
    // that assigned the vector directly would leave the generation behind, so later changes of the
    // list should go through these helpers too.
    void branches(std::vector<GitBranchInfo> list) {
        auto& g = model().git;
        g.branches = std::move(list);
        ++g.branches_generation;
    }
    // Each stash gets its position as index, so "fix a" at position 0 is drawn as "#0: fix a". All
    // of them are 600 seconds old, and stash_count is kept equal to the size of the list.
    void stashes(std::vector<std::string> const& messages) {
        auto& g = model().git;
        g.stashes.clear();
        for (std::size_t i = 0; i < messages.size(); ++i)
            g.stashes.push_back({messages[i], "main", i, now_secs() - 600, "c0ffee" + std::to_string(i)});
        g.stash_count = g.stashes.size();
        ++g.stashes_generation;
    }
    // The redraw makes the picker's bounds available at once. The popover test calls
    // open_git_picker itself, because it has to set popover before the first draw.
    void open_picker(GitPickerTab tab, bool modal = true) {
        git_panel::open_git_picker(model(), tab, modal);
        redraw(w);
    }
    // The query goes straight into the model, not through typed keys, so sync_git_picker has to be
    // called by hand before the redraw.
    void query(std::string text) {
        model().git.picker_query = std::move(text);
        git_panel::sync_git_picker(model(), false);
        redraw(w);
    }
    bool has_text(std::string_view text) { return text_named(w.scene(), text) != nullptr; }
    // The texts drawn inside an element, left to right, top to bottom.
    std::vector<std::string> texts_in(std::string const& id) {
        // An element that was not drawn gives an empty list. A text belongs to the element if the
        // point one pixel right of and below its origin lies inside, so only where it starts
        // matters, not where it ends.
        std::vector<std::string> out;
        auto b = w.bounds(id);
        if (!b) return out;
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (b->contains(t->origin + pui::Point{1, 1})) out.push_back(t->text);
        return out;
    }
};

TEST(git_picker_view, FilterPlaceholdersAndTheDot) {
    Picker p;
    p.branches({branch("main", true)});
    p.open_picker(GitPickerTab::Branches);
    EXPECT_TRUE(p.has_text("Switch or type to create a branch\u2026"));
    EXPECT_TRUE(p.w.bounds("git-branch-filter"));
    // The dot marks a filter other than the default one; it appears below once the filter is set
    // to Local.
    EXPECT_FALSE(p.w.bounds("git-branch-filter-dot"));
    EXPECT_FLOAT_EQ(p.w.bounds("git-picker")->size.width, 544);

    // A remote URL in the state turns the picker into the step that asks for the remote's name.
    // The query is still empty, hence the message about an empty name further down.
    p.model().git.picker_remote_url = "https://example.com/r.git";
    p.model().git.branch_filter = BranchFilter::Local;
    p.redraw(p.w);
    EXPECT_TRUE(p.has_text("Enter a name for this remote\u2026"));
    ASSERT_TRUE(p.w.bounds("git-branch-filter-dot"));
    EXPECT_FLOAT_EQ(p.w.bounds("git-branch-filter-dot")->size.width, 10);
    EXPECT_TRUE(p.has_text("Remote name can't be empty"));

    // The URL and the filter are still set here, but the stash tab shows neither the name step nor
    // the filter button. With no stashes there is nothing to act on, so the footer is absent too.
    git_panel::set_git_picker_tab(p.model(), GitPickerTab::Stashes);
    p.redraw(p.w);
    EXPECT_TRUE(p.has_text("Select a stash\u2026"));
    EXPECT_FALSE(p.w.bounds("git-branch-filter"));
    EXPECT_TRUE(p.w.bounds("git-stash-empty"));
    EXPECT_FALSE(p.w.bounds("git-picker-footer"));
}

TEST(git_picker_view, FilterMenuOpensOnTheCurrentFilterAndPicks) {
    Picker p;
    p.branches({branch("main", true), branch("origin/main")});
    p.open_picker(GitPickerTab::Branches);
    // Starting from 1 makes the check below meaningful: a highlight of 0 can then only come from
    // opening the menu, which moves it to the current filter.
    p.model().git.branch_filter_highlight = 1;
    p.w.mouse_down(*p.w.center("git-branch-filter"));
    EXPECT_TRUE(p.read().git.branch_filter_menu_open);
    EXPECT_EQ(p.read().git.branch_filter_highlight, 0);
    // The press only changed the model; the menu has no bounds until the next draw.
    p.redraw(p.w);
    auto menu = *p.w.bounds("git-branch-filter-menu");
    EXPECT_GT(menu.top(), p.w.bounds("git-branch-filter")->top());  // the modal's opens downwards
    EXPECT_GE(menu.size.width, 200);
    // A press inside the menu, off the options, keeps it.
    p.w.mouse_down(menu.origin + pui::Point{2, 2});
    EXPECT_TRUE(p.read().git.branch_filter_menu_open);
    p.w.click(*p.w.center("git-branch-filter-remote"));
    EXPECT_EQ(p.read().git.branch_filter, BranchFilter::Remote);
    EXPECT_FALSE(p.read().git.branch_filter_menu_open);
    p.redraw(p.w);
    EXPECT_TRUE(p.w.bounds("git-picker-header"));
    EXPECT_TRUE(p.has_text("Remote Branches"));
    EXPECT_FALSE(p.w.bounds("git-picker-section-local"));
}

TEST(git_picker_view, PopoverStaysEightPixelsInsideTheWindow) {
    Picker p;
    p.branches({branch("main", true), branch("dev"), branch("feature")});
    // Opened without the helper, whose redraw would come before popover is set. The false asks for
    // the popover form, 320 px wide where the modal is 544.
    git_panel::open_git_picker(p.model(), GitPickerTab::Branches, false);
    p.popover = true;
    p.redraw(p.w);
    auto card = *p.w.bounds("git-picker");
    EXPECT_FLOAT_EQ(card.size.width, 320);
    // The host's top is at 300, so 300 - 4 gives 296.
    EXPECT_FLOAT_EQ(card.bottom(), 296);  // 4 px above its host
    EXPECT_FLOAT_EQ(card.left(), 20);

    // Above a host at 20 the card would have to end at 16, which leaves no room for it, so it is
    // pushed down until its top is 8 px from the window's edge.
    p.anchor_top = 20;
    p.redraw(p.w);
    EXPECT_FLOAT_EQ(p.w.bounds("git-picker")->top(), 8);
    // The filter row sits under the list.
    EXPECT_GT(p.w.bounds("git-picker-filter")->top(), p.w.bounds("git-picker-rows")->top());
}

TEST(git_picker_view, AnEqualListKeyKeepsTheScroll) {
    Picker p;
    std::vector<GitBranchInfo> many{branch("main", true)};
    for (int i = 0; i < 30; ++i) many.push_back(branch("b" + std::to_string(i)));
    p.branches(many);
    // The stash tab needs some rows, or it would draw its empty message instead of the list that
    // is checked below.
    p.stashes({"one", "two"});
    p.open_picker(GitPickerTab::Branches);
    auto state = p.read().git.branch_list_state;  // shares the list's state
    EXPECT_EQ(state.item_count(), 32u);           // the Local Branches header and 31 rows
    // Redrawing with the same tab, query and branches must leave this position alone. A list
    // rebuilt from scratch on each frame would jump back to the top.
    state.scroll_to({5, 0});
    p.redraw(p.w);
    EXPECT_EQ(state.logical_scroll_top().item, 5u);
    EXPECT_LE(p.w.bounds("git-picker-rows")->size.height, 384);

    // A new query gives another set of rows, so the old position means nothing and the list starts
    // at the top again.
    p.query("b1");
    EXPECT_EQ(state.logical_scroll_top().item, 0u);

    p.query("");
    // Scrolled again after the query is cleared, so that the 0 at the end can only come from
    // switching to the stash tab and back.
    state.scroll_to({4, 0});
    p.redraw(p.w);
    git_panel::set_git_picker_tab(p.model(), GitPickerTab::Stashes);
    p.redraw(p.w);
    EXPECT_TRUE(p.w.bounds("git-stash-rows"));
    git_panel::set_git_picker_tab(p.model(), GitPickerTab::Branches);
    p.redraw(p.w);
    EXPECT_EQ(state.logical_scroll_top().item, 0u);
}

// Dragging the list's scrollbar is held in the app's state, so the drag
// goes on over the frames that follow and the list scrolls.
TEST(git_picker_view, TheScrollbarDragScrollsTheList) {
    Picker p;
    std::vector<GitBranchInfo> many{branch("main", true)};
    for (int i = 0; i < 30; ++i) many.push_back(branch("b" + std::to_string(i)));
    p.branches(many);
    p.open_picker(GitPickerTab::Branches);
    auto state = p.read().git.branch_list_state;
    auto const bar = p.w.bounds("git-picker-rows-scrollbar");
    ASSERT_TRUE(bar);
    // The press lands 7 px in from the bar's right edge and 10 px below its top.
    float const x = bar->right() - 7;
    p.w.mouse_down({x, bar->top() + 10});
    EXPECT_EQ(p.read().git.picker_scrollbar_drag.dragging, 1u);
    // The release ends the first press, so that the drag below starts on its own with the button
    // up.
    p.w.mouse_up({x, bar->top() + 10});
    // The pointer ends 400 px below the bar, so the drag has to go on outside the bar's own
    // bounds.
    p.w.drag({x, bar->top() + 10}, {x, bar->bottom() + 400});
    p.redraw(p.w);
    EXPECT_GT(state.logical_scroll_top().item, 10u);
}

TEST(git_picker_view, BranchMetaLines) {
    Picker p;
    // Despite the name this lies three hours back, 3 * 3600 seconds.
    auto const hour_ago = now_secs() - 3 * 3600;
    p.branches({branch("main", true, hour_ago), branch("solo", false, hour_ago, ""),
                branch("fresh", false, 0, "Bo", "wip")});
    p.open_picker(GitPickerTab::Branches);
    // Element ids carry a row's position in this filtered list, which need not be the order the
    // branches were given in. That is why the tests look a branch up by name first.
    auto const& rows = *p.read().git.filtered_branches();
    auto index_of = [&](std::string const& name) {
        // The rows can be of several kinds, and get_if passes over those that are not branches. A
        // name that is not found gives "?", which matches no element id.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (auto const* b = std::get_if<cg::picker_row::Branch>(&rows[i]); b && b->branch.name == name)
                return std::to_string(i);
        return std::string("?");
    };
    auto solo = p.texts_in("git-branch-info-" + index_of("solo"));
    // An assertion, not an expectation, because the next lines index into the list.
    ASSERT_GE(solo.size(), 2u);
    EXPECT_EQ(solo[0], "solo");
    EXPECT_NE(solo[1], "\u2022");  // no author: the age comes first, no dot before it
    auto fresh = p.texts_in("git-branch-info-" + index_of("fresh"));
    // The whole list is compared, so this also shows that no further text, such as an age, is
    // drawn for a branch without a commit time.
    EXPECT_EQ(fresh, (std::vector<std::string>{"fresh", "Bo", "wip", "No commits found"}));
    // The current branch: the check icon in the accent colour, no delete button.
    auto const current = index_of("main");
    // The current branch cannot be deleted, so its row has no such button at all, unlike other
    // rows, where it is merely transparent until hovered.
    EXPECT_FALSE(p.w.bounds("git-branch-delete-" + current));
    bool accent_check = false;
    for (auto const* s : svgs_in(p.w.scene(), *p.w.bounds("git-branch-" + current)))
        accent_check |= s->path == "icons/zed/check.svg" && s->color == p.roles().text_accent;
    EXPECT_TRUE(accent_check);
}

// Each branch row's leading icon: the check of the current branch, the
// branch glyph of a local one, a remote's own host icon, and the server
// glyph for a remote whose host is not known.
TEST(git_picker_view, BranchIconsByKindAndTheUrlRow) {
    Picker p;
    std::vector<GitBranchInfo> list{branch("main", true), branch("dev"), branch("origin/x"),
                                    branch("mirror/y")};
    // The helper knows only the "origin/" prefix, so "mirror/y" would otherwise pass for a local
    // branch and get the branch glyph.
    list[3].is_remote = true;
    p.branches(std::move(list));
    // Only origin has a known host icon. The remote mirror is left out on purpose for the test, so
    // its row falls back to the server glyph.
    p.model().git.remote_host_icons = {{"origin", "icons/zed/github.svg"}};
    p.model().git.branch_filter = BranchFilter::All;
    p.open_picker(GitPickerTab::Branches);
    auto const& rows = *p.read().git.filtered_branches();
    struct Case {
        char const* name;
        char const* icon;
    } const cases[] = {
        {"main", "icons/zed/check.svg"},
        {"dev", "icons/zed/git_branch.svg"},
        {"origin/x", "icons/zed/github.svg"},
        {"mirror/y", "icons/zed/server.svg"},
    };
    for (auto const& c : cases) {
        // Stays empty when no row has the name, and the assertion after the loop then stops the
        // test before the value is used.
        std::optional<std::size_t> at;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (auto const* b = std::get_if<cg::picker_row::Branch>(&rows[i]); b && b->branch.name == c.name)
                at = i;
        ASSERT_TRUE(at) << c.name;
        auto const row = p.w.bounds("git-branch-" + std::to_string(*at));
        ASSERT_TRUE(row) << c.name;
        std::vector<std::string> icons;
        for (auto const* svg : svgs_in(p.w.scene(), *row)) icons.push_back(svg->path);
        EXPECT_EQ(std::ranges::count(icons, c.icon), 1) << c.name;
        for (auto const& other : cases) {
            // The string_view makes this compare the characters; two plain char pointers would be
            // compared by address.
            if (std::string_view(other.icon) == c.icon) continue;
            EXPECT_EQ(std::ranges::count(icons, other.icon), 0) << c.name << " has " << other.icon;
        }
    }
    // A query that reads as a repository URL offers to create a remote instead of a branch.
    p.query("git@github.com:team/repo.git");
    ASSERT_TRUE(p.w.bounds("git-remote-create-url"));
    auto const texts = p.texts_in("git-remote-create-url");
    EXPECT_EQ(std::ranges::count(texts, "Create Remote Repository"), 1);
    EXPECT_EQ(std::ranges::count(texts, "Based off git@github.com:team/repo.git"), 1);
}

TEST(git_picker_view, ForceVariantOnlyOnTheHoveredButton) {
    Picker p;
    p.branches({branch("main", true), branch("a"), branch("b")});
    p.open_picker(GitPickerTab::Branches);
    // Gives nothing both when the element is not drawn and when it holds no trash icon, so a
    // missing button cannot be mistaken for one of the wrong colour.
    auto trash_colour = [&](std::string const& id) -> std::optional<pui::Hsla> {
        auto b = p.w.bounds(id);
        if (!b) return std::nullopt;
        for (auto const* s : svgs_in(p.w.scene(), *b))
            if (s->path == "icons/zed/trash.svg") return s->color;
        return std::nullopt;
    };
    p.w.mouse_move(*p.w.center("git-branch-delete-1"));
    // The hovered button is remembered by its row's index, which is how the forced look stays
    // limited to one row.
    EXPECT_EQ(p.read().git.picker_hovered_delete, 1u);
    // Alt pressed with the pointer at rest redraws the forced variant.
    p.w.modifiers({.alt = true});
    EXPECT_TRUE(p.read().git.picker_force_modifier);
    EXPECT_EQ(trash_colour("git-branch-delete-1"), p.roles().error);
    // Row 2's button is not shown (no pointer over its row) and not forced.
    auto other = trash_colour("git-branch-delete-2");
    ASSERT_TRUE(other);
    auto const text = p.roles().text;
    // The hidden button keeps the hue, saturation and lightness of the text colour and differs
    // only in alpha. Putting the text's own alpha in allows a plain comparison, and the next line
    // checks that the real one is 0.
    EXPECT_EQ((pui::Hsla{other->h, other->s, other->l, text.a}), text);
    EXPECT_EQ(other->a, 0);
    // Leaving the button forgets it.
    p.w.mouse_move(*p.w.center("git-picker-filter"));
    EXPECT_FALSE(p.read().git.picker_hovered_delete);
}

TEST(git_picker_view, CreateRowsWithAndWithoutADefaultBase) {
    Picker p;
    p.branches({branch("main", true), branch("dev")});
    p.open_picker(GitPickerTab::Branches);
    // The space in the query becomes a dash in the branch name, so the row offers "new-thing".
    p.query("new thing");
    ASSERT_TRUE(p.w.bounds("git-branch-create"));
    EXPECT_TRUE(p.has_text("Create Branch: \"new-thing\"\u2026"));
    EXPECT_TRUE(p.has_text("Based off main"));
    EXPECT_TRUE(p.w.bounds("git-branch-create-default"));
    // The create row is selected: the footer holds both create controls.
    EXPECT_TRUE(p.w.bounds("git-picker-create"));
    EXPECT_TRUE(p.has_text("Create New From: main"));

    // Without main in the list there is no default base: the second create row and its footer
    // button go, while creating from the current branch stays. The query is still "new thing".
    p.branches({branch("dev", true)});
    p.redraw(p.w);
    EXPECT_TRUE(p.w.bounds("git-branch-create"));
    EXPECT_FALSE(p.w.bounds("git-branch-create-default"));
    EXPECT_FALSE(p.w.bounds("git-picker-create-from-default"));
    EXPECT_TRUE(p.w.bounds("git-picker-create"));

    // A remote-tracking branch marked current is not the one it is based off.
    p.branches({branch("origin/dev", true)});
    // The helper marks "origin/dev" as remote, so although it is current its name is not offered
    // as the base.
    p.redraw(p.w);
    EXPECT_TRUE(p.has_text("Based off the current branch"));

    p.query("https://example.com/team/repo.git");
    EXPECT_TRUE(p.w.bounds("git-remote-create-url"));
    EXPECT_FALSE(p.w.bounds("git-picker-footer"));
}

TEST(git_picker_view, FooterRules) {
    Picker p;
    p.branches({branch("main", true), branch("dev")});
    p.open_picker(GitPickerTab::Branches);
    auto const& rows = *p.read().git.filtered_branches();
    // std::get throws for any other kind of row, so this relies on row 0 being a branch. The
    // section header has no index here, although the list state in the scroll test counts it as an
    // item.
    std::size_t const current = std::get<cg::picker_row::Branch>(rows[0]).branch.is_current ? 0 : 1;
    p.model().git.picker_selection = current;
    p.redraw(p.w);
    EXPECT_TRUE(p.w.bounds("git-picker-switch"));
    EXPECT_FALSE(p.w.bounds("git-picker-delete"));
    // With two rows, 1 - current is the other one. Delete is offered only there, not on the
    // current branch.
    p.model().git.picker_selection = 1 - current;
    p.redraw(p.w);
    EXPECT_TRUE(p.w.bounds("git-picker-delete"));
    EXPECT_TRUE(p.has_text("Ctrl-Shift-Backspace"));

    // The remote's name step: spaces only leave Confirm inert.
    p.model().git.picker_remote_url = "https://example.com/r.git";
    // The query is not empty but holds no name, so the button is drawn yet the press neither
    // closes the picker nor leaves the name step.
    p.query("   ");
    ASSERT_TRUE(p.w.bounds("git-picker-confirm-remote"));
    p.w.mouse_down(*p.w.center("git-picker-confirm-remote"));
    EXPECT_TRUE(p.read().git.picker_open);
    EXPECT_TRUE(p.read().git.picker_remote_url);
}

// The pointer over a row selects it; a click confirms the picker on it
// (on the current branch that only closes the picker).
TEST(git_picker_view, APointerOverARowSelectsItAndAClickConfirmsIt) {
    Picker p;
    p.branches({branch("main", true, now_secs() - 60), branch("dev", false, now_secs() - 120)});
    p.open_picker(GitPickerTab::Branches);
    auto const& rows = *p.read().git.filtered_branches();
    std::size_t const current = std::get<cg::picker_row::Branch>(rows[0]).branch.is_current ? 0 : 1;
    std::size_t const other = 1 - current;
    // The other row comes first and the current one last, so the second move has to change the
    // selection whichever row was selected at the start.
    for (std::size_t row : {other, current}) {
        auto const id = "git-branch-" + std::to_string(row);
        ASSERT_TRUE(p.w.center(id)) << id;
        p.w.mouse_move(*p.w.center(id));
        // The move itself changes the model; the redraw after it is only needed for the fill.
        EXPECT_EQ(p.read().git.picker_selection, row) << id;
        p.redraw(p.w);
        EXPECT_EQ(quad_at(p.w.scene(), *p.w.bounds(id + "-inner")), p.roles().element_hover) << id;
    }
    ASSERT_TRUE(p.w.click_on("git-branch-" + std::to_string(current)));
    EXPECT_FALSE(p.read().git.picker_open);
}

// A branch row's text column and a stash row's show their stacked card on
// hover: the name as its title, then the row's lines.
TEST(git_picker_view, RowTooltipsCarryTheNameAndTheirLines) {
    Picker p;
    auto const hour_ago = now_secs() - 3 * 3600;
    p.branches({branch("main", true, hour_ago), branch("solo", false, hour_ago)});
    p.stashes({"fix a"});
    p.open_picker(GitPickerTab::Branches);
    // The tooltip appears only after the pointer has rested for kTooltipDelay, so the clock is
    // moved on by that much before the draw. The texts returned are those of the whole window, row
    // and card together.
    auto shown = [&](std::string const& id) {
        p.w.mouse_move(*p.w.center(id));
        p.t.advance_clock(pui::kTooltipDelay);
        p.w.draw();
        EXPECT_TRUE(p.w.window().tooltip_visible()) << id;
        return texts(p.w.scene());
    };
    auto const& rows = *p.read().git.filtered_branches();
    std::string main_row;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto const* b = std::get_if<cg::picker_row::Branch>(&rows[i]); b && b->branch.name == "main")
            main_row = "git-branch-info-" + std::to_string(i);
    ASSERT_FALSE(main_row.empty());
    auto all = shown(main_row);
    // One is the label in the row and the other the card's title; a count of 1 would mean the card
    // lacks its title.
    EXPECT_EQ(std::count(all.begin(), all.end(), "main"), 2) << "the card has no title";
    EXPECT_NE(std::find(all.begin(), all.end(), "Current Branch"), all.end());

    p.open_picker(GitPickerTab::Stashes);
    p.w.draw();
    all = shown("git-stash-info-0");
    EXPECT_EQ(std::count(all.begin(), all.end(), "#0: fix a"), 2) << "the stash card has no title";
}

TEST(git_picker_view, StashSelectionPastTheMatchesSelectsTheLast) {
    Picker p;
    p.stashes({"fix a", "other", "fix b", "misc", "fix c"});
    p.open_picker(GitPickerTab::Stashes);
    p.query("fix");
    // Set directly in the model, past the end of the matches. The draw must treat 7 as the last of
    // the three positions, 2, and highlight that row.
    p.model().git.picker_selection = 7;
    p.redraw(p.w);
    ASSERT_EQ(p.read().git.filtered_stashes()->size(), 3u);
    // The third match is stash 4; its text column is numbered by position.
    ASSERT_TRUE(p.w.bounds("git-stash-4"));
    EXPECT_TRUE(p.w.bounds("git-stash-info-2"));
    EXPECT_EQ(quad_at(p.w.scene(), *p.w.bounds("git-stash-4-inner")), p.roles().element_selected);
    // The first match must stay without a fill, which rules out a selection that falls back to the
    // top.
    EXPECT_FALSE(quad_at(p.w.scene(), *p.w.bounds("git-stash-0-inner")));
    for (auto const* id :
         {"git-picker-drop-stash", "git-picker-view-stash", "git-picker-pop-stash", "git-picker-apply-stash"})
        EXPECT_TRUE(p.w.bounds(id)) << id;
    // Matched characters in the accent colour.
    auto const* label = text_named(p.w.scene(), "#0: fix a");
    ASSERT_TRUE(label);
    // One coloured run is enough, as the label is split into runs where the query "fix" matches.
    bool accent = false;
    for (auto const& run : label->runs) accent |= run.color == p.roles().text_accent;
    EXPECT_TRUE(accent);
}

TEST(git_picker_view, BackdropClosesAndReturnsTheFocusCardKeepsIt) {
    Picker p;
    p.branches({branch("main", true)});
    // This is the field that has to get the focus back when the picker closes.
    p.model().focus_field(Tag::GitCommitMessage);
    p.open_picker(GitPickerTab::Branches);
    EXPECT_EQ(p.read().focus.focused_field->tag(), Tag::GitPickerQuery);
    // Focus is moved away while the picker is open, so that closing it must return to the field
    // from before the opening and not to the latest one.
    p.model().focus_field(Tag::GitChanges);
    p.w.mouse_down(*p.w.center("git-picker-tab-stashes"));
    EXPECT_EQ(p.read().git.picker_tab, GitPickerTab::Stashes);
    p.redraw(p.w);
    // A press on the card keeps the picker and gives the filter the keys.
    p.model().focus_field(Tag::GitChanges);
    // The focus was on another field just before, so finding it on the filter afterwards shows
    // that this press moved it.
    p.w.mouse_down(p.w.bounds("git-picker")->origin + pui::Point{3, 60});
    EXPECT_TRUE(p.read().git.picker_open);
    EXPECT_EQ(p.read().focus.focused_field->tag(), Tag::GitPickerQuery);
    // Near the window's lower left corner, outside the card, so the press lands on the backdrop.
    p.w.mouse_down({5, 700});
    EXPECT_FALSE(p.read().git.picker_open);
    ASSERT_TRUE(p.read().focus.focused_field);
    EXPECT_EQ(p.read().focus.focused_field->tag(), Tag::GitCommitMessage);
}

TEST(git_picker_view, MatchHighlightsSkipBrokenPositions) {
    // Positions are byte offsets, and the text has 7 bytes. A match at 3 therefore covers 3 to 5,
    // both bytes of é, while 4 points at its second byte and is dropped. x is at 6, so 7 and 99
    // lie past the end.
    std::string const text = "caf\u00e9-x";  // é is two bytes at 3
    struct Case {
        std::vector<std::size_t> positions;
        std::vector<MatchRange> ranges;
    } const cases[] = {
        {{0, 3}, {{0, 1}, {3, 5}}},
        {{4}, {}},               // inside é
        {{6, 7, 99}, {{6, 7}}},  // past the end
    };
    for (auto const& c : cases) EXPECT_EQ(picker_match_highlights(c.positions, text), c.ranges);
    // A sequence that runs past the end, and invalid bytes.
    EXPECT_TRUE(picker_match_highlights({2}, std::string("ab\xE2\x82")).empty());
    // The byte FF never occurs in valid UTF-8, so no character starts here and no range results.
    EXPECT_TRUE(picker_match_highlights({0}, std::string("\xFF")).empty());
}

// Beside a name wider than its row, or alone in a wide one, the icon keeps
// its 14 px.
TEST(git_picker_view, ThePickerIconNeitherShrinksNorGrows) {
    // In the first case a 300 px neighbour in a 40 px row presses the icon to shrink; in the
    // second nearly all of the 400 px is free for it to grow into.
    struct Case {
        char const* name;
        float row_width, name_width;
    } const cases[] = {{"squeezed", 40, 300}, {"roomy", 400, 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        GitViews v;
        auto w = v.open({480, 60}, [&](chrome::ViewContext const& cx) {
            return pui::div()
                .id("icon-row")
                .flex_row()
                .w(c.row_width)
                .h(20)
                .child(render_picker_icon("icons/zed/check.svg", cx.roles.text_accent))
                .child(pui::div().w(c.name_width).h(10))
                .into_any();
        });
        auto const icons = svgs_in(w.scene(), *w.bounds("icon-row"));
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_FLOAT_EQ(icons[0]->bounds.size.width, 14);
        EXPECT_FLOAT_EQ(icons[0]->bounds.size.height, 14);
    }
}

// The dot is text.muted at half alpha, whatever alpha the theme gives it.
TEST(git_picker_view, TheDotSeparatorIsHalfAlphaMuted) {
    GitViews v;
    auto roles = v.roles();
    // With 0.2 the two possible readings differ: halving the theme's alpha would give 0.1, whereas
    // the dot must have exactly 0.5.
    roles.text_muted.a = 0.2f;
    auto w = v.open({200, 60}, [&](chrome::ViewContext const&) { return render_dot_separator(roles); });
    auto const* dot = text_named(w.scene(), "\u2022");
    ASSERT_TRUE(dot);
    ASSERT_FALSE(dot->runs.empty());
    auto const m = roles.text_muted;
    EXPECT_EQ(dot->runs.front().color, (pui::Hsla{m.h, m.s, m.l, 0.5f}));
}

TEST(git_picker_view, OverlongAndInvalidNamesStayInTheCard) {
    Picker p;
    // One name is far wider than the card, and the other holds two bytes that are not valid UTF-8.
    p.branches({branch("main", true), branch(std::string(300, 'x')), branch("bad\xFF\xFEname")});
    p.open_picker(GitPickerTab::Branches);
    auto card = *p.w.bounds("git-picker");
    EXPECT_FLOAT_EQ(card.size.width, 544);
    for (std::size_t i = 0; i < 3; ++i) {
        auto row = p.w.bounds("git-branch-" + std::to_string(i));
        ASSERT_TRUE(row) << i;
        // The long name has to be cut or clipped within its row; neither the row nor the card,
        // still 544 px wide, may grow with it.
        EXPECT_LE(row->right(), card.right() + 0.01f);
    }
}

}  // namespace
}  // namespace ui::git
