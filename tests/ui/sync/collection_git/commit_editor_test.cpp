/*
 * Tests the commit message editor, its co-author picker and the split commit button. Pure
 * functions for line counts, trailers, labels and tooltips are checked with tables, and the rest
 * by drawing the controls and pressing them. The message, the open menus and the commit options
 * all live in the git state of the model, so a press in one control is seen by reading that state
 * and shows in the others at the next draw. Opening the commit menu closes the co-author picker.
 */
#include "ui/sync/collection_git/commit_editor.h"

#include "app/collection_git/menu_nav.h"
#include "panel_views_support.h"
#include "ui/sync/collection_git/commit_button.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;

TEST(GitPanelViewCommitEditor, LinesAndTrailers) {
    struct Lines {
        std::string_view text;
        std::size_t n;
    } const lines[] = {
        {"", 0}, {"a\nb\n", 2}, {"1\n2\n3\n4\n5\n6", 6}, {"1\n2\n3\n4\n5\n6\n7", 7}, {"\n", 1}};
    // A final line break ends a line and does not start another: "a\nb\n" has 2 lines, "\n" has 1
    // and the empty text 0.
    for (auto const& c : lines) EXPECT_EQ(message_line_count(c.text), c.n) << c.text;

    struct Trailer {
        std::string_view text;
        bool has;
    } const trailers[] = {
        {"fix\n\nCo-authored-by: A <a@x>", true}, {"fix\n   Co-authored-by: A <a@x>", true},
        {"fix\n\tCo-authored-by:", true},         {"fix\nco-authored-by: A <a@x>", false},
        {"fix Co-authored-by: A", false},         {"", false},
    };
    // The trailer must start a line, with blanks or tabs allowed before it, and its key is matched
    // with exact case. The text after the colon may be empty.
    for (auto const& c : trailers) EXPECT_EQ(has_coauthor_trailer(c.text), c.has) << c.text;

    cg::CommitAuthor const ann{"Ann", "ann@example.com"};
    // This check is for one author and is looser about case: key, name and address are compared
    // without it, and blanks around the line are ignored. The address must still match in full,
    // and no other text may come before the key.
    EXPECT_TRUE(coauthor_added("x\n  co-AUTHORED-by: ann <ANN@example.com>  \n", ann));
    EXPECT_TRUE(coauthor_added("Co-authored-by: Ann <ann@example.com>", ann));
    EXPECT_FALSE(coauthor_added("Co-authored-by: Ann <ann@example.org>", ann));
    EXPECT_FALSE(coauthor_added("x Co-authored-by: Ann <ann@example.com>", ann));
}

// The editor is pushed to the bottom of the window, so there is room above it for expanding and
// for popovers.
struct Editor : ViewFixture {
    pui::TestWindow window() {
        return open({360, 700}, [](ViewContext const& cx) {
            return pui::div().size_full().flex_col().justify_end().child(render_commit_editor(cx)).into_any();
        });
    }
    // Returns the border colour of the quad drawn at the footer's bounds, or transparent when
    // there is none, so "no border" and "no quad" read the same. The window must have been drawn
    // first, because the bounds are dereferenced unchecked.
    pui::Hsla footer_line(pui::TestWindow& w) {
        auto q = quad_at(w.scene(), *w.bounds("commit-footer"));
        return q ? q->border_color : pui::kTransparent;
    }
};

TEST(GitPanelViewCommitEditor, EmptyMessageAndFooterLine) {
    Editor f;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Enter commit message"));  // no status
    EXPECT_TRUE(f.footer_line(w).is_transparent());
    EXPECT_EQ(icon_colour(w.scene(), "icons/zed/user_check.svg"), f.roles().text_disabled);
    EXPECT_FALSE(w.bounds("git-title-warning"));
    // Six lines still show no line above the footer and the seventh brings it in, so these two
    // messages sit on either side of the change.
    f.model().git.message = "1\n2\n3\n4\n5\n6";
    f.redraw();
    w.draw();
    EXPECT_TRUE(f.footer_line(w).is_transparent());
    f.model().git.message = "1\n2\n3\n4\n5\n6\n7";
    f.redraw();
    w.draw();
    EXPECT_EQ(f.footer_line(w), f.roles().border_variant);
    // A trailer in the message, here an indented one, changes the button's icon from user_check to
    // person and gives it the accent colour.
    f.model().git.message = "x\n  Co-authored-by: A <a@x>";
    f.redraw();
    w.draw();
    EXPECT_EQ(icon_colour(w.scene(), "icons/zed/person.svg"), f.roles().text_accent);
    // Without status the co-author button does nothing.
    w.click_on("git-coauthor");
    EXPECT_FALSE(f.read().git.coauthor_picker);
}

