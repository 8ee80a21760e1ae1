// The settings window as `VelmorApp` keeps it in memory (`SettingsWindow`:
// open, category, the sync drill-down page, the shortcut recorder, the
// Import category's source), the theme selector (`ThemeSelector`) and the
// feedback form (`FeedbackDialog`). None of it is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "keymap/command.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/element.h"
#include "platform/ui/list.h"

namespace app::model {

// The category of the settings navigation that shows the import sources.
inline constexpr std::size_t kImportCategory = 9;
// The sync sub-page value that means none is shown.
inline constexpr std::uint8_t kNoSyncSubpage = 4;

enum class ImportSource : std::uint8_t { Postman, Bruno, Yaak, Insomnia };

struct ChangedBinding {
    keymap::KeymapCommand command;
    platform::ui::Duration at;
};

struct SettingsWindow {
    bool open = false;
    std::size_t category = 0;
    // 0 to 3, or `kNoSyncSubpage`.
    std::uint8_t sync_subpage = kNoSyncSubpage;
    // The command whose shortcut the keymap page waits for.
    std::optional<keymap::KeymapCommand> recording;
    std::optional<std::string> recorder_message;
    // The binding changed last, which the keymap page marks.
    std::optional<ChangedBinding> last_changed;
    ImportSource import_source = ImportSource::Postman;
    platform::ui::ScrollHandle scroll;
    // The interval the sync settings chose last, which the schedule returns
    // to when it is switched on again.
    std::optional<std::uint32_t> remembered_sync_interval;
};

struct ThemeSelector {
    bool open = false;
    // None lists every theme.
    std::optional<std::vector<std::string>> allow;
    // The theme active when the selector opened, for reverting.
    std::optional<std::string> remembered;
    // An index into the theme registry.
    std::size_t selected = 0;
    platform::ui::UniformListScrollHandle scroll;
    // The search text the list was last scrolled to the highlight for.
    std::string seen_query;
};

struct FeedbackDialog {
    bool open = false;
    // The attached screenshots, in the order added.
    std::vector<std::filesystem::path> screenshots;
    // Set by every Send, cleared by one that succeeds: the form shows its
    // hints.
    bool show_errors = false;
    bool sending = false;
    // Why the last send failed.
    std::optional<std::string> error;
    // What the service called the last report it took.
    std::optional<std::string> reference;
    platform::ui::ScrollHandle scroll;
};

}  // namespace app::model
