// What runs on the model before each frame: the theme selector's preview
// and its list's scroll, the switchers' and pickers' clamps, the git
// picker's Alt and focus, the environment panel's scope, the variables and
// the generated code, no parking work with a single tab, the sliding
// indicators, the Visualizer's preview and the fields' texts handed to their
// inputs within the frame's one build, and one build for a resize or a git
// panel toggle.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/collection_menu/picker.h"
#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/root_handlers/root_host.h"
#include "app/shell/sidebar_toggle.h"
#include "app/workspaces/workspace_ops.h"
#include "root_support.h"
#include "ui/response/visualizer.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"
#include "ui/status_bar/status_bar.h"

namespace ui::root {
namespace {

using testing::RootFixture;
namespace pui = platform::ui;

struct Upkeep : RootFixture {
    void run() {
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            run_frame_upkeep(v, w.window(), cx);
        });
    }
    std::size_t theme_index(std::string_view name) {
        auto const& list = read().themes.themes;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return i;
        return list.size();
    }
};

TEST(frame_upkeep, ANarrowedThemeQueryPreviewsItsFirstMatchInTheSameFrame) {
    Upkeep f;
    f.model().themes = app::theme::ThemeRegistry::load({});
    ASSERT_GE(f.read().themes.themes.size(), 2u);
    f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
    auto const first = f.read().themes.themes.front().name;
    auto const last = f.read().themes.themes.back().name;
    ASSERT_NE(first, last);
    f.model().theme_selector.selected = f.theme_index(first);
    f.model().boxes.theme_selector_search = last;
    f.run();
    auto const matches = f.read().filtered_theme_indices();
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(f.read().theme_selector.selected, matches.front());
    EXPECT_EQ(f.read().themes.active, matches.front()) << "the window shows it this frame";
    EXPECT_EQ(f.read().theme_selector.seen_query, last);

    // A query nothing matches leaves the highlight alone.
    auto const before = f.read().theme_selector.selected;
    f.model().boxes.theme_selector_search = "no theme is called this";
    f.run();
    EXPECT_EQ(f.read().theme_selector.selected, before);
}

TEST(frame_upkeep, SwitcherHighlightsStayInsideTheirLists) {
    Upkeep f;
    f.model().workspace_switcher.open = true;
    f.model().workspace_switcher.highlight = 99;
    f.model().environment_switcher.open = true;
    f.model().environment_switcher.highlight = 99;
    f.run();
    auto const ws = app::workspaces::workspace_picker_entries(f.read()).size();
    auto const envs = f.read().environment_switcher_rows().size();
    EXPECT_EQ(f.read().workspace_switcher.highlight, ws == 0 ? 0 : ws - 1);
    EXPECT_EQ(f.read().environment_switcher.highlight, envs == 0 ? 0 : envs - 1);

    // The save-target picker's entries.
    for (auto name : {"One", "Two"}) {
        domain::collection::RequestCollection c;
        c.id = std::string("c-") + name;
        c.name = name;
        f.model().profile.collections_mut().push_back(c);
    }
    f.model().transient.new_collection_popover = true;
    f.model().transient.collection_menu_selection = 99;
    f.run();
    namespace cm = app::collection_menu;
    auto const targets =
        cm::collection_menu_entries(f.read(), cm::collection_menu_tree(f.read()).rows.size());
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(f.read().transient.collection_menu_selection, targets.size() - 1);

    // Closed switchers are left as they are.
    f.model().workspace_switcher.open = false;
    f.model().workspace_switcher.highlight = 99;
    f.run();
    EXPECT_EQ(f.read().workspace_switcher.highlight, 99u);
}

// The theme list is scrolled to the highlighted row when the query changed,
// and only then.
TEST(frame_upkeep, TheThemeListScrollsToTheHighlightWhenTheQueryChanges) {
    Upkeep f;
    f.model().themes = app::theme::ThemeRegistry::load({});
    f.model().open_theme_selector(std::optional<std::vector<std::string>>{});
    auto const all = f.read().filtered_theme_indices();
    ASSERT_GE(all.size(), 3u);
    f.model().theme_selector.selected = all[2];
    f.model().theme_selector.seen_query = "";
    f.model().boxes.theme_selector_search = " ";
    auto reveal = [&] { return f.read().theme_selector.scroll.state().reveal; };
    f.model().theme_selector.scroll.state().reveal.reset();
    f.run();
    auto const shown = f.read().filtered_theme_indices();
    auto const at = std::find(shown.begin(), shown.end(), all[2]);
    ASSERT_NE(at, shown.end());
    ASSERT_TRUE(reveal());
    EXPECT_EQ(reveal()->first, static_cast<std::size_t>(at - shown.begin()));
    EXPECT_EQ(f.read().themes.active, all[2]);
    // The same query again: the list stays where the user scrolled it.
    f.model().theme_selector.scroll.state().reveal.reset();
    f.run();
    EXPECT_FALSE(reveal());
}