// A limit of 0 turns the warning off, even for 500 characters. Otherwise the title may be exactly
// as long as the limit, and 51 against 50 warns.
TEST(GitPanelViewCommitEditor, TitleLimitCountsCharacters) {
    struct Case {
        std::uint32_t limit;
        std::string title;
        bool warns;
    } const cases[] = {
        {0, std::string(500, 'x'), false},
        {50, std::string(51, 'x'), true},
        {50, std::string(50, 'x'), false},
        // 50 two-byte characters: 100 bytes, still within the limit.
        {50,
         [] {
             std::string s;
             for (int i = 0; i < 50; ++i) s += "\u00e9";
             return s;
         }(),
         false},
    };
    for (auto const& c : cases) {
        Editor f;
        f.model().settings.git_panel.commit_title_max_length = c.limit;
        // A body is added to show that only the first line is measured: 50 characters plus
        // "\nbody" is longer than the limit and must not warn.
        f.model().git.message = c.title + "\nbody";
        auto w = f.window();
        w.draw();
        EXPECT_EQ(w.bounds("git-title-warning").has_value(), c.warns) << c.limit << " " << c.title.size();
        if (c.warns) {
            EXPECT_TRUE(has_text(w.scene(), "Commit message title exceeds 50-character limit."));
        }
    }
}

TEST(GitPanelViewCommitEditor, ExpandModalAndCoauthorPicker) {
    Editor f;
    f.load({entry("a.yml", "M ")});
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/maximize.svg"));
    // The height is copied before the press, since the same container is measured again once
    // expanded.
    float const collapsed = w.bounds("commit-editor-container")->size.height;
    w.click_on("git-expand-commit-editor");
    EXPECT_TRUE(f.read().git.commit_editor_expanded);
    EXPECT_EQ(f.read().focus.focused_field,
              app::model::InputField{app::model::InputFieldTag::GitCommitMessage});
    w.draw();
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/minimize.svg"));
    EXPECT_GT(w.bounds("commit-editor-container")->size.height, collapsed + 300);
    w.click_on("git-expand-commit-modal");
    EXPECT_TRUE(f.read().git.commit_modal_open);

    // The picker with its authors (set as the log's answer would).
    f.model().git.commit_modal_open = false;
    // A picker with a value is open and one without is closed, so setting the list is enough to
    // show it.
    f.model().git.coauthor_picker = std::vector<cg::CommitAuthor>{{"Ann", "ann@x.org"}, {"Bob", "bob@x.org"}};
    // Bob's trailer is written in other case than his entry. His row must still be drawn as
    // selected, as coauthor_added ignores case.
    f.model().git.message = "fix\n\nco-authored-by: bob <BOB@x.org>";
    f.redraw();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Co-authored-by"));
    ASSERT_TRUE(w.bounds("git-coauthor-1"));
    EXPECT_FLOAT_EQ(w.bounds("git-coauthor-picker")->size.width, 240);
    auto row = quad_at(w.scene(), *w.bounds("git-coauthor-1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->background, f.roles().element_selected);
    // Choosing an author who is not yet in the message adds the trailer and closes the picker in
    // one press.
    w.click_on("git-coauthor-0");
    EXPECT_FALSE(f.read().git.coauthor_picker);
    EXPECT_NE(f.read().git.message.find("Co-authored-by: Ann <ann@x.org>"), std::string::npos);

    // An empty list is not the same as no list: the picker stays open and says that there is no
    // one to choose.
    f.model().git.coauthor_picker = std::vector<cg::CommitAuthor>{};
    f.redraw();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "No one else has committed here"));
}

