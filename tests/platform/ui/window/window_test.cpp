/*
 * Drives real SDL windows through a running loop and checks what comes out: closing, frame timing,
 * keys, input-method text, drops, window options, file pickers and quitting. Most tests open a
 * window on the fixture's app, settle the loop, push hand-made SDL events that carry the window's
 * id, settle again and read what their callbacks wrote into locals. Events and requests take
 * effect when the loop turns, so a check placed before that sees the old state. The picker tests
 * aim DBUS_SESSION_BUS_ADDRESS at a bus of their own, where FakePortal can answer from its own
 * thread.
 */
#include <gio/gio.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/sdl/file_picker.h"
#include "platform/ui/sdl/sdl_dispatcher.h"
#include "window_fixture.h"

#include <SDL_syswm.h>
// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xutil.h>

namespace platform::ui::testing {
namespace {

// An opaque view without state or handlers, for tests that are about the window and not its
// content.
AnyElement plain(Window&, App&) { return div().size_full().bg(kWhite).into_any(); }

// Queues a close request for this one window. SDL copies the event, so the local may go, but
// nothing is asked until the caller next turns the loop.
void push_close(Window& w) {
    auto& sw = dynamic_cast<sdl::SdlWindow&>(w.platform_window());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = sw.id();
    SDL_PushEvent(&e);
}

using RealWindow = RealWindowTest;

// The X11 class the window manager groups the window by.
std::string window_class(sdl::SdlWindow& w) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    // The x11 members of the info are valid for the X11 subsystem alone; on Wayland the answer is
    // an empty string.
    if (!SDL_GetWindowWMInfo(w.sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return "";
    XClassHint hint{};
    if (!XGetClassHint(info.info.x11.display, info.info.x11.window, &hint)) return "";
    std::string out = hint.res_class ? hint.res_class : "";
    // Xlib allocates both strings and leaves them to the caller, so each is freed, after the class
    // has been copied.
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}

TEST_F(RealWindow, AWindowThatRefusesToCloseStaysOpenUntilItAgrees) {
    Window& w = open({200, 100}, plain);
    int asked = 0;
    // The count goes up before the comparison: the first request gives 1 > 1 and is refused, the
    // second gives 2 > 1 and is granted.
    w.on_should_close([&](Window&, App&) { return ++asked > 1; });
    settle();
    push_close(w);
    settle();
    EXPECT_EQ(asked, 1);
    // An ASSERT, because the next line indexes the first window and needs it to exist.
    ASSERT_EQ(app->windows().size(), 1u);
    push_close(*app->windows()[0]);
    settle();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(app->windows().empty());
}

// A background job still running when the window's dispatcher goes (a git
// read as the app quits) posts its result into a queue that is still there.
TEST_F(RealWindow, ABackgroundJobFinishingAsTheDispatcherGoesPostsSafely) {
    // Declared outside the inner block, so that the job can still write to them while the
    // dispatcher is being destroyed.
    std::atomic<bool> started{false}, posted{false};
    {
        auto d = std::make_unique<sdl::SdlDispatcher>();
        sdl::SdlDispatcher* raw = d.get();
        d->post_background([&, raw] {
            started = true;
            // Holds the post back until the block below has had time to start destroying the
            // dispatcher. The wait on started makes sure the job is running by then and not merely
            // queued.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            raw->post([] {});
            posted = true;
        });
        while (!started) std::this_thread::yield();
    }
    // Nothing in the test itself waits out the 50 ms, so this holds if destroying the dispatcher
    // waits for the job that is running.
    EXPECT_TRUE(posted);
}

TEST_F(RealWindow, EventsAlreadyQueuedAreHandledEvenWithNoTimeLeft) {
    Window& w = open({200, 100}, plain);
    int asked = 0;
    w.on_should_close([&](Window&, App&) { return ++asked > 1; });
    settle();
    push_close(w);
    // The condition never ends the loop and the time is up at once, so the close must be handled
    // in whatever pass a zero duration still gets. The settle before push_close has already dealt
    // with the start-up events.
    runtime->run_until(
        *app, [] { return false; }, Duration{0});
    EXPECT_EQ(asked, 1);
}

TEST_F(RealWindow, OddWindowSizesOpenClampedOrFailWithAMessage) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    // Zero, negative, NaN, huge and infinite sizes. Converting a float that is NaN or out of range
    // to an int is undefined in C++, so such values must be dealt with before they become pixel
    // sizes; the position and minimum size below are odd as well.
    for (Size size : {Size{0, 0}, Size{-50, 10}, Size{nan, nan}, Size{1e12f, 1e12f}, Size{inf, 100}}) {
        WindowOptions o;
        o.bounds = Bounds{{nan, -inf}, size};
        o.min_size = Size{nan, 1e30f};
        auto w = app->try_open_window(o, plain);
        // Opening and refusing are both accepted. An open window must report a width from 1 to
        // 1e6, which NaN fails too, since comparisons with it are false.
        if (w) {
            Size got = (*w)->viewport_size();
            EXPECT_GE(got.width, 1) << size.width;
            EXPECT_LE(got.width, 1e6f) << size.width;
        } else {
            EXPECT_FALSE(w.error().message.empty());
        }
        settle();
    }
}

TEST_F(RealWindow, ClipboardRoundTripsText) {
    open({200, 100}, plain);
    // Holds two- and three-byte UTF-8 sequences, so a clipboard path that narrows text to
    // single-byte characters would not give it back equal.
    std::string text = "h\xC3\xA9llo \xE2\x9C\x93 clipboard";
    runtime->platform().write_to_clipboard(text);
    EXPECT_EQ(runtime->platform().read_from_clipboard(), text);
}

// An API client is no video player: with its window open the screen still
// blanks and locks as the desktop set it to.
TEST_F(RealWindow, TheScreenSaverStillRunsWhileAWindowIsOpen) {
    open({200, 100}, plain);
    // SDL 2 switches the screen saver off by default when video starts, so this holds only if it
    // has been allowed again.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(RealWindow, FramesAreDrawnOnlyWhenSomethingAsks) {
    // Away from where other tests' windows open, so that none uncovers it.
    WindowOptions o;
    o.bounds = bounds(900, 700, 200, 100);
    ASSERT_TRUE(app->try_open_window(o, plain));
    // The window's first expose and configure events may come late on a busy
    // display; wait until they are over.
    auto frames = runtime->frames_presented();
    // At most 30 rounds of 150 ms. It stops at the first round that adds no frame, provided one
    // has been shown: without the frames > 0 part, a display too slow to have drawn yet would pass
    // for a quiet one.
    for (int i = 0; i < 30; ++i) {
        settle(150);
        if (runtime->frames_presented() == frames && frames > 0) break;
        frames = runtime->frames_presented();
    }
    EXPECT_GE(frames, 1u);
    // Idle: the loop sleeps and draws nothing.
    settle(300);
    // Equality, so a single needless redraw in the 300 ms fails the test.
    EXPECT_EQ(runtime->frames_presented(), frames);
    // The view never reads this value, so it is the notify that has to bring the new frame, not a
    // change in what is drawn.
    auto model = app->create_value<int>(0);
    model.update(*app, [](int& v, Context<int>& cx) {
        v = 1;
        cx.notify();
    });
    settle();
    EXPECT_GE(runtime->frames_presented(), frames + 1);
}

// The start-up's "shown" mark hangs on this: it must come once the frame
// is on screen, not when the view is built, and only once.
TEST_F(RealWindow, TheNextPresentCallbackRunsOnceAfterAFrameIsOnScreen) {
    std::vector<std::uint64_t> seen;
    // Registered before the window opens, so the first frame cannot slip past it. It records the
    // frame count at the time of the call: a 1 means the first frame was already counted as
    // presented.
    runtime->on_next_present([&] { seen.push_back(runtime->frames_presented()); });
    int builds = 0;
    auto model = app->create_value<int>(0);
    WindowOptions o;
    o.bounds = bounds(900, 700, 200, 100);
    ASSERT_TRUE(app->try_open_window(o, [&](Window&, App&) {
        // The first build comes before any frame is on screen.
        if (builds++ == 0) {
            EXPECT_TRUE(seen.empty());
        }
        return div().size_full().bg(kWhite).into_any();
    }));
    settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1u);
    EXPECT_GE(builds, 1);
    model.update(*app, [](int& v, Context<int>& cx) {
        v = 1;
        cx.notify();
    });
    settle();
    // Shows that a second frame really came; without it, the unchanged size of seen below would
    // prove nothing.
    EXPECT_GE(runtime->frames_presented(), 2u);
    EXPECT_EQ(seen.size(), 1u);
}

// The start-up's split between building the first frame and the driver's
// drawing of it hangs on this: after the build, before the frame is shown,
// and only once.
TEST_F(RealWindow, TheNextDrawCallbackRunsOnceBetweenTheBuildAndTheScreen) {
    // What had happened when the draw callback ran. At least one build with 0 frames presented
    // places the call after the view was built and before the screen showed it.
    struct Seen {
        int builds = 0;
        std::uint64_t presented = 0;
    };
    std::vector<Seen> seen;
    int builds = 0;
    runtime->on_next_draw([&] { seen.push_back({builds, runtime->frames_presented()}); });
    auto model = app->create_value<int>(0);
    WindowOptions o;
    o.bounds = bounds(900, 700, 200, 100);
    ASSERT_TRUE(app->try_open_window(o, [&](Window&, App&) {
        ++builds;
        return div().size_full().bg(kWhite).into_any();
    }));
    settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0].builds, 1);
    EXPECT_EQ(seen[0].presented, 0u);
    EXPECT_GE(runtime->frames_presented(), 1u);
    model.update(*app, [](int& v, Context<int>& cx) {
        v = 1;
        cx.notify();
    });
    settle();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(RealWindow, KeysReachTheFocusedElementWithTheirText) {
    FocusHandle focus = FocusHandle::make();
    std::vector<std::string> seen;
    Window& w = open({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .track_focus(focus)
            .on_key_down([&](KeyDownEvent const& e, Window&, App&) {
                // Keystroke and typed text in one string, split by a bar, so one comparison shows
                // whether both arrived in the same event.
                seen.push_back(e.keystroke.text() + "|" + e.keystroke.key_char.value_or(""));
            })
            .into_any();
    });
    settle();
    // The settle before this builds the view that tracks the handle; the one after lets the focus
    // change take effect before keys arrive.
    w.focus(focus);
    settle();
    auto& sw = dynamic_cast<sdl::SdlWindow&>(w.platform_window());
    // SDL reports a key and the text it types as two events. They are pushed back to back and must
    // come out as a single key down, so three pushed events give two entries in seen.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = sw.id();
    down.key.keysym.sym = SDLK_a;
    down.key.keysym.mod = KMOD_LSHIFT;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = sw.id();
    std::strcpy(typed.text.text, "A");
    SDL_PushEvent(&down);
    SDL_PushEvent(&typed);
    // The struct can be used again because the earlier push copied it. No text event follows this
    // key, so key_char stays empty and the entry ends at the bar.
    down.key.keysym.sym = SDLK_RETURN;
    down.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&down);
    settle();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "shift-a|A");
    EXPECT_EQ(seen[1], "ctrl-enter|");
}

