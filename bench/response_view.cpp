// Draws the response panel in a real window at 1040x720 (Xvfb with Mesa's
// software renderer in CI) with a 50 MB one-line JSON response on its tab,
// and prints UI-thread frame times: a small response first (the code font's
// first glyphs), recording the large one, the frames while
// it is formatted in the background (and how long that took), scrolling to
// the end in 20 steps, dragging the scrollbar, typing a search query,
// stepping through 10 matches, folding and unfolding the root, copying a
// selection, opening the Visualizer tab on the array (its table made in the
// background) and filtering it, and switching to another tab and back (the
// body parked and restored). Frames drawn while the bench waits for
// background work count too, and a step that drew the window twice in one
// turn (an animation's next frame) is marked. Target: no frame over 16 ms.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <thread>

#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "app/response_parking/parking_pass.h"
#include "bench_window.h"
#include "platform/ui/div.h"
#include "ui/response/panel.h"

using namespace platform::ui;
namespace ar = app::response;

namespace {

constexpr Size kWindow{1040, 720};

std::string one_line_json(std::size_t bytes) {
    std::string s = "[";
    s.reserve(bytes + 200);
    for (int i = 0; s.size() < bytes; ++i) {
        if (i) s += ',';
        s += fmt::format(R"({{"id":{},"name":"item {}","score":{}.25,"tags":["alpha","beta"],"ok":true}})", i,
                         i * 31, i % 97);
    }
    return s + "]";
}

// Turns that drew the window twice: an animation's next frame drawn at once
// after the first (this loop does not wait for the display); each of the
// two frames is timed on its own.
int drew_twice = 0;

double timed(bench::BenchWindow& w, std::function<void()> const& step = {}) {
    auto const before = w.frames_presented();
    double const ms = w.frame(step);
    if (w.frames_presented() - before > 1) ++drew_twice;
    return ms;
}

// Turns of the loop until `done` or `limit`, every frame drawn among them
// timed: the frames that background results land in count too.
void wait_for(bench::BenchWindow& w, bench::FrameTimes& into, std::function<bool()> const& done,
              std::chrono::milliseconds limit) {
    auto const until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
        auto const before = w.frames_presented();
        double const ms = timed(w);
        if (w.frames_presented() != before)
            into.ms.push_back(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void report(std::string_view what, bench::FrameTimes const& f) {
    static int reported = 0;
    fmt::print("response_view: {}: longest {:.2f} ms, p95 {:.2f} ms over {} frames", what, f.longest(),
               f.percentile(0.95), f.ms.size());
    if (what == "all")
        fmt::print(" ({} turns drew twice)\n", drew_twice);
    else if (drew_twice > reported)
        fmt::print(" ({} drew twice)\n", drew_twice - reported);
    else
        fmt::print("\n");
    reported = drew_twice;
}

// Frames drawn and timed, with the loop turning between them, until `done`
// holds or `until` passes.
void frames_until(bench::BenchWindow& w, bench::FrameTimes& into, std::function<bool()> const& done,
                  std::chrono::steady_clock::time_point until) {
    while (!done() && std::chrono::steady_clock::now() < until) {
        into.ms.push_back(timed(w, [&] { w.edit([](auto&, auto&) {}); }));
        wait_for(w, into, done, std::chrono::milliseconds(16));
    }
}

}  // namespace

int main() {
    ui::chrome::EmptySlots slots;
    bench::BenchWindow w(
        "response_view", kWindow, [](app::VelmorApp& v) { v.open_request_tab(); },
        [](ui::chrome::ViewContext const& cx) {
            return div()
                .size_full()
                .flex_col()
                .child(ui::response::render_response_panel(cx, 700))
                .into_any();
        },
        slots);
    if (!w.error().empty()) {
        fmt::print("response_view: {}\n", w.error());
        return 1;
    }
    std::string body = one_line_json(50u << 20);
    fmt::print("response_view: body of {} bytes\n", body.size());
    bench::FrameTimes all;

    // A small response first: the code font's first glyphs are made once
    // per window, whatever the body.
    bench::FrameTimes warm;
    auto small_response = [](std::string text) {
        domain::response::ParkedResponse r;
        r.status = 200;
        r.status_text = "OK";
        r.headers = {{"Content-Type", "application/json"}};
        r.size = text.size();
        r.body = std::move(text);
        return r;
    };
    warm.ms.push_back(timed(w, [&] {
        w.edit([&](app::VelmorApp& v, auto&) {
            v.active_tab_mut().response = small_response(one_line_json(4096));
            v.on_active_tab_shown();
        });
    }));
    report("a small response first", warm);
    all.add(warm);

    bench::FrameTimes record;
    auto const recorded_at = std::chrono::steady_clock::now();
    record.ms.push_back(timed(w, [&] {
        w.edit([&](app::VelmorApp& v, auto&) {
            domain::response::ParkedResponse r;
            r.status = 200;
            r.status_text = "OK";
            r.headers = {{"Content-Type", "application/json"}};
            r.size = body.size();
            r.body = std::move(body);
            r.time_ms = 120;
            v.active_tab_mut().response = std::move(r);
            v.on_active_tab_shown();
        });
    }));
    report("record", record);
    all.add(record);

    // Frames go on while the format runs; each is timed.
    bench::FrameTimes waiting;
    auto formatted = [&]() -> bool {
        auto const* view = ar::active_view(w.read());
        return view && ar::line_count(*view) > 1 && w.read().response_viewer.body_format_jobs.empty();
    };
    auto const limit = recorded_at + std::chrono::seconds(60);
    frames_until(w, waiting, formatted, limit);
    double const format_ms = bench::Ms(std::chrono::steady_clock::now() - recorded_at).count();
    fmt::print("response_view: background formatting {} in {:.0f} ms ({} lines)\n",
               formatted() ? "finished" : "did not finish", format_ms,
               ar::line_count(*ar::active_view(w.read())));
    report("while formatting", waiting);
    all.add(waiting);

    auto surface = w.window().bounds_of("response-body-surface");
    if (!surface) {
        w.frame([&] { w.edit([](auto&, auto&) {}); });
        surface = w.window().bounds_of("response-body-surface");
    }
    if (!surface) {
        fmt::print("response_view: the body is not drawn\n");
        return 1;
    }
    Point const inside{surface->origin.x + 200, surface->origin.y + 100};

    bench::FrameTimes scroll;
    auto const lines = static_cast<float>(ar::line_count(*ar::active_view(w.read())));
    for (int i = 0; i < 20; ++i)
        scroll.ms.push_back(timed(w, [&] {
            w.window().dispatch_scroll_wheel({inside, {0, -lines * ar::kRowHeight / 20}, {}});
        }));
    report("scroll to the end in 20 steps", scroll);
    all.add(scroll);

    bench::FrameTimes drag;
    float const bar_x = surface->origin.x + surface->size.width - 7;
    float const bottom = surface->origin.y + surface->size.height - 20;
    w.frame([&] {
        w.window().dispatch_mouse_move({{bar_x, bottom}, std::nullopt, {}});
        w.window().dispatch_mouse_down({MouseButton::Left, {bar_x, bottom}, {}, 1});
    });
    for (int i = 1; i <= 20; ++i) {
        float const y = bottom - (bottom - surface->origin.y - 20) * static_cast<float>(i) / 20;
        drag.ms.push_back(timed(w, [&] {
            w.window().dispatch_mouse_move({{bar_x, y}, MouseButton::Left, {}});
        }));
    }
    w.frame([&] {
        w.window().dispatch_mouse_up({MouseButton::Left, {bar_x, surface->origin.y + 20}, {}, 1});
    });
    report("scrollbar drag", drag);
    all.add(drag);

    bench::FrameTimes search;
    search.ms.push_back(
        timed(w, [&] { w.edit([](app::VelmorApp& v, auto&) { ar::open_response_search(v); }); }));
    std::string const query = "item 3100";
    for (std::size_t i = 1; i <= query.size(); ++i)
        search.ms.push_back(timed(w, [&] {
            w.edit([&](app::VelmorApp& v, auto&) { v.boxes.response_search = query.substr(0, i); });
        }));
    wait_for(
        w, search, [&]() -> bool { return !ar::response_search_pending(w.read()); },
        std::chrono::seconds(30));
    fmt::print("response_view: typed frames:");
    for (double ms : search.ms) fmt::print(" {:.1f}", ms);
    fmt::print("; {} matches\n", ar::find_response_matches(w.read())->size());
    report("typing the search query", search);
    all.add(search);

    bench::FrameTimes steps;
    for (int i = 0; i < 10; ++i)
        steps.ms.push_back(timed(w, [&] {
            w.edit([](app::VelmorApp& v, auto&) {
                if (auto line = ar::step_response_search(v, false)) ar::reveal_response_line(v, *line);
            });
        }));
    report("stepping through 10 matches", steps);
    all.add(steps);

    bench::FrameTimes fold;
    for (int i = 0; i < 2; ++i)
        fold.ms.push_back(
            timed(w, [&] { w.edit([](app::VelmorApp& v, auto&) { ar::toggle_response_fold(v, 0); }); }));
    report("folding and unfolding the root", fold);
    all.add(fold);

    bench::FrameTimes copy;
    copy.ms.push_back(timed(w, [&] {
        w.edit([](app::VelmorApp& v, auto& cx) {
            v.response_ui.selection = std::pair<std::size_t, std::size_t>{0, 4096};
            (void)ar::copy_response(v, cx);
        });
    }));
    report("copying a selection", copy);
    all.add(copy);

    // The Visualizer tab on the same array: the table is made in the
    // background, only the rows in view are built, then a filter is typed
    // (the parsed rows are kept) and the body tab comes back.
    bench::FrameTimes visual;
    auto const shown_at = std::chrono::steady_clock::now();
    visual.ms.push_back(
        timed(w, [&] { w.edit([](app::VelmorApp& v, auto&) { ui::response::select_response_tab(v, 3); }); }));
    auto table_ready = [&] {
        auto const& p = w.read().response_ui.visualizer_preview;
        return p && !p->loading && p->shown;
    };
    auto const table_limit = shown_at + std::chrono::seconds(120);
    frames_until(w, visual, table_ready, table_limit);
    double const table_ms = bench::Ms(std::chrono::steady_clock::now() - shown_at).count();
    visual.ms.push_back(timed(w, [&] { w.edit([](auto&, auto&) {}); }));
    std::size_t const table_rows = table_ready() ? w.read().response_ui.visualizer_preview->rows : 0;
    fmt::print("response_view: visualizer table {} in {:.0f} ms ({} rows)\n",
               table_ready() ? "ready" : "not ready", table_ms, table_rows);
    for (int i = 0; i < 10; ++i)
        visual.ms.push_back(timed(w, [&] {
            w.window().dispatch_scroll_wheel({inside, {0, -static_cast<float>(table_rows) * 2}, {}});
        }));
    std::string const filter = "item 31";
    auto const filter_at = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i <= filter.size(); ++i)
        visual.ms.push_back(timed(w, [&] {
            w.edit(
                [&](app::VelmorApp& v, auto&) { v.response_ui.visualizer_row_filter = filter.substr(0, i); });
        }));
    frames_until(w, visual, table_ready, table_limit);
    fmt::print("response_view: visualizer filter applied in {:.0f} ms ({} rows)\n",
               bench::Ms(std::chrono::steady_clock::now() - filter_at).count(),
               table_ready() ? w.read().response_ui.visualizer_preview->rows : 0);
    visual.ms.push_back(timed(w, [&] {
        w.edit([](app::VelmorApp& v, auto&) {
            v.response_ui.visualizer_row_filter.clear();
            ui::response::select_response_tab(v, 0);
        });
    }));
    report("the Visualizer tab on the array", visual);
    all.add(visual);

    // Away to a new tab (the hidden body is parked) and back (it is
    // restored), with the upkeep's parking pass in every frame.
    bench::FrameTimes switching;
    auto const first_tab = w.read().active_tab().id;
    auto parking_frame = [&](std::function<void(app::VelmorApp&)> const& step) {
        return timed(w, [&] {
            w.edit([&](app::VelmorApp& v, auto& cx) {
                if (step) step(v);
                app::response_parking::run_parking_pass(v, cx);
            });
        });
    };
    switching.ms.push_back(parking_frame([](app::VelmorApp& v) { v.open_request_tab(); }));
    auto settled = [&] { return w.read().parking.jobs.empty(); };
    auto const park_limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!settled() && std::chrono::steady_clock::now() < park_limit) {
        switching.ms.push_back(parking_frame({}));
        wait_for(w, switching, settled, std::chrono::milliseconds(16));
    }
    bool const parked = app::response_parking::is_parked(w.read(), first_tab);
    switching.ms.push_back(parking_frame([&](app::VelmorApp& v) { v.select_request_tab(first_tab); }));
    auto shown = [&] {
        auto const* view = ar::active_view(w.read());
        return settled() && view && ar::line_count(*view) > 1;
    };
    auto const restore_limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!shown() && std::chrono::steady_clock::now() < restore_limit) {
        switching.ms.push_back(parking_frame({}));
        wait_for(w, switching, shown, std::chrono::milliseconds(16));
    }
    switching.ms.push_back(parking_frame({}));
    fmt::print("response_view: switching away {} the body, back {} it\n", parked ? "parked" : "did not park",
               shown() ? "showed" : "did not show");
    report("switching to another tab and back", switching);
    all.add(switching);

    // The Visualizer tab on a large HTML page: its text and line starts are
    // made in the background, then only the lines in view are built while
    // the wheel scrolls to the end.
    std::string html = "<!doctype html>\n<html><body><table>\n";
    for (std::size_t i = 0; html.size() < (50u << 20); ++i)
        html += fmt::format("<tr><td>item {}</td><td>in stock</td><td>{} units</td></tr>\n", i, i % 97);
    html += "</table></body></html>\n";
    bench::FrameTimes preview;
    auto const html_size = html.size();
    auto const html_at = std::chrono::steady_clock::now();
    preview.ms.push_back(timed(w, [&] {
        w.edit([&](app::VelmorApp& v, auto&) {
            ui::response::select_response_tab(v, 3);
            domain::response::ParkedResponse r;
            r.status = 200;
            r.status_text = "OK";
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            r.size = html.size();
            r.body = std::move(html);
            v.active_tab_mut().response = std::move(r);
            v.on_active_tab_shown();
        });
    }));
    auto html_ready = [&] {
        auto const& p = w.read().response_ui.visualizer_preview;
        return p && !p->loading && p->line_starts;
    };
    auto const html_limit = html_at + std::chrono::seconds(120);
    frames_until(w, preview, html_ready, html_limit);
    std::size_t const html_lines =
        html_ready() ? w.read().response_ui.visualizer_preview->line_starts->size() : 0;
    fmt::print("response_view: HTML preview of {} bytes {} in {:.0f} ms ({} lines)\n", html_size,
               html_ready() ? "ready" : "not ready",
               bench::Ms(std::chrono::steady_clock::now() - html_at).count(), html_lines);
    preview.ms.push_back(timed(w, [&] { w.edit([](auto&, auto&) {}); }));
    fmt::print("response_view: recording frames:");
    for (double ms : preview.ms) fmt::print(" {:.1f}", ms);
    fmt::print("\n");
    report("recording a large HTML page on the Visualizer tab", preview);
    all.add(preview);
    bench::FrameTimes html_scroll;
    auto const html_list = w.window().bounds_of("response-visualizer");
    if (html_list) {
        Point const in_list{html_list->origin.x + 200, html_list->origin.y + 100};
        for (int i = 0; i < 20; ++i)
            html_scroll.ms.push_back(timed(w, [&] {
                w.window().dispatch_scroll_wheel(
                    {in_list, {0, -static_cast<float>(html_lines) * 20 / 20}, {}});
            }));
    }
    auto const shown_last = w.window().bounds_of(
        platform::ui::ElementId("response-visualizer-line", static_cast<std::int64_t>(html_lines) - 1));
    fmt::print("response_view: HTML preview {} its last line\n", shown_last ? "shows" : "does not show");
    report("the HTML preview scrolled to the end in 20 steps", html_scroll);
    all.add(html_scroll);

    report("all", all);
    fmt::print("response_view: target no frame over 16 ms: {}\n", all.longest() <= 16 ? "met" : "missed");
    return 0;
}
