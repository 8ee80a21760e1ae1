// Opens the real main window (the root view with the product's views) at
// 1040x720 on a realistic profile: 20 collections of 2,000 requests in
// nested folders, 12 tabs (one holding a 1 MB JSON response) and 100
// environment variables. Runs a fixed script (pointer moves, tab switches,
// typing into the URL, response scrolling, the theme selector and the About
// modal) and prints the median and p95 frame times beside the blank frame
// of the same window; then idles 2 s and prints the frames drawn and the
// CPU time used. Targets: median under 8 ms, p95 under 16 ms, no frame
// while idle. Then the journeys of the real-input tests on the same profile,
// driven through the X server (XTest presses at the laid-out positions,
// typed keys, resizes from outside), each event timed from its sending to
// the frame it put on the screen: median and p95 per journey, target p95
// under 5 ms; and the view builds beside the frames presented. For the
// resizes also where a frame's time goes, phase by phase, over 30 more
// sizes, beside the whole window put up again at an unchanged size.
#include <fmt/format.h>
#include <sys/resource.h>

#include <string>

#include "app/library/app_state.h"
#include "app/velmor_app.h"
#include "bench_window.h"
#include "platform/ui/div.h"
#include "support/real_input/x_input.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"
#include "ui/root_view.h"

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xlib.h>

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

// Where the time of timed events went, one list of ms a phase: from the
// sending to the loop handling the event (the X server, the window
// manager's part and SDL reading it), the new back buffer of a resized
// window, the view builds, the GL commands, the driver's fill of the
// pixels when waited for apart, the swap or copy to the window (where a
// software driver finishes filling the pixels, unless waited for, and
// hands them to the X server), and the rest (the loop's own turns).
struct Breakdown {
    bench::FrameTimes arrive, new_buffer, build, commands, fill, show, rest;
    std::size_t builds = 0, frames = 0, whole = 0;

    void print(std::string_view name) const {
        auto f = [](bench::FrameTimes const& t) {
            return fmt::format("{:.2f}/{:.2f}", t.percentile(0.5), t.percentile(0.95));
        };
        fmt::print(
            "main_window: real input, {}, where the time goes (p50/p95 ms): event reaches the loop {}, "
            "new back buffer {}, view built {} ({} builds), GL commands {}, {}swap or copy {} "
            "({} of {} frames swapped whole), rest {}\n",
            name, f(arrive), f(new_buffer), f(build), builds, f(commands),
            fill.longest() > 0 ? fmt::format("pixels filled {}, ", f(fill)) : "", f(show), whole, frames,
            f(rest));
    }
};

// Times X events from their sending to the frame they put on the screen.
class XJourneys {
public:
    XJourneys(bench::BenchWindow& w, real_input::XInput& x) : w_(w), x_(x) {}

    // Sends the events, then turns the loop until a frame is on the screen
    // and nothing waits to be drawn; the time in ms is added to `times`,
    // and with `phases` where it went.
    void timed(bench::FrameTimes& times, std::function<void()> const& send, Breakdown* phases = nullptr) {
        using Clock = std::chrono::steady_clock;
        auto& rt = w_.runtime();
        auto const before = w_.frames_presented();
        auto const t0 = Clock::now();
        send();
        x_.sync();
        std::optional<Clock::time_point> shown, arrived;
        Clock::duration new_buffer{0}, build{0}, commands{0}, fill{0}, show{0};
        std::size_t frames = 0;
        auto const limit = t0 + std::chrono::seconds(5);
        while (Clock::now() < limit) {
            rt.pump(w_.ui(), std::chrono::milliseconds(1));
            if (!rt.last_turn_presents().empty()) shown = rt.last_turn_presents().back();
            for (auto const& p : rt.last_turn_phases()) {
                if (!arrived && p.events) arrived = p.events;
                new_buffer += p.new_buffer;
                build += p.build;
                commands += p.commands;
                fill += p.fill;
                show += p.show;
                ++frames;
                if (phases) {
                    phases->builds += static_cast<std::size_t>(p.builds);
                    phases->whole += p.whole ? 1 : 0;
                }
            }
            if (shown && w_.frames_presented() > before && !w_.window().is_dirty()) break;
        }
        if (!shown) return;
        auto const total = *shown - t0;
        times.ms.push_back(bench::Ms(total).count());
        if (!phases) return;
        auto const arrive = arrived ? *arrived - t0 : Clock::duration{0};
        phases->arrive.ms.push_back(bench::Ms(arrive).count());
        phases->new_buffer.ms.push_back(bench::Ms(new_buffer).count());
        phases->build.ms.push_back(bench::Ms(build).count());
        phases->commands.ms.push_back(bench::Ms(commands).count());
        phases->fill.ms.push_back(bench::Ms(fill).count());
        phases->show.ms.push_back(bench::Ms(show).count());
        phases->rest.ms.push_back(
            bench::Ms(total - arrive - new_buffer - build - commands - fill - show).count());
        phases->frames += frames;
    }
    // Lets what the last events started (saves, tasks) settle, untimed.
    void settle() {
        x_.sync();
        w_.run_until([] { return false; }, std::chrono::milliseconds(50));
    }