// A session bus of the test's own: nothing installed on the machine (a desktop
// portal among it) is started there, so only a portal the test serves answers.
using Bus = test_support::SessionBus;

TEST_F(RealWindow, PickersWithoutAPortalReportThemselvesUnavailable) {
    open({200, 100}, plain);
    Bus bus;
    struct Case {
        char const* name;
        std::string address;
    } const cases[] = {
        // First: the picker keeps the bus it reached for the next dialog.
        {"no session bus at all", "unix:path=/nonexistent/velmor-test-bus"},
        {"a session bus with no portal on it", bus.address},
    };
    for (auto const& c : cases) {
        // The bus leaves its address empty when it could not start; the first case has a fixed
        // address and still runs.
        if (c.address.empty()) continue;  // no dbus-daemon on this machine
        SCOPED_TRACE(c.name);
        std::vector<std::string> status;
        runtime->platform().set_status_handler([&](std::string s) { status.push_back(std::move(s)); });
        // Set before the prompts, since this variable is how the session bus is found.
        test_support::ScopedVariable on_bus("DBUS_SESSION_BUS_ADDRESS", c.address);
        bool answered = false, saved = false;
        // Both start with a value, so an empty one afterwards must have come from the callback.
        // Starting empty, the checks would pass without any answer.
        std::optional<std::vector<std::string>> got{{"x"}};
        std::optional<std::string> save_got{"x"};
        runtime->platform().prompt_for_paths({true, true, true, "Open", "Drop it here"},
                                             [&](std::optional<std::vector<std::string>> p) {
                                                 answered = true;
                                                 got = std::move(p);
                                             });
        runtime->platform().prompt_for_new_path("/tmp", "a.yml", [&](std::optional<std::string> p) {
            saved = true;
            save_got = std::move(p);
        });
        runtime->run_until(
            *app, [&] { return answered && saved; }, std::chrono::seconds(15));
        EXPECT_TRUE(answered);
        EXPECT_TRUE(saved);
        EXPECT_FALSE(got);
        EXPECT_FALSE(save_got);
        // Each says what to install; the open one first what its caller
        // said works without a chooser.
        std::sort(status.begin(), status.end());
        // The two dialogs are open at once and may report in either order, hence the sort. The
        // whole list is compared, so a repeated message from either fails as well.
        EXPECT_EQ(status,
                  (std::vector<std::string>{
                      "No file chooser: no desktop portal answered. Drop it here; for a chooser, install "
                      "xdg-desktop-portal with a backend such as xdg-desktop-portal-gtk",
                      std::string(sdl::kNoChooser)}));
        for (auto const& s : status) EXPECT_NE(s.find("xdg-desktop-portal-gtk"), std::string::npos) << s;
    }
}

