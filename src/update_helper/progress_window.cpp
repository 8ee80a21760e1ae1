/*
 * Draws the window's content from the step count alone, so the same count gives the same view.
 */
#include "update_helper/progress_window.h"

#include <algorithm>

#include "platform/ui/div.h"

namespace update_helper {

using namespace platform::ui;

AnyElement progress_view(int done) {
    // The clamp keeps the bar between empty and full for any count, and the cast avoids integer
    // division.
    float const fraction = static_cast<float>(std::clamp(done, 0, kProgressSteps)) / kProgressSteps;
    // The fill is measured inside the border, 1 on each side: with 3 of 6 steps done it is (340 -
    // 2) * 0.5 = 169 wide.
    float const bar_width = 340, bar_height = 35;
    return div()
        .id("update-helper")
        .w(kWindowWidth)
        .h(kWindowHeight)
        .relative_position()
        .bg(rgb(0xf0f0f0))
        .child(
            div().absolute().left(20).top(15).child(text("Updating Velmor...").size(24).color(rgb(0x000000))))
        .child(div()
                   .id("update-progress")
                   .absolute()
                   .left(20)
                   .top(50)
                   .w(bar_width)
                   .h(bar_height)
                   .bg(rgb(0xe6e6e6))
                   .border(1)
                   .border_color(rgb(0xbcbcbc))
                   .child(div()
                              .id("update-progress-fill")
                              .h_full()
                              .w((bar_width - 2) * fraction)
                              .bg(rgb(0x06b025))))
        .into_any();
}

}  // namespace update_helper
