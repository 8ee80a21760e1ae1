/*
 * Stands in for a window manager on the test's display by redirecting the root window's map
 * requests to a connection of its own. start() sets up the connection, the redirect and the wake
 * descriptor, then starts the thread that runs Impl::run(). That thread sorts incoming events
 * through handle() and maps held windows through map_due(). The public methods share the held list
 * and the flags with it under manager_lock and issue no X requests themselves, so let_go() returns
 * before the windows are mapped.
 */
#include "support/real_input/held_map_manager.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/thread/named_thread.h"

namespace real_input {

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
    xcb_window_t window;
    Clock::time_point since;
};

// The values of a configure request in the order its mask lists them.
std::vector<std::uint32_t> configure_values(xcb_configure_request_event_t const& r) {
    // The server reads one value per set mask bit, lowest bit first, so these tests must stay in
    // this order. A mask of 12 (width 4, height 8) yields two values, width then height. A
    // negative position survives the cast by sign extension: x = -5 goes out as 0xFFFFFFFB.
    std::vector<std::uint32_t> v;
    auto const m = r.value_mask;
    if (m & XCB_CONFIG_WINDOW_X) v.push_back(static_cast<std::uint32_t>(r.x));
    if (m & XCB_CONFIG_WINDOW_Y) v.push_back(static_cast<std::uint32_t>(r.y));
    if (m & XCB_CONFIG_WINDOW_WIDTH) v.push_back(r.width);
    if (m & XCB_CONFIG_WINDOW_HEIGHT) v.push_back(r.height);
    if (m & XCB_CONFIG_WINDOW_BORDER_WIDTH) v.push_back(r.border_width);
    if (m & XCB_CONFIG_WINDOW_SIBLING) v.push_back(r.sibling);
    if (m & XCB_CONFIG_WINDOW_STACK_MODE) v.push_back(r.stack_mode);
    return v;
}

}  // namespace

struct HeldMapManager::Impl {
    // Requests for windows gone meanwhile fail; xcb hands such errors back
    // as events, which are passed over.
    xcb_connection_t* connection = nullptr;
    xcb_atom_t active_window = XCB_NONE;
    std::chrono::milliseconds limit{};
    int wake = -1;
    std::thread thread;

    mutable std::mutex manager_lock;  // guards the fields below
    std::vector<Held> held;
    std::set<xcb_window_t> activated;
    bool let_go = false, waited_out = false, stop = false;

    // Also cleans up after a start() that failed midway, hence the test on each member. The thread
    // uses both the descriptor and the connection, so it is joined before they are closed. The
    // lock is released before the join because run() needs it to see `stop`.
    ~Impl() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(manager_lock);
                stop = true;
            }
            std::uint64_t one = 1;
            (void)::write(wake, &one, sizeof one);
            thread.join();
        }
        if (wake >= 0) ::close(wake);
        if (connection) xcb_disconnect(connection);
    }

    // Maps the held windows that are due; called with the lock held.
    void map_due() {
        auto const now = Clock::now();
        std::erase_if(held, [&](Held const& h) {
            bool const due = let_go || now - h.since >= limit;
            if (!due) return false;
            // Noted just for windows that ran into the limit; those released by let_go() leave it
            // unset. With a limit of 500 ms and passes about 100 ms apart, a window asking at 0 is
            // mapped at roughly 500 to 600 ms.
            if (!let_go) waited_out = true;
            xcb_map_window(connection, h.window);
            return true;
        });
    }

    void handle(xcb_generic_event_t const* e) {
        std::lock_guard lock(manager_lock);
        // The top bit marks events another client sent with SendEvent, as activation messages are:
        // a client message (33) then arrives as 161. Without the mask it would fall through to the
        // default.
        switch (e->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                auto const* r = reinterpret_cast<xcb_map_request_event_t const*>(e);
                if (let_go)
                    xcb_map_window(connection, r->window);
                else
                    held.push_back({r->window, Clock::now()});
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                auto const* r = reinterpret_cast<xcb_configure_request_event_t const*>(e);
                auto const values = configure_values(*r);
                xcb_configure_window(connection, r->window, r->value_mask, values.data());
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto const* r = reinterpret_cast<xcb_destroy_notify_event_t const*>(e);
                // A window destroyed while held must leave the list, or it would later count as
                // waited out.
                std::erase_if(held, [&](Held const& h) { return h.window == r->window; });
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto const* r = reinterpret_cast<xcb_client_message_event_t const*>(e);
                // Entries are never removed, so a request stays on record even after its window is
                // gone.
                if (r->type == active_window) activated.insert(r->window);
                break;
            }
            default: break;
        }
    }

    void run() {
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake, POLLIN, 0}};
        for (;;) {
            {
                std::lock_guard lock(manager_lock);
                if (stop) return;
                map_due();
            }
            xcb_flush(connection);
            // Drained until empty, since xcb may already have read events into its own queue,
            // where poll() on the descriptor would not report them.
            while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) {
                handle(e);
                std::free(e);
            }
            // Sends what handle() has just requested; otherwise those maps and configures would
            // sit in the buffer during the sleep below.
            xcb_flush(connection);
            if (xcb_connection_has_error(connection)) return;
            // A tenth of a second: how often a held window's limit is looked at.
            (void)::poll(fds, 2, 100);
            // Reading sets the eventfd back to zero, however many writes added up; left unread it
            // would make each later poll() return at once. The descriptor blocks, so it is read
            // only when poll() reports it readable.
            if (fds[1].revents & POLLIN) {
                std::uint64_t n = 0;
                (void)::read(wake, &n, sizeof n);
            }
        }
    }
};