// A desktop portal on a bus of the test's own that answers the probe and
// takes the open request on a request path of its own choosing; then it
// either answers with `answer` or, given none, never answers.
class FakePortal {
public:
    // Keeps the bare answer pointer and reads it on the portal's thread, so the string must
    // outlive the portal, as a literal does. The constructor waits until serve has finished,
    // whether or not it worked; check serving() before relying on it.
    explicit FakePortal(std::string const& address, char const* answer = nullptr) : answer_(answer) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this, address] {
            // GDBus delivers method calls to the context that was the thread's default at
            // registration. This has to come before serve, or the calls would go to a context that
            // this loop does not run.
            g_main_context_push_thread_default(context_);
            serve(address);
            g_main_loop_run(loop_);
            // Closing the connection makes the bus drop the portal's name, which is how others on
            // the bus can tell that it has gone.
            if (bus_) g_dbus_connection_close_sync(bus_, nullptr, nullptr);
            g_main_context_pop_thread_default(context_);
        });
        while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakePortal() { leave(); }
    bool serving() const { return serving_; }
    bool asked() const { return asked_; }
    // Drops off the bus, the open request unanswered.
    void leave() {
        // A second call, such as the destructor's after a test has called leave itself, finds the
        // thread joined and returns before it reaches the released objects.
        if (!thread_.joinable()) return;
        // The quit is queued on the portal's context, not called directly: ready_ is set before
        // the loop runs, and a quit made in that gap would be lost, while a queued one waits for
        // the loop.
        g_main_context_invoke(
            context_,
            [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            loop_);
        // The thread uses all the objects below, so they are released only once it has ended. The
        // connection and the node info can be null if serve failed.
        thread_.join();
        if (bus_) g_object_unref(bus_);
        if (node_) g_dbus_node_info_unref(node_);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

private:
    void serve(std::string const& address) {
        // A connection of the portal's own, not the one g_bus_get shares across the process, so
        // closing it leaves the picker's connection alone. On failure it is null, which is tested
        // before registration.
        bus_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // GDBus checks incoming calls against this description, so the method handler sees
        // OpenFile calls alone, with these argument types, and need not look at the method name.
        node_ = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.portal.FileChooser'>"
            "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
            "<property name='version' type='u' access='read'/></interface></node>",
            nullptr);
        static GDBusInterfaceVTable const vtable{
            [](GDBusConnection*, char const* sender, char const*, char const*, char const*, GVariant*,
               GDBusMethodInvocation* call, gpointer self) {
                auto* portal = static_cast<FakePortal*>(self);
                portal->asked_ = true;
                // The caller's unique bus name, kept so that respond can send its signal to that
                // caller alone. It is written and read on the portal's thread, so it needs no
                // lock.
                portal->caller_ = sender;
                g_dbus_method_invocation_return_value(call, g_variant_new("(o)", kHandle));
                // Said again and again: the picker listens on the path once the
                // reply that names it has reached it.
                if (portal->answer_) {
                    // Attached by hand to the portal's context, because g_timeout_add would use
                    // the process's default one. The context takes its own reference, so ours is
                    // dropped right away.
                    GSource* again = g_timeout_source_new(20);
                    g_source_set_callback(again, &FakePortal::respond, portal, nullptr);
                    g_source_attach(again, portal->context_);
                    g_source_unref(again);
                }
            },
            [](GDBusConnection*, char const*, char const*, char const*, char const*, GError**,
               gpointer) -> GVariant* { return g_variant_new_uint32(3); },
            nullptr,
            {}};
        // The object is registered before the name is requested, so whoever sees the name on the
        // bus already finds the object behind it.
        if (bus_ && node_ &&
            g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", node_->interfaces[0],
                                              &vtable, this, nullptr, nullptr)) {
            GVariant* owned = g_dbus_connection_call_sync(
                bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
            if (owned) {
                serving_ = true;
                g_variant_unref(owned);
            }
        }
        // Set on the failing paths too, since the constructor waits for it without a time limit.
        ready_ = true;
    }

    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    static constexpr char kHandle[] = "/org/freedesktop/portal/desktop/request/x/y";
    static gboolean respond(gpointer self) {
        auto* portal = static_cast<FakePortal*>(self);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        char const* uris[] = {portal->answer_, nullptr};
        // The length of 1 is the number of URIs, without the closing null. The emit call below
        // uses up the builder and the variants made here, so nothing is left to free.
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
        g_dbus_connection_emit_signal(portal->bus_, portal->caller_.c_str(), kHandle,
                                      "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", 0u, &results), nullptr);
        // Keeps the timer, so the answer goes out every 20 ms until the loop quits.
        return G_SOURCE_CONTINUE;
    }

    char const* answer_;
    std::string caller_;
    std::thread thread_;
    // Written on the portal's thread and read on the test's, hence atomic. ready_ is set last, so
    // serving_ has its final value when the constructor returns.
    std::atomic<bool> ready_{false}, serving_{false}, asked_{false};
};

