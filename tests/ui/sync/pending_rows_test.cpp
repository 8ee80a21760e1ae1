// The rows of the pending changes list as drawn: field rows by which values
// they carry, change rows by kind and whether their request can be opened,
// row ids running on across categories, the 100-row limit that a folded
// category gives back, unticked headers, and the pressed look.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/chrome/chrome_support.h"
#include "ui/sync/scene_queries.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {
namespace {

namespace pui = platform::ui;
using domain::sync::PendingChange;
using domain::sync::PendingChangeKind;
using domain::sync::SettingChange;

struct RowsFixture : chrome::testing::ChromeFixture {
    RowsFixture() {
        auto& m = model();
        m.profile.workspaces = {{"w1", "Work"}};
        m.profile.active_workspace = "w1";
        m.sync.remote = domain::sync::SyncRemote{"https://git.example/me/sync.git", {}};
        domain::collection::SavedRequest sent;
        sent.id = "h-1";
        sent.name = "List users";
        sent.request.method = "POST";
        sent.request.url = "https://api.example/users";
        m.profile.history = {sent};
    }
    pui::TestWindow window() {
        auto w = open({420, 6000}, [](chrome::ViewContext const& cx) { return render_sync_entries(cx); });
        w.draw();
        return w;
    }
    chrome::Roles roles() { return chrome::Roles::from(read().themes.active_palette()); }
};

bool pending_has(pui::TestWindow& w, std::string const& id) {
    return w.bounds(pui::ElementId(id)).has_value();
}

std::vector<pui::TextPrimitive const*> pending_texts_in(pui::TestWindow& w, std::string const& id) {
    return testing::texts_within(w, pui::ElementId(id));
}
std::vector<pui::SvgPrimitive const*> icons_in(pui::TestWindow& w, std::string const& id) {
    return testing::icons_within(w, pui::ElementId(id));
}
std::string joined(pui::TestWindow& w, std::string const& id) {
    return testing::joined_texts(w, pui::ElementId(id));
}
using testing::inside;

PendingChange settings_change(std::vector<SettingChange> fields) {
    PendingChange c;
    c.category = "Settings";
    c.kind = PendingChangeKind::modified;
    c.settings = std::move(fields);
    return c;
}

PendingChange history_change(std::string label, PendingChangeKind kind = PendingChangeKind::added) {
    PendingChange c;
    c.category = "History";
    c.kind = kind;
    c.label = std::move(label);
    return c;
}

// A changed setting shows what it was and what it becomes.
TEST(sync_pending_rows, FieldRowsByTheValuesTheyCarry) {
    struct Case {
        SettingChange field;
        char const* icon;
        bool plus_tint;
        char const* shown;
    };
    Case const cases[] = {
        {{"theme", std::nullopt, "One Dark"}, "icons/square-plus.svg", true, "theme|One Dark|"},
        {{"theme", "Ayu", "One Dark"}, "icons/square-dot.svg", false, "theme|Ayu \u2192 One Dark|"},
        {{"theme", "Ayu", std::nullopt}, "icons/square-dot.svg", false, "theme|Ayu \u2192 \u2014|"},
        {{"theme", std::nullopt, std::nullopt}, "icons/square-dot.svg", false, "theme|"},
    };
    for (auto const& c : cases) {
        RowsFixture f;
        f.model().sync.preview = std::vector{settings_change({c.field})};
        auto w = f.window();
        EXPECT_EQ(joined(w, "sync-pending-0"), c.shown) << c.shown;
        auto icons = icons_in(w, "sync-pending-0");
        ASSERT_EQ(icons.size(), 1u) << c.shown;
        EXPECT_EQ(icons[0]->path, c.icon) << c.shown;
        EXPECT_EQ(icons[0]->color, c.plus_tint ? f.roles().success : f.roles().warning) << c.shown;
        // A field row opens nothing.
        auto const tabs = f.read().tabs.tabs.size();
        ASSERT_TRUE(w.click_on(pui::ElementId("sync-pending-0")));
        EXPECT_EQ(f.read().tabs.tabs.size(), tabs) << c.shown;
    }
}

// A change of a known request opens it in a new last tab unless it was
// deleted; a deleted one is dimmed and inert; an unknown one shows its
// own label.
TEST(sync_pending_rows, ChangeRowsByKindAndRequest) {
    struct Case {
        char const* name;
        std::optional<std::string> id;
        PendingChangeKind kind;
        char const* icon;
        char const* title;
        bool dimmed;
        bool opens;
    };
    Case const cases[] = {
        {"added, known", "h-1", PendingChangeKind::added, "icons/square-plus.svg",
         "https://api.example/users", false, true},
        {"modified, known", "h-1", PendingChangeKind::modified, "icons/square-dot.svg",
         "https://api.example/users", false, true},
        {"deleted, known", "h-1", PendingChangeKind::deleted, "icons/square-minus.svg",
         "https://api.example/users", true, false},
        {"added, unknown", "gone", PendingChangeKind::added, "icons/square-plus.svg", "old label", false,
         false},
    };
    for (auto const& c : cases) {
        RowsFixture f;
        f.open_tab();
        auto change = history_change("old label", c.kind);
        change.id = c.id;
        f.model().sync.preview = std::vector{change};
        auto w = f.window();
        auto icons = icons_in(w, "sync-pending-0");
        ASSERT_FALSE(icons.empty()) << c.name;
        EXPECT_EQ(icons[0]->path, c.icon) << c.name;
        pui::TextPrimitive const* title = nullptr;
        for (auto const* t : pending_texts_in(w, "sync-pending-0"))
            if (t->text == c.title) title = t;
        ASSERT_TRUE(title && !title->runs.empty()) << c.name << ": " << joined(w, "sync-pending-0");
        EXPECT_EQ(title->runs[0].color, c.dimmed ? f.roles().text_placeholder : f.roles().text) << c.name;
        auto const tabs = f.read().tabs.tabs.size();
        ASSERT_TRUE(w.click_on(pui::ElementId("sync-pending-0")));
        ASSERT_EQ(f.read().tabs.tabs.size(), tabs + (c.opens ? 1 : 0)) << c.name;
        if (c.opens) {
            EXPECT_EQ(f.read().tabs.tabs.back().id, f.read().active_tab().id) << c.name;
            EXPECT_EQ(f.read().active_tab().request.url, "https://api.example/users") << c.name;
        }
    }
}

// Row ids run on from one category into the next, header ids follow the
// category's place, and a folded category gives its share of the 100 rows
// to the categories after it.
TEST(sync_pending_rows, RowIdsRunOnAndFoldingFreesTheLimit) {
    RowsFixture f;
    std::vector<PendingChange> rows;
    for (int i = 0; i < 100; ++i) {
        PendingChange c;
        c.category = "Favorites";
        c.label = "fav" + std::to_string(i);
        rows.push_back(c);
    }
    rows.push_back(history_change("sent"));
    PendingChange other;
    other.category = "notes.txt";
    other.label = "notes.txt";
    rows.push_back(other);
    f.model().sync.preview = rows;
    auto w = f.window();
    // Favorites fill the limit: History's row is not drawn, the note shows.
    EXPECT_TRUE(pending_has(w, "sync-pending-99"));
    EXPECT_FALSE(pending_has(w, "sync-pending-100"));
    auto all = pending_texts_in(w, "sync-entries");
    auto drawn = [&](std::string const& t) {
        return std::ranges::any_of(all, [&](auto const* p) { return p->text == t; });
    };
    EXPECT_TRUE(drawn("Showing the first 100 changes."));
    EXPECT_FALSE(drawn("sent"));
    // "Other files" is the sixth header and pending_has no tick box.
    EXPECT_TRUE(pending_has(w, "sync-entry-5"));
    EXPECT_FALSE(pending_has(w, "sync-entry-checkbox-5"));
    EXPECT_EQ(joined(w, "sync-entry-3"), "History|1|");

    ASSERT_TRUE(w.click_on(pui::ElementId("sync-entry-0")));
    all = pending_texts_in(w, "sync-entries");
    // Folded, Favorites keeps its count; History's row is now the first.
    EXPECT_EQ(joined(w, "sync-entry-0"), "Favorites|100|");
    EXPECT_EQ(joined(w, "sync-pending-0"), "sent|History|");
    EXPECT_EQ(joined(w, "sync-pending-1"), "notes.txt|notes.txt|");
    EXPECT_FALSE(pending_has(w, "sync-pending-2"));
    EXPECT_FALSE(drawn("Showing the first 100 changes."));
}

// An unticked category keeps only its header: an empty box, no count, no
// rows, no note, even unfolded.
TEST(sync_pending_rows, AnUntickedCategoryShowsOnlyItsHeader) {
    RowsFixture f;
    f.model().sync.remote->scope.history = false;
    f.model().sync.preview = std::vector{history_change("sent"), history_change("again")};
    auto w = f.window();
    EXPECT_EQ(joined(w, "sync-entry-3"), "History|");
    auto box = icons_in(w, "sync-entry-checkbox-3");
    EXPECT_TRUE(box.empty()) << "no check mark in an empty box";
    EXPECT_FALSE(icons_in(w, "sync-entry-checkbox-0").empty()) << "Favorites stays ticked";
    auto const all = joined(w, "sync-entries");
    EXPECT_EQ(all.find("sent"), std::string::npos) << all;
    // Ticked again, the rows and the count come back.
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-entry-checkbox-3")));
    w.draw();
    EXPECT_EQ(joined(w, "sync-entry-3"), "History|2|");
    EXPECT_TRUE(pending_has(w, "sync-pending-1"));
}

// Without a stored key the Environments box is drawn disabled, ticked or
// not; with one it is drawn as any other.
TEST(sync_pending_rows, TheEnvironmentsBoxLooksDisabledWithoutAKey) {
    for (bool key : {false, true}) {
        RowsFixture f;
        f.model().sync.remote->scope.environments = true;
        if (key) f.model().sync.env_keys["w1"] = {};
        f.model().sync.preview = std::vector<PendingChange>{};
        auto w = f.window();
        auto cell = w.bounds(pui::ElementId("sync-entry-checkbox-4"));
        ASSERT_TRUE(cell);
        auto const want = key ? f.roles().editor_background : f.roles().element_background.opacity(0.6f);
        bool found = false;
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            found |= q->bounds.size == pui::Size{16, 16} && inside(*cell, q->bounds.center()) &&
                     q->background == want;
        EXPECT_TRUE(found) << "key " << key;
        // Ticked in both: the tick follows the scope alone.
        EXPECT_FALSE(icons_in(w, "sync-entry-checkbox-4").empty()) << "key " << key;
    }
}

// While the button is held a header, and a row that opens a request, take
// the selected background.
TEST(sync_pending_rows, PressedRowsTakeTheSelectedBackground) {
    RowsFixture f;
    auto change = history_change("sent");
    change.id = "h-1";
    f.model().sync.preview = std::vector{change};
    auto w = f.window();
    auto const selected = f.roles().element_selected;
    // The row first: a press on the header folds the row away.
    for (char const* id : {"sync-pending-0", "sync-entry-3"}) {
        auto b = w.bounds(pui::ElementId(id));
        ASSERT_TRUE(b) << id;
        auto filled = [&] {
            return std::ranges::any_of(w.scene().all<pui::QuadPrimitive>(), [&](auto const* q) {
                return q->bounds == *b && q->background == selected;
            });
        };
        EXPECT_FALSE(filled()) << id;
        w.mouse_down(b->center());
        w.draw();
        EXPECT_TRUE(filled()) << id;
        w.mouse_up(b->center());
        w.draw();
    }
}

}  // namespace
}  // namespace ui::sync
