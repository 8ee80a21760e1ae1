/*
 * Drives the Extensions tab and the work behind it, keeping its data in the `GalleryState` that
 * the host holds. Network requests, installs and theme reloads leave as jobs carrying copies of
 * what they need, and return as completions that change the state. A generation number ties a
 * listing answer to its request, and the `installing` set holds the ids whose install is still
 * under way. After an install or a removal the installed list is read again from disk instead of
 * being edited in place.
 */
#include "app/theme_gallery/gallery.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "platform/text/white_space.h"

namespace app::theme_gallery {

namespace fs = std::filesystem;
using domain::sync::GalleryExtension;

void open_extensions_tab(GalleryHost& host) {
    if (host.settings_window_open()) host.close_settings_window();
    if (host.theme_selector_open()) host.revert_theme_preview();
    auto& g = host.gallery();
    // A tab that is already open keeps its order number and request tab count, so opening it again
    // does not move it; new values are taken only on the step from closed to open.
    if (!g.tab_open) {
        g.tab_order = host.next_page_tab_order();
        g.tab_request_tabs = host.request_tab_count();
    }
    g.tab_open = true;
    g.page_active = true;
    host.clear_git_pages();
    host.reset_transient_ui();
    host.scroll_active_tab_into_view();
    refresh_installed_extensions(host);
    host.focus_gallery_search();
}

void activate_extensions_tab(GalleryHost& host) {
    auto& g = host.gallery();
    if (!g.tab_open) return;
    g.page_active = true;
    host.clear_git_pages();
    if (host.any_field_focused()) host.blur_field();
    host.reset_transient_ui();
    host.scroll_active_tab_into_view();
}

void close_extensions_tab(GalleryHost& host) {
    auto& g = host.gallery();
    if (!g.tab_open) return;
    // Read before the flags are cleared, because afterwards the host could no longer tell that
    // this page was the one shown. Closing a tab in the background must not move the focus to
    // another page.
    bool const was_shown = host.extensions_page_shown();
    g.tab_open = false;
    g.page_active = false;
    if (host.gallery_search_focused()) host.blur_field();
    if (was_shown) {
        host.focus_active_page();
        host.on_active_tab_shown();
    }
    host.scroll_active_tab_into_view();
}

void refresh_installed_extensions(GalleryHost& host) {
    host.gallery().installed = list_installed_extensions(host.themes_root());
    // The phase leaves Idle with the first request and nothing here sets it back, so later
    // refreshes rescan the disk without asking the server again, even after a failed request.
    if (host.gallery().listing_state.phase == ListingPhase::Idle) fetch_gallery_listing(host);
}

void fetch_gallery_listing(GalleryHost& host) {
    std::string query(platform::text::trim(host.gallery_search_text()));
    auto& g = host.gallery();
    // Numbers this request as the newest. If request 4 is still running when request 5 starts, the
    // answer to 4 finds 5 in the state and is dropped, whichever arrives first.
    std::uint64_t const generation = ++g.generation;
    g.listing_state = {ListingPhase::Loading, {}};
    // The server, query and number are captured by value because the job runs off the UI thread,
    // where the host must not be touched. The host comes back as the completion's argument.
    host.spawn_gallery_job([server = host.extension_server(), query, generation]() -> GalleryCompletion {
        auto result = fetch_listing(server, query);
        return [generation, result = std::move(result)](GalleryHost& h) mutable {
            apply_gallery_listing(h, generation, std::move(result));
        };
    });
}

void apply_gallery_listing(GalleryHost& host, std::uint64_t generation,
                           platform::Result<std::vector<GalleryExtension>> result) {
    auto& g = host.gallery();
    if (generation != g.generation) return;
    if (result) {
        g.listing = std::move(*result);
        g.listing_state = {ListingPhase::Loaded, {}};
    } else {
        // The previous listing stays in place on failure, so its entries can still be shown and
        // installed.
        g.listing_state = {ListingPhase::Failed, result.error().message};
    }
    host.request_redraw();
}

void install_theme_extension(GalleryHost& host, std::string const& id) {
    auto& g = host.gallery();
    // A second request for an id is ignored until `finish_extension_install` takes it out of the
    // set. An id that is not in the current listing is ignored too, since the entry supplies what
    // the download needs.
    if (g.installing.contains(id)) return;
    auto entry = std::find_if(g.listing.begin(), g.listing.end(),
                              [&](GalleryExtension const& e) { return e.id == id; });
    if (entry == g.listing.end()) return;
    g.installing.insert(id);
    host.show_status(fmt::format("Installing {}\u2026", entry->name), false);
    // The job takes its own copy of the entry: a newer listing may replace `g.listing` during the
    // download, which would leave the iterator dangling.
    host.spawn_gallery_job(
        [server = host.extension_server(), entry = *entry, root = host.themes_root()]() -> GalleryCompletion {
            auto result = download_theme_extension(server, entry, root);
            return [id = entry.id, name = entry.name, result = std::move(result)](GalleryHost& h) mutable {
                finish_extension_install(h, id, name, std::move(result));
            };
        });
}

std::string installed_message(std::string_view name, std::size_t themes) {
    return fmt::format("Installed {} ({} theme{})", name, themes, themes == 1 ? "" : "s");
}

void finish_extension_install(GalleryHost& host, std::string const& id, std::string const& name,
                              platform::Result<InstalledThemes> result) {
    auto& g = host.gallery();
    // Erased before the result is looked at, so a failed install can be started again.
    g.installing.erase(id);
    if (!result) {
        host.show_status(fmt::format("{}: {}", name, result.error().message), true);
        host.request_redraw();
        return;
    }
    auto& registry = host.theme_registry();
    // Merging comes before the `index_of` checks below, which look the new names up in the
    // registry. Only `registry.themes` is moved out of the result; `theme_names` is still intact
    // for the message and the selector.
    registry.merge_themes(std::move(result->registry.themes));
    g.installed = list_installed_extensions(host.themes_root());
    auto const& names = result->theme_names;
    host.show_status(installed_message(name, names.size()), false);
    if (!names.empty() && !registry.themes.empty()) {
        std::vector<std::string> present;
        for (auto const& n : names)
            if (registry.index_of(n)) present.push_back(n);
        if (!present.empty()) host.open_theme_selector(std::move(present));
    }
    host.request_redraw();
}

void remove_theme_extension(GalleryHost& host, std::string const& id) {
    auto failed = [&](std::string const& error) {
        host.show_status(fmt::format("{}{}: {}", kRemoveFailed, id, error), true);
    };
    auto folder = extension_folder(host.themes_root(), id);
    if (!folder) return failed(folder.error().message);
    std::error_code ec;
    // Looks at the entry itself without following a symbolic link, so a link whose target is gone
    // still counts as existing and `remove_all` deletes the link, not its target.
    auto status = fs::symlink_status(*folder, ec);
    if (!ec && fs::exists(status)) {
        fs::remove_all(*folder, ec);
        if (ec) return failed(ec.message());
    }
    host.gallery().installed = list_installed_extensions(host.themes_root());
    // Started after the folder is deleted, so the reload reads the theme folders without it. The
    // registry keeps its old themes until `finish_registry_reload` swaps them.
    host.spawn_gallery_job([folders = host.theme_folders()]() -> GalleryCompletion {
        auto reloaded = theme::ThemeRegistry::load(folders);
        return [reloaded = std::move(reloaded)](GalleryHost& h) mutable {
            finish_registry_reload(h, std::move(reloaded));
        };
    });
    host.show_status(fmt::format("Removed {}", id), false);
}

void finish_registry_reload(GalleryHost& host, theme::ThemeRegistry reloaded) {
    auto& registry = host.theme_registry();
    // Copied before the themes are replaced, so that the same theme can be selected again by name.
    // If the active name differs afterwards, the choice has changed and the application state is
    // saved.
    std::string const remembered = registry.active_name();
    registry.replace_themes(std::move(reloaded.themes));
    registry.select(remembered);
    if (registry.active_name() != remembered) host.save_app_state();
    host.request_redraw();
}

}  // namespace app::theme_gallery