// Enter on the highlighted author adds the trailer as a press does and
// closes the picker.
TEST(GitPanelViewCommitEditor, EnterOnAHighlightedAuthorAddsTheTrailer) {
    namespace nav = app::collection_git::menu_nav;
    Editor f;
    f.load({entry("a.yml", "M ")});
    f.model().git.coauthor_picker = std::vector<cg::CommitAuthor>{{"Ann", "ann@x.org"}, {"Bob", "bob@x.org"}};
    f.model().git.message = "fix";
    auto w = f.window();
    // The frame drawn afresh registers the rows it paints.
    nav::begin_frame(true);
    // The rows register themselves while being painted, so the view has to be painted again after
    // begin_frame. Without it there would be nothing to highlight.
    f.redraw();
    w.draw();
    // With false the highlight goes to the first row, here Ann's.
    ASSERT_TRUE(nav::highlight_edge(false));
    EXPECT_EQ(nav::highlighted_id(), "git-coauthor-0");
    auto const chosen = nav::highlighted_action();
    ASSERT_TRUE(chosen);
    // The action needs the application and its context, so it is run inside an update of the
    // application entity, outside any press on the window.
    f.t.app->update(f.app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) { (*chosen)(v, c); });
    // The menu_nav functions are not part of the fixture, so the frame state is set back here for
    // the tests that follow.
    nav::begin_frame(false);
    EXPECT_NE(f.read().git.message.find("Co-authored-by: Ann <ann@x.org>"), std::string::npos)
        << f.read().git.message;
    EXPECT_FALSE(f.read().git.coauthor_picker);
}

// The picker opens above its button and to its left, and stays inside the
// window when the panel is too near the window's left edge for that.
TEST(GitPanelViewCommitEditor, CoauthorPickerStaysInsideTheWindow) {
    // The wide window leaves room to the left of the button. The narrow one puts the 240 px picker
    // near the window's left edge.
    for (float width : {700.f, 300.f}) {
        Editor f;
        f.load({entry("a.yml", "M ")});
        auto w = f.open({width, 700}, [](ViewContext const& cx) {
            return pui::div().size_full().flex_col().justify_end().child(render_commit_editor(cx)).into_any();
        });
        f.model().git.coauthor_picker = std::vector<cg::CommitAuthor>{{"Ann", "ann@x.org"}};
        f.redraw();
        w.draw();
        auto picker = w.bounds("git-coauthor-picker");
        auto button = w.bounds("git-coauthor");
        ASSERT_TRUE(picker && button) << width;
        EXPECT_FLOAT_EQ(picker->size.width, 240) << width;
        EXPECT_GE(picker->left(), 0) << width;
        EXPECT_LE(picker->right(), width) << width;
        EXPECT_FLOAT_EQ(picker->bottom(), button->bottom() - 28) << width;
        // Right edges line up only if the picker fits to the left of them. With the button's right
        // edge at 200, for example, it would start at -40, so the bounds checks above have to hold
        // instead.
        if (button->right() >= 240) {
            EXPECT_FLOAT_EQ(picker->right(), button->right()) << width;
        }
    }
}

