// File pickers through the desktop portal (xdg-desktop-portal's FileChooser
// over D-Bus with GIO; libportal 0.6 cannot ask for folders) on a thread of
// their own with its own GLib main loop. Before asking, the
// picker checks within a short time that a portal answers on the session bus;
// when none does, the callback gets no paths and the status handler the text
// `kPickerUnavailable` (`kSaveChooserUnavailable` for a save), so that
// nothing waits for a dialog that never shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/dispatcher.h"
#include "platform/ui/platform.h"

namespace platform::ui::sdl {

// What the status line says when no portal answers, with what the user can
// do about it: install the portal and a backend that draws the chooser, or
// (to open) drop the file or folder on the window.
inline constexpr std::string_view kPickerUnavailable =
    "No file chooser: no desktop portal answered. Install xdg-desktop-portal with a backend such as "
    "xdg-desktop-portal-gtk, or drop the file or folder on this window";
inline constexpr std::string_view kSaveChooserUnavailable =
    "No file chooser: no desktop portal answered. Install xdg-desktop-portal with a backend such as "
    "xdg-desktop-portal-gtk";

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