    std::optional<pui::Point> centre(std::string const& id) {
        auto b = w_.window().bounds_of(pui::ElementId(id));
        if (!b) return std::nullopt;
        return pui::Point{b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2};
    }
    // A press and release at the element's centre, timed; false when it is not drawn.
    bool click(bench::FrameTimes& times, std::string const& id, int button = 1) {
        auto p = centre(id);
        if (!p) return false;
        x_.move_to(*p);
        settle();
        timed(times, [&] {
            x_.press(button);
            x_.release(button);
        });
        settle();
        return true;
    }
    void type(bench::FrameTimes& times, std::string_view text) {
        for (char c : text) timed(times, [&] { x_.type(std::string_view(&c, 1)); });
        settle();
    }
    void tap(bench::FrameTimes& times, std::string_view chord) {
        timed(times, [&] { x_.tap(chord); });
        settle();
    }

private:
    bench::BenchWindow& w_;
    real_input::XInput& x_;
};

void print_journey(std::string_view name, bench::FrameTimes const& t) {
    fmt::print(
        "main_window: real input, {}: {} events, median {:.2f} ms, p95 {:.2f} ms (target: p95 under 5 ms)\n",
        name, t.ms.size(), t.percentile(0.5), t.percentile(0.95));
}

// Prints the journey's figures and adds its times to `all`.
void report(std::string_view name, bench::FrameTimes const& t, bench::FrameTimes& all) {
    print_journey(name, t);
    all.add(t);
}

