// The git menus' rows: key hint texts, inert items skipped by the keys, the
// keyboard's Enter with and without keep-open, check columns and icons, and
// the description of the highlighted item.
#include <gtest/gtest.h>

#include "app/collection_git/menu_nav.h"
#include "app/collection_git/panel/panel_ops.h"
#include "git_view_support.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/git/remote_menus.h"
#include "ui/sync/collection_git/changes_menu.h"
#include "ui/sync/collection_git/commit_button.h"

namespace ui::git {
namespace {

using namespace testing;
using namespace ui::menus;
namespace nav = app::collection_git::menu_nav;

// Modifiers come out in one fixed order, whatever order the shortcut lists them in: shift-ctrl-x
// becomes Ctrl-Shift-X and alt-super-a becomes Super-Alt-A. A repeated modifier appears once, cmd
// is written Super, and the last dash of ctrl-- stays as the key itself instead of being taken for
// a separator.
TEST(menu_rows, KeyHintTexts) {
    struct Case {
        std::string_view in, out;
    } const cases[] = {
        {"ctrl-alt-shift-c", "Ctrl-Alt-Shift-C"},
        {"ctrl--", "Ctrl--"},
        {"-", "-"},
        {"shift-ctrl-x", "Ctrl-Shift-X"},
        {"cmd-k", "Super-K"},
        {"pagedown", "PageDown"},
        {"\u00e9", "\u00c9"},
        {"alt-super-a", "Super-Alt-A"},
        {"ctrl-ctrl-a", "Ctrl-A"},
    };
    for (auto const& c : cases) EXPECT_EQ(key_hint_text(c.in), c.out) << c.in;
}

// The window's callback reads menu through this, so a test changes the entries and then redraws to
// see them. Members are initialised in the order they are declared, which is why menu stands above
// w. The captured pointer also means a Rows object has to stay where it was built.
struct Rows : GitViews {
    DropdownMenu menu;
    std::vector<std::string> ran;
    pui::TestWindow w = open({800, 400}, [this](chrome::ViewContext const& cx) {
        nav::begin_frame(true);
        return pui::div()
            .size_full()
            .relative_position()
            .child(pui::div().absolute().top(10).left(420).child(chrome::render_dropdown_menu(menu, "m", cx)))
            .into_any();
    });
    // The handler writes its name into ran, so a test can tell which rows ran and in what order.
    // With open_menu it also opens the remote menu, which lets the Enter test see whether the
    // menus closed before or after the handler ran.
    std::shared_ptr<MenuHandler const> handler(std::string name, bool open_menu = false) {
        return std::make_shared<MenuHandler const>(
            [this, name, open_menu](app::VelmorApp& v, pui::Window&, pui::Context<app::VelmorApp>&) {
                ran.push_back(name);
                if (open_menu) v.git.remote_menu_open = true;
            });
    }
    // The id names the drawn row for bounds lookups and also gives the label, so the row unticked
    // is found on screen as "Label unticked".
    MenuItem item(std::string id, std::shared_ptr<MenuHandler const> h, bool disabled = false) {
        return MenuItem{id, "Label " + id, {}, std::move(h), disabled, std::nullopt};
    }
    // Five rows, of which the keys reach three: none has no handler, and off has one but is
    // disabled.
    void build() {
        menu.entries.clear();
        auto first = item("first", handler("first", true));
        first.description = "Runs the first thing";
        menu.entries.push_back({first});
        menu.entries.push_back({item("none", nullptr)});
        menu.entries.push_back({item("off", handler("off"), true)});
        auto ticked = item("ticked", handler("ticked"));
        ticked.checked = true;
        ticked.check_at = CheckMark::Trailing;
        menu.entries.push_back({ticked});
        auto unticked = item("unticked", handler("unticked"));
        // False is not the same as unset: the row still keeps a check column, only without a tick,
        // and the leading icon gives way to it.
        unticked.checked = false;
        unticked.icon = MenuIcon{"icons/zed/eye.svg", IconPosition::Leading};
        menu.entries.push_back({unticked});
        redraw(w);
        redraw(w);  // entries register while painted
    }
    // Keys act on the entries registered by the last paint, and nothing is redrawn here, so a test
    // that looks at the scene after a key has to redraw first. The result tells whether the key
    // was used.
    bool key(std::string_view k) {
        bool used = false;
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
            used = app::collection_git::panel::handle_menu_key(v, k, {}, c);
        });
        return used;
    }
};

