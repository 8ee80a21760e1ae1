/*
 * Backs the UI's platform interface with plain memory, so no display or desktop service is needed.
 * Opening a window creates one state object, shared by the window handed to the UI and the
 * platform's window list; calls on the window change that state where a test can read it. Many
 * requests also append a line to one log shared by the platform and its windows, which keeps their
 * order across windows. File prompts queue their callbacks until an answer call runs them.
 */
#include "platform/ui/fake_platform.h"

#include <fmt/format.h>

namespace platform::ui {

namespace {

class FakeWindow : public PlatformWindow {
public:
    // The platform is held by plain reference, so it must outlive its windows; the state is
    // shared, so it can still be read after the window object is destroyed.
    FakeWindow(FakePlatform& p, std::shared_ptr<FakeWindowState> s) : platform_(p), s_(std::move(s)) {}
    Size content_size() const override { return s_->size; }
    float scale_factor() const override { return s_->scale; }
    void set_title(std::string_view t) override {
        s_->title = t;
        log(fmt::format("set_title {}", t));
    }
    void activate() override { log("activate"); }
    void close() override {
        s_->closed = true;
        log("close");
    }
    void start_window_resize(ResizeEdge e) override { log(fmt::format("start_window_resize {}", int(e))); }
    void start_window_move() override { log("start_window_move"); }
    // Adds no line to the log; a test calls the stored function through the window's state.
    void set_resize_hit_test(std::function<std::optional<ResizeEdge>(Point)> fn) override {
        s_->resize_hit_test = std::move(fn);
    }
    bool can_minimize() const override { return s_->can_minimize; }
    bool can_maximize() const override { return s_->can_maximize; }
    void toggle_fullscreen() override {
        s_->fullscreen = !s_->fullscreen;
        log("toggle_fullscreen");
    }
    bool is_fullscreen() const override { return s_->fullscreen; }
    // Toggles, so two calls restore the first state, whereas `minimize` only sets its flag.
    void zoom() override {
        s_->maximized = !s_->maximized;
        log("zoom");
    }
    void minimize() override {
        s_->minimized = true;
        log("minimize");
    }
    bool is_maximized() const override { return s_->maximized; }
    bool is_minimized() const override { return s_->minimized; }
    std::optional<Point> screen_position() const override { return s_->position; }
    void request_decorations(WindowDecorations d) override {
        s_->decorations = d;
        log(d == WindowDecorations::Client ? "request_decorations client" : "request_decorations server");
    }
    WindowDecorations decorations() const override { return s_->decorations; }
    Tiling tiling() const override { return s_->tiling; }
    void set_client_inset(float inset) override {
        s_->client_inset = inset;
        log(fmt::format("set_client_inset {}", inset));
    }
    void set_background_appearance(WindowBackgroundAppearance a) override {
        s_->background = a;
        log(fmt::format("set_background_appearance {}", int(a)));
    }
    void play_system_bell() override {
        ++platform_.bell_count;
        log("play_system_bell");
    }
    void show_character_palette() override { log("show_character_palette"); }

private:
    void log(std::string line) { platform_.calls.push_back(std::move(line)); }
    FakePlatform& platform_;
    std::shared_ptr<FakeWindowState> s_;
};

}  // namespace

std::unique_ptr<PlatformWindow> FakePlatform::open_window(WindowOptions const& options) {
    auto s = std::make_shared<FakeWindowState>();
    s->options = options;
    s->title = options.title;
    s->decorations = options.decorations;
    s->background = options.background;
    // Without bounds the state keeps its defaults: a size of 1280 by 800 and no screen position.
    if (options.bounds) {
        s->size = options.bounds->size;
        s->position = options.bounds->origin;
    }
    s->maximized = options.maximized;
    // Closed windows stay in this list with `closed` set, so indexes follow the order of opening.
    windows.push_back(s);
    calls.push_back(fmt::format("open_window {}", options.title));
    return std::make_unique<FakeWindow>(*this, s);
}

bool FakePlatform::write_to_clipboard(std::string text) {
    // Logged before the failure check and before `text` is moved away, so a refused write still
    // shows up.
    calls.push_back(fmt::format("write_to_clipboard {}", text));
    if (clipboard_fails) return false;
    clipboard = std::move(text);
    return true;
}

std::optional<std::string> FakePlatform::read_from_clipboard() { return clipboard; }

void FakePlatform::open_url(std::string_view url) {
    calls.push_back(fmt::format("open_url {}", url));
    opened_urls.emplace_back(url);
}

void FakePlatform::reveal_path(std::string_view path) {
    calls.push_back(fmt::format("reveal_path {}", path));
    revealed_paths.emplace_back(path);
}

void FakePlatform::prompt_for_paths(PathPromptOptions const& options, PathsCallback done) {
    // Only a request for directories without files gets the folder suffix; one that allows both
    // logs the plain line.
    calls.push_back(options.directories && !options.files ? "prompt_for_paths folder" : "prompt_for_paths");
    path_prompts.emplace_back(options, std::move(done));
}

void FakePlatform::prompt_for_new_path(std::string_view directory, std::string_view suggested_name,
                                       PathCallback done) {
    calls.push_back(fmt::format("prompt_for_new_path {} {}", directory, suggested_name));
    new_path_prompts.push_back(std::move(done));
}

std::optional<Bounds> FakePlatform::primary_display() const {
    if (display_bounds.empty()) return std::nullopt;
    return display_bounds.front();
}

void FakePlatform::set_cursor_style(CursorStyle style) {
    // Only changes are logged. The cursor starts as Arrow, so asking for Arrow first adds no line.
    if (style == cursor) return;
    cursor = style;
    calls.push_back(fmt::format("set_cursor_style {}", int(style)));
}

void FakePlatform::quit() {
    quit_called = true;
    calls.push_back("quit");
}

void FakePlatform::restart(std::optional<std::string> binary) {
    restart_called = true;
    calls.push_back(binary ? fmt::format("restart {}", *binary) : "restart");
}

bool FakePlatform::answer_paths(std::optional<std::vector<std::string>> paths) {
    if (path_prompts.empty()) return false;
    // The callback leaves the queue before it runs, so it may open another prompt or answer the
    // next one itself. With A and B waiting, the first call answers A and the second B.
    auto done = std::move(path_prompts.front().second);
    path_prompts.pop_front();
    done(std::move(paths));
    return true;
}

bool FakePlatform::answer_new_path(std::optional<std::string> path) {
    if (new_path_prompts.empty()) return false;
    auto done = std::move(new_path_prompts.front());
    new_path_prompts.pop_front();
    done(std::move(path));
    return true;
}

}  // namespace platform::ui
