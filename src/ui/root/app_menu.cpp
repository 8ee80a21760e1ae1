/*
 * Builds the app menu's panel, whose rows each pair a label and an optional key label with a
 * handler that runs when the row is chosen. Drawing only reads the bindings and the window's
 * state; the changes happen in the handlers, which get the app afresh as an argument. Most rows
 * hand over to another part of the app, while the About row flips the flags itself.
 */
#include "ui/root/app_menu.h"

#include "app/build_info.h"
#include "app/feedback/feedback_ops.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/shell/quit_save.h"
#include "app/shell/settings_ops.h"
#include "app/update.h"
#include "ui/chrome/titlebar.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

using keymap::KeymapCommand;

namespace {

// A key label only when the command has a binding.
std::optional<std::string> shortcut(ViewContext const& cx, KeymapCommand c) {
    auto label = cx.app.shortcut_label(c);
    // An unbound command has an empty label; as `nullopt` it reaches the row just like the rows
    // that have no command at all.
    if (label.empty()) return std::nullopt;
    return label;
}

}  // namespace

AnyElement render_app_menu(ViewContext const& cx) {
    using chrome::render_app_menu_item;
    // In full screen the panel sits flush with the left edge, otherwise 8 in from it.
    bool const fullscreen = cx.window.platform_window().is_fullscreen();
    auto panel = menu_panel(cx).id("app-menu").absolute().top(36).left(fullscreen ? 0 : 8).w(230);
    // The calls change `panel` in place, so their result can be dropped. The import row keeps the
    // address of `cx.slots`, which must therefore still be alive when that row is chosen.
    panel
        .child(render_app_menu_item("About Velmor", "v" + std::string(app::build_info::version()), cx,
                                    [](app::VelmorApp& v, auto&, auto&) {
                                        // The menu and the modal have separate flags; without this
                                        // line the handler would leave the menu's flag set.
                                        v.transient.app_menu = false;
                                        v.about_open = true;
                                    }))
        .child(menu_separator(cx.roles))
        .child(render_app_menu_item("Open Collection", shortcut(cx, KeymapCommand::OpenCollection), cx,
                                    [](app::VelmorApp& v, pui::Window& w, pui::Context<app::VelmorApp>& c) {
                                        // The row runs the same command its key label is looked up
                                        // for, so the two must be changed together.
                                        v.run_command(KeymapCommand::OpenCollection, w, c);
                                    }))
        .child(render_app_menu_item(
            "Import Collection", shortcut(cx, KeymapCommand::ImportCollection), cx,
            [slots = &cx.slots](app::VelmorApp& v, auto&, auto& c) { slots->import_collection(v, c); }))
        .child(render_app_menu_item("Open Settings", shortcut(cx, KeymapCommand::OpenPreferences), cx,
                                    [](app::VelmorApp& v, auto&, auto&) { app::shell::toggle_settings(v); }))
        .child(render_app_menu_item("Select Theme…", shortcut(cx, KeymapCommand::SelectTheme), cx,
                                    [](app::VelmorApp& v, auto&, auto&) {
                                        // The reset comes first so that it cannot undo what
                                        // opening the selector sets.
                                        v.reset_transient_ui();
                                        v.open_theme_selector(std::optional<std::vector<std::string>>{});
                                    }))
        .child(menu_separator(cx.roles))
        .child(render_app_menu_item(
            "Check for Updates", std::nullopt, cx,
            [](app::VelmorApp& v, auto&, auto& c) { app::update::check_for_updates(v, true, c); }))
        .child(menu_separator(cx.roles))
        .child(render_app_menu_item("Send Feedback", std::nullopt, cx,
                                    [](app::VelmorApp& v, auto&, auto&) { app::feedback::open_feedback(v); }))
        .child(menu_separator(cx.roles))
        .child(render_app_menu_item("Quit Velmor", shortcut(cx, KeymapCommand::CloseApp), cx,
                                    [](app::VelmorApp& v, auto&, auto& c) {
                                        // A true result ends the handler without quitting; only a
                                        // false one goes on to `quit_when_saved`.
                                        if (!app::git_sync::ops::check_sync_before_close(v, c))
                                            app::shell::quit_when_saved(v, c);
                                    }));
    return std::move(panel).into_any();
}

}  // namespace ui::root