TEST_F(RealWindow, APortalAnswerReachesThePickerOnThePathThePortalNamed) {
    open({200, 100}, plain);
    Bus bus;
    if (bus.address.empty()) GTEST_SKIP() << "no dbus-daemon";
    test_support::ScopedVariable on_bus("DBUS_SESSION_BUS_ADDRESS", bus.address);
    FakePortal portal(bus.address, "file:///tmp/picked%20file.yml");
    ASSERT_TRUE(portal.serving());
    bool answered = false;
    std::optional<std::vector<std::string>> got;
    runtime->platform().prompt_for_paths({true, false, false, "Open"},
                                         [&](std::optional<std::vector<std::string>> p) {
                                             answered = true;
                                             got = std::move(p);
                                         });
    runtime->run_until(
        *app, [&] { return answered; }, std::chrono::seconds(15));
    ASSERT_TRUE(answered);
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/picked file.yml"}));
}

TEST_F(RealWindow, APortalThatLeavesMidDialogEndsThePickerAsUnavailable) {
    open({200, 100}, plain);
    std::vector<std::string> status;
    runtime->platform().set_status_handler([&](std::string s) { status.push_back(std::move(s)); });
    // Held by pointer so that the test can end the bus while the app and its window are still
    // there.
    auto bus = std::make_unique<Bus>();
    if (bus->address.empty()) GTEST_SKIP() << "no dbus-daemon";
    test_support::ScopedVariable on_bus("DBUS_SESSION_BUS_ADDRESS", bus->address);
    // Given no answer, the portal takes the request and then stays silent.
    FakePortal portal(bus->address);
    ASSERT_TRUE(portal.serving());
    bool answered = false;
    std::optional<std::vector<std::string>> got{{"x"}};
    runtime->platform().prompt_for_paths({true, false, false, "Open"},
                                         [&](std::optional<std::vector<std::string>> p) {
                                             answered = true;
                                             got = std::move(p);
                                         });
    runtime->run_until(
        *app, [&] { return portal.asked(); }, std::chrono::seconds(15));
    ASSERT_TRUE(portal.asked());
    // The request has reached the portal and is still open, so the answer that comes later is due
    // to the portal leaving.
    EXPECT_FALSE(answered);
    portal.leave();
    runtime->run_until(
        *app, [&] { return answered; }, std::chrono::seconds(15));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(got);
    EXPECT_EQ(status, (std::vector<std::string>{std::string(sdl::kNoChooser)}));
    // The bus itself going away leaves the app running.
    bus.reset();
    // Still running is the check here. GLib by default ends the process when a connection from
    // g_bus_get is closed from the other side, so the app has to have turned that off for any such
    // connection.
    settle(200);
}

