/*
 * Builds the start-up state from two strands of work: the profile is read on the calling thread
 * while a second thread reads the side files, and the two meet at a join before the errors are
 * merged and the theme is chosen. `LoaderThread` wraps this in a thread whose promise carries the
 * state to `take`, and starts the collection prefetch just before it fulfils that promise.
 */
#include "app/startup/loader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/cookies/jar_file.h"
#include "app/git_sync/sync_remote.h"
#include "app/startup/collection_load.h"
#include "app/startup/trace.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "domain/cookies/transfer_cookie_store.h"
#include "platform/thread/named_thread.h"
#include "platform/thread/sized_thread.h"

namespace app::startup {

namespace {

constexpr char kSideFileThreadName[] = "velmor-side-files";
constexpr char kLoaderThreadName[] = "velmor-loader";

void raise_and_round(std::optional<float>& width, float minimum) {
    if (!width) return;
    float w = std::max(*width, minimum);
    w = std::min(w, std::numeric_limits<float>::max());
    // A NaN width compares false everywhere and ends at the minimum.
    if (std::isnan(w)) w = minimum;
    width = std::round(w);
}

}  // namespace

SideFiles LoaderOptions::read_side_files_of(LoaderOptions const& options) {
    SideFiles out;
    out.cookie_jar.cookies = cookies::load_cookie_jar(cookies::cookie_jar_path(options.data_root),
                                                      domain::cookies::system_now_ms(), out.errors);
    out.sync_remote = git_sync::load_sync_remote(options.data_root, out.errors);
    out.themes = theme::ThemeRegistry::load(options.theme_dirs);
    return out;
}

// Settings without a theme stay without one when the default could be selected, since the name is
// written back only if it differs from the one requested.
void choose_theme(theme::ThemeRegistry& themes, std::optional<std::string>& settings_theme) {
    std::string const requested = settings_theme.value_or(std::string(theme::kDefaultTheme));
    themes.select(requested);
    auto const chosen = themes.active_name();
    if (chosen != requested) settings_theme = chosen;
}

void clamp_layout_values(storage::ProfileSnapshot& s) {
    raise_and_round(s.sidebar_width, 240);
    raise_and_round(s.code_panel_width, 320);
    raise_and_round(s.env_panel_width, 280);
    raise_and_round(s.sync_panel_width, 300);
    if (auto& f = s.response_split_fraction) {
        if (std::isfinite(*f))
            *f = std::clamp(*f, 0.0f, 1.0f);
        else
            f.reset();
    }
}

StartupState run_startup_loader(LoaderOptions const& options) {
    memory_probe("enter");

    std::optional<SideFiles> side;
    // The thread writes `side` and reads `options` by reference, so this function leaves `side`
    // alone until the join below.
    auto thread = platform::thread::start_sized_thread(kSideFileThreadName, kSideFileStack, [&] {
        try {
            side = options.side_files(options);
            startup_trace(kSideFilesReadyMark);
        } catch (...) {
            // An empty `side` tells the code after the join to do the work again on this thread.
            side.reset();
        }
    });
    if (!thread) platform::fatal(kSpawnFailed);

    auto loaded = storage::tree_read::load_profile(options.data_root);
    StartupState state;
    state.local_active_workspace = std::move(loaded.local_active_workspace);
    state.collections_loading = state.local_active_workspace.has_value();
    auto& snapshot = loaded.snapshot;
    // Without a local session nothing loads after the window opens: the
    // chosen workspace's collections are read here.
    if (!state.collections_loading && snapshot.active_workspace) {
        auto read = load_collections(options.data_root, *snapshot.active_workspace, loaded.overlays.get());
        // The environments are applied while the collections are still plain values owned here;
        // the next step moves them into the snapshot's shared form.
        storage::tree_read::apply_collection_environments(read.collections,
                                                          snapshot.collection_environment_ids);
        snapshot.collections = storage::tree_read::share_collections(std::move(read.collections));
        std::move(read.errors.begin(), read.errors.end(), std::back_inserter(loaded.errors));
    }

    clamp_layout_values(snapshot);
    storage::tree_read::settle_active_choices(snapshot);
    // The view is built only for the active tab, and only if it has a response. It comes after the
    // choices are settled because it reads the active tab's id from the snapshot.
    if (snapshot.active_request_tab_id) {
        for (auto const& tab : snapshot.tabs) {
            if (tab.id != *snapshot.active_request_tab_id || !tab.response) continue;
            domain::response::ResponseBodyView view;
            view.body = tab.response->body;
            view.rebuild();
            state.active_response_view = std::move(view);
        }
    }
    memory_probe("after storage");
    startup_trace(kStorageSanitizedMark);

    thread->join();
    // This second attempt is not caught here: an exception from it leaves the function and reaches
    // the caller of `take`.
    if (!side) side = options.side_files(options);
    std::move(side->errors.begin(), side->errors.end(), std::back_inserter(loaded.errors));
    // Composed only now, so that the message covers the profile's errors, those of collections
    // read here and those of the side files.
    state.load_message = storage::tree_read::load_errors_message(loaded.errors);
    state.cookie_jar = std::move(side->cookie_jar);
    state.sync_remote = std::move(side->sync_remote);
    state.themes = std::move(side->themes);
    // Must precede the move of the snapshot into the state, because it may write the chosen name
    // into the snapshot's settings.
    choose_theme(state.themes, snapshot.theme);

    memory_probe("after themes");
    startup_trace(kThemesReadyMark);
    state.profile = std::move(snapshot);
    state.overlays = std::move(loaded.overlays);
    return state;
}

std::shared_ptr<LoaderThread> LoaderThread::start(LoaderOptions options) {
    auto loader = std::make_shared<LoaderThread>(std::move(options));
    // The thread holds a plain pointer, which stays valid because the destructor joins it. A
    // shared pointer here would keep the loader alive from its own thread.
    auto thread = platform::thread::start_named_thread(kLoaderThreadName, [self = loader.get()] {
        try {
            auto state = run_startup_loader(self->options_);
            // The overlays go to the prefetch and not to the taker; the state handed over has
            // none, as when `take` runs the loader itself.
            auto overlays = std::move(state.overlays);
            if (state.collections_loading && state.local_active_workspace)
                self->prefetch_ = start_collection_prefetch(
                    self->options_.data_root, *state.local_active_workspace, std::move(overlays));
            // `prefetch_` is set before the promise, so whoever has received the state also sees
            // the prefetch.
            self->promise_.set_value(std::move(state));
        } catch (...) {
            self->promise_.set_exception(std::current_exception());
            return;
        }
        try {
            // The promise is already fulfilled, so a failure here has nowhere to go and is dropped
            // to keep it from ending the process.
            if (self->options_.meanwhile) self->options_.meanwhile();
        } catch (...) {}
    });
    if (thread) loader->thread_ = std::move(*thread);
    return loader;
}

LoaderThread::~LoaderThread() {
    if (thread_.joinable()) thread_.join();
}

StartupState LoaderThread::take() {
    // No joinable thread means that none could be made. The join below leaves the same condition
    // behind, so a second call would load everything anew.
    if (!thread_.joinable()) {
        auto state = run_startup_loader(options_);
        state.overlays.reset();
        return state;
    }
    auto result = promise_.get_future();
    result.wait();
    // Joining before `get` ends the thread even when `get` throws; it also waits for `meanwhile`
    // to finish.
    thread_.join();
    return result.get();
}

}  // namespace app::startup
