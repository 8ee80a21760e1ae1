// Lays out and hit-tests a window of 20,000 elements (a long list of rows with
// nested boxes) and prints the time per frame.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"

using namespace platform::ui;

namespace {

constexpr int kRows = 2000;  // 10 elements each

AnyElement row(int i) {
    return div()
        .id(ElementId("row", i))
        .flex_row()
        .items_center()
        .gap(6)
        .px(8)
        .h(24)
        .flex_shrink_0()
        .hover([](StyleRefinement& s) { s.bg(rgb(0x333333)); })
        .on_click([](ClickEvent const&, Window&, App&) {})
        .child(div().size(16).rounded(3).bg(rgb(0x4488ff)))
        .child(div()
                   .flex_col()
                   .flex_1()
                   .min_w_0()
                   .child(text("Request name " + std::to_string(i)).ellipsis())
                   .child(div().h(2)))
        .child(div()
                   .flex_row()
                   .gap(2)
                   .child(div().size(8).bg(rgb(0x22aa22)))
                   .child(div().w(30).h(12).border(1).border_color(rgb(0x777777))))
        .child(div().w(40).child(text("GET")))
        .into_any();
}

AnyElement view(Window&, App&) {
    Div list = div().id("list").flex_col().size_full().overflow_y_scroll();
    for (int i = 0; i < kRows; ++i) list.child(row(i));
    return div().size_full().child(std::move(list)).into_any();
}

template <class F>
double time_ms(int iterations, F&& f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) f(i);
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
    return d.count() / iterations;
}

}  // namespace

int main() {
    TestApp t;
    auto w = t.open_window({1280, 800}, view);
    Window& win = w.window();
    std::size_t nodes = win.layout_engine().size();

    // Layout alone: the same tree of styles laid out afresh each time.
    std::deque<LayoutStyle> styles;
    layout::LayoutEngine engine;
    auto build_layout = [&] {
        engine.clear();
        std::vector<layout::NodeId> rows;
        LayoutStyle const& leaf = styles.emplace_back([] {
            LayoutStyle s;
            s.width = px(16);
            s.height = px(16);
            return s;
        }());
        LayoutStyle const& rs = styles.emplace_back([] {
            LayoutStyle s;
            s.height = px(24);
            s.shrink = 0;
            s.gap_column = px(6);
            s.padding.left = s.padding.right = px(8);
            s.align_items = Align::Center;
            return s;
        }());
        LayoutStyle const& col = styles.emplace_back([] {
            LayoutStyle s;
            s.direction = FlexDirection::Column;
            s.grow = 1;
            s.basis = px(0);
            s.min_width = px(0);
            return s;
        }());
        LayoutStyle const& list = styles.emplace_back([] {
            LayoutStyle s;
            s.direction = FlexDirection::Column;
            s.overflow_y = Overflow::Scroll;
            return s;
        }());
        for (int i = 0; i < kRows; ++i) {
            std::vector<layout::NodeId> kids;
            for (int k = 0; k < 3; ++k) kids.push_back(engine.add(&leaf, {}));
            std::vector<layout::NodeId> inner;
            for (int k = 0; k < 5; ++k) inner.push_back(engine.add(&leaf, {}));
            kids.push_back(engine.add(&col, inner));
            rows.push_back(engine.add(&rs, kids));
        }
        auto root = engine.add(&list, rows);
        engine.compute(root, {1280, 800});
    };
    build_layout();
    double layout_ms = time_ms(50, [&](int) { build_layout(); });

    double frame_ms = time_ms(30, [&](int) {
        win.refresh();
        win.draw();
    });
    double hit_ms = time_ms(2000, [&](int i) {
        win.dispatch_mouse_move(
            {{static_cast<float>(100 + i % 400), static_cast<float>(i % 800)}, std::nullopt, {}});
    });

    fmt::print("ui_layout: {} layout nodes per frame ({} rows)\n", nodes, kRows);
    fmt::print("layout only (20,000 nodes):            {:.3f} ms per frame\n", layout_ms);
    fmt::print("hit-test (mouse move over 2,000 rows): {:.4f} ms per event\n", hit_ms);
    fmt::print("layout + hit-test:                     {:.3f} ms per frame (target under 4 ms)\n",
               layout_ms + hit_ms);
    fmt::print("whole frame (build, layout, prepaint, paint): {:.3f} ms\n", frame_ms);
    return 0;
}
