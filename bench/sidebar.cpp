// Draws the sidebar in a real window (Xvfb with Mesa's software renderer in
// CI) and prints UI-thread frame times: 10,000 requests in 200 expanded
// folders scrolled top to bottom in 100 steps, a 6-character filter typed
// and cleared one key per frame, and a 2,000-entry history scrolled the
// same way; with the share of each frame spent building the rows.
// Target: median under 4 ms, no frame over 16 ms.
#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/library/sidebar_rows.h"
#include "app/startup/assets.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"
#include "ui/chrome/view_context.h"
#include "ui/sidebar/sidebar.h"

using namespace platform::ui;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;
using domain::persistence::SidebarView;

namespace {

// Fills an application model with generated requests, shows its sidebar alone in one window, and
// drives that window frame by frame from `main`. `set_up` runs while the entity is created; from
// then on the window's callback and the timing code read that same entity. `frame` applies one
// step, draws, and appends one pair of times to a `Figures`, which is printed when its series
// ends. The three series share the window and the model, so each starts from the state the one
// before left behind.
constexpr Size kWindow{1040, 720};
using Ms = std::chrono::duration<double, std::milli>;

SavedRequest make_request(std::string id, int i) {
    domain::request::RequestState state;
    state.method = i % 3 ? "GET" : "POST";
    state.url = fmt::format("https://api.example.com/v1/items/{}/details", i);
    return SavedRequest::make(std::move(id), fmt::format("Request {}", i), std::move(state), 0);
}

// Folder and collection ids go into the one `expanded_collections` set, each before its object is
// moved into its parent, since the id can't be relied on after the move.
void set_up(app::VelmorApp& v) {
    v.settings.animations = false;
    domain::collection::RequestCollection c;
    c.id = "big";
    c.name = "Big collection";
    for (int f = 0; f < 200; ++f) {
        CollectionFolder folder;
        folder.id = fmt::format("folder-{}", f);
        folder.name = fmt::format("Folder {}", f);
        // The running number continues across folders: folder 3, request 7 gets id "r-3-7" and the
        // name "Request 157" (3 * 50 + 7).
        for (int r = 0; r < 50; ++r)
            folder.children.emplace_back(make_request(fmt::format("r-{}-{}", f, r), f * 50 + r));
        v.layout.expanded_collections.insert(folder.id);
        c.items.emplace_back(std::move(folder));
    }
    v.layout.expanded_collections.insert(c.id);
    v.profile.collections_mut().push_back(std::move(c));
    for (int i = 0; i < 2000; ++i) v.profile.history.push_back(make_request(fmt::format("h-{}", i), i));
    v.layout.sidebar_view = SidebarView::collections;
}

// Times in ms, one entry in each vector per frame. `print` sorts both in place and needs at least
// one frame. The median is the upper middle entry: of 100 frames, index 50, the 51st smallest.
struct Figures {
    std::vector<double> frames, rows;
    void print(std::string_view what) {
        std::sort(frames.begin(), frames.end());
        std::sort(rows.begin(), rows.end());
        fmt::print(
            "sidebar: {}: median {:.2f} ms, longest {:.2f} ms over {} frames; row building median {:.2f} "
            "ms\n",
            what, frames[frames.size() / 2], frames.back(), frames.size(), rows[rows.size() / 2]);
    }
};

}  // namespace

