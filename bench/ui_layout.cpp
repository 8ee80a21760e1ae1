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

// The ten elements are the row, the square, the text column with its text and spacer, the group
// with its two boxes, and the last cell with its text. Rows total 2,000 × 24 = 48,000 px in an 800
// px window; without flex_shrink_0 the flex layout could squeeze them to fit instead of letting
// the list scroll. min_w_0 lets the column become narrower than its text, so the ellipsis can
// apply.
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

// Builds every row on each call, although only about 34 rows of 24 px fit in 800 px, so a frame's
// cost covers the whole list.
AnyElement view(Window&, App&) {
    Div list = div().id("list").flex_col().size_full().overflow_y_scroll();
    for (int i = 0; i < kRows; ++i) list.child(row(i));
    return div().size_full().child(std::move(list)).into_any();
}

// Both values are milliseconds per call of the timed function, not per run.
struct Figure {
    double median, best;
};

// Times each run on its own: the machine is shared, so the median and the best
// run say more than a mean.
template <class F>
Figure time_ms(int runs, int per_run, F&& f) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        // The index keeps counting across runs: with 100 calls per run, run 2 passes 200 to 299.
        for (int i = 0; i < per_run; ++i) f(r * per_run + i);
        std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
        t.push_back(d.count() / per_run);
    }
    std::sort(t.begin(), t.end());
    // Needs at least one run. For an even count this takes the upper middle value, such as index
    // 20 of 40.
    return {t[t.size() / 2], t.front()};
}

}  // namespace

int main() {
    TestApp t;
    auto w = t.open_window({1280, 800}, view);
    Window& win = w.window();
    std::size_t nodes = win.layout_engine().size();

    // Layout alone: the same tree of styles entered afresh and laid out.
    LayoutStyle leaf, rs, col, list;
    // The styles are passed to the engine by address, so they are declared outside the lambda and
    // outlive every pass that uses them.
    leaf.width = leaf.height = px(16);
    rs.height = px(24);
    rs.shrink = 0;
    rs.gap_column = px(6);
    rs.padding.left = rs.padding.right = px(8);
    rs.align_items = Align::Center;
    col.direction = FlexDirection::Column;
    col.grow = 1;
    col.basis = px(0);
    col.min_width = px(0);
    list.direction = FlexDirection::Column;
    list.overflow_y = Overflow::Scroll;
    layout::LayoutEngine engine;
    std::vector<layout::NodeId> rows, kids, inner;
    layout::NodeId root = 0;
    // Adds nodes bottom-up, because a parent is added with the ids of its children. Each row gets
    // three leaves and a column of five more, ten nodes with the row itself, matching the element
    // count of the real rows. The id lists are cleared with the engine, as old ids belong to the
    // discarded tree.
    auto enter = [&] {
        engine.clear();
        rows.clear();
        for (int i = 0; i < kRows; ++i) {
            kids.clear();
            inner.clear();
            for (int k = 0; k < 3; ++k) kids.push_back(engine.add(&leaf, {}));
            for (int k = 0; k < 5; ++k) inner.push_back(engine.add(&leaf, {}));
            kids.push_back(engine.add(&col, inner));
            rows.push_back(engine.add(&rs, kids));
        }
        root = engine.add(&list, rows);
    };
    // An untimed first pass, so the id vectors have already grown when timing starts.
    enter();
    engine.compute(root, {1280, 800});
    Figure enter_ms = time_ms(40, 1, [&](int) { enter(); });
    Figure compute_ms = time_ms(40, 1, [&](int) {
        enter();
        engine.compute(root, {1280, 800});
    });
    Figure layout_ms{compute_ms.median, compute_ms.best};
    // Computing is estimated by subtraction, since its timed run also enters the nodes: 5 ms in
    // total less 2 ms of entering gives 3 ms. The total must be copied to layout_ms first, because
    // this overwrites it.
    compute_ms = {compute_ms.median - enter_ms.median, compute_ms.best - enter_ms.best};

    Figure frame_ms = time_ms(15, 1, [&](int) {
        win.refresh();
        win.draw();
    });
    // Indexes 0 to 1999 move the pointer one pixel down per call, wrapping at 800, with x between
    // 100 and 499; index 850 gives (150, 50).
    Figure hit_ms = time_ms(20, 100, [&](int i) {
        win.dispatch_mouse_move(
            {{static_cast<float>(100 + i % 400), static_cast<float>(i % 800)}, std::nullopt, {}});
    });

    fmt::print("ui_layout: {} layout nodes per frame ({} rows); median (best) of the runs\n", nodes, kRows);
    fmt::print("layout of 20,000 nodes:        {:.3f} ms ({:.3f}) per frame\n", layout_ms.median,
               layout_ms.best);
    fmt::print("  entering the nodes {:.3f} ms ({:.3f}), computing {:.3f} ms ({:.3f})\n", enter_ms.median,
               enter_ms.best, compute_ms.median, compute_ms.best);
    fmt::print("hit-test and hover per move:   {:.4f} ms ({:.4f})\n", hit_ms.median, hit_ms.best);
    fmt::print("layout + hit-test:             {:.3f} ms ({:.3f}) per frame, target under 4 ms\n",
               layout_ms.median + hit_ms.median, layout_ms.best + hit_ms.best);
    fmt::print("whole frame (build the elements, layout, prepaint, paint): {:.3f} ms ({:.3f})\n",
               frame_ms.median, frame_ms.best);
    return 0;
}
