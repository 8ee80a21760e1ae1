/*
 * Checks that the fake platform records what an app asks of it and lets a test play the user's
 * side. Requests go from element handlers through the app or the window to the fake, which keeps
 * the resulting state and a log of calls in order. Path prompts stay open until the test answers
 * them, and the answer then runs the callback given with the request. Window operations change a
 * per-window record that tests can read and also write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

TEST(FakePlatform, RecordsWhatHandlersAskOfThePlatform) {
    TestApp t;
    // Filled by prompt callbacks that run after the click handler has returned, so they are
    // captured by reference from the test's scope and not from the handler's.
    std::optional<std::vector<std::string>> picked;
    std::optional<std::string> saved;
    auto w = t.open_window({300, 100}, [&](Window&, App&) {
        return div()
            .flex_row()
            .child(div().id("copy").size(20).on_click([](auto const&, Window&, App& app) {
                app.platform().write_to_clipboard("curl https://example.com");
            }))
            .child(div().id("docs").size(20).on_click(
                [](auto const&, Window&, App& app) { app.platform().open_url("https://example.com/docs"); }))
            .child(div().id("edge").size(20).on_mouse_down(MouseButton::Left,
                                                           [](auto const&, Window& win, App&) {
                                                               // A resize starts on the press, not on a completed
                                                               // click, hence the mouse-down handler; click_on
                                                               // still triggers it.
                                                               win.platform_window().start_window_resize(
                                                                   ResizeEdge::BottomRight);
                                                           }))
            .child(div().id("open").size(20).on_click([&](auto const&, Window&, App& app) {
                PathPromptOptions o;
                o.files = false;
                o.directories = true;
                app.platform().prompt_for_paths(o, [&](auto paths) { picked = std::move(paths); });
            }))
            .child(div().id("save").size(20).on_click([&](auto const&, Window&, App& app) {
                app.platform().prompt_for_new_path("/home/me", "export.json",
                                                   [&](auto p) { saved = std::move(p); });
            }))
            .into_any();
    });
    // The order of the ids matters, because the expected log below lists the calls in the same
    // order.
    for (auto id : {"copy", "docs", "edge", "open", "save"}) ASSERT_TRUE(w.click_on(id)) << id;
    EXPECT_EQ(t.platform->clipboard, "curl https://example.com");
    EXPECT_EQ(t.platform->opened_urls, std::vector<std::string>{"https://example.com/docs"});
    // The click only opened the prompt; the callback has not run yet.
    EXPECT_FALSE(picked);
    EXPECT_TRUE(t.platform->answer_paths(std::vector<std::string>{"/home/me/project"}));
    EXPECT_EQ(picked->front(), "/home/me/project");
    // An empty answer still counts as answering: the call returns true and the callback assigns an
    // empty optional.
    EXPECT_TRUE(t.platform->answer_new_path(std::nullopt));
    EXPECT_FALSE(saved);
    // The paths prompt was already answered above, so no request is left and the call returns
    // false.
    EXPECT_FALSE(t.platform->answer_paths(std::nullopt));
    std::vector<std::string> expected{"open_window ",
                                      "write_to_clipboard curl https://example.com",
                                      "open_url https://example.com/docs",
                                      "start_window_resize 3",
                                      "prompt_for_paths folder",
                                      "prompt_for_new_path /home/me export.json"};
    // Compares the whole log, so an extra or repeated call fails too. Answering prompts adds no
    // entry.
    EXPECT_EQ(t.platform->calls, expected);
}

TEST(FakePlatform, WindowOperationsChangeTheRecordedState) {
    TestApp t;
    WindowOptions o;
    o.title = "Velmor";
    o.decorations = WindowDecorations::Client;
    auto w = t.open_window(
        {800, 600}, [](Window&, App&) { return AnyElement(); }, o);
    PlatformWindow& pw = w.window().platform_window();
    // The test's view of the same window that pw operates on: changes made through one are visible
    // through the other.
    auto& state = *t.platform->windows.back();
    EXPECT_EQ(pw.decorations(), WindowDecorations::Client);
    pw.toggle_fullscreen();
    pw.zoom();
    pw.set_client_inset(10);
    pw.play_system_bell();
    EXPECT_TRUE(state.fullscreen && state.maximized);
    EXPECT_EQ(state.client_inset, 10);
    // The bell is counted on the platform, although it is rung through a window.
    EXPECT_EQ(t.platform->bell_count, 1);
    EXPECT_EQ(t.platform->primary_display(), bounds(0, 0, 1920, 1080));
    // Set directly, as if the desktop had tiled the window; one tiled edge is enough for any() to
    // be true.
    state.tiling.left = true;
    EXPECT_TRUE(pw.tiling().any());
    // Neither fullscreen nor zoom resizes the fake window, so the viewport keeps the size it was
    // opened with.
    EXPECT_EQ(w.window().viewport_size(), (Size{800, 600}));
}

}  // namespace
}  // namespace platform::ui
