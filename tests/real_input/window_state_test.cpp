// The main window under real X input, across a restart and at its edges:
// Ctrl+Q closes it and the next start opens at the size it was left at; no
// band of another colour surrounds it when no compositor shows what lies
// behind it; a row's highlight and delete mark go when the pointer leaves
// the row; the status bar names an environment chosen on both levels once;
// under a window manager, a window left maximized (also after a minimise and
// the task bar) opens maximized over its normal size, which it restores to.
#include <poll.h>
#include <xcb/xcb.h>

#include "app/library/library_actions.h"
#include "real_steps.h"
#include "support/real_input/held_map_manager.h"
#include "support/real_input/window_manager_display.h"

namespace real_input {
namespace {

std::array<int, 3> pixel(RgbaImage const& img, Point p) {
    auto const* px = img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 4) return false;
    return true;
}

TEST_F(RealInput, CtrlQClosesAndTheNextStartOpensAtTheSizeLeft) {
    auto& w = *this->w;
    ASSERT_TRUE(w.resize({1200, 760}));
    auto const begun = std::chrono::steady_clock::now();
    w.x->tap("ctrl+q");
    w.x->sync();
    ASSERT_TRUE(w.app.runtime->run_until(
        *w.app.ui, [&] { return w.app.ui->windows().empty(); }, 20s))
        << "Ctrl+Q did not close the window";
    auto const gone = std::chrono::steady_clock::now() - begun;
    ASSERT_TRUE(w.app.runtime->run_until(
        *w.app.ui, [&] { return w.app.ui->has_quit(); }, 20s));
    auto const quit = std::chrono::steady_clock::now() - begun;
    std::cerr << "Ctrl+Q: window gone after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(gone).count() << " ms, quit after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(quit).count() << " ms\n";

    start();
    EXPECT_EQ(this->w->window().viewport_size(), (Size{1200, 760})) << "the size was not restored";
}

TEST_F(RealInput, NoBandSurroundsTheWindowWithoutACompositor) {
    auto& w = *this->w;
    if (w.x->composited()) GTEST_SKIP() << "a compositor runs on this display";
    auto const content = w.bounds("window-content");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->origin, (Point{0, 0}));
    EXPECT_EQ(content->size, w.window().viewport_size());
    auto img = w.read_back();
    ASSERT_TRUE(img);
    RealWindow::save_png("real-input-window-edges", *img);
    // The edge pixels are those of what lies just inside them: the sidebar
    // on the left, the status bar at the bottom, the title bar at the top.
    auto const h = static_cast<float>(img->height), wd = static_cast<float>(img->width);
    struct Edge {
        char const* name;
        Point at, inside;
    } const edges[] = {
        {"left", {1, h / 2}, {30, h / 2}},
        {"top", {wd / 2, 1}, {wd / 2, 12}},
        {"bottom", {wd / 2, h - 2}, {wd / 2, h - 8}},
        {"top-left corner", {1, 1}, {12, 12}},
    };
    for (auto const& e : edges)
        EXPECT_TRUE(near(pixel(*img, e.at), pixel(*img, e.inside)))
            << e.name << " edge: " << pixel(*img, e.at)[0] << "," << pixel(*img, e.at)[1] << ","
            << pixel(*img, e.at)[2] << " beside " << pixel(*img, e.inside)[0] << ","
            << pixel(*img, e.inside)[1] << "," << pixel(*img, e.inside)[2];
}

TEST_F(RealInput, ARowsHighlightGoesWhenThePointerLeaves) {
    auto& w = *this->w;
    auto const row = request_row(w, "List orders");
    ASSERT_FALSE(row.empty());
    auto const b = *w.bounds(row);
    // Where the delete mark shows on a hovered row, and the row's plain look.
    Point const mark{b.right() - 20, b.origin.y + b.size.height / 2};
    auto plain = w.read_back();
    ASSERT_TRUE(plain);
    struct Exit {
        char const* name;
        Point to;
    } const exits[] = {
        {"into the editor", {700, 300}},
        {"onto the next row", {b.origin.x + 40, b.bottom() + 12}},
        {"out of the window", {-20, b.origin.y + 10}},
    };
    for (auto const& e : exits) {
        w.hover(*w.centre(row));
        auto hovered = w.read_back();
        ASSERT_TRUE(hovered);
        ASSERT_FALSE(near(pixel(*hovered, mark), pixel(*plain, mark))) << "no highlight under the pointer";
        w.hover(e.to);
        auto left = w.read_back();
        ASSERT_TRUE(left);
        EXPECT_TRUE(near(pixel(*left, mark), pixel(*plain, mark)))
            << "the highlight stayed after the pointer moved " << e.name;
        if (!near(pixel(*left, mark), pixel(*plain, mark)))
            RealWindow::save_png("real-input-hover-left", *left);
    }
}

