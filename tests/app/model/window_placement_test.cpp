// What the frames a window shows leave for the next start: its normal size
// and place, and whether it was left maximized, whatever order a window
// manager reports a change in.
#include "app/model/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace app::model {
namespace {

using Pair = std::pair<float, float>;

// The builders fill WindowView by position: size, origin, then the maximized, minimized and
// full-screen flags.
WindowView normal(Pair size, Pair origin = {100, 50}) { return {size, origin}; }
WindowView maximized(Pair origin = {0, 0}) { return {{1280, 800}, origin, true}; }
// The maximized flag is false here even if the window was maximized before, so such a frame must
// not clear what was noted earlier.
WindowView minimized(Pair size) { return {size, Pair{0, 0}, false, true}; }
WindowView minimized_maximized() { return {{1280, 800}, Pair{0, 0}, true, true}; }
WindowView fullscreen() { return {{1280, 800}, Pair{0, 0}, false, false, true}; }

// Two cases show 1280x800 as a normal frame before the maximized one. That size must be given up
// again once the flag arrives, and in the longer case the frame just before is already 1280x800,
// so going back a single frame would not recover 1040x720. A real resize, with no maximized frame
// after it, is kept.
TEST(WindowPlacement, KeepsTheNormalSizeAndPlaceAndTheMaximizedFlag) {
    struct Case {
        char const* name;
        std::vector<WindowView> frames;
        Pair size, origin;
        bool maximized;
    } const cases[] = {
        {"a normal window", {normal({1040, 720})}, {1040, 720}, {100, 50}, false},
        {"maximized", {normal({1040, 720}), maximized()}, {1040, 720}, {100, 50}, true},
        {"maximized, then minimized (as SDL reports it)",
         {normal({1040, 720}), maximized(), minimized({1280, 800})},
         {1040, 720},
         {100, 50},
         true},
        {"maximized, minimized, and back maximized",
         {normal({1040, 720}), maximized(), minimized_maximized(), maximized()},
         {1040, 720},
         {100, 50},
         true},
        {"minimized from a normal window",
         {normal({1040, 720}), minimized({160, 30})},
         {1040, 720},
         {100, 50},
         false},
        {"full screen", {normal({1040, 720}), fullscreen()}, {1040, 720}, {100, 50}, false},
        {"the maximized size a frame before the maximized state",
         {normal({1040, 720}), normal({1280, 800}, {0, 0}), maximized()},
         {1040, 720},
         {100, 50},
         true},
        {"the maximized size shown, then moved, then the state",
         {normal({1040, 720}), normal({1280, 800}, {100, 50}), normal({1280, 800}, {0, 0}), maximized()},
         {1040, 720},
         {100, 50},
         true},
        {"restored, the state a frame before the size",
         {normal({1040, 720}), maximized(), normal({1280, 800}, {0, 0}), normal({1040, 720})},
         {1040, 720},
         {100, 50},
         false},
        {"resized and moved while normal",
         {normal({1040, 720}), normal({1100, 700}, {60, 40})},
         {1100, 700},
         {60, 40},
         false},
    };
    // Each case starts from a fresh placement and feeds its frames in order; what counts is the
    // state after the last one, not the steps between.
    for (auto const& c : cases) {
        WindowPlacement p;
        for (auto const& f : c.frames) note_window_placement(p, f);
        EXPECT_EQ(p.size, c.size) << c.name;
        EXPECT_EQ(p.origin, c.origin) << c.name;
        EXPECT_EQ(p.maximized, c.maximized) << c.name;
    }
}

}  // namespace
}  // namespace app::model