TEST_F(RealWindow, OptionsReachTheWindow) {
    WindowOptions o;
    o.title = "options";
    o.bounds = bounds(10, 10, 300, 200);
    o.min_size = Size{250, 150};
    o.decorations = WindowDecorations::Client;
    o.app_id = "dev.velmor.Test";
    auto w = app->try_open_window(o, plain);
    ASSERT_TRUE(w);
    auto& sw = dynamic_cast<sdl::SdlWindow&>((*w)->platform_window());
    // Passes on X11 alone, since window_class gives an empty string elsewhere.
    EXPECT_EQ(window_class(sw), "dev.velmor.Test");
    EXPECT_EQ(sw.content_size(), (Size{300, 200}));
    int mw = 0, mh = 0;
    // Read back from SDL and not from the wrapper, to show that the option got through to the real
    // window.
    SDL_GetWindowMinimumSize(sw.sdl(), &mw, &mh);
    EXPECT_EQ(mw, 250);
    EXPECT_EQ(mh, 150);
    EXPECT_EQ(sw.decorations(), WindowDecorations::Client);
    EXPECT_TRUE(SDL_GetWindowFlags(sw.sdl()) & SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(runtime->platform().displays().empty());
    ASSERT_TRUE(runtime->platform().primary_display());
    EXPECT_GT(runtime->platform().primary_display()->size.width, 0);
}

}  // namespace
}  // namespace platform::ui::testing

