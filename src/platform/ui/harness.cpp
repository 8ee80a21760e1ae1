/*
 * Drives a window from a test synchronously, through the calls real input would take. An input
 * method first draws a dirty window, so that the event meets the current layout, then dispatches
 * it and settles. Queries draw first for the same reason. TestWindow only borrows the window and
 * the dispatcher, so it must not outlive the TestApp that opened it.
 */
#include "platform/ui/harness.h"

#include "platform/result.h"

namespace platform::ui {

void TestWindow::draw() {
    if (window_->is_dirty()) window_->draw();
}

// The draw comes last because tasks run by the dispatcher may dirty the window again.
void TestWindow::settle() {
    dispatcher_->run_until_parked();
    draw();
}

std::optional<Bounds> TestWindow::bounds(ElementId const& id) {
    draw();
    return window_->bounds_of(id);
}

std::optional<Point> TestWindow::center(ElementId const& id) {
    auto b = bounds(id);
    if (!b) return std::nullopt;
    return b->center();
}

void TestWindow::resize(Size s) {
    window_->resize(s);
    settle();
}

void TestWindow::mouse_move(Point p, Modifiers m) {
    draw();
    window_->dispatch_mouse_move({p, std::nullopt, m});
    settle();
}

void TestWindow::mouse_down(Point p, MouseButton b, Modifiers m) {
    draw();
    window_->dispatch_mouse_down({b, p, m, 1});
    settle();
}

void TestWindow::mouse_up(Point p, MouseButton b, Modifiers m) {
    draw();
    window_->dispatch_mouse_up({b, p, m, 1});
    settle();
}

void TestWindow::click(Point p, MouseButton b, Modifiers m) {
    mouse_down(p, b, m);
    mouse_up(p, b, m);
}

bool TestWindow::click_on(ElementId const& id, MouseButton b) {
    auto c = center(id);
    if (!c) return false;
    click(*c, b);
    return true;
}

void TestWindow::drag(Point from, Point to) {
    mouse_down(from);
    // The stop halfway gives handlers two moves to see: a drag from (0, 0) to (10, 20) passes (5,
    // 10).
    mouse_move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    mouse_move(to);
    mouse_up(to);
}

void TestWindow::scroll(Point at, Point delta) {
    draw();
    window_->dispatch_scroll_wheel({at, delta, {}});
    settle();
}

void TestWindow::modifiers(Modifiers m) {
    draw();
    window_->dispatch_modifiers_changed(m);
    settle();
}

void TestWindow::keys(std::string_view keystrokes) {
    auto parsed = parse_keystrokes(keystrokes);
    if (!parsed) fatal("test keystrokes do not parse: " + parsed.error().message);
    // Settles after each keystroke, so "ctrl-k ctrl-s" delivers ctrl-s to whatever ctrl-k left on
    // screen.
    for (auto const& k : *parsed) {
        draw();
        window_->dispatch_keystroke(k);
        settle();
    }
}

void TestWindow::type_text(std::string_view text) {
    draw();
    window_->dispatch_text_input(text);
    settle();
}

bool TestWindow::dispatch(AnyAction const& action) {
    draw();
    bool handled = window_->dispatch_action(action);
    settle();
    return handled;
}

Scene const& TestWindow::scene() {
    draw();
    return window_->scene();
}

// Members are built in the order the class declares them, so the services exist before App takes
// them.
TestApp::TestApp()
    : dispatcher(std::make_shared<TestDispatcher>()),
      platform(std::make_shared<FakePlatform>()),
      text_system(std::make_shared<FakeTextSystem>()),
      assets(std::make_shared<MemoryAssets>()),
      app(std::make_unique<App>(AppServices{dispatcher, platform, text_system, assets})) {}

TestWindow TestApp::open_window(Size size, RootView root, WindowOptions options) {
    // Replaces any bounds the caller set in the options.
    options.bounds = Bounds{{0, 0}, size};
    Window& w = app->open_window(options, std::move(root));
    TestWindow tw(w, *dispatcher);
    tw.draw();
    return tw;
}

}  // namespace platform::ui
