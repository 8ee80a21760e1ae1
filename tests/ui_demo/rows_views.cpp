/*
 * Draws picker rows, the import report list and the open-collection chooser on their own, outside
 * the root view, from a sample model. `rows_view` accepts three exact names, builds a shared
 * `State` whose model `set_up` fills, and returns a closure that reads it on each frame. The
 * closure opens a view context with the demo slots and adds the content that fits the stored name.
 * `switchers` takes its rows from the model, while `report` uses fixed notes and reads just the
 * chosen tab from it.
 */
#include "rows_views.h"

#include <filesystem>
#include <memory>

#include "app/library/app_state.h"
#include "app/velmor_app.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/view_context.h"
#include "ui/dialogs/open_collection_select.h"
#include "ui/dialogs/switcher_rows.h"

namespace demo {

namespace pui = platform::ui;
using ui::chrome::AnyElement;
using ui::chrome::ViewContext;

namespace {

// The chooser's filter as plain text.
struct DemoSlots : ui::chrome::EmptySlots {
    // Draws the given text, or the placeholder in its own colour when the text is empty. It
    // ignores which field is asked for, so each template field in these views is display only.
    AnyElement template_field(ViewContext const& cx, app::model::InputField, std::string const& text,
                              std::string const& placeholder) const override {
        bool const empty = text.empty();
        return pui::div()
            .size_full()
            .flex_row()
            .items_center()
            .text_color(empty ? cx.roles.text_placeholder : cx.roles.text)
            .child(pui::text(empty ? placeholder : text))
            .into_any();
    }
};

// Held by a shared pointer in the returned closure, because the model handle and the slots are
// needed on every frame. `name` is an owned string, as the caller's `string_view` may not last
// that long.
struct State {
    pui::Entity<app::VelmorApp> app;
    DemoSlots slots;
    std::string name;
};

// Fills the data of all the rows views at once; the chooser alone gets an extra branch. The active
// ids "w1" and "g1" have to match entries in the lists beside them.
void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    v.open_request_tab();
    v.open_request_tab();
    v.open_request_tab();
    v.profile.workspaces = {{"w1", "Personal"}, {"w2", "Payments team"}, {"w3", "Open source"}};
    v.profile.active_workspace = "w1";
    v.workspace_switcher.open = true;
    v.workspace_switcher.highlight = 1;
    v.boxes.workspace_search = "";
    v.profile.environments.environments = {{"g1", "Staging"}, {"g2", "Production"}, {"g3", "Local"}};
    v.profile.environments.active_environment_id = "g1";
    v.environment_switcher.highlight = 2;
    // Sample names over the loaded palette; the third one previewed.
    auto const base = v.themes.active_palette();
    // `base` is a copy taken beforehand, because `assign` replaces the whole list it came from.
    // All five themes therefore share the same colours and differ in name only. The 5 here, the
    // loop bound and the length of `names` must stay equal.
    v.themes.themes.assign(5, base);
    char const* names[] = {"One Dark", "Ayu Mirage", "Gruvbox Light", "Catppuccin Latte", "Solarized Dark"};
    for (std::size_t i = 0; i < 5; ++i) v.themes.themes[i].name = names[i];
    v.themes.active = 0;
    v.open_theme_selector(std::optional<std::vector<std::string>>{});
    // Set after the selector opens, so that opening cannot override it. Counting from zero, 2 is
    // "Gruvbox Light", while theme 0 remains the active one.
    v.theme_selector.selected = 2;
    if (name == "rows-chooser") {
        // The four candidates cover a plain one, one without a name, one with a very long folder
        // and the root folder itself. `ticked` has four flags to go with them, and the nameless
        // one is unticked.
        app::root_handlers::OpenCollectionPicker p;
        p.root = "/home/me/work/apis";
        p.candidates = {
            {"/home/me/work/apis/billing", 1, "Billing API"},
            {"/home/me/work/apis/users", 1, std::nullopt},
            {"/home/me/work/apis/legacy/orders-service-with-a-very-long-folder-name", 2, "Orders"},
            {"/home/me/work/apis", 2, "All APIs"}};
        p.ticked = {true, false, true, true};
        p.skipped = 2;
        v.root_host->open_collection_picker = std::move(p);
        v.boxes.open_collection_search = "";
    }
    app::library::library_state(v).imports.import_report_tab = app::import::ReportTab::All;
}

// Wraps ready-made rows in a titled box. The loop ignores what `child` returns and keeps using
// `p`, so it relies on `child` adding to `p` in place. Rows are moved out of the vector, which the
// function owns.
AnyElement panel(ViewContext const& cx, std::string title, std::vector<AnyElement> rows, float width = 360) {
    auto p = pui::div()
                 .w(width)
                 .flex_none()
                 .flex_col()
                 .p(6)
                 .gap(2)
                 .rounded(10)
                 .border(1)
                 .border_color(cx.roles.border_variant)
                 .bg(cx.roles.elevated_surface)
                 .child(pui::div()
                            .px(8)
                            .py(4)
                            .text_size(11)
                            .text_color(cx.roles.text_muted)
                            .child(pui::text(std::move(title))));
    for (auto& r : rows) p.child(std::move(r));
    return p.into_any();
}

AnyElement switchers(ViewContext const& cx) {
    auto const ws = app::workspaces::workspace_picker_entries(cx.app);
    auto const envs = cx.app.environment_switcher_rows();
    return pui::div()
        .flex_row()
        .items_start()
        .gap(16)
        .p(16)
        .child(panel(cx, "Workspaces", ui::dialogs::render_workspace_switcher_rows(cx, ws)))
        .child(panel(cx, "Environments", ui::dialogs::render_environment_switcher_rows(cx, envs)))
        .child(panel(cx, "Themes", ui::dialogs::render_theme_selector_rows(cx, 0, 8), 260))
        .into_any();
}

AnyElement report(ViewContext const& cx) {
    // Static, so the notes are built on the first call and kept for later frames instead of being
    // made again each time.
    static std::vector<domain::import::ImportNote> const issues = {
        {"collection.json › Users › Create user",
         "The pre-request script uses pm.sendRequest, which was left out.", true},
        {"collection.json › Users", "A header without a name was dropped.", false},
        {"environment.json", "The secret variable api_key was imported without its value.", false},
        {"collection.json › Orders › Refund", "A GraphQL body in an unknown mode was skipped.", true}};
    // The labels are written by hand, not counted: 4 notes, of which 2 have the flag set and 2 do
    // not. Adding a note above means changing these numbers too. The first value of each pair is
    // the tab number, in the same type as `tab` below.
    std::vector<std::pair<std::uint8_t, std::string>> const tabs = {
        {0, "All 4"}, {1, "Skipped 2"}, {2, "Warnings 2"}, {3, "Scripts 1"}};
    // One value drives both the tab row and the filtered list, so the marked tab and the notes
    // shown cannot disagree.
    auto const tab = static_cast<std::uint8_t>(app::library::library_state(cx.app).imports.import_report_tab);
    auto tab_row = pui::div().flex_row().gap(4);
    for (auto& t : ui::dialogs::render_import_report_tabs(cx, tabs, tab)) tab_row.child(std::move(t));
    auto list = pui::div().flex_col().gap(12).pt(12);
    for (auto& r : ui::dialogs::render_flagged_line_rows(cx.roles, issues, tab)) list.child(std::move(r));
    return pui::div()
        .p(16)
        .flex_col()
        .items_start()
        .child(pui::div()
                   .w(560)
                   .flex_col()
                   .p(16)
                   .rounded(10)
                   .border(1)
                   .border_color(cx.roles.border_variant)
                   .bg(cx.roles.elevated_surface)
                   .child(std::move(tab_row))
                   .child(std::move(list)))
        .into_any();
}

}  // namespace