// A git menu is as wide as its longest label beside its key hints, whether
// it has a width of its own or not: no label ends in "…" and no hint is
// clipped.
TEST(menu_rows, MenusAreWideEnoughForTheirLabelsAndKeys) {
    sync::collection_git::ChangesMenuModel all;
    all.full_path = "/repo/orders/get-order.yml";
    all.relative_path = "orders/get-order.yml";
    all.has_tracked_changes = all.has_staged_tracked = all.has_staged = all.has_stageable = true;
    all.has_new_files = all.has_stashes = true;
    app::collection_git::CollectionGitState g;
    g.last_commit.emplace();
    struct Case {
        char const* name;
        std::vector<DropdownMenuEntry> entries;
        std::optional<float> width;
        std::vector<std::string> whole;
    } const cases[] = {
        {"changes",
         sync::collection_git::changes_menu_entries(all),
         sync::collection_git::kActionMenuWidth,
         {"Discard Tracked Changes", "Trash Untracked Files", "Ctrl-Alt-Shift-C"}},
        {"remote", git_remote_menu_entries(true), std::nullopt, {"Pull (Rebase)", "Shift-Down"}},
        {"commit", sync::collection_git::commit_menu_entries(g), std::nullopt, {"Amend", "Ctrl-Shift-Enter"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Rows f;
        f.menu.entries = c.entries;
        f.menu.width = c.width;
        f.redraw(f.w);
        // A label cut short would be drawn as a different string, so finding the exact text shows
        // that it is whole.
        auto const all_texts = texts(f.w.scene());
        for (auto const& whole : c.whole)
            EXPECT_NE(std::ranges::find(all_texts, whole), all_texts.end()) << whole;
        for (auto const* t : f.w.scene().all<pui::TextPrimitive>()) {
            EXPECT_EQ(t->text.find("\u2026"), std::string::npos) << t->text;
            EXPECT_LE(t->origin.x + t->line.width, t->clip.right() + 0.5f) << t->text << " is clipped";
        }
    }
}

// A header is a muted 12 px label; a separator a 1 px rule in the variant
// border colour between the rows around it.
TEST(menu_rows, HeadersAndSeparators) {
    Rows f;
    f.menu.entries = {{MenuHeader{"Section"}},
                      {f.item("a", f.handler("a"))},
                      {MenuSeparator{}},
                      {f.item("b", f.handler("b"))}};
    f.redraw(f.w);
    auto const* header = text_named(f.w.scene(), "Section");
    ASSERT_TRUE(header);
    ASSERT_FALSE(header->runs.empty());
    EXPECT_EQ(header->runs.front().color, f.roles().text_muted);
    auto const a = *f.w.bounds("a"), b = *f.w.bounds("b");
    // Only quads lying between the two rows count, so a line of the same colour elsewhere in the
    // window does not change the number.
    int rules = 0;
    for (auto const* q : f.w.scene().all<pui::QuadPrimitive>())
        if (q->bounds.size.height == 1 && q->background == f.roles().border_variant &&
            q->bounds.top() >= a.bottom() && q->bounds.bottom() <= b.top())
            ++rules;
    EXPECT_EQ(rules, 1);
}

TEST(menu_rows, InertItemsAreSkippedByTheKeys) {
    Rows r;
    r.model().git.view_options_menu_open = true;
    r.build();
    EXPECT_EQ(nav::entry_count(), 3u);
    ASSERT_TRUE(r.key("down"));
    EXPECT_EQ(nav::highlighted_id(), "first");
    r.key("down");
    EXPECT_EQ(nav::highlighted_id(), "ticked");
    // From ticked, the first press reaches unticked, the last row open to the keys, and the second
    // goes round to first.
    r.key("down");
    r.key("down");
    EXPECT_EQ(nav::highlighted_id(), "first");  // wraps
    r.key("up");
    EXPECT_EQ(nav::highlighted_id(), "unticked");
    // Inert rows ignore presses and have no pressed box.
    EXPECT_FALSE(r.w.bounds("none-inner"));
    EXPECT_FALSE(r.w.bounds("off-inner"));
    r.w.mouse_down(*r.w.center("none"));
    // This row does have a handler, so only its disabled flag keeps "off" out of ran.
    r.w.mouse_down(*r.w.center("off"));
    EXPECT_TRUE(r.ran.empty());
}

TEST(menu_rows, EnterRunsTheHandlerAfterTheMenusClose) {
    Rows r;
    r.model().git.view_options_menu_open = true;
    r.build();
    r.key("home");
    EXPECT_EQ(nav::highlighted_id(), "first");
    // The menus have to close before the handler runs. In the other order, the remote menu opened
    // by this handler would be shut again together with the view options menu.
    ASSERT_TRUE(r.key("enter"));
    EXPECT_EQ(r.ran, std::vector<std::string>{"first"});
    EXPECT_FALSE(r.read().git.view_options_menu_open);
    EXPECT_TRUE(r.read().git.remote_menu_open);  // opened by the handler, kept

    // Kept open: Enter runs the item and the menus stay.
    r.menu.row_option = kKeepOpen;
    // Both flags are put back, since the first half left the remote menu open and the view options
    // menu closed.
    r.model().git.remote_menu_open = false;
    r.model().git.view_options_menu_open = true;
    r.build();
    r.key("end");
    r.key("enter");
    EXPECT_EQ(r.ran.back(), "unticked");
    EXPECT_TRUE(r.read().git.view_options_menu_open);
}

TEST(menu_rows, ChecksIconsAndTheHighlightedDescription) {
    Rows r;
    r.model().git.view_options_menu_open = true;
    r.build();
    auto const& scene = r.w.scene();
    // The trailing tick sits at the row's right end; the unticked column
    // keeps its room and a leading icon is not drawn beside it.
    auto ticked = *r.w.bounds("ticked");
    auto ticks = svgs_in(scene, ticked);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GT(ticks[0]->bounds.left(), ticked.center().x);
    auto unticked = *r.w.bounds("unticked");
    EXPECT_TRUE(svgs_in(scene, unticked).empty());
    auto label = text_named(scene, "Label unticked");
    ASSERT_TRUE(label);
    // The sum is 30, so the label starts at least 30 px into the row, as far in as it would with a
    // tick drawn; 0.01 allows for float rounding.
    EXPECT_GE(label->origin.x, unticked.left() + 4 + 6 + 14 + 6 - 0.01f);

    // The description shows for the highlighted item, left of the menu.
    auto described = [&] {
        // The text counts as shown only if its first run has some alpha, because it can be in the
        // scene and still be fully transparent.
        auto const* t = text_named(r.w.scene(), "Runs the first thing");
        return t && !t->runs.empty() && t->runs.front().color.a > 0 ? t : nullptr;
    };
    EXPECT_FALSE(described());
    r.key("down");
    r.redraw(r.w);
    auto const* d = described();
    ASSERT_TRUE(d);
    EXPECT_LT(d->origin.x, r.w.bounds("m")->left());
    EXPECT_EQ(quad_at(r.w.scene(), *r.w.bounds("first-inner")), r.roles().element_selected);
}

}  // namespace
}  // namespace ui::git
