// What the git view benches share: the main window's root view (or any
// view) over a collection linked to a repository, a frame with the
// window's upkeep, a list scrolled top to bottom by wheel steps found from
// the list's own row height, the blank frame of the same window, and the
// lines the figures print in.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"
#include "bench_window.h"
#include "platform/ui/div.h"
#include "platform/ui/list.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"
#include "ui/root_view.h"

namespace git_view_bench {

namespace pui = platform::ui;
using Ctx = pui::Context<app::VelmorApp>;

inline constexpr pui::Size kWindow{1040, 720};

// A collection "Bench" whose folder is `dir`, the git panel shown beside
// the sidebar, and the views' services.
inline void link_repository(app::VelmorApp& v, std::string const& dir) {
    domain::collection::RequestCollection c;
    c.id = "bench";
    c.name = "Bench";
    c.source_folder = dir;
    v.profile.collections_mut().push_back(std::move(c));
    v.layout.sidebar_collapsed = false;
    v.git.git_panel_open = true;
    v.git_host->panel_shown = true;
    ui::root::install_view_services(v);
}

// Asks the panel's first status read, which runs off the UI thread.
inline void start_git_refresh(bench::BenchWindow& w) {
    w.edit([](app::VelmorApp& v, Ctx& cx) {
        v.git.refresh_requested = true;
        app::collection_git::panel::refresh_git_status(v, cx);
    });
}

inline pui::AnyElement root_view(ui::chrome::ViewContext const& cx) { return ui::render_root_with(cx, 255); }
inline pui::AnyElement blank_view(ui::chrome::ViewContext const& cx) {
    return pui::div().size_full().bg(cx.roles.editor_background).into_any();
}

// The blank frame of a window of the same size: 60 frames after a redraw.
inline bench::FrameTimes blank_frames(std::string const& name) {
    bench::FrameTimes t;
    bench::BenchWindow w(
        name + "_blank", kWindow, [](app::VelmorApp&) {}, blank_view, ui::root::product_slots());
    if (!w.error().empty()) return t;
    for (int i = 0; i < 60; ++i) t.ms.push_back(w.frame([&] { w.edit([](auto&, auto&) {}); }));
    return t;
}

// One frame: window input first, then the model change and the upkeep the
// main window runs before it draws.
inline double upkeep_frame(bench::BenchWindow& w, std::function<void(app::VelmorApp&, Ctx&)> change = {},
                           std::function<void()> input = {}) {
    return w.frame([&] {
        if (input) input();
        w.edit([&](app::VelmorApp& v, Ctx& cx) {
            if (change) change(v, cx);
            ui::root::run_frame_upkeep(v, w.window(), cx);
        });
    });
}

struct Scroll {
    bench::FrameTimes frames;
    // What the list held when the scroll started; zero rows high means its
    // rows are still the stand-in boxes.
    std::size_t rows = 0;
    float row_height = 0;
    bool reached_end = false;
};

// Scrolls the list of `handle` from its top to its end in `steps` wheel
// steps at the centre of its bounds, a frame each.
inline Scroll scroll_by_wheel(bench::BenchWindow& w, pui::UniformListScrollHandle const& handle, int steps) {
    Scroll out;
    auto& s = handle.state();
    s.offset = 0;
    upkeep_frame(w);
    out.rows = s.count;
    out.row_height = s.item_height;
    float const total = std::max(0.f, s.item_height * static_cast<float>(s.count) - s.bounds.size.height);
    float const step = std::max(1.f, total / static_cast<float>(steps));
    pui::Point const at{s.bounds.origin.x + s.bounds.size.width / 2,
                        s.bounds.origin.y + s.bounds.size.height / 2};
    for (int i = 0; i < steps; ++i)
        out.frames.ms.push_back(upkeep_frame(w, {}, [&] {
            w.window().dispatch_scroll_wheel({at, {0, -step}, {}});
        }));
    out.reached_end = total == 0 || s.offset >= total - 1;
    return out;
}

inline void print_frames(std::string_view bench, std::string_view what, bench::FrameTimes const& t) {
    fmt::print("{}: {}: median {:.2f} ms, p95 {:.2f} ms, longest {:.2f} ms over {} frames\n", bench, what,
               t.percentile(0.5), t.percentile(0.95), t.longest(), t.ms.size());
}

inline void print_scroll(std::string_view bench, std::string_view what, Scroll const& s) {
    print_frames(bench, what, s.frames);
    if (s.row_height <= 0)
        fmt::print("{}:   ({} rows, drawn as zero-high stand-in boxes: nothing to scroll yet)\n", bench,
                   s.rows);
    else
        fmt::print("{}:   ({} rows of {:.0f} px{})\n", bench, s.rows, s.row_height,
                   s.reached_end ? ", scrolled to the end" : ", END NOT REACHED");
}

}  // namespace git_view_bench
