// The code panel's viewer with a command longer than the panel, by real X
// input: the wheel over the code scrolls the code alone and its scrollbar
// shows a thumb that follows; a thumb dragged keeps the point it was taken
// under the pointer, and let go over the code keeps the bar shown while the
// pointer stays over the code.
#include "components/scrollbars.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputCodeViewer : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = root.path() / "user" / "api";
        put_file(folder / "opencollection.yml", "info:\n  name: Api\n");
        std::string headers;
        for (int i = 0; i < 80; ++i)
            headers +=
                "    - name: X-Header-" + std::to_string(i) + "\n      value: v" + std::to_string(i) + "\n";
        put_file(folder / "many.yml",
                 "info:\n  name: Many\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: "
                 "http://127.0.0.1:9/many\n  headers:\n" +
                     headers);
        journeys::put_profile(root.path(), folder);
    }
    TempDir root;
};

// The thumb of the viewer's scrollbar as the last frame laid it out.
std::optional<components::ScrollbarGeometry> thumb(RealWindow& w) {
    auto bar = w.bounds("code-viewer-scrollbar");
    if (!bar) return std::nullopt;
    auto g = components::scrollbar_geometry_for_handle(*bar, w.model().code_panel.scroll);
    if (!g.visible) return std::nullopt;
    return g;
}

TEST_F(RealInputCodeViewer, TheWheelAndTheThumbScrollTheCode) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Many"));
    ASSERT_TRUE(w.click("code-panel-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().layout.code_panel_open; }));
    // Python gives each header a line of its own.
    ASSERT_TRUE(w.click("lang-selector"));
    auto python = w.window().bounds_of(platform::ui::ElementId("lang-option", 0));
    ASSERT_TRUE(python);
    w.click_at(python->center());
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().code_panel.language == app::model::CodeLanguage::Python; }));
    auto const code = w.centre("code-lines");
    ASSERT_TRUE(code);
    w.hover(*code);
    ASSERT_TRUE(w.wait_for([&] { return thumb(w).has_value(); }, 5s)) << "the long command shows no thumb";
    float const top = thumb(w)->thumb_offset;
    auto const body_before = w.model().body_search.body_scroll.offset();

    for (int i = 0; i < 3; ++i) {
        w.x->press(5);
        w.x->release(5);
    }
    ASSERT_TRUE(w.wait_for([&] { return w.model().code_panel.scroll.offset().y < 0; }, 5s))
        << "the wheel over the code did not scroll it";
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(thumb(w));
    EXPECT_GT(thumb(w)->thumb_offset, top) << "the thumb did not follow the code";
    EXPECT_EQ(w.model().body_search.body_scroll.offset(), body_before) << "the body editor scrolled along";

    // The thumb dragged down and let go over the code text.
    auto const bar = *w.bounds("code-viewer-scrollbar");
    auto const g = *thumb(w);
    platform::ui::Point const grab{bar.right() - 7, bar.top() + g.thumb_offset + g.thumb_length / 2};
    float const offset_before = w.model().code_panel.scroll.offset().y;
    w.x->move_to(grab);
    w.x->sync();
    w.x->press(1);
    w.settle();
    // The first move keeps the thumb's middle under the pointer (to a few
    // pixels: lines measured as they come into view lengthen the content).
    w.x->move_to({grab.x, grab.y + 20});
    w.settle();
    ASSERT_TRUE(thumb(w));
    EXPECT_NEAR(grab.y + 20 - (bar.top() + thumb(w)->thumb_offset), g.thumb_length / 2, 6)
        << "the thumb left the point where it was taken";
    w.x->move_to({grab.x, grab.y + 120});
    w.settle();
    w.x->move_to(*code);
    w.settle();
    w.x->release(1);
    ASSERT_TRUE(w.settle());
    EXPECT_LT(w.model().code_panel.scroll.offset().y, offset_before) << "the drag did not scroll the code";
    EXPECT_EQ(w.model().chrome.code_scrollbar_fade.to, 1)
        << "the bar fades though the pointer is on the code";
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-code-viewer", *shot);
}

}  // namespace
}  // namespace real_input
