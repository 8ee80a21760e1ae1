// An X server of the test's own with a real window manager (openbox) on
// it, for what only a window manager does to a window: maximise, minimise
// and give it back as a task bar does. While it lives, DISPLAY names it, so
// windows and XTest connections opened meanwhile go there; the display the
// test was given is named again afterwards. Nothing of the desktop the test
// may run on is touched.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace real_input {

class WindowManagerDisplay {
public:
    // Returns once the manager maps the windows it is asked to; none, with
    // the reason (and what the program said), when Xvfb or openbox is
    // missing or would not start. `width` by `height` is the screen's size.
    static std::unique_ptr<WindowManagerDisplay> start(int width, int height, std::string& why);
    // The server alone, for a window manager the test plays itself.
    static std::unique_ptr<WindowManagerDisplay> start_without_manager(int width, int height,
                                                                       std::string& why);
    ~WindowManagerDisplay();
    WindowManagerDisplay(WindowManagerDisplay const&) = delete;
    WindowManagerDisplay& operator=(WindowManagerDisplay const&) = delete;

    std::string const& name() const { return name_; }

private:
    WindowManagerDisplay() = default;
    static std::unique_ptr<WindowManagerDisplay> start_server(int width, int height, std::string& why);
    // DISPLAY names this server until it goes.
    void take_display();
    std::string name_;
    std::optional<std::string> outer_display_;
    pid_t server_ = -1, manager_ = -1;
    std::filesystem::path home_;
};

}  // namespace real_input