namespace platform::ui::testing {
namespace {

TEST_F(RealWindowTest, CaptionAndEdgesOfAClientDecoratedWindowMoveAndResizeIt) {
    WindowOptions o;
    o.bounds = bounds(0, 0, 300, 200);
    o.decorations = WindowDecorations::Client;
    auto w = app->try_open_window(o, [](Window&, App&) {
        return div()
            .size_full()
            .child(div().h(30.f).w_full().window_control_area(WindowControlArea::Drag))
            .into_any();
    });
    ASSERT_TRUE(w);
    settle();
    auto& sw = dynamic_cast<sdl::SdlWindow&>((*w)->platform_window());
    struct Case {
        Point p;
        sdl::HitArea want;
    };
    // The window is 300 by 200 with a caption 30 high. The points 2 from an edge resize and the
    // middle does nothing; (150, 2) lies in the caption as well as at the top edge, so it also
    // shows that resizing wins over dragging.
    for (auto [p, want] :
         {Case{{150, 15}, sdl::HitArea::Drag}, Case{{150, 100}, sdl::HitArea::Normal},
          Case{{2, 100}, sdl::HitArea::ResizeLeft}, Case{{298, 100}, sdl::HitArea::ResizeRight},
          Case{{150, 2}, sdl::HitArea::ResizeTop}, Case{{150, 198}, sdl::HitArea::ResizeBottom},
          Case{{1, 1}, sdl::HitArea::ResizeTopLeft}, Case{{299, 199}, sdl::HitArea::ResizeBottomRight}})
        EXPECT_EQ(sw.hit_area(p), want) << p.x << "," << p.y;
    // The app's band replaces the window's own: wider, with larger corners;
    // inside it the caption still drags; maximized, nothing resizes.
    sw.set_resize_hit_test([](Point p) -> std::optional<ResizeEdge> {
        // The corner comes before the left edge, because a point such as (8, 8) fits both tests
        // and must give the corner.
        if (p.x < 15 && p.y < 15) return ResizeEdge::TopLeft;
        if (p.x < 10) return ResizeEdge::Left;
        return std::nullopt;
    });
    // (12, 12) is past the 10-wide left band but inside the 15-wide corner. (298, 100) resized
    // before and is now Normal, since the app's function names no right edge.
    for (auto [p, want] :
         {Case{{12, 12}, sdl::HitArea::ResizeTopLeft}, Case{{8, 100}, sdl::HitArea::ResizeLeft},
          Case{{298, 100}, sdl::HitArea::Normal}, Case{{150, 15}, sdl::HitArea::Drag}})
        EXPECT_EQ(sw.hit_area(p), want) << p.x << "," << p.y;
    EXPECT_TRUE(sw.can_minimize());
    sw.request_decorations(WindowDecorations::Server);
    // The same point dragged the window a moment ago; with server decorations the caption inside
    // the view no longer counts.
    EXPECT_EQ(sw.hit_area({150, 15}), sdl::HitArea::Normal);
}

TEST_F(RealWindowTest, FilesDroppedOnTheWindowReachTheDropTarget) {
    std::vector<std::string> dropped;
    Window& w = open({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .on_drop<ExternalPaths>([&](ExternalPaths const& p, Window&, App&) { dropped = p.paths; })
            .into_any();
    });
    settle();
    auto& sw = dynamic_cast<sdl::SdlWindow&>(w.platform_window());
    // SDL 2's drop events carry no position, so the pointer is moved over the target first.
    SDL_WarpMouseInWindow(sw.sdl(), 50, 50);
    settle();
    SDL_Event e{};
    e.drop.windowID = sw.id();
    e.type = SDL_DROPBEGIN;
    SDL_PushEvent(&e);
    for (char const* f : {"/tmp/a.yml", "/tmp/b c.json"}) {
        e.type = SDL_DROPFILE;
        // The receiver of a drop event owns the file name and releases it with SDL_free, so each
        // event needs a copy from SDL's allocator and not the literal.
        e.drop.file = SDL_strdup(f);
        SDL_PushEvent(&e);
    }
    e.type = SDL_DROPCOMPLETE;
    // The struct still holds the last name, which now belongs to the queued event; it is cleared
    // so that no second event carries that pointer.
    e.drop.file = nullptr;
    SDL_PushEvent(&e);
    settle();
    // The handler assigns instead of adding, so both names are here only if the files arrive as
    // one drop.
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.yml", "/tmp/b c.json"}));
}

// An editor that keeps the input method's marked text apart.
class ComposingInput : public InputHandler {
public:
    // Committed text, and the composition still being typed. The cursor is taken to be at the end
    // of text, and the composition follows it.
    std::string text, marked;
    std::optional<Utf16Range> marked_selection;
    std::optional<Utf16Range> selected_text_range(Window&, App&) override {
        auto n = utf16_offset_from_utf8(text, text.size());
        return Utf16Range{n, n};
    }
    std::optional<Utf16Range> marked_text_range(Window&, App&) override {
        if (marked.empty()) return std::nullopt;
        auto n = utf16_offset_from_utf8(text, text.size());
        // Counted in UTF-16 units although the strings are UTF-8. With no committed text and "ni"
        // marked, this gives 0 to 2.
        return Utf16Range{n, n + utf16_offset_from_utf8(marked, marked.size())};
    }
    std::optional<std::string> text_for_range(Utf16Range, Window&, App&) override { return text; }
    // A commit ends the composition and adds its text at the end; the range is ignored, as this
    // editor has no other cursor position.
    void replace_text_in_range(std::optional<Utf16Range>, std::string_view t, Window&, App&) override {
        marked.clear();
        text += t;
    }
    // Replaces the whole composition, since each editing event brings all of it, and leaves the
    // committed text alone.
    void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view t,
                                        std::optional<Utf16Range> selection, Window&, App&) override {
        marked = t;
        marked_selection = selection;
    }
    void unmark_text(Window&, App&) override { marked.clear(); }
    std::optional<Bounds> bounds_for_range(Utf16Range, Window&, App&) override {
        return bounds(10, 10, 1, 16);
    }
};

TEST_F(RealWindowTest, InputMethodCompositionMarksTextThenCommitsIt) {
    FocusHandle field = FocusHandle::make();
    auto input = std::make_shared<ComposingInput>();
    Window& w = open({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(canvas([&](Bounds, Window& win, App&) { win.handle_input(field, input); }, {}).size_full())
            .into_any();
    });
    settle();
    // The view offers its input handler for this handle, so the handler comes into use once the
    // handle has focus; the check on SDL's text input below depends on that.
    w.focus(field);
    settle();
    auto& sw = dynamic_cast<sdl::SdlWindow&>(w.platform_window());
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = sw.id();
    std::strcpy(e.edit.text, "ni");
    e.edit.start = 2;
    SDL_PushEvent(&e);
    settle();
    EXPECT_EQ(input->marked, "ni");
    EXPECT_EQ(input->text, "");
    // The input method's cursor, counted in code points, reaches the editor
    // in UTF-16 units: past "𝄞你" and over "好".
    std::strcpy(e.edit.text, "\xF0\x9D\x84\x9E\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97");
    // Two code points in, one long. The first character lies outside the basic plane and takes two
    // UTF-16 units, the second takes one, so the start becomes 3; the selected one adds 1, so the
    // end is 4.
    e.edit.start = 2;
    e.edit.length = 1;
    SDL_PushEvent(&e);
    settle();
    ASSERT_TRUE(input->marked_selection);
    EXPECT_EQ(input->marked_selection->start, 3u);
    EXPECT_EQ(input->marked_selection->end, 4u);
    SDL_Event c{};
    c.type = SDL_TEXTINPUT;
    c.text.windowID = sw.id();
    std::strcpy(c.text.text, "\xE4\xBD\xA0");  // 你
    SDL_PushEvent(&c);
    settle();
    EXPECT_EQ(input->marked, "");
    // Only the committed character is left: the longer composition before it never entered the
    // text.
    EXPECT_EQ(input->text, "\xE4\xBD\xA0");
}

}  // namespace
}  // namespace platform::ui::testing

