#include "ui/root/app_menu.h"

#include "app/build_info.h"
#include "app/update.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

using keymap::KeymapCommand;

namespace {

// Runs a keymap command with the window of the press.
AppOperation command(KeymapCommand c, pui::Window& window) {
    return
        [c, w = &window](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) { v.run_command(c, *w, cx); };
}

}  // namespace

AnyElement render_app_menu(ViewContext const& cx) {
    bool const fullscreen = cx.window.platform_window().is_fullscreen();
    auto label = [&](KeymapCommand c) { return cx.app.shortcut_label(c); };
    auto panel = menu_panel(cx).id("app-menu").absolute().top(36).left(fullscreen ? 0 : 8).w(230);
    panel
        .child(menu_row("app-menu-about", "About Velmor", "v" + std::string(app::build_info::version()), cx,
                        [](app::VelmorApp& v, auto&) {
                            v.transient.app_menu = false;
                            v.about_open = true;
                        }))
        .child(menu_separator(cx.roles))
        .child(menu_row("app-menu-open-collection", "Open Collection", label(KeymapCommand::OpenCollection),
                        cx, command(KeymapCommand::OpenCollection, cx.window)))
        .child(menu_row("app-menu-import-collection", "Import Collection",
                        label(KeymapCommand::ImportCollection), cx,
                        [slots = &cx.slots](app::VelmorApp& v, auto& c) { slots->import_collection(v, c); }))
        .child(menu_row("app-menu-settings", "Open Settings", label(KeymapCommand::OpenPreferences), cx,
                        [](app::VelmorApp& v, auto&) { v.toggle_settings(); }))
        .child(menu_row("app-menu-theme", "Select Theme…", label(KeymapCommand::SelectTheme), cx,
                        [](app::VelmorApp& v, auto&) {
                            v.reset_transient_ui();
                            v.open_theme_selector(std::optional<std::vector<std::string>>{});
                        }))
        .child(menu_separator(cx.roles))
        .child(menu_row("app-menu-updates", "Check for Updates", "", cx,
                        [](app::VelmorApp& v, auto& c) { app::update::check_for_updates(v, true, c); }))
        .child(menu_separator(cx.roles))
        .child(menu_row("app-menu-feedback", "Send Feedback", "", cx,
                        [](app::VelmorApp& v, auto&) { v.open_feedback(); }))
        .child(menu_separator(cx.roles))
        .child(menu_row("app-menu-quit", "Quit Velmor", label(KeymapCommand::CloseApp), cx,
                        [](app::VelmorApp& v, auto& c) {
                            if (!v.check_sync_before_close(c)) c.app().quit();
                        }));
    return std::move(panel).into_any();
}

}  // namespace ui::root
