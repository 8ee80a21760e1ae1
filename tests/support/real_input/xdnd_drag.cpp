/*
 * Plays the source side of a drag and drop over a connection of its own. Starting a drag checks
 * that the target takes drops, claims the drag selection for a hidden window and sends the enter
 * and position messages. From then on step does the work: it drains the replies, serves the data
 * when asked and sends the drop after an acceptance. The caller must keep stepping, and let the
 * target handle its events in between, until step returns true.
 */
#include "support/real_input/xdnd_drag.h"

#include <algorithm>

// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace real_input {

namespace {

constexpr long kVersion = 5;

}  // namespace

// Owns the connection and the source window; the target belongs to someone else and is only named.
// The object has to live until the target has fetched the data, because the selection goes with
// the source window.
struct XdndDrag::Impl {
    ::Display* display = nullptr;
    ::Window source = 0, target = 0;
    Atom enter = 0, position = 0, status = 0, drop = 0, finished = 0, selection = 0, copy = 0, uri_list = 0;
    std::string uris;

    ~Impl() {
        if (!display) return;
        // The source stays 0 when start gives up early, so there may be no window to destroy.
        if (source) XDestroyWindow(display, source);
        XCloseDisplay(display);
    }
    Atom atom(char const* name) const { return XInternAtom(display, name, False); }
    // Item 0 carries the source window in each message sent here, which tells the target whom to
    // answer; the other four depend on the message type.
    void send(Atom type, long l1, long l2, long l3, long l4) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &e);
        XFlush(display);
    }
    // The target asks for the dropped data: the paths as URIs, one a line.
    void answer(XSelectionRequestEvent const& r) const {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        // A property of 0 tells the requestor it was refused. That stands for any other selection
        // or data type, so the target gets a reply instead of waiting.
        reply.xselection.property = 0;
        if (r.selection == selection && r.target == uri_list) {
            // The data must be in the property before the notify goes out, since the target reads
            // it on that event.
            XChangeProperty(display, r.requestor, r.property, uri_list, 8, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(uris.data()),
                            static_cast<int>(uris.size()));
            reply.xselection.property = r.property;
        }
        XSendEvent(display, r.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
};

std::unique_ptr<XdndDrag> XdndDrag::start(unsigned long target, platform::ui::Point at,
                                          std::vector<std::string> paths) {
    // Held by a unique_ptr from the start, so each early return closes the connection.
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) return nullptr;
    auto* d = impl->display;
    impl->target = target;
    impl->enter = impl->atom("XdndEnter");
    impl->position = impl->atom("XdndPosition");
    impl->status = impl->atom("XdndStatus");
    impl->drop = impl->atom("XdndDrop");
    impl->finished = impl->atom("XdndFinished");
    impl->selection = impl->atom("XdndSelection");
    impl->copy = impl->atom("XdndActionCopy");
    impl->uri_list = impl->atom("text/uri-list");

    // A window that takes drops says so, with the protocol version it speaks.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(d, target, impl->atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count,
                           &after, &value) != Success ||
        !value || count == 0) {
        if (value) XFree(value);
        return nullptr;
    }
    // The lower version wins: a target that states 4 is spoken to in 4, one that states 6 in 5.
    long const version = std::min(kVersion, static_cast<long>(*reinterpret_cast<Atom*>(value)));
    XFree(value);

    for (auto const& p : paths) impl->uris += "file://" + p + "\r\n";
    ::Window const root = DefaultRootWindow(d);
    impl->source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // Ownership comes before the enter message, so a target that asks for the data at once finds
    // an owner.
    XSetSelectionOwner(d, impl->selection, impl->source, CurrentTime);
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, target, root, static_cast<int>(at.x), static_cast<int>(at.y), &rx, &ry, &child);
    // The version sits in the top byte, 5 giving 0x05000000. The low bit stays clear because the
    // one type offered fits in the message itself.
    impl->send(impl->enter, version << 24, static_cast<long>(impl->uri_list), 0, 0);
    // Root coordinates share one item, x in the high half: (300, 200) is packed as 0x012C00C8.
    impl->send(impl->position, 0, (static_cast<long>(rx) << 16) | ry, CurrentTime,
               static_cast<long>(impl->copy));

    std::unique_ptr<XdndDrag> drag(new XdndDrag());
    drag->impl_ = std::move(impl);
    return drag;
}

XdndDrag::~XdndDrag() = default;

bool XdndDrag::step() {
    auto* d = impl_->display;
    // XPending does not block, so a step with nothing to read returns straight away.
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionRequest) {
            impl_->answer(e.xselectionrequest);
        } else if (e.type == ClientMessage && e.xclient.message_type == impl_->status) {
            // Bit 0 is the target's yes or no; a later status replaces an earlier one.
            accepted_ = (e.xclient.data.l[1] & 1) != 0;
        } else if (e.type == ClientMessage && e.xclient.message_type == impl_->finished) {
            finished_ = true;
        }
    }
    // Checked after the queue is drained, so the latest status decides. The flag keeps the drop to
    // a single message however many acceptances follow.
    if (accepted_ && !dropped_) {
        dropped_ = true;
        impl_->send(impl_->drop, 0, CurrentTime, 0, 0);
    }
    return finished_;
}

}  // namespace real_input