// A prefix test alone; an unknown "rows-" name passes here and gets `std::nullopt` from
// `rows_view`.
bool is_rows_view(std::string_view name) { return name.starts_with("rows-"); }

std::optional<pui::RootView> rows_view(std::string_view name, pui::App& ui) {
    if (name != "rows-switchers" && name != "rows-report" && name != "rows-chooser") return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        // The data folder lies under the system's temporary directory and file watching is off,
        // which keeps the demo apart from a user's own data. Both must be set before `env` is
        // moved into the model.
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        set_up(v, name);
        return v;
    });
    // Each frame reads the model without changing it and builds the elements afresh. The context
    // is used inside the inner callback and not kept after it.
    return [state](pui::Window& w, pui::App& a) -> AnyElement {
        return ui::chrome::with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, state->slots, [&](ViewContext const& cx) {
                auto root = pui::div()
                                .size_full()
                                .relative_position()
                                .bg(cx.roles.panel_background)
                                .text_color(cx.roles.text);
                // The name was checked when the view was made, so exactly one of these three tests
                // holds.
                if (state->name == "rows-switchers") root.child(switchers(cx));
                if (state->name == "rows-report") root.child(report(cx));
                if (state->name == "rows-chooser") root.child(ui::dialogs::render_open_collection_select(cx));
                return root.into_any();
            });
    };
}

}  // namespace demo