namespace platform::ui::testing {
namespace {

TEST_F(RealWindowTest, WorkPostedFromOtherThreadsAndTimersWakeTheLoop) {
    open({200, 100}, [](Window&, App&) { return div().size_full().into_any(); });
    settle();
    std::vector<std::string> order;
    bool background_done = false;
    // The coroutine gets what it needs as parameters, not captures: the lambda is a temporary that
    // is gone after this statement, while the parameters live on in the coroutine's frame. They
    // refer to objects that outlast the wait below.
    auto task = app->spawn([](App& a, std::vector<std::string>& out, bool& done) -> Task<void> {
        co_await a.timer(std::chrono::milliseconds(20));
        out.push_back("timer");
        int v = co_await a.background([] { return 41 + 1; });
        out.push_back("background " + std::to_string(v));
        done = true;
    }(*app, order, background_done));
    EXPECT_TRUE(runtime->run_until(
        *app, [&] { return background_done; }, std::chrono::seconds(5)));
    // The second await starts after the timer has fired, so the order is fixed, and the 42 is the
    // job's return value.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "background 42"}));
}

TEST_F(RealWindowTest, FullscreenTogglesAndTheOtherWindowServicesAnswer) {
    Window& w = open({200, 100}, [](Window&, App&) { return div().size_full().into_any(); });
    settle();
    auto& pw = w.platform_window();
    EXPECT_FALSE(pw.is_fullscreen());
    pw.toggle_fullscreen();
    // The window system may carry out the change later, so the loop is turned before the state is
    // read.
    settle();
    EXPECT_TRUE(pw.is_fullscreen());
    pw.toggle_fullscreen();
    settle();
    EXPECT_FALSE(pw.is_fullscreen());
    pw.set_title("renamed");
    EXPECT_STREQ(SDL_GetWindowTitle(dynamic_cast<sdl::SdlWindow&>(pw).sdl()), "renamed");
    EXPECT_EQ(pw.scale_factor(), 1.f);
    // These reach the window system; they must simply not fail here.
    pw.play_system_bell();
    for (auto c :
         {CursorStyle::IBeam, CursorStyle::PointingHand, CursorStyle::ResizeNwSe, CursorStyle::Arrow})
        runtime->platform().set_cursor_style(c);
}

}  // namespace
}  // namespace platform::ui::testing

namespace platform::ui::testing {
namespace {

TEST_F(RealWindowTest, RunCallsTheReadyCallbackAndReturnsOnceTheAppHasQuit) {
    bool ready = false, observed = false;
    auto sub = app->on_quit([&](App&) -> Task<void> {
        observed = true;
        co_return;
    });
    app->run([&](App& a) {
        ready = true;
        a.open_window({}, [](Window&, App&) { return div().size_full().into_any(); });
        // Quits with a window still open, so run has to return because of the quit and not because
        // the last window closed. That run has no time limit: a lost quit would hang the test, not
        // fail it.
        a.quit();
    });
    runtime->run(*app);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(observed);
    EXPECT_TRUE(app->has_quit());
}

}  // namespace
}  // namespace platform::ui::testing
