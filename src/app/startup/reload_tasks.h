// The tasks that follow files the user edits while the application runs:
// the theme folders (`theme_reload_task`), the keymap file
// (`keymap_reload_task`), and the one merge of the themes loaded after
// start-up (`theme_merge_task`). A file watcher wakes each reload through a
// change channel; a burst of changes within 100 ms costs one reload.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/startup/app_tasks.h"
#include "app/theme/registry.h"
#include "platform/result.h"
#include "platform/ui/async_channel.h"

namespace app::startup {

// One change on disk; it carries nothing.
struct FileChange {};
using ChangeReceiver = platform::ui::AsyncReceiver<FileChange>;

inline constexpr auto kReloadSettle = std::chrono::milliseconds(100);
inline constexpr std::string_view kThemesMergedMark = "themes merged";

// Rebuilds the theme list from the folders after each burst of changes,
// keeping the active theme by name; `watcher` lives as long as the task.
platform::ui::Task<void> theme_reload_task(AppHandle app, platform::ui::App& ui, ChangeReceiver changes,
                                           std::shared_ptr<void> watcher,
                                           std::vector<std::filesystem::path> folders);

// Merges the themes of the background load into the list.
platform::ui::Task<void> theme_merge_task(
    AppHandle app, platform::ui::App& ui,
    platform::ui::TaskHandle<std::shared_ptr<theme::ThemeRegistry>> load);

// Reads the keymap file after each burst of changes and applies it.
platform::ui::Task<void> keymap_reload_task(AppHandle app, platform::ui::App& ui, ChangeReceiver changes,
                                            std::shared_ptr<void> watcher, std::filesystem::path keymap_file);

// A watcher over the folders (recursive) or the keymap file's folder (only
// changes of that file count) whose changes go into a new channel; none
// when nothing could be watched.
struct Watch {
    std::shared_ptr<void> watcher;
    ChangeReceiver changes;
};
std::optional<Watch> watch_theme_folders(std::vector<std::filesystem::path> const& folders);
std::optional<Watch> watch_keymap_file(std::filesystem::path const& keymap_file);

}  // namespace app::startup
