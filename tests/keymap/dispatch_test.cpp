/*
 * Sends keystrokes to a test window and checks which application actions reach the focused root
 * element. Workspace opens the window and logs each handled action as a word in sent, while the
 * tests rebind the keymap between keystrokes. Binding acts on the running application, so the same
 * window sees the new keymap at once.
 */
#include <gtest/gtest.h>

#include "keymap/actions/catalogue.h"
#include "keymap/keymap.h"
#include "keymap/live_label.h"
#include "keymap/load.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace keymap {
namespace {

namespace ui = platform::ui;
namespace act = keymap::actions::velmor;

// A workspace root that logs the application actions it receives.
struct Workspace {
    // Members are initialized in the order they are declared. The window comes last because
    // opening it uses the application, and its callback reads focus and sent through this.
    ui::TestApp t;
    ui::FocusHandle focus = ui::FocusHandle::make();
    std::vector<std::string> sent;
    ui::TestWindow w;

    Workspace()
        : w(t.open_window({640, 480}, [this](ui::Window&, ui::App&) {
              // Builds a handler that logs s. Its first parameter is generic, so one helper serves
              // all three action types, and s is copied into the handler because it outlives this
              // call.
              auto note = [this](std::string s) {
                  return [this, s](auto const&, ui::Window&, ui::App&) { sent.push_back(s); };
              };
              return ui::div()
                  .id("workspace")
                  .size_full()
                  .key_context("Workspace")
                  .track_focus(focus)
                  .on_action<act::SendRequest>(note("send"))
                  .on_action<act::SelectTheme>(note("theme"))
                  .on_action<act::OpenTerminal>(note("terminal"))
                  .into_any();
          })) {
        // Draws and focuses the root here so that a test can send keys straight after
        // construction.
        w.draw();
        focus.focus(w.window());
    }
};

TEST(keymap_dispatch, F5SendsUnderTheDefaultKeymapAndCtrlEnterUnderBruno) {
    Workspace ws;
    EXPECT_TRUE(bind_keymap(KeymapPreset::Velmor, std::nullopt, *ws.t.app).empty());
    ws.w.keys("f5");
    ws.w.keys("ctrl-enter");
    // Only "f5" is logged. Under the default keymap "ctrl-enter" belongs to another action, which
    // this root does not handle.
    EXPECT_EQ(ws.sent, (std::vector<std::string>{"send"}));
    EXPECT_EQ(live_shortcut_label(KeymapCommand::SendRequest, ws.t.app->keymap()), "F5");

    ws.sent.clear();
    EXPECT_TRUE(bind_keymap(KeymapPreset::Bruno, std::nullopt, *ws.t.app).empty());
    ws.w.keys("f5");
    EXPECT_TRUE(ws.sent.empty());
    ws.w.keys("ctrl-enter");
    EXPECT_EQ(ws.sent, (std::vector<std::string>{"send"}));
    EXPECT_EQ(live_shortcut_label(KeymapCommand::SendRequest, ws.t.app->keymap()), "Ctrl+Enter");
}

TEST(keymap_dispatch, EveryBindReplacesTheWholeKeymap) {
    Workspace ws;
    auto errors = bind_keymap(KeymapPreset::Yaak, R"([{"bindings": {"f6": "nope"}, "context": "Workspace"}])",
                              *ws.t.app);
    // The bad entry is reported, yet the preset still loads, as the keystrokes below show.
    EXPECT_EQ(errors, (std::vector<std::string>{"keymap.json: f6: unknown action nope"}));
    ws.w.keys("ctrl-t");
    ws.w.keys("ctrl-alt-t");
    EXPECT_EQ(ws.sent, (std::vector<std::string>{"terminal", "theme"}));
    // The only user entry failed, so it added no binding and a bind without a user file must give
    // the same count. A larger count would mean that the old bindings were kept.
    auto before = ws.t.app->keymap().bindings().size();
    bind_keymap(KeymapPreset::Yaak, std::nullopt, *ws.t.app);
    EXPECT_EQ(ws.t.app->keymap().bindings().size(), before);
    ws.sent.clear();
    bind_keymap(KeymapPreset::Velmor, R"([{"context": "Workspace", "bindings": {"ctrl-t": null}}])",
                *ws.t.app);
    ws.w.keys("ctrl-t");
    ws.w.keys("ctrl-alt-t");
    // The null hides "ctrl-t", and "ctrl-alt-t" is back to its default action, so nothing of the
    // earlier preset remains.
    EXPECT_EQ(ws.sent, (std::vector<std::string>{"terminal"}));
}

}  // namespace
}  // namespace keymap
