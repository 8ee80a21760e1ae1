// The theme gallery over the application: its state (listing, listing
// state and generation, installed and installing extensions, filter, the
// Extensions tab), the operations that open, activate and close the tab,
// fetch the listing, install and remove an extension, and the completion
// steps that take a background job's result back on the UI thread. The
// operations reach the application through `GalleryHost`, which the root
// entity implements; jobs run on the background executor and their
// completions run inside an update of the host, only while it lives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/theme/registry.h"
#include "app/theme_gallery/download.h"
#include "app/theme_gallery/installed.h"
#include "app/theme_gallery/server.h"
#include "domain/sync/records.h"
#include "platform/result.h"
#include "platform/ui/app.h"

namespace app::theme_gallery {

enum class ListingPhase { Idle, Loading, Loaded, Failed };

struct ListingState {
    ListingPhase phase = ListingPhase::Idle;
    std::string message;  // of a failed request

    friend bool operator==(ListingState const&, ListingState const&) = default;
};

enum class GalleryFilter { All, Installed, NotInstalled };

struct GalleryState {
    std::uint64_t generation = 0;
    ListingState listing_state;
    std::vector<domain::sync::GalleryExtension> listing;
    std::vector<InstalledExtension> installed;
    std::set<std::string> installing;
    GalleryFilter filter = GalleryFilter::All;
    // The Extensions tab: open, its page active, its place among the page
    // tabs and the number of request tabs when it opened.
    bool tab_open = false;
    bool page_active = false;
    std::uint64_t tab_order = 0;
    std::size_t tab_request_tabs = 0;
};

class GalleryHost;
// Runs on the UI thread with the host once the job is done.
using GalleryCompletion = std::function<void(GalleryHost&)>;
// Runs on the background executor and touches no application state.
using GalleryJob = std::function<GalleryCompletion()>;

// What the gallery needs of the application.
class GalleryHost {
public:
    virtual ~GalleryHost() = default;

    virtual GalleryState& gallery() = 0;
    virtual theme::ThemeRegistry& theme_registry() = 0;
    // The profile's "themes" folder, and all theme folders for reloads.
    virtual std::filesystem::path themes_root() const = 0;
    virtual std::vector<std::filesystem::path> theme_folders() const = 0;
    virtual ExtensionServer extension_server() const = 0;
    // The text of the gallery search field, as typed.
    virtual std::string gallery_search_text() const = 0;

    virtual void show_status(std::string text, bool error) = 0;
    virtual void save_app_state() = 0;
    virtual void request_redraw() = 0;
    // Runs the job in the background and its completion on the UI thread
    // inside an update of the application, dropped once that is gone.
    virtual void spawn_gallery_job(GalleryJob job) = 0;

    // The settings window: open, and closing it (leaving its encryption
    // page, resetting its view state and taking the focus off its search,
    // keymap search, gallery search and Yaak key fields).
    virtual bool settings_window_open() const = 0;
    virtual void close_settings_window() = 0;
    // The theme selector: open, closing it without choosing, and opening it
    // limited to the named themes.
    virtual bool theme_selector_open() const = 0;
    virtual void revert_theme_preview() = 0;
    virtual void open_theme_selector(std::vector<std::string> names) = 0;

    // Page tabs: the next order number, the number of request tabs, the git
    // graph and project diff page flags, and whether the Extensions page is
    // the page shown.
    virtual std::uint64_t next_page_tab_order() = 0;
    virtual std::size_t request_tab_count() const = 0;
    virtual void clear_git_pages() = 0;
    virtual bool extensions_page_shown() const = 0;
    // Whether anything was open.
    virtual bool reset_transient_ui() = 0;
    virtual void scroll_active_tab_into_view() = 0;
    virtual void focus_active_page() = 0;
    virtual void on_active_tab_shown() = 0;

    // Focus: the gallery search field, and taking the focus away from any
    // field (its pending edit buffers dropped).
    virtual void focus_gallery_search() = 0;
    virtual bool gallery_search_focused() const = 0;
    virtual bool any_field_focused() const = 0;
    virtual void blur_field() = 0;
};

inline constexpr std::string_view kRemoveFailed = "Couldn't remove ";

// The tab.
void open_extensions_tab(GalleryHost& host);
void activate_extensions_tab(GalleryHost& host);
void close_extensions_tab(GalleryHost& host);

// Rescans what is installed; fetches the listing when it was never asked for.
void refresh_installed_extensions(GalleryHost& host);
// Starts a listing request for the trimmed search text; only the newest
// request's answer is applied.
void fetch_gallery_listing(GalleryHost& host);
void install_theme_extension(GalleryHost& host, std::string const& id);
void remove_theme_extension(GalleryHost& host, std::string const& id);

// Completion steps.
void apply_gallery_listing(GalleryHost& host, std::uint64_t generation,
                           platform::Result<std::vector<domain::sync::GalleryExtension>> result);
void finish_extension_install(GalleryHost& host, std::string const& id, std::string const& name,
                              platform::Result<InstalledThemes> result);
void finish_registry_reload(GalleryHost& host, theme::ThemeRegistry reloaded);

// "Installed <name> (<n> theme<s>)".
std::string installed_message(std::string_view name, std::size_t themes);

// The job of `host.spawn_gallery_job` for an application entity `T` that
// implements `GalleryHost`: the job on the background executor, then its
// completion inside an update of the entity while it lives.
template <class T>
platform::ui::Task<void> gallery_job_task(platform::ui::WeakEntity<T> weak, platform::ui::App& app,
                                          GalleryJob job) {
    GalleryCompletion done = co_await app.background(std::move(job));
    (void)weak.update(app, [&](T& host, platform::ui::Context<T>& cx) {
        done(host);
        cx.notify();
    });
}

template <class T>
void spawn_gallery_job(platform::ui::App& app, platform::ui::WeakEntity<T> weak, GalleryJob job) {
    app.spawn(gallery_job_task<T>(std::move(weak), app, std::move(job))).detach();
}

}  // namespace app::theme_gallery