// "Local Dev" chosen for the collection and for the workspace.
TEST_F(RealInput, TheStatusBarNamesAnEnvironmentChosenOnBothLevelsOnce) {
    w.reset();
    auto const folder = root.path() / "user" / "orders-api";
    put_file(folder / "environments" / "local-dev.yml",
             "name: Local Dev\nvariables:\n  - name: host\n    value: localhost\n");
    put_file(app::storage::root::environments_dir(root.path(), "w1") / "local-dev.yml",
             "name: Local Dev\nvariables:\n  - name: token\n    value: t\n"
             "extensions:\n  velmor:\n    id: e1\n    order: 0\n");
    put_file(app::storage::root::session_file_path(root.path(), "w1"),
             "{" + app::storage::load_testing::header("velmor-session") +
                 R"(, "active_environment_id": "e1", "collection_environment_ids": {"orders": )"
                 R"("orders/oc-env-local-dev"}})");
    start();
    auto& w = *this->w;
    auto const row = request_row(w, "List orders");
    ASSERT_FALSE(row.empty());
    w.click(row);
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_collection() != nullptr; }));
    auto const chip = w.bounds("env-manager-button");
    ASSERT_TRUE(chip);
    std::vector<std::string> shown;
    for (auto const* t : w.window().scene().all<platform::ui::TextPrimitive>())
        if (chip->contains({t->origin.x + 1, t->origin.y + 1})) shown.push_back(t->text);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Local Dev");
    if (auto img = w.read_back()) RealWindow::save_png("real-input-status-environment", *img);
}

}  // namespace
}  // namespace real_input

namespace real_input {
namespace {

// A case's name as a file name.
std::string slug(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
    return out;
}

// Generous: a window manager on a busy machine may take long to act on a
// request; only a failure waits it out.
constexpr auto kManagerLimit = 60s;

// The window under a real window manager on a 1280 by 800 screen of its own.
class RealInputWindowManager : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        std::string why;
        display = WindowManagerDisplay::start(1280, 800, why);
        if (!display) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        start();
    }
    void TearDown() override {
        w.reset();
        display.reset();
    }
    bool press_caption(std::string const& id, std::function<bool()> const& then) {
        return w->click(id) && w->wait_for(then, kManagerLimit) && w->settle();
    }
    std::unique_ptr<WindowManagerDisplay> display;
};

// Whether the window manager maps a window a plain client of the display
// asks for, within the limit.
bool manager_maps_a_window(std::chrono::milliseconds limit) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t const* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t const window = xcb_generate_id(c);
    std::uint32_t const mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 64, 64, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c, window);
    xcb_flush(c);
    bool mapped = false;
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        (void)::poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            mapped = mapped || (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(e);
        }
    }
    xcb_disconnect(c);
    return mapped;
}

// A window opened the moment the manager's screen is there is mapped: the
// screen is handed over only once the manager handles its requests.
TEST(RealInputWindowManagerDisplay, TheManagerMapsAWindowOpenedTheMomentItsScreenIsThere) {
    if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        std::string why;
        auto display = WindowManagerDisplay::start(640, 480, why);
        if (!display) VELMOR_NO_WINDOW(why);
        EXPECT_TRUE(manager_maps_a_window(kManagerLimit));
    }
}

