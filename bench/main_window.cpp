// Opens the real main window (the root view with the product's views) at
// 1040x720 on a realistic profile: 20 collections of 2,000 requests in
// nested folders, 12 tabs (one holding a 1 MB JSON response) and 100
// environment variables. Runs a fixed script (pointer moves, tab switches,
// typing into the URL, response scrolling, the theme selector and the About
// modal) and prints the median and p95 frame times beside the blank frame
// of the same window; then idles 2 s and prints the frames drawn and the
// CPU time used. Targets: median under 8 ms, p95 under 16 ms, no frame
// while idle.
#include <fmt/format.h>
#include <sys/resource.h>

#include <string>

#include "app/velmor_app.h"
#include "bench_window.h"
#include "platform/ui/div.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"
#include "ui/root_view.h"

namespace {

namespace pui = platform::ui;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

constexpr pui::Size kWindow{1040, 720};

SavedRequest request(int c, int i) {
    auto r = SavedRequest::make(fmt::format("r-{}-{}", c, i), fmt::format("Request {} of {}", i, c), {}, 0);
    r.request.method = i % 3 ? "GET" : "POST";
    r.request.url = fmt::format("{{{{base}}}}/c{}/items/{}", c, i);
    return r;
}

// 100 requests a collection: five folders of two sub-folders of ten.
RequestCollection collection(int c) {
    RequestCollection col;
    col.id = fmt::format("col-{}", c);
    col.name = fmt::format("Collection {}", c);
    int n = 0;
    for (int f = 0; f < 5; ++f) {
        CollectionFolder folder;
        folder.id = fmt::format("f-{}-{}", c, f);
        folder.name = fmt::format("Folder {}", f);
        for (int s = 0; s < 2; ++s) {
            CollectionFolder sub;
            sub.id = fmt::format("f-{}-{}-{}", c, f, s);
            sub.name = fmt::format("Sub {}", s);
            for (int i = 0; i < 10; ++i) sub.children.emplace_back(request(c, n++));
            folder.children.emplace_back(std::move(sub));
        }
        col.items.emplace_back(std::move(folder));
    }
    return col;
}

std::string json_megabyte() {
    std::string body = "[";
    for (int i = 0; body.size() < 1024 * 1024; ++i)
        body += fmt::format("{}{{\"id\": {}, \"name\": \"item {}\", \"tags\": [\"a\", \"b\"]}}", i ? "," : "",
                            i, i);
    return body + "]";
}

void set_up(app::VelmorApp& v) {
    v.themes = app::theme::ThemeRegistry::load({});
    v.profile.workspaces = {{"ws-1", "Work"}};
    v.profile.active_workspace = "ws-1";
    for (int c = 0; c < 20; ++c) v.profile.collections_mut().push_back(collection(c));
    domain::variables::Environment env;
    env.id = "env-1";
    env.name = "Staging";
    for (int i = 0; i < 100; ++i)
        env.variables.push_back({fmt::format("var_{}", i), fmt::format("value {}", i)});
    v.profile.environments.environments.push_back(env);
    for (int t = 0; t < 12; ++t) {
        v.open_request_tab();
        v.active_tab_mut().request.url = fmt::format("https://api.example.com/v1/items/{}", t);
    }
    auto& resp = v.active_tab_mut().response.emplace();
    resp.status = 200;
    resp.status_text = "OK";
    resp.ok = true;
    resp.headers = {{"Content-Type", "application/json"}};
    resp.body = json_megabyte();
    resp.size = resp.body.size();
    v.on_active_tab_shown();
}

pui::AnyElement root(ui::chrome::ViewContext const& cx) { return ui::render_root_with(cx, 255); }
pui::AnyElement blank(ui::chrome::ViewContext const& cx) {
    return pui::div().size_full().bg(cx.roles.editor_background).into_any();
}

double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

}  // namespace

int main() {
    bench::FrameTimes blank_times;
    {
        bench::BenchWindow w("main_window_blank", kWindow, set_up, blank, ui::root::product_slots());
        if (!w.error().empty()) {
            fmt::print("main_window: {}\n", w.error());
            return 1;
        }
        for (int i = 0; i < 60; ++i) blank_times.ms.push_back(w.frame([&] { w.edit([](auto&, auto&) {}); }));
    }

    bench::BenchWindow w(
        "main_window", kWindow,
        [](app::VelmorApp& v) {
            set_up(v);
            ui::root::install_view_services(v);
        },
        root, ui::root::product_slots());
    if (!w.error().empty()) {
        fmt::print("main_window: {}\n", w.error());
        return 1;
    }
    auto& win = w.window();
    // Window input first, then the model change and the upkeep of the frame.
    auto upkeep = [&](std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)> change,
                      std::function<void()> input = {}) {
        return w.frame([&] {
            if (input) input();
            w.edit([&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
                if (change) change(v, cx);
                ui::root::run_frame_upkeep(v, win, cx);
            });
        });
    };
    bench::FrameTimes times;
    // Settle: the first frames lay out and park the hidden tabs.
    for (int i = 0; i < 10; ++i) upkeep({});
    for (int i = 0; i < 40; ++i)
        times.ms.push_back(upkeep({}, [&] {
            win.dispatch_mouse_move({{300.f + i * 12.f, 40.f + (i % 10) * 60.f}, std::nullopt, {}});
        }));
    for (int i = 0; i < 24; ++i)
        times.ms.push_back(
            upkeep([i](app::VelmorApp& v, auto&) { v.select_page_tab(static_cast<std::size_t>(i % 12)); }));
    upkeep([](app::VelmorApp& v, auto&) { v.focus_field(app::model::InputFieldTag::Url); });
    for (char c : std::string("/search?q=books&page=2"))
        times.ms.push_back(upkeep([c](app::VelmorApp& v, auto&) { v.insert_text(std::string(1, c)); }));
    upkeep([](app::VelmorApp& v, auto&) {
        v.clear_focus();
        v.select_page_tab(11);
    });
    for (int i = 0; i < 30; ++i)
        times.ms.push_back(upkeep([&](auto&, auto&) {
            win.dispatch_scroll_wheel({{640, 560}, {0, -60}, {}});
        }));
    times.ms.push_back(upkeep(
        [](app::VelmorApp& v, auto&) { v.open_theme_selector(std::optional<std::vector<std::string>>{}); }));
    for (int i = 0; i < 10; ++i)
        times.ms.push_back(upkeep([](app::VelmorApp& v, auto&) { v.move_theme_selection(1); }));
    times.ms.push_back(upkeep([](app::VelmorApp& v, auto&) {
        v.revert_theme_preview();
        v.about_open = true;
    }));
    for (int i = 0; i < 10; ++i) times.ms.push_back(upkeep({}));
    upkeep([](app::VelmorApp& v, auto&) { v.about_open = false; });

    fmt::print(
        "main_window: {} scripted frames: median {:.2f} ms, p95 {:.2f} ms (target: under 8 and 16 ms)\n",
        times.ms.size(), times.percentile(0.5), times.percentile(0.95));
    fmt::print("main_window: blank frame of the same window: median {:.2f} ms, p95 {:.2f} ms\n",
               blank_times.percentile(0.5), blank_times.percentile(0.95));

    w.run_until([] { return false; }, std::chrono::milliseconds(300));
    auto const frames = w.frames_presented();
    auto const cpu = cpu_ms();
    w.run_until([] { return false; }, std::chrono::seconds(2));
    fmt::print("main_window: idle 2 s: {} frames drawn, {:.1f} ms CPU (target: no frame)\n",
               w.frames_presented() - frames, cpu_ms() - cpu);
    return 0;
}