std::unique_ptr<HeldMapManager> HeldMapManager::start(std::chrono::milliseconds limit, std::string& why) {
    auto impl = std::make_unique<Impl>();
    impl->limit = limit;
    int screen_number = 0;
    // xcb_connect() returns a connection object even on failure, which still has to be
    // disconnected; ~Impl does that on the early returns.
    impl->connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(impl->connection)) {
        why = "no X display for the window manager";
        return nullptr;
    }
    auto* c = impl->connection;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen DISPLAY names: for ":0.1" the number is 1 and the iterator advances
    // once.
    for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
    xcb_window_t const root = it.data->root;
    // Only one client may redirect the root's map requests: the manager.
    std::uint32_t const mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The checked form waits for the server's verdict, so a refused redirect shows up here and not
    // later as an event in run().
    if (auto* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        why = "another window manager runs on the display";
        return nullptr;
    }
    char const name[] = "_NET_ACTIVE_WINDOW";
    if (auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
        impl->active_window = reply->atom;
        std::free(reply);
    }
    impl->wake = ::eventfd(0, EFD_CLOEXEC);
    if (impl->wake < 0) {
        why = "no eventfd for the window manager";
        return nullptr;
    }
    // The thread keeps a plain pointer to Impl. Moving the unique_ptr into `out` leaves the object
    // where it is, so the pointer holds until ~Impl has joined the thread.
    auto* raw = impl.get();
    auto started = platform::thread::start_named_thread("held-map-wm", [raw] { raw->run(); });
    if (!started) {
        why = "no thread for the window manager: " + started.error().message;
        return nullptr;
    }
    impl->thread = std::move(*started);
    std::unique_ptr<HeldMapManager> out(new HeldMapManager());
    out->impl_ = std::move(impl);
    return out;
}

HeldMapManager::~HeldMapManager() = default;

// After let_go() the count falls once the thread has made its next pass, so a caller has to wait
// for zero.
std::size_t HeldMapManager::held() const {
    std::lock_guard lock(impl_->manager_lock);
    return impl_->held.size();
}

bool HeldMapManager::waited_out() const {
    std::lock_guard lock(impl_->manager_lock);
    return impl_->waited_out;
}

void HeldMapManager::let_go() {
    {
        std::lock_guard lock(impl_->manager_lock);
        impl_->let_go = true;
    }
    // Cuts short the thread's sleep, which could otherwise delay the maps by up to 100 ms.
    std::uint64_t one = 1;
    (void)::write(impl_->wake, &one, sizeof one);
}

bool HeldMapManager::asked_to_activate(unsigned long window) const {
    std::lock_guard lock(impl_->manager_lock);
    return impl_->activated.contains(static_cast<xcb_window_t>(window));
}

}  // namespace real_input