TEST(GitPanelViewCommitButton, LabelsAndTooltips) {
    struct Case {
        std::vector<std::string_view> xys;
        bool amend;
        char const* label;
    } const cases[] = {
        {{}, false, "Commit Tracked"},
        {{}, true, "Amend Tracked"},
        {{"??"}, false, "Commit Tracked"},
        {{"M ", " M"}, false, "Commit"},
        {{"M "}, true, "Amend"},
        {{"UU"}, false, "Commit Tracked"},
        {{"AA", "DD", "AU"}, false, "Commit Tracked"},
        {{"A ", "R "}, false, "Commit"},
    };
    for (auto const& c : cases) {
        std::vector<cg::GitStatusEntry> entries;
        for (auto xy : c.xys) entries.push_back(entry("f", xy));
        // The label depends on whether anything is staged. "M " and " M" together have one staged
        // file and give "Commit", while conflicts count as none even when their first letter is
        // set, as in "AU".
        EXPECT_EQ(commit_label(staged_count(entries), c.amend), c.label) << c.xys.size();
    }
    cg::CollectionGitState g;
    EXPECT_EQ(commit_tooltip(g), "No changes to commit");  // no status
    g.status = cg::GitStatus{};
    g.status->entries = {entry("a", "M ")};
    g.message = "fix";
    EXPECT_EQ(commit_tooltip(g), "Commit \u00b7 git commit");
    // The options appear in the tooltip in a fixed order, and clearing amend must leave the other
    // two in place.
    g.amend = g.signoff = g.no_verify = true;
    EXPECT_EQ(commit_tooltip(g), "Commit \u00b7 git commit --amend --signoff --no-verify");
    g.amend = false;
    EXPECT_EQ(commit_tooltip(g), "Commit \u00b7 git commit --signoff --no-verify");

    // Without a commit there is nothing to amend.
    auto names = [](std::vector<menus::DropdownMenuEntry> const& entries) {
        // std::get throws on a separator, so this also requires the commit menu to consist of
        // items alone.
        std::vector<std::string> out;
        for (auto const& e : entries) out.push_back(std::get<menus::MenuItem>(e.kind).label);
        return out;
    };
    EXPECT_EQ(names(commit_menu_entries(g)), (std::vector<std::string>{"Signoff", "Skip Hooks"}));
    g.last_commit = cg::LastCommit{"first", false};
    EXPECT_EQ(names(commit_menu_entries(g)), (std::vector<std::string>{"Amend", "Signoff", "Skip Hooks"}));
    auto const entries = commit_menu_entries(g);
    // Index 2 is Skip Hooks now that Amend stands first. Its description is the git command it
    // stands for, and Amend has none.
    EXPECT_EQ(std::get<menus::MenuItem>(entries[2].kind).description, "git commit --no-verify");
    EXPECT_FALSE(std::get<menus::MenuItem>(entries[0].kind).description);
}

// The id is read through this each time the view is rendered, so a test sets it before opening the
// window.
struct Button : ViewFixture {
    std::string id = "git-commit";
    pui::TestWindow window() {
        return open({360, 400}, [this](ViewContext const& cx) {
            return pui::div()
                .size_full()
                .flex_col()
                .justify_end()
                .items_end()
                .child(render_commit_split_button(cx, id))
                .into_any();
        });
    }
};

TEST(GitPanelViewCommitButton, MenuTogglesAndOptionsStick) {
    Button f;
    f.load({entry("a.yml", "??")});
    // An open picker is set up beforehand to show that opening the commit menu closes it.
    f.model().git.coauthor_picker = std::vector<cg::CommitAuthor>{};
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Commit Tracked"));
    w.click_on("git-commit");  // blocked: nothing to commit
    EXPECT_FALSE(f.read().git.busy_label);
    // The chevron and the menu share the id: the chevron is found closed.
    auto const chevron = *w.center("git-commit-menu");
    // Pressing by position avoids the id, which is no longer unique once the menu is drawn. The
    // saved point stays good because the menu opens above the button and does not move it.
    w.click(chevron);
    EXPECT_TRUE(f.read().git.commit_menu_open);
    EXPECT_FALSE(f.read().git.coauthor_picker);  // the other popover closed
    w.draw();
    w.click_on("git-commit-signoff-inner");
    // Choosing an option closes the menu but keeps the option, and the check mark on reopening
    // comes from that state.
    EXPECT_TRUE(f.read().git.signoff);
    EXPECT_FALSE(f.read().git.commit_menu_open);
    w.click(chevron);
    w.draw();
    ASSERT_TRUE(w.bounds("git-commit-signoff-check"));
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/check.svg"));
    // It opens upwards.
    EXPECT_LT(w.bounds("git-commit-no-verify")->bottom(), w.bounds("git-commit")->top());
    w.click(chevron);
    EXPECT_FALSE(f.read().git.commit_menu_open);
}

TEST(GitPanelViewCommitButton, ModalInstanceKeepsTheMenuId) {
    Button f;
    f.id = "git-modal-commit";
    f.load({entry("a.yml", "M ")});
    f.model().git.message = "fix";
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-modal-commit"));
    // The button's and the chevron's ids follow the given id, while the menu keeps
    // "git-commit-menu" wherever it is opened.
    w.click_on("git-modal-commit-menu");
    EXPECT_TRUE(f.read().git.commit_menu_open);
    w.draw();
    EXPECT_TRUE(w.bounds("git-commit-menu"));
}

}  // namespace
}  // namespace ui::sync::collection_git
