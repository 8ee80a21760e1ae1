// Draws the request editor in a real window at 1040x720 (Xvfb with Mesa's
// software renderer in CI) with 2,000 query params in grid mode, and prints
// UI-thread frame times while one value is typed, a key per frame, then
// scrolled through; and whether anything still asks for frames once idle.
// Twenty params first, for the cost of the same frame without a long table.
// Target: median under 8 ms, p95 under 16 ms, no frames while idle.
#include <fmt/format.h>

#include <string>

#include "bench_window.h"
#include "platform/ui/div.h"
#include "ui/editor/request_editor.h"

using namespace platform::ui;
using app::model::InputField;
using Tag = app::model::InputFieldTag;

namespace {

constexpr Size kWindow{1040, 720};

struct EditorSlots : ui::chrome::EmptySlots {
    std::optional<AnyElement> completion_popup(ui::chrome::ViewContext const& cx,
                                               InputField field) const override {
        return ui::editor::request_editor_popup(cx, field);
    }
};

void report(std::string_view what, bench::FrameTimes const& f) {
    fmt::print("request_editor: {}: median {:.2f} ms, p95 {:.2f} ms, longest {:.2f} ms over {} frames\n",
               what, f.percentile(0.5), f.percentile(0.95), f.longest(), f.ms.size());
}

// One window with `params` rows; false when it did not open.
bool run(int params) {
    EditorSlots slots;
    bench::BenchWindow w(
        "request_editor", kWindow,
        [params](app::VelmorApp& v) {
            v.services = ui::editor::request_editor_services();
            v.open_request_tab();
            v.settings.kv_grid_layout = true;
            auto& r = v.active_tab_mut().request;
            for (int i = 0; i < params; ++i)
                r.params.push_back({fmt::format("param_{}", i), fmt::format("value {}", i), "", i % 7 != 0});
        },
        [](ui::chrome::ViewContext const& cx) {
            return div()
                .size_full()
                .flex_col()
                .child(ui::editor::request_editor_tabs(cx))
                .child(ui::editor::request_editor_panels(cx, 680))
                .into_any();
        },
        slots);
    if (!w.error().empty()) {
        fmt::print("request_editor: {}\n", w.error());
        return false;
    }
    // The root view's upkeep runs before each frame.
    auto upkeep = [&](auto&& change) {
        return w.frame([&] {
            w.edit([&](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
                change(v);
                ui::editor::prepare_request_editor(v, cx.app().dispatcher().now());
            });
        });
    };
    for (int i = 0; i < 5; ++i) upkeep([](app::VelmorApp&) {});
    upkeep([](app::VelmorApp& v) { v.focus_field(InputField(Tag::ParamValue, 3)); });

    bench::FrameTimes typing;
    for (int i = 0; i < 60; ++i) typing.ms.push_back(upkeep([](app::VelmorApp& v) { v.insert_text("x"); }));
    report(fmt::format("typing in one value of {} params (grid)", params), typing);
    if (params < 1000) return true;

    auto panel = w.window().bounds_of("params-panel");
    bench::FrameTimes scroll;
    if (panel) {
        Point const inside{panel->origin.x + 300, panel->origin.y + 200};
        for (int i = 0; i < 40; ++i)
            scroll.ms.push_back(w.frame([&] { w.window().dispatch_scroll_wheel({inside, {0, -1500}, {}}); }));
        report("scrolling the grid in 40 steps", scroll);
    }
    auto const now = w.ui().dispatcher().now();
    bool const animating = ui::editor::request_editor_animating(w.read(), now);
    fmt::print("request_editor: idle: {}\n", animating ? "still asks for frames" : "asks for no frames");
    return true;
}

}  // namespace

int main() {
    // Twenty rows first: what the same frame costs without a long table.
    if (!run(20)) return 1;
    return run(2000) ? 0 : 1;
}