// What a person does to the window before Ctrl+Q, with the caption buttons
// and the task bar, and how the next start opens it: at its normal size,
// maximized again when it was left so; restoring it then gives that size.
TEST_F(RealInputWindowManager, TheNextStartOpensAtTheNormalSizeAndMaximizedWhenLeftSo) {
    using Step = std::function<::testing::AssertionResult()>;
    auto step = [&](bool ok, char const* what) {
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what;
    };
    Step const maximize = [&] {
        return step(press_caption("maximize", [&] { return w->x->maximized_by_manager(); }), "maximize");
    };
    Step const minimize = [&] {
        return step(press_caption("minimize", [&] { return w->x->minimized_by_manager(); }), "minimize");
    };
    // Given back from the task bar, as it was before.
    Step const from_task_bar = [&] {
        w->x->activate_as_task_bar();
        return step(
            w->wait_for([&] { return !w->x->minimized_by_manager() && w->x->viewable(); }, kManagerLimit) &&
                w->settle() && w->x->focus(),
            "back from the task bar");
    };
    Step const restore = [&] {
        return step(press_caption("restore", [&] { return !w->x->maximized_by_manager(); }), "restore");
    };
    Step const resize = [&] { return step(w->resize({1100, 700}), "resize"); };
    Step const move = [&] {
        w->x->place(60, 40);
        return step(w->wait_for(
                        [&] {
                            return w->x->screen_origin() == Point{60, 40};
                        },
                        kManagerLimit) &&
                        w->settle(),
                    "move");
    };
    struct Case {
        char const* name;
        std::vector<Step> steps;
        bool maximized;
        Size normal;
        std::optional<Point> origin = std::nullopt;
    } const cases[] = {
        {"maximized", {maximize}, true, {1040, 720}},
        {"maximized, minimized and back", {maximize, minimize, from_task_bar}, true, {1040, 720}},
        {"minimized and back", {minimize, from_task_bar}, false, {1040, 720}},
        {"resized, maximized, minimized and back",
         {resize, maximize, minimize, from_task_bar},
         true,
         {1100, 700}},
        {"maximized, minimized, back and restored",
         {maximize, minimize, from_task_bar, restore},
         false,
         {1040, 720}},
        {"moved, maximized, minimized and back",
         {move, maximize, minimize, from_task_bar},
         true,
         {1040, 720},
         Point{60, 40}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a window of the first start's size.
        w.reset();
        std::filesystem::remove(app::storage::root::ui_file(root.path()));
        start();
        ASSERT_EQ(w->window().viewport_size(), (Size{1040, 720}));
        for (auto const& s : c.steps) ASSERT_TRUE(s());
        if (auto img = w->read_back()) RealWindow::save_png("real-input-wm-left-" + slug(c.name), *img);
        ASSERT_TRUE(quit_by_keys());
        start();
        EXPECT_TRUE(w->wait_for([&] { return w->x->maximized_by_manager() == c.maximized; }, kManagerLimit))
            << "the window did not open " << (c.maximized ? "maximized" : "at its normal size");
        if (auto img = w->read_back()) RealWindow::save_png("real-input-wm-next-" + slug(c.name), *img);
        if (c.maximized) {
            EXPECT_EQ(w->window().platform_window().is_maximized(), true);
            ASSERT_TRUE(restore());
        }
        if (c.origin) {
            EXPECT_EQ(w->x->screen_origin(), *c.origin) << "the window opened elsewhere";
        }
        EXPECT_TRUE(w->wait_for([&] { return w->window().viewport_size() == c.normal; }, kManagerLimit))
            << "normal size " << w->window().viewport_size().width << "x"
            << w->window().viewport_size().height;
    }
}

// The window under a window manager that holds its map back, as one still
// starting or too busy to answer does, on a screen of its own.
class RealInputSlowWindowManager : public RealInput {
protected:
    // Only a window creation that waits for the map waits this long.
    static constexpr auto kHeldLimit = 120s;
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        std::string why;
        display = WindowManagerDisplay::start_without_manager(1280, 800, why);
        if (!display) VELMOR_NO_WINDOW(why);
        manager = HeldMapManager::start(kHeldLimit, why);
        ASSERT_TRUE(manager) << why;
        put_orders_collection(root.path());
    }
    void TearDown() override {
        w.reset();
        manager.reset();
        display.reset();
    }
    std::unique_ptr<WindowManagerDisplay> display;
    std::unique_ptr<HeldMapManager> manager;
};

// The application goes on while its window waits for the manager, and the
// window comes up at its size, with the keyboard and asking to be the
// active one, once the manager maps it.
TEST_F(RealInputSlowWindowManager, TheWindowOpensWhileTheManagerHoldsItsMapAndComesUpOnceMapped) {
    w = std::make_unique<RealWindow>(root.path());
    ASSERT_TRUE(w->error.empty()) << w->error;
    ASSERT_TRUE(w->app.wait_for([&] { return !w->app.ui->windows().empty(); }, kHeldLimit + 60s))
        << "no window opened";
    EXPECT_FALSE(manager->waited_out()) << "opening the window waited for the window manager to map it";
    EXPECT_EQ(manager->held(), 1u);
    EXPECT_TRUE(w->app.loaded()) << "the application did not load while its window waited to be mapped";

    manager->let_go();
    ASSERT_TRUE(w->loaded()) << w->error;
    EXPECT_EQ(w->window().viewport_size(), (Size{1040, 720}));
    EXPECT_TRUE(w->wait_for([&] { return manager->asked_to_activate(w->x->window()); }))
        << "the window did not ask to be activated once mapped";
    auto shown = w->read_back();
    ASSERT_TRUE(shown) << shown.error().message;
    auto fresh = w->fresh_frame();
    ASSERT_TRUE(fresh) << fresh.error().message;
    auto const d = compare_frames(*shown, *fresh);
    EXPECT_TRUE(d.same_size && d.pixels == 0u) << d.pixels << " pixels differ from a fresh draw";
    if (d.pixels || !d.same_size) RealWindow::save_png("real-input-held-map-shown", *shown);
}

}  // namespace
}  // namespace real_input
