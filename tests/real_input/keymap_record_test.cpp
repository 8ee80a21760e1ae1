// A shortcut recorded on the Keymap page with a real keyboard: the command
// answers the new keys at once, its old keys no longer run it, the choice is
// written to keymap.json and holds after a restart.
#include "real_steps.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputKeymapRecord : public RealInput {
protected:
    bool beside() { return w->model().layout.response_beside_request; }
    // The chord pressed in the URL field, then a letter: once the letter is
    // in, the window has taken the chord; whether it flipped the request and
    // response layout.
    ::testing::AssertionResult flips(char const* chord, bool expected) {
        if (!retype_url(*w, kUrl) || !w->tap("End")) return ::testing::AssertionFailure() << "no URL field";
        bool const before = beside();
        if (!w->x->tap(chord) || !w->type("z"))
            return ::testing::AssertionFailure() << "could not press " << chord;
        if (!w->wait_for([&] { return w->model().active_tab().request.url == std::string(kUrl) + "z"; }, 5s))
            return ::testing::AssertionFailure() << "the letter after " << chord << " never arrived";
        bool const flipped = beside() != before;
        if (!w->tap("BackSpace") ||
            !w->wait_for([&] { return w->model().active_tab().request.url == kUrl; }, 5s))
            return ::testing::AssertionFailure() << "the letter after " << chord << " stayed";
        if (flipped == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << chord << (expected ? " did not flip" : " flipped") << " the layout";
    }
    std::string keymap_file() { return journeys::file_text(app::storage::root::keymap_file(root.path())); }
    static constexpr char const* kUrl = "http://127.0.0.1:9/orders";
};

TEST_F(RealInputKeymapRecord, ARecordedShortcutRunsItsCommandAndHoldsAfterARestart) {
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(flips("ctrl+j", true));
    ASSERT_TRUE(w->tap("ctrl+comma"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().settings_window_open(); }, 5s));
    ASSERT_TRUE(click_indexed(*w, "settings-nav-page", 8)) << "no Keymap page in the list";
    // The row lies below the page's fold: the search brings it up.
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("keymap-search").has_value(); }, 5s));
    ASSERT_TRUE(w->click("keymap-search"));
    ASSERT_TRUE(w->type("orientation"));
    ASSERT_TRUE(w->wait_for(
        [&] {
            return w->bounds("keybinding-row-changeLayout").has_value() &&
                   !w->bounds("keybinding-row-closeTab");
        },
        5s));
    ASSERT_TRUE(w->click("keybinding-row-changeLayout"));
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "Press keys to bind\u2026"); }, 5s));
    // A letter alone is refused and recording goes on.
    ASSERT_TRUE(w->x->tap("k"));
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "Add a modifier key (Ctrl, Alt, or Shift)."); }, 5s))
        << "search: " << w->model().boxes.keymap_search;
    ASSERT_TRUE(w->x->tap("ctrl+alt+j"));
    ASSERT_TRUE(w->wait_for([&] { return !w->model().settings_window.recording; }, 5s));
    EXPECT_TRUE(drawn(*w, "modified"));
    EXPECT_TRUE(on_screen(*w, "real-input-keymap-recorded"));
    ASSERT_TRUE(w->wait_for([&] { return keymap_file().find("\"ctrl-alt-j\"") != std::string::npos; }, 5s))
        << keymap_file();
    ASSERT_TRUE(w->click("settings-close"));
    ASSERT_TRUE(w->wait_for([&] { return !w->model().settings_window_open(); }, 5s));

    EXPECT_TRUE(flips("ctrl+alt+j", true));
    EXPECT_TRUE(flips("ctrl+j", false));

    ASSERT_TRUE(quit_by_keys());
    start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(click_list_orders(*w));
    EXPECT_TRUE(flips("ctrl+alt+j", true));
    EXPECT_TRUE(flips("ctrl+j", false));
}

}  // namespace
}  // namespace real_input
