// Headless test harness: an app on the test dispatcher with the fake platform
// and fixed-advance text, windows drawn at a given size, element bounds by id,
// simulated mouse and keys, and virtual time.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/fake_platform.h"
#include "platform/ui/window.h"

namespace platform::ui {

class TestWindow {
public:
    TestWindow(Window& w, TestDispatcher& d) : window_(&w), dispatcher_(&d) {}
    Window& window() { return *window_; }
    // Draws when something changed since the last frame.
    void draw();
    std::optional<Bounds> bounds(ElementId const& id);
    std::optional<Point> center(ElementId const& id);
    void resize(Size s);

    void mouse_move(Point p, Modifiers m = {});
    void mouse_down(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
    void mouse_up(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
    void click(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
    // Clicks the centre of the element; false when it is not in the frame.
    bool click_on(ElementId const& id, MouseButton b = MouseButton::Left);
    void drag(Point from, Point to);
    void scroll(Point at, Point delta);
    void modifiers(Modifiers m);
    // Keystrokes in keymap notation, space-separated ("ctrl-k ctrl-s", "a").
    void keys(std::string_view keystrokes);
    void type_text(std::string_view text);
    bool dispatch(AnyAction const& action);
    Scene const& scene();

private:
    void settle();
    Window* window_;
    TestDispatcher* dispatcher_;
};

class TestApp {
public:
    TestApp();
    TestWindow open_window(Size size, RootView root, WindowOptions options = {});
    void run_until_parked() { dispatcher->run_until_parked(); }
    void advance_clock(Duration d) { dispatcher->advance_clock(d); }

    std::shared_ptr<TestDispatcher> dispatcher;
    std::shared_ptr<FakePlatform> platform;
    std::shared_ptr<FakeTextSystem> text_system;
    std::shared_ptr<MemoryAssets> assets;
    std::unique_ptr<App> app;
};

}  // namespace platform::ui