TEST(frame_upkeep, TheProjectPickersHighlightStaysInsideItsList) {
    Upkeep f;
    for (auto name : {"One", "Two"}) {
        domain::collection::RequestCollection c;
        c.id = std::string("c-") + name;
        c.name = name;
        c.source_folder = std::filesystem::path("/nowhere") / name;
        f.model().profile.collections_mut().push_back(c);
    }
    f.model().root_host->project_picker_open = true;
    f.model().root_host->project_picker_highlight = 99;
    f.run();
    auto const n = app::library::project_picker_entries(f.read()).size();
    EXPECT_EQ(f.read().root_host->project_picker_highlight, n == 0 ? 0 : n - 1);
    // Closed, it is left as it is.
    f.model().root_host->project_picker_open = false;
    f.model().root_host->project_picker_highlight = 99;
    f.run();
    EXPECT_EQ(f.read().root_host->project_picker_highlight, 99u);
}

// The git picker learns from the frame whether Alt is held, open or not,
// and a picker closed since the last frame hands the focus back.
TEST(frame_upkeep, TheGitPickerTakesAltFromTheWindowAndHandsTheFocusBack) {
    using app::model::InputField;
    using app::model::InputFieldTag;
    Upkeep f;
    ASSERT_FALSE(f.read().git.picker_open);
    f.w.modifiers({.alt = true});
    f.run();
    EXPECT_TRUE(f.read().git.picker_force_modifier);
    f.w.modifiers({});
    f.run();
    EXPECT_FALSE(f.read().git.picker_force_modifier);

    f.open_tab();
    f.model().focus_field(InputField(InputFieldTag::GitPickerQuery));
    f.model().git.picker_saved_focus = InputField(InputFieldTag::Url);
    f.run();
    EXPECT_EQ(f.read().focus.focused_field, InputField(InputFieldTag::Url));
}

