// The start-up loader (`run_startup_loader`): reads everything the main
// window needs before it opens, off the UI thread, while one side-file thread
// reads the cookie jar, the sync remote and the themes; then repairs the
// values the UI relies on and chooses the theme. Never fails as a whole.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/startup/collection_prefetch.h"
#include "app/startup/startup_state.h"
#include "app/storage/snapshot.h"

namespace app::startup {

inline constexpr std::size_t kSideFileStack = std::size_t{2} << 20;
inline constexpr std::string_view kSpawnFailed = "failed to spawn thread";
inline constexpr std::string_view kStorageSanitizedMark = "storage sanitized";
inline constexpr std::string_view kThemesReadyMark = "themes ready";
inline constexpr std::string_view kSideFilesReadyMark = "side files ready";

struct LoaderOptions {
    std::filesystem::path data_root;
    std::vector<std::filesystem::path> theme_dirs;
    // The side-file work; when it throws on its thread, the loader does it
    // again itself.
    std::function<SideFiles(LoaderOptions const&)> side_files = read_side_files_of;
    // Work for the loader's own thread once its result is handed over (the
    // window icon is decoded while the display still starts); not run where
    // no thread could be made.
    std::function<void()> meanwhile;

    static SideFiles read_side_files_of(LoaderOptions const& options);
};

StartupState run_startup_loader(LoaderOptions const& options);

// The loader on a thread of its own, started before the display and the GL
// driver are, which take longer than reading the profile (`take` gives its
// result once, waiting for it). Where no thread can be made, `take` runs the
// loader itself. When the active workspace's collections load after the
// window opens, their loads start as soon as the profile is read
// (`take_prefetch`, once `take` returned). Joined when dropped.
class LoaderThread {
public:
    static std::shared_ptr<LoaderThread> start(LoaderOptions options);
    explicit LoaderThread(LoaderOptions options) : options_(std::move(options)) {}
    LoaderThread(LoaderThread const&) = delete;
    LoaderThread& operator=(LoaderThread const&) = delete;
    ~LoaderThread();
    StartupState take();
    std::shared_ptr<CollectionPrefetch> take_prefetch() { return std::move(prefetch_); }

private:
    LoaderOptions options_;
    std::shared_ptr<CollectionPrefetch> prefetch_;
    std::promise<StartupState> promise_;
    std::thread thread_;
};

// The settings' theme (or "One Dark") becomes active, else "One Dark", else
// the first; the settings take the chosen name when it differs, and an
// empty list chooses "One Dark".
void choose_theme(theme::ThemeRegistry& themes, std::optional<std::string>& settings_theme);

// Widths raised to their lower bounds and rounded (halves away from zero),
// the split fraction clamped to 0..1; values the document lacked stay absent,
// and a split that is not a finite number becomes absent.
void clamp_layout_values(storage::ProfileSnapshot& snapshot);

}  // namespace app::startup