int main() {
    auto rt = sdl::Runtime::create(std::make_shared<app::startup::EmbeddedAssets>());
    if (!rt) {
        fmt::print("sidebar: {}\n", rt.error().message);
        return 1;
    }
    auto& runtime = **rt;
    auto fonts = fonts::embedded_fonts();
    if (!runtime.text_system().add_fonts(fonts)) return 1;
    App ui(runtime.services());
    ui::chrome::EmptySlots slots;
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-sidebar-bench";
    env.watch_files = false;
    auto entity = ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) {
        app::VelmorApp v(env);
        set_up(v);
        return v;
    });
    WindowOptions o;
    o.title = "sidebar";
    o.bounds = Bounds{{0, 0}, kWindow};
    // `entity` is captured by value but `slots` by reference, so `slots` has to outlive the
    // window.
    auto w = ui.try_open_window(o, [&, entity](Window& win, App& a) {
        return ui::chrome::with_view_context(
            a.read(entity), entity.downgrade(), win, a, slots, [](ui::chrome::ViewContext const& cx) {
                return div().size_full().flex_row().child(ui::sidebar::render_sidebar(cx)).into_any();
            });
    });
    if (!w) {
        fmt::print("sidebar: {}\n", w.error().message);
        return 1;
    }
    // The predicate never holds, so the 200 ms limit is what ends this run. Work done here falls
    // outside the timed frames.
    runtime.run_until(
        ui, [] { return false; }, std::chrono::milliseconds(200));
    if (!runtime.offscreen_renderer()) return 1;
    // The step comes before the model is read, so a filter it has just typed counts in the
    // separate row building as well as in the draw.
    auto frame = [&](Figures& f, auto&& step) {
        auto const t0 = std::chrono::steady_clock::now();
        step();
        // The rows as the view builds them each frame, timed on their own.
        auto const& v = ui.read(entity);
        auto const r0 = std::chrono::steady_clock::now();
        if (v.layout.sidebar_view == SidebarView::history) {
            auto q = app::library::normalise_query(v.boxes.sidebar_search);
            auto entries = app::library::filtered_history(v.profile.history, q);
            std::vector<std::string> keys;
            for (auto const* e : entries) keys.push_back(app::library::history_row_key(*e, false));
        } else {
            auto q = app::library::normalise_query(v.boxes.sidebar_search);
            app::library::RowInputs in;
            in.view = v.layout.sidebar_view;
            in.query = q;
            in.favorites = &v.profile.favorites;
            in.collections = &v.profile.collection_list();
            in.expanded = &v.layout.expanded_collections;
            (void)app::library::build_collection_rows(in);
        }
        // Taken after the block closes, so freeing the query, entries and keys is included.
        f.rows.push_back(Ms(std::chrono::steady_clock::now() - r0).count());
        (*w)->refresh();
        (*w)->draw();
        // On screen as the main loop puts it there.
        runtime.present(**w);
        // Waits until GL has completed the commands issued so far; otherwise the time could end
        // with work still queued.
        glFinish();
        // The separate row building is an extra pass beside the view's own, so it is taken off
        // again: 5 ms in all with 1.5 ms of it gives a 3.5 ms frame.
        f.frames.push_back(Ms(std::chrono::steady_clock::now() - t0).count() - f.rows.back());
    };
    // Changes the model through the entity and notifies. Called inside a step, its cost counts in
    // that frame.
    auto edit = [&](auto&& fn) {
        (void)entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
            fn(v);
            cx.notify();
        });
    };
    // 10,250 rows of about 46 px: a wheel step of 1/100 of the height.
    Figures tree;
    for (int i = 0; i < 100; ++i)
        frame(tree, [&] { (*w)->dispatch_scroll_wheel({{120, 400}, {0, -4700}, {}}); });
    tree.print("tree scroll");
    Figures filter;
    std::string const typed = "req 12";
    // Prefixes of 1 to 6 characters: "r", "re", up to "req 12".
    for (std::size_t i = 1; i <= typed.size(); ++i)
        frame(filter, [&] { edit([&](app::VelmorApp& v) { v.boxes.sidebar_search = typed.substr(0, i); }); });
    // The test decrements before the body runs, so the lengths go 5 down to 0 without the unsigned
    // index wrapping inside the loop. The last frame leaves the search empty for the history
    // series.
    for (std::size_t i = typed.size(); i-- > 0;)
        frame(filter, [&] { edit([&](app::VelmorApp& v) { v.boxes.sidebar_search = typed.substr(0, i); }); });
    filter.print("filter typed and cleared");
    // Switched outside `frame`, so the edit itself isn't timed, though the first history frame
    // draws the new view.
    edit([](app::VelmorApp& v) { v.layout.sidebar_view = SidebarView::history; });
    Figures history;
    // 100 steps of 960 px make 96,000 px, or 48 px for each of the 2,000 entries.
    for (int i = 0; i < 100; ++i)
        frame(history, [&] { (*w)->dispatch_scroll_wheel({{120, 400}, {0, -960}, {}}); });
    history.print("history scroll");
    ui.close_window(**w);
    return 0;
}
