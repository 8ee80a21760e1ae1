/*
 * Owns the CLIPBOARD selection from a separate X connection and serves its text to clients that
 * request it. copy() leaves the text in `wanted`, wakes the worker and blocks; run() takes the
 * selection and reports back through `owned` and `taken`, then passes selection requests to
 * answer(). Once the worker has started, the display is used by that thread alone until ~Impl has
 * joined it.
 */
#include "support/real_input/outside_clipboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/thread/named_thread.h"

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace real_input {

struct OutsideClipboard::Impl {
    ::Display* display = nullptr;
    ::Window owner = 0;
    Atom clipboard = 0, targets = 0, utf8 = 0, text_atom = 0;
    int wake = -1;
    std::thread thread;

    std::mutex clipboard_lock;  // guards the fields below
    std::condition_variable taken;
    std::optional<std::string> wanted;
    // Touched by the worker thread alone, which is why answer() reads it without the lock; a new
    // text waits in `wanted` until run() moves it here.
    std::string text;
    // Numbers of the latest copy() call and of the latest one the server has seen through; a call
    // is finished when `owned` reaches its number.
    std::uint64_t asked = 0, owned = 0;
    bool stop = false;

    ~Impl() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(clipboard_lock);
                stop = true;
            }
            // The worker polls without a time limit, so setting `stop` alone would leave the join
            // waiting.
            std::uint64_t one = 1;
            (void)::write(wake, &one, sizeof one);
            thread.join();
        }
        if (wake >= 0) ::close(wake);
        if (!display) return;
        if (owner) XDestroyWindow(display, owner);
        XCloseDisplay(display);
    }

    void answer(XSelectionRequestEvent const& r) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        // Property 0 tells the requestor that it was refused. It stays so for other selections and
        // unknown targets, and the reply is sent regardless, so the requestor is not left waiting.
        reply.xselection.property = 0;
        // Old clients name no property: the target stands for it.
        Atom const property = r.property ? r.property : r.target;
        if (r.selection == clipboard && r.target == targets) {
            Atom const offered[] = {targets, utf8, text_atom, XA_STRING};
            // For format 32 Xlib expects an array of C longs, which Atom matches, and the 4 counts
            // elements, not bytes.
            XChangeProperty(display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(offered), 4);
            reply.xselection.property = property;
        } else if (r.selection == clipboard &&
                   (r.target == utf8 || r.target == text_atom || r.target == XA_STRING)) {
            // TEXT leaves the encoding to the owner, so that request is answered with the type
            // UTF8_STRING. The length is in bytes: "né" in UTF-8 counts 3.
            XChangeProperty(display, r.requestor, property, r.target == XA_STRING ? XA_STRING : utf8, 8,
                            PropModeReplace, reinterpret_cast<unsigned char const*>(text.data()),
                            static_cast<int>(text.size()));
            reply.xselection.property = property;
        }
        XSendEvent(display, r.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    void run() {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake, POLLIN, 0}};
        for (;;) {
            {
                std::unique_lock lock(clipboard_lock);
                if (stop) return;
                if (wanted) {
                    // The text is in place before ownership is taken, so a request that follows
                    // gets the new one. XSync() waits for the server before `owned` moves. If two
                    // calls come in before one pass, the later text wins, `owned` goes to 2 and
                    // both waits end.
                    text = std::move(*wanted);
                    wanted.reset();
                    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
                    XSync(display, False);
                    owned = asked;
                    taken.notify_all();
                }
            }
            // XSync() above may have pulled events into Xlib's queue, where poll() cannot see
            // them, so the queue is emptied before sleeping.
            while (XPending(display)) {
                XEvent e;
                XNextEvent(display, &e);
                // Other events are dropped, including the notice that another client took the
                // selection; the next copy() takes it back.
                if (e.type == SelectionRequest) answer(e.xselectionrequest);
            }
            (void)::poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) {
                std::uint64_t n = 0;
                (void)::read(wake, &n, sizeof n);
            }
        }
    }
};

std::unique_ptr<OutsideClipboard> OutsideClipboard::open() {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) return nullptr;
    auto* d = impl->display;
    // Never mapped: it exists to own the selection, so it does not show up or draw the focus.
    impl->owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    impl->clipboard = XInternAtom(d, "CLIPBOARD", False);
    impl->targets = XInternAtom(d, "TARGETS", False);
    impl->utf8 = XInternAtom(d, "UTF8_STRING", False);
    impl->text_atom = XInternAtom(d, "TEXT", False);
    XSync(d, False);
    impl->wake = ::eventfd(0, EFD_CLOEXEC);
    if (impl->wake < 0) return nullptr;
    auto* raw = impl.get();
    auto started = platform::thread::start_named_thread("outside-clipboard", [raw] { raw->run(); });
    if (!started) return nullptr;
    impl->thread = std::move(*started);
    std::unique_ptr<OutsideClipboard> out(new OutsideClipboard());
    out->impl_ = std::move(impl);
    return out;
}

OutsideClipboard::~OutsideClipboard() = default;

void OutsideClipboard::copy(std::string text) {
    auto& i = *impl_;
    std::unique_lock lock(i.clipboard_lock);
    i.wanted = std::move(text);
    auto const ask = ++i.asked;
    std::uint64_t one = 1;
    (void)::write(i.wake, &one, sizeof one);
    // The wait releases the lock, which the worker needs to pick up the text. Comparing with >=
    // also ends the wait when a later call has been served in the same pass.
    i.taken.wait(lock, [&] { return i.owned >= ask; });
}

}  // namespace real_input