// The real-input journeys; false when the window or the X server is not there.
bool run_real_input_journeys() {
    bench::BenchWindow w(
        "main_window_real_input", kWindow,
        [](app::VelmorApp& v) {
            set_up(v);
            ui::root::install_view_services(v);
            v.layout.sidebar_view = domain::persistence::SidebarView::collections;
            v.layout.expanded_collections.insert("col-0");
        },
        root, ui::root::product_slots(), true);
    if (!w.error().empty()) return false;
    auto x_or = real_input::XInput::open();
    if (!x_or) {
        fmt::print("main_window: real input: {}\n", x_or.error().message);
        return false;
    }
    auto& x = **x_or;
    if (!x.attach(dynamic_cast<pui::sdl::SdlWindow&>(w.window().platform_window()).sdl())) return false;
    x.place(0, 0);
    w.run_until([&] { return x.viewable(); }, std::chrono::seconds(10));
    if (!x.focus()) return false;
    w.run_until([] { return false; }, std::chrono::milliseconds(300));
    // The default keymap, as the application binds it at start: the
    // journeys' shortcuts (Ctrl+B) are keymap bindings.
    w.edit([](app::VelmorApp& v, auto& cx) { v.apply_user_keymap(std::nullopt, cx.app()); });
    XJourneys j(w, x);
    auto const& model = w.read();
    bench::FrameTimes all;
    auto const builds = w.window().frame_count();
    auto const presented = w.frames_presented();

    // Tabs: eight presses, each on a drawn tab other than the active one,
    // then the close marks of two. The strip draws only the tabs that fit.
    bench::FrameTimes tabs;
    auto inactive_tab = [&](std::size_t nth) -> std::optional<std::string> {
        for (auto const& t : model.tabs.tabs) {
            auto id = "page-tab-" + t.id;
            if (model.tabs.active_id != t.id && j.centre(id) && nth-- == 0) return id;
        }
        return std::nullopt;
    };
    for (std::size_t k = 0; k < 8; ++k)
        if (auto id = inactive_tab(k % 3)) j.click(tabs, *id);
    for (int k = 0; k < 2; ++k) {
        auto const id = inactive_tab(0);
        if (!id) break;
        x.move_to(*j.centre(*id));
        j.settle();
        j.click(tabs, *id + "-close");
    }
    // The journeys after run on the tab of the large response, as before.
    w.edit([](app::VelmorApp& v, auto&) { v.select_last_page_tab(); });
    j.settle();
    report("request tabs pressed and closed", tabs, all);

    // Renames: the collection, a folder and a request, each typed and ended
    // with Enter, Tab or Escape.
    bench::FrameTimes renames;
    char const* ends[] = {"Return", "Tab", "Escape"};
    for (auto const* end : ends) {
        j.click(renames, "collection-header-col-0", 3);
        j.click(renames, "collection-menu-rename");
        j.type(renames, "Shop API");
        j.tap(renames, end);
        j.click(renames, "folder-header-f-0-0", 3);
        j.click(renames, "folder-menu-rename");
        j.type(renames, "Users");
        j.tap(renames, end);
    }
    report("renames typed and ended", renames, all);

    // "+" and a URL with capitals and a colon.
    bench::FrameTimes url;
    for (int round = 0; round < 2; ++round) {
        j.click(url, "request-tab-add-button");
        j.type(url, "http://X.Y/AB:CD");
    }
    report("\"+\" and a URL typed", url, all);

    // Resizes from outside, smaller and larger three times.
    bench::FrameTimes resizes;
    Breakdown resize_phases;
    pui::Size const sizes[] = {{860, 600}, {1200, 860}, {820, 560}, {1240, 900}, {900, 620}, {1040, 720}};
    auto resize_to = [&](bench::FrameTimes& times, Breakdown& phases, pui::Size s) {
        j.timed(
            times, [&] { x.resize(static_cast<int>(s.width), static_cast<int>(s.height)); }, &phases);
        j.settle();
    };
    for (auto s : sizes) resize_to(resizes, resize_phases, s);
    report("resized from outside", resizes, all);
    resize_phases.print("resized from outside");

    // The git panel opened and left by each way back to the collections.
    bench::FrameTimes git;
    for (int round = 0; round < 2; ++round) {
        j.click(git, "collection-git-toggle-button");
        j.click(git, "sidebar-toggle-button");
        j.click(git, "collection-git-toggle-button");
        j.tap(git, "ctrl+b");
    }
    report("git panel opened and left", git, all);

    // An empty folder made with New Folder and named.
    bench::FrameTimes folders;
    for (int round = 0; round < 2; ++round) {
        j.click(folders, "collection-header-col-1", 3);
        j.click(folders, "collection-menu-new-folder");
        j.type(folders, "Drafts");
        j.tap(folders, "Return");
    }
    report("empty folder made", folders, all);

    print_journey("all journeys", all);
    // A frame built twice before it shows costs a view build, layout and paint more.
    fmt::print("main_window: real input, all journeys: {} view builds for {} frames presented\n",
               w.window().frame_count() - builds, w.frames_presented() - presented);

    // Six frames give no steady p95: more sizes, each step another size,
    // after the journeys, for these lines and their breakdowns only. These frames wait for the
    // driver's fill before the swap, which the breakdown then shows apart.
    w.runtime().wait_for_fill(true);
    bench::FrameTimes more_resizes;
    Breakdown more_phases;
    for (int round = 0; round < 5; ++round)
        for (auto s : sizes)
            resize_to(more_resizes, more_phases,
                      {s.width + static_cast<float>(round * 12), s.height - static_cast<float>(round * 8)});
    print_journey("30 more resizes", more_resizes);
    more_phases.print("30 more resizes");
    // The same whole window put on the screen at a size the driver already
    // has (an exposure), beside the swap at each new size: the difference
    // is the driver's new back buffer and the X server's taking it.
    if (auto* d = XOpenDisplay(nullptr)) {
        bench::FrameTimes exposed;
        Breakdown exposed_phases;
        for (int k = 0; k < 30; ++k) {
            j.timed(
                exposed,
                [&] {
                    XClearArea(d, x.window(), 0, 0, 0, 0, True);
                    XFlush(d);
                },
                &exposed_phases);
            j.settle();
        }
        XCloseDisplay(d);
        print_journey("30 exposures at an unchanged size", exposed);
        exposed_phases.print("30 exposures at an unchanged size");
    }
    w.runtime().wait_for_fill(false);
    return true;
}

double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The scripted frames and the idle check.
bool run_main_window() {
    bench::FrameTimes blank_times;
    {
        bench::BenchWindow w("main_window_blank", kWindow, set_up, blank, ui::root::product_slots());
        if (!w.error().empty()) {
            fmt::print("main_window: {}\n", w.error());
            return false;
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
        return false;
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
    return true;
}

}  // namespace

int main() {
    if (!run_main_window()) return 1;
    if (!run_real_input_journeys()) fmt::print("main_window: real input: the journeys did not run\n");
    return 0;
}