// The environment panel's scope follows its folder or collection tab; a
// field of the scope it leaves loses the focus.
TEST(frame_upkeep, TheEnvironmentPanelsScopeFollowsItsTab) {
    using app::model::InputField;
    using app::model::InputFieldTag;
    using domain::persistence::EnvPanelTab;
    struct Case {
        char const* name;
        bool open;
        EnvPanelTab tab;
        char const* editing;
        InputField focused;
        char const* editing_after;
        bool focus_kept;
    } const cases[] = {
        {"another scope's variables", true, EnvPanelTab::collection, "__globals__",
         InputField(InputFieldTag::EnvVarKey, 0), "c1", false},
        {"another scope's name", true, EnvPanelTab::collection, "__globals__",
         InputField(InputFieldTag::EnvName), "c1", false},
        {"a field outside the panel", true, EnvPanelTab::collection, "__globals__",
         InputField(InputFieldTag::Url), "c1", true},
        {"its own scope", true, EnvPanelTab::collection, "c1", InputField(InputFieldTag::EnvVarValue, 0),
         "c1", true},
        {"the globals tab", true, EnvPanelTab::global, "c1", InputField(InputFieldTag::EnvVarKey, 0), "c1",
         true},
        {"the panel closed", false, EnvPanelTab::collection, "__globals__",
         InputField(InputFieldTag::EnvVarKey, 0), "__globals__", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Upkeep f;
        domain::collection::RequestCollection col;
        col.id = "c1";
        col.name = "Payments";
        f.model().profile.collections_mut().push_back(col);
        f.open_tab();
        f.model().active_tab_mut().collection_id = "c1";
        f.model().layout.env_panel_open = c.open;
        f.model().layout.env_panel_tab = c.tab;
        f.model().layout.env_editing_id = c.editing;
        f.model().focus_field(c.focused);
        f.run();
        EXPECT_EQ(f.read().layout.env_editing_id, std::optional<std::string>(c.editing_after));
        EXPECT_EQ(f.read().focus.focused_field == c.focused, c.focus_kept);
    }
}

// Each frame resolves the variables afresh and keeps the code panel's text
// with the request; an edit of the code goes once the request changed.
TEST(frame_upkeep, VariablesAndTheGeneratedCodeFollowTheModel) {
    Upkeep f;
    f.open_tab();
    f.model().active_tab_mut().request.url = "https://one.example/{{host}}";
    f.model().profile.environments.globals.variables.push_back({"host", "first"});
    f.run();
    auto resolved = [&] {
        for (auto const& v : f.read().variables.globals.variables)
            if (v.key == "host") return v.value;
        return std::string();
    };
    EXPECT_EQ(resolved(), "first");
    f.model().profile.environments.globals.variables.back().value = "second";
    f.run();
    EXPECT_EQ(resolved(), "second");

    f.model().layout.code_panel_open = true;
    f.run();
    ASSERT_TRUE(f.read().code_panel.cache);
    EXPECT_NE(f.read().code_panel.cache->resolved.find("one.example"), std::string::npos);
    f.model().active_tab_mut().request.url = "https://two.example/";
    f.run();
    ASSERT_TRUE(f.read().code_panel.cache);
    EXPECT_NE(f.read().code_panel.cache->resolved.find("two.example"), std::string::npos);
    EXPECT_EQ(f.read().shown_generated_code(), f.read().generated_code());

    f.model().focus_code_editor();
    f.model().boxes.code_editor = "curl edited-by-hand";
    f.run();
    EXPECT_EQ(f.read().shown_generated_code(), "curl edited-by-hand");
    f.model().active_tab_mut().request.url = "https://three.example/";
    f.run();
    EXPECT_FALSE(f.read().code_panel.edit_fingerprint);
    EXPECT_NE(f.read().shown_generated_code().find("three.example"), std::string::npos);
    EXPECT_FALSE(f.read().focus.focused_field) << "the dropped edit kept the focus";
}

TEST(frame_upkeep, OneTabWithNothingParkedRunsNoParkingWork) {
    Upkeep f;
    f.open_tab();
    auto& r = f.model().active_tab_mut().response.emplace();
    r.body = std::string(40000, 'x');
    f.run();
    EXPECT_TRUE(f.read().parking.parked.empty());
    EXPECT_TRUE(f.read().parking.jobs.empty());
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

TEST(FrameUpkeep, ASyncStepWithNoSyncRunningGoesBackToTheFirst) {
    struct Case {
        std::uint8_t subpage;
        std::uint8_t sync_state;
        std::uint8_t after;
    };
    for (auto const& c :
         std::vector<Case>{{2, app::shell::kSyncIdle, 0},
                           {3, app::shell::kSyncIdle, 0},
                           {1, app::shell::kSyncModalFirst, 1},
                           {0, app::shell::kSyncIdle, 0},
                           {app::model::kNoSyncSubpage, app::shell::kSyncIdle, app::model::kNoSyncSubpage}}) {
        Upkeep f;
        f.model().settings_window.sync_subpage = c.subpage;
        f.model().git_host->sync_state = c.sync_state;
        f.run();
        EXPECT_EQ(f.read().settings_window.sync_subpage, c.after)
            << int(c.subpage) << " " << int(c.sync_state);
    }
}

TEST(FrameUpkeep, TheProbeAsksForFramesOnlyWhileSomethingMoves) {
    using namespace std::chrono_literals;
    Upkeep f;
    auto const now = f.t.dispatcher->now();
    EXPECT_FALSE(frame_animating(f.read(), now)) << "idle: no frames";

    f.model().animations.hover["row"].start = now;
    EXPECT_TRUE(frame_animating(f.read(), now + 100ms));
    EXPECT_FALSE(frame_animating(f.read(), now + 200ms));
    f.model().animations.hover.clear();

    f.model().animations.named["fade"].start = now;
    EXPECT_TRUE(frame_animating(f.read(), now + 250ms));
    EXPECT_FALSE(frame_animating(f.read(), now + 300ms));
    f.model().animations.named.clear();

    // A send of the active tab moves its spinner, with animations on only.
    f.open_tab();
    auto const id = f.read().active_tab().id;
    f.model().sends.in_flight[id];
    f.model().sends.started_at[id] = now;
    f.model().settings.animations = true;
    EXPECT_TRUE(frame_animating(f.read(), now + 5s));
    f.model().settings.animations = false;
    EXPECT_FALSE(frame_animating(f.read(), now + 5s));
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

TEST(frame_upkeep, TheSidebarAndSyncFormIndicatorsSlideToTheChosenSlot) {
    using namespace std::chrono_literals;
    using domain::persistence::SidebarView;
    Upkeep f;
    f.model().settings.animations = true;
    auto& a = f.model().animations;
    app::model::record_strip_bounds(a.three_strip, 0, 4, 60);
    app::model::record_strip_bounds(a.three_strip, 1, 68, 80);
    app::model::record_strip_bounds(a.two_strip, 1, 90, 86);
    f.model().layout.sidebar_view = SidebarView::history;
    f.run();
    // The first target is taken at once.
    auto const& side = f.read().animations.sidebar_view_indicator;
    EXPECT_TRUE(side.initialised);
    EXPECT_EQ(side.to, (components::IndicatorValue{4, 60, 1}));
    EXPECT_FALSE(side.start);
    EXPECT_FALSE(f.read().animations.sync_form_indicator.initialised) << "its connect slot was not measured";

    auto const now = f.t.dispatcher->now();
    f.model().layout.sidebar_view = SidebarView::collections;
    f.model().sync.setup_create_tab = true;
    f.run();
    EXPECT_EQ(side.from, (components::IndicatorValue{4, 60, 1}));
    EXPECT_EQ(side.to, (components::IndicatorValue{68, 80, 1}));
    ASSERT_TRUE(side.start);
    EXPECT_EQ(f.read().animations.sync_form_indicator.to, (components::IndicatorValue{90, 86, 1}));
    EXPECT_TRUE(frame_animating(f.read(), *side.start + 270ms));
    EXPECT_FALSE(frame_animating(f.read(), *side.start + 290ms));
    EXPECT_EQ(side.value_at(*side.start + 280ms), side.to);
    // The back-ease overshoots before it settles.
    EXPECT_GT(side.value_at(*side.start + 200ms).x, 68.f);
    EXPECT_GE(*side.start, now);

    // A slot not measured leaves the indicator where it was going.
    f.model().layout.sidebar_view = SidebarView::project;
    f.run();
    EXPECT_EQ(side.to, (components::IndicatorValue{68, 80, 1}));

    // With animations off every indicator stands at its target.
    f.model().settings.animations = false;
    f.model().layout.sidebar_view = SidebarView::history;
    f.run();
    EXPECT_FALSE(side.start);
    EXPECT_EQ(side.from, side.to);
    EXPECT_EQ(side.to, (components::IndicatorValue{4, 60, 1}));
    EXPECT_FALSE(frame_animating(f.read(), f.t.dispatcher->now()));
}

// The response tabs' underline goes to the panel shown, however it was
// chosen (a key, a restored layout), once its tab has been measured.
TEST(frame_upkeep, TheResponseTabsUnderlineFollowsThePanelShown) {
    using domain::persistence::ResponsePanel;
    Upkeep f;
    auto& a = f.model().animations;
    app::model::record_strip_bounds(a.response_tab_bounds, 0, 10, 50);
    app::model::record_strip_bounds(a.response_tab_bounds, 1, 70, 60);
    f.model().layout.response_panel = ResponsePanel::body;
    f.run();
    auto const& under = f.read().animations.response_tab_indicator;
    EXPECT_EQ(under.to, (components::IndicatorValue{10, 50, 1}));
    f.model().layout.response_panel = ResponsePanel::headers;
    f.run();
    EXPECT_EQ(under.to, (components::IndicatorValue{70, 60, 1}));
    // A tab not measured yet leaves it where it was going.
    f.model().layout.response_panel = ResponsePanel::tests;
    f.run();
    EXPECT_EQ(under.to, (components::IndicatorValue{70, 60, 1}));
}

TEST(frame_upkeep, TheVisualizerPreviewFollowsItsResponseOnlyWhileItsTabShows) {
    using domain::persistence::ResponsePanel;
    Upkeep f;
    f.open_tab();
    auto& r = f.model().active_tab_mut().response.emplace();
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    r.body = "<p>one</p>";
    f.model().on_active_tab_shown();
    f.model().layout.response_panel = ResponsePanel::body;
    f.run();
    EXPECT_FALSE(f.read().response_ui.visualizer_preview) << "built only for the Visualizer tab";

    f.model().layout.response_panel = ResponsePanel::visualizer;
    f.run();
    ASSERT_TRUE(f.read().response_ui.visualizer_preview);
    EXPECT_EQ(f.read().response_ui.visualizer_preview->text, "\none\n");

    // Another tab leaves the cache as it was.
    f.model().layout.response_panel = ResponsePanel::headers;
    f.model().active_tab_mut().response->body = "   [1,2]";
    f.model().active_tab_mut().response->headers.clear();
    f.model().on_active_tab_shown();
    f.run();
    EXPECT_EQ(f.read().response_ui.visualizer_preview->text, "\none\n");
    f.model().layout.response_panel = ResponsePanel::visualizer;
    f.run();
    EXPECT_EQ(response::visualizer_table_text(*f.read().response_ui.visualizer_preview), "1  1\n2  2\n");
}

// Watching folders, a frame also runs the folder scan that catches what
// the watcher missed (it throttles itself).
TEST(FrameUpkeep, AFrameRunsTheLinkedFolderScan) {
    Upkeep u;
    u.model().env.watch_files = true;
    EXPECT_FALSE(app::library::linked_state(u.read()).last_scan);
    u.run();
    EXPECT_TRUE(app::library::linked_state(u.read()).last_scan);
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// What a frame shows of a field: each quad's place and colour, each line's
// place and text.
std::vector<std::string> frame_picture(pui::Scene const& scene) {
    std::vector<std::string> out;
    for (auto const* q : scene.all<pui::QuadPrimitive>())
        out.push_back(fmt::format("quad {} {} {} {} {}", q->bounds.origin.x, q->bounds.origin.y,
                                  q->bounds.size.width, q->bounds.size.height, q->background.a));
    for (auto const* t : scene.all<pui::TextPrimitive>())
        out.push_back(fmt::format("text {} {} {}", t->origin.x, t->origin.y, t->text));
    return out;
}

// Keys typed into the model's focused field (as the root's key handling
// does) reach its input in the frame's upkeep: one build shows them, and
// building again shows nothing new.
TEST(FrameUpkeep, TextTheUpkeepHandsAnInputShowsInOneBuild) {
    using app::model::InputField;
    using app::model::InputFieldTag;
    RootFixture f;
    install_view_services(f.model());
    f.open_tab();
    auto w = f.t.open_window({1040, 720}, [&](pui::Window& win, pui::App& ui) {
        f.app.update(
            ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) { run_frame_upkeep(v, win, cx); });
        return chrome::with_view_context(
            ui.read(f.app), f.app.downgrade(), win, ui, product_slots(),
            [](chrome::ViewContext const& cx) { return render_root_with(cx, 255); });
    });
    auto& window = w.window();
    f.model().focus_field(InputField(InputFieldTag::Url));
    window.draw();
    window.draw();
    std::string const typed =
        "https://api.example.com/v1/a-very-long-path/that/runs/past/the/url/field/" + std::string(120, 'x');
    for (std::size_t i = 0; i < typed.size(); i += 7) {
        ASSERT_TRUE(f.model().insert_text(typed.substr(i, 7)));
        f.t.app->notify(f.app.id());
        ASSERT_TRUE(window.is_dirty());
        window.draw();
        EXPECT_FALSE(window.is_dirty()) << "one build for the keys at " << i;
        auto const* input = f.read().hosted_input(InputField(InputFieldTag::Url));
        ASSERT_TRUE(input);
        auto const& t = input->read(*f.t.app);
        EXPECT_EQ(t.text(), f.read().active_tab().request.url);
        EXPECT_EQ(t.caret(), f.read().focus.field_caret);
        auto const shown = frame_picture(window.scene());
        window.refresh();
        window.draw();
        EXPECT_EQ(frame_picture(window.scene()), shown) << "a second build at " << i;
    }
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// The main window with the product's views, its upkeep run before each
// build as the application does; counts the root view's builds.
struct BuiltWindow {
    RootFixture f;
    int builds = 0;
    pui::TestWindow w;

    explicit BuiltWindow(pui::Size size) : w(open(size)) {
        for (int i = 0; i < 4 && w.window().is_dirty(); ++i) w.window().draw();
    }
    pui::TestWindow open(pui::Size size) {
        install_view_services(f.model());
        for (int i = 0; i < 14; ++i) f.open_tab(i % 3 ? "GET" : "POST");
        return f.t.open_window(size, [this](pui::Window& win, pui::App& ui) {
            ++builds;
            f.app.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
                run_frame_upkeep(v, win, cx);
            });
            return chrome::with_view_context(
                ui.read(f.app), f.app.downgrade(), win, ui, product_slots(),
                [](chrome::ViewContext const& cx) { return render_root_with(cx, 255); });
        });
    }
    // The builds one frame took.
    int frame() {
        builds = 0;
        w.window().draw();
        if (w.window().is_dirty()) w.window().draw();
        return builds;
    }
    // What the frames measured and keep: the rows' rooms, the panel widths
    // and the request/response split.
    std::string kept() {
        auto const& v = f.read();
        std::string out =
            fmt::format("sidebar {} code {} env {} sync {} content {} split {} {}", v.layout.sidebar_width,
                        v.layout.code_panel_width, v.layout.env_panel_width, v.layout.sync_panel_width,
                        v.layout.content_width, v.chrome.main_split_height, v.layout.response_split);
        for (auto const& [row, room] : v.chrome.fold_room) out += fmt::format(" {} {}", row, room);
        return out;
    }
    // Building the frame again changes neither its picture nor what it keeps.
    void expect_settled(std::string const& where) {
        auto const shown = frame_picture(w.window().scene());
        auto const before = kept();
        w.window().refresh();
        w.window().draw();
        EXPECT_FALSE(w.window().is_dirty()) << where;
        EXPECT_EQ(frame_picture(w.window().scene()), shown) << "a second build " << where;
        EXPECT_EQ(kept(), before) << where;
    }
};

// A window resized from outside shows its new size in one build, keeping
// what a window opened at that size measures.
TEST(FrameUpkeep, AResizeShowsInOneBuild) {
    BuiltWindow b({1040, 720});
    std::vector<pui::Size> const sizes{{860, 600},  {1200, 860}, {820, 560},   {1240, 900}, {900, 620},
                                       {1040, 720}, {700, 500},  {1600, 1000}, {1041, 721}, {640, 480}};
    for (auto s : sizes) {
        auto const where = fmt::format("at {}x{}", s.width, s.height);
        b.f.t.platform->windows.back()->size = s;
        b.w.window().resize(s);
        EXPECT_EQ(b.frame(), 1) << where;
        b.expect_settled(where);
        BuiltWindow fresh(s);
        EXPECT_EQ(b.kept(), fresh.kept()) << where;
    }
}

// The drop-down menus of a frame measure against the window it is drawn
// in, from the first frame and after every resize.
TEST(FrameUpkeep, MenusMeasureAgainstTheWindowOfTheFrame) {
    BuiltWindow b({1040, 720});
    EXPECT_EQ(b.f.read().chrome.window_height, 720);
    for (pui::Size s : {pui::Size{900, 480}, pui::Size{1200, 860}}) {
        b.f.t.platform->windows.back()->size = s;
        b.w.window().resize(s);
        b.frame();
        EXPECT_EQ(b.f.read().chrome.window_height, s.height) << s.height;
    }
}

// Opening the git panel and going back to the collections by each way,
// the sidebar hidden and shown, shows in one build, and a second build
// shows the same.
TEST(FrameUpkeep, TheGitPanelTogglesShowInOneBuild) {
    BuiltWindow b({1040, 720});
    using Step = std::pair<char const*, void (*)(app::VelmorApp&)>;
    std::vector<Step> const steps{{"git opened", status_bar::press_git_toggle},
                                  {"sidebar button", status_bar::press_sidebar_toggle},
                                  {"git opened again", status_bar::press_git_toggle},
                                  {"sidebar toggled", app::shell::toggle_sidebar},
                                  {"sidebar hidden", app::shell::toggle_sidebar},
                                  {"git opened in its place", status_bar::press_git_toggle},
                                  {"git closed", status_bar::press_git_toggle},
                                  {"sidebar shown", app::shell::toggle_sidebar}};
    for (int round = 0; round < 3; ++round)
        for (auto const& [name, step] : steps) {
            auto const where = fmt::format("{} in round {}", name, round);
            step(b.f.model());
            b.f.t.app->notify(b.f.app.id());
            EXPECT_EQ(b.frame(), 1) << where;
            b.expect_settled(where);
        }
}

}  // namespace
}  // namespace ui::root
