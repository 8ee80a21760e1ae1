// File pickers through the desktop portal (xdg-desktop-portal's FileChooser
// over D-Bus with GIO; libportal 0.6 cannot ask for folders) on a thread of
// their own with its own GLib main loop. Before asking, the
// picker checks within a short time that a portal answers on the session bus;
// when none does, the callback gets no paths and the status handler the text
// of `no_chooser_text`, so that nothing waits for a dialog that never shows.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/dispatcher.h"
#include "platform/ui/platform.h"

namespace platform::ui::sdl {

// What the status line says when no portal answers. Where something else
// does the chooser's work (`PathPromptOptions::without_chooser`), that comes
// first, since a narrow status line shows only the start; then what to
// install for a chooser.
inline constexpr std::string_view kNoChooser =
    "No file chooser: no desktop portal answered. Install xdg-desktop-portal with a backend such as "
    "xdg-desktop-portal-gtk";
inline std::string no_chooser_text(std::string_view without_chooser) {
    if (without_chooser.empty()) return std::string(kNoChooser);
    return fmt::format(
        "No file chooser: no desktop portal answered. {}; for a chooser, install xdg-desktop-portal with a "
        "backend such as xdg-desktop-portal-gtk",
        without_chooser);
}

class FilePicker {
public:
    FilePicker();
    ~FilePicker();
    using StatusHandler = std::function<void(std::string)>;
    // Callbacks run on the UI thread through `ui`.
    void open(PathPromptOptions const& options, std::shared_ptr<Dispatcher> ui, PathsCallback done,
              StatusHandler status);
    void save(std::string directory, std::string suggested_name, std::shared_ptr<Dispatcher> ui,
              PathCallback done, StatusHandler status);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform::ui::sdl
