// Platform services and windows that record what the UI asked of them, for
// tests and headless runs; prompts wait until the test answers them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/platform.h"

namespace platform::ui {

struct FakeWindowState {
    Size size{1280, 800};
    float scale = 1;
    std::string title;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    std::optional<Point> position;
    bool closed = false;
    WindowDecorations decorations = WindowDecorations::Server;
    Tiling tiling;
    float client_inset = 0;
    std::function<std::optional<ResizeEdge>(Point)> resize_hit_test;
    bool can_minimize = true;
    bool can_maximize = true;
    WindowBackgroundAppearance background = WindowBackgroundAppearance::Opaque;
    WindowOptions options;
};

class FakePlatform : public PlatformServices {
public:
    std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options) override;
    bool write_to_clipboard(std::string text) override;
    // Makes every clipboard write fail, leaving the clipboard as it is.
    bool clipboard_fails = false;
    std::optional<std::string> read_from_clipboard() override;
    void open_url(std::string_view url) override;
    void reveal_path(std::string_view path) override;
    void prompt_for_paths(PathPromptOptions const& options, PathsCallback done) override;
    void prompt_for_new_path(std::string_view directory, std::string_view suggested_name,
                             PathCallback done) override;
    std::vector<Bounds> displays() const override { return display_bounds; }
    std::optional<Bounds> primary_display() const override;
    void set_cursor_style(CursorStyle style) override;
    void quit() override;
    void restart(std::optional<std::string> binary) override;

    // Answers the oldest waiting prompt; false when none waits.
    bool answer_paths(std::optional<std::vector<std::string>> paths);
    bool answer_new_path(std::optional<std::string> path);

    // Every call, one line each ("open_url https://example.com").
    std::vector<std::string> calls;
    std::optional<std::string> clipboard;
    std::vector<std::string> opened_urls;
    std::vector<std::string> revealed_paths;
    std::deque<std::pair<PathPromptOptions, PathsCallback>> path_prompts;
    std::deque<PathCallback> new_path_prompts;
    std::vector<Bounds> display_bounds{bounds(0, 0, 1920, 1080)};
    CursorStyle cursor = CursorStyle::Arrow;
    bool quit_called = false;
    bool restart_called = false;
    std::vector<std::shared_ptr<FakeWindowState>> windows;
    int bell_count = 0;
};

}  // namespace platform::ui
