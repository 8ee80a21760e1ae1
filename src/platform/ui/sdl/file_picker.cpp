/*
 * Shows open and save dialogs by asking the desktop portal over D-Bus, on a thread that runs its
 * own GLib main loop. `open` and `save` fill a heap-allocated request and `submit` passes it to
 * that thread, where `start` checks that the portal is there, subscribes to the answer and makes
 * the call. The answer comes as a signal, apart from the call's own reply, and either may arrive
 * first. `finish` ends a request and posts its result to the UI dispatcher; the request is freed
 * once it is finished and no reply is still due.
 */
#include "platform/ui/sdl/file_picker.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread/named_thread.h"
#include "platform/ui/sdl/gio_library.h"

namespace platform::ui::sdl {

namespace {

constexpr char kBusName[] = "org.freedesktop.portal.Desktop";
constexpr char kObjectPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooser[] = "org.freedesktop.portal.FileChooser";
// How long a portal may take to say that it is there; the dialog itself
// takes as long as the user needs.
constexpr int kProbeTimeoutMs = 3000;

// Held by raw pointer in the D-Bus callbacks, so it must outlive both its subscription and its
// call. Whichever of `finish` and `on_called` comes last deletes it; requests still open at
// shutdown are deleted by `~State`.
struct Request {
    bool save = false;
    PathPromptOptions options;
    std::string directory, name;
    std::shared_ptr<Dispatcher> ui;
    PathsCallback done_paths;
    PathCallback done_path;
    FilePicker::StatusHandler status;
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    std::string handle;  // the request object whose Response is awaited
    bool finished = false;
    bool call_pending = false;                 // the portal call's reply is still to come
    std::vector<Request*>* pending = nullptr;  // the picker's open requests, this one among them
};

// Hands the answer to the UI thread and frees the request.
void finish(Request* r, std::optional<std::vector<std::string>> paths, bool unavailable) {
    // Only the first outcome counts. The flag also tells `on_called` that the answer has gone out
    // and just the freeing is left.
    if (r->finished) return;
    r->finished = true;
    // Out of the list before it can be freed, so that `fail_pending` and `~State` never meet a
    // dangling pointer.
    if (r->pending) std::erase(*r->pending, r);
    if (r->subscription) gio().dbus_connection_signal_unsubscribe(r->bus, r->subscription);
    // Takes what it needs by move and keeps no pointer to the request, which may be deleted below
    // before the UI thread runs this.
    auto answer = [paths = std::move(paths), unavailable, save = r->save,
                   without = std::move(r->options.without_chooser), done_paths = std::move(r->done_paths),
                   done_path = std::move(r->done_path), status = std::move(r->status)]() mutable {
        if (unavailable && status) status(no_chooser_text(without));
        if (save) {
            std::optional<std::string> one;
            // A save has one path, so the first is taken; an empty list becomes none, the same as
            // a cancelled dialog.
            if (paths && !paths->empty()) one = paths->front();
            if (done_path) done_path(std::move(one));
        } else if (done_paths) {
            done_paths(std::move(paths));
        }
    };
    if (r->ui)
        r->ui->post(std::move(answer));
    else
        answer();
    // The call's reply handler still holds the request until it comes.
    if (!r->call_pending) delete r;
}

void on_response(GDBusConnection*, char const*, char const*, char const*, char const*, GVariant* params,
                 gpointer data) {
    auto* r = static_cast<Request*>(data);
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(params, "(u@a{sv})", &code, &results);
    std::optional<std::vector<std::string>> paths;
    // Code 0 means the user confirmed. With another code `paths` stays unset, and since `finish`
    // is told false for `unavailable`, the callback gets none without a status text.
    if (code == 0 && results) {
        std::vector<std::string> out;
        char const** uris = nullptr;
        // This format allocates the array alone; the strings still belong to `results`. They are
        // therefore converted and copied before the unref below, and `g_free` releases just the
        // array. A URI that is no local file name is left out.
        if (g_variant_lookup(results, "uris", "^a&s", &uris)) {
            for (auto** u = uris; *u; ++u) {
                if (char* p = g_filename_from_uri(*u, nullptr, nullptr)) {
                    out.emplace_back(p);
                    g_free(p);
                }
            }
            g_free(uris);
        }
        paths = std::move(out);
    }
    if (results) g_variant_unref(results);
    finish(r, std::move(paths), false);
}

// Matches on the request's own object path, so answers to other dialogs do not arrive here. The
// bare `r` is the callback's data, hence `finish` unsubscribes before it deletes.
void subscribe_response(Request* r) {
    r->subscription = gio().dbus_connection_signal_subscribe(
        r->bus, kBusName, "org.freedesktop.portal.Request", "Response", r->handle.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_response, r, nullptr);
}

void on_called(GObject* source, GAsyncResult* res, gpointer data) {
    auto* r = static_cast<Request*>(data);
    GError* err = nullptr;
    GVariant* reply =
        gio().dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), res, &err);
    if (reply) {
        // Portals older than the handle token answer on a path of their own.
        char const* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        // Moves the subscription to the path the portal really uses. A finished request has
        // already unsubscribed and must not subscribe again. `handle` points into `reply`, so it
        // is copied into the request before the unref.
        if (!r->finished && handle && r->handle != handle) {
            gio().dbus_connection_signal_unsubscribe(r->bus, r->subscription);
            r->handle = handle;
            subscribe_response(r);
        }
        g_variant_unref(reply);
    }
    bool failed = err != nullptr;
    if (err) g_error_free(err);
    // Cleared before `finish` runs, which deletes the request only when no reply is due.
    r->call_pending = false;
    if (r->finished)
        delete r;  // answered, or given up on, before the reply came
    else if (failed)
        finish(r, std::nullopt, true);
}

bool portal_answers(GDBusConnection* bus) {
    GError* err = nullptr;
    // Blocks the picker thread for up to 3000 ms. The version itself is not looked at: getting a
    // reply is proof enough that the chooser interface exists.
    GVariant* v =
        gio().dbus_connection_call_sync(bus, kBusName, kObjectPath, "org.freedesktop.DBus.Properties", "Get",
                                        g_variant_new("(ss)", kChooser, "version"), G_VARIANT_TYPE("(v)"),
                                        G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &err);
    if (err) g_error_free(err);
    if (!v) return false;
    g_variant_unref(v);
    return true;
}

// A session bus connection of the picker's own: GIO's shared one ends the
// whole process when the bus goes away.
GDBusConnection* connect_session_bus() {
    // Without GIO there is no bus to ask: the dialog is unavailable.
    if (!load_gio()) return nullptr;
    gchar* address = gio().dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return nullptr;
    GDBusConnection* c = gio().dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (c) gio().dbus_connection_set_exit_on_close(c, FALSE);
    return c;
}

}  // namespace

// The loop and its thread start with the first request and last until destruction. The bus is
// connected on demand and replaced after it closes.
struct FilePicker::State {
    std::mutex start_mutex;  // guards the lazy start of the thread
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    // Touched on the picker thread only.
    GDBusConnection* bus = nullptr;
    guint owner_subscription = 0;
    std::vector<Request*> pending;  // asked, no answer yet
    // Gives each request a token of its own, which keeps their object paths apart on one
    // connection.
    std::atomic<unsigned> next_token{1};

    // A portal or bus that goes away mid-dialog never answers: its open
    // requests end as unavailable.
    void fail_pending() {
        // Walks a copy, because `finish` erases each request from `pending` as it goes.
        for (auto* r : std::vector<Request*>(pending)) finish(r, std::nullopt, true);
    }
    static void on_closed(GDBusConnection*, gboolean, GError*, gpointer self) {
        static_cast<State*>(self)->fail_pending();
    }
    static void on_owner_changed(GDBusConnection*, char const*, char const*, char const*, char const*,
                                 GVariant* params, gpointer self) {
        char const *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        g_variant_get(params, "(&s&s&s)", &name, &old_owner, &new_owner);
        // An empty new owner means the portal's name left the bus. A handover, say from ":1.5" to
        // ":1.9", has a new owner and leaves the requests open.
        if (new_owner && *new_owner == 0) static_cast<State*>(self)->fail_pending();
    }
    void drop_bus() {
        if (!bus) return;
        // Comes first, while the connection is still held: `finish` unsubscribes each request
        // through it.
        fail_pending();
        if (owner_subscription) gio().dbus_connection_signal_unsubscribe(bus, owner_subscription);
        owner_subscription = 0;
        gio().signal_handlers_disconnect_matched(bus, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        gio().object_unref(bus);
        bus = nullptr;
    }
    bool connect() {
        if (bus && gio().dbus_connection_is_closed(bus)) drop_bus();
        if (bus) return true;
        bus = connect_session_bus();
        if (!bus) return false;
        gio().signal_connect_data(bus, "closed", G_CALLBACK(&State::on_closed), this, nullptr,
                                  static_cast<GConnectFlags>(0));
        owner_subscription = gio().dbus_connection_signal_subscribe(
            bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            kBusName, G_DBUS_SIGNAL_FLAGS_NONE, &State::on_owner_changed, this, nullptr);
        return true;
    }

    ~State() {
        if (loop) {
            // Quits from within the loop's own context. Even if the thread has not reached
            // `g_main_loop_run` yet, the queued call waits there and ends the loop, where a direct
            // quit would be lost and the join would hang.
            g_main_context_invoke(
                context,
                [](gpointer l) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(l));
                    return G_SOURCE_REMOVE;
                },
                loop);
        }
        // After the join nothing else runs on the picker thread, so the fields it owned can be
        // taken down from here.
        if (thread.joinable()) thread.join();
        // Requests still open get no answer: the app is going away.
        for (auto* r : pending) delete r;
        if (owner_subscription) gio().dbus_connection_signal_unsubscribe(bus, owner_subscription);
        if (bus) {
            gio().signal_handlers_disconnect_matched(bus, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            gio().object_unref(bus);
        }
        if (loop) g_main_loop_unref(loop);
        if (context) g_main_context_unref(context);
    }

    bool ensure_thread() {
        std::lock_guard lock(start_mutex);
        if (thread.joinable()) return true;
        context = g_main_context_new();
        loop = g_main_loop_new(context, FALSE);
        auto t = thread::start_named_thread("ui-file-picker", [this] {
            // GDBus delivers signals and asynchronous replies to the context that is the thread's
            // default when they are requested. Without this they would go to the global context,
            // which this loop does not run.
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        });
        if (!t) return false;
        thread = std::move(*t);
        return true;
    }

    // On the picker thread.
    void start(Request* r) {
        // On this path `bus` and `pending` of the request are still null, which `finish` allows
        // for.
        if (!connect() || !portal_answers(bus)) {
            finish(r, std::nullopt, true);
            return;
        }
        r->bus = bus;
        r->pending = &pending;
        pending.push_back(r);
        std::string sender = gio().dbus_connection_get_unique_name(bus);
        // Builds the path the portal will derive from sender and token: ":1.42" becomes "1_42",
        // and with token "velmor1" the handle ends in "/request/1_42/velmor1".
        if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
        for (auto& c : sender)
            if (c == '.') c = '_';
        std::string token = "velmor" + std::to_string(next_token++);
        r->handle = std::string(kObjectPath) + "/request/" + sender + "/" + token;
        // Subscribed before the call, so that a quick answer is not missed.
        subscribe_response(r);
        GVariantBuilder opts;
        g_variant_builder_init(&opts, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&opts, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        char const* method = "OpenFile";
        if (r->save) {
            method = "SaveFile";
            if (!r->name.empty())
                g_variant_builder_add(&opts, "{sv}", "current_name", g_variant_new_string(r->name.c_str()));
            if (!r->directory.empty())
                g_variant_builder_add(&opts, "{sv}", "current_folder",
                                      g_variant_new_bytestring(r->directory.c_str()));
        } else {
            g_variant_builder_add(&opts, "{sv}", "multiple", g_variant_new_boolean(r->options.multiple));
            // One dialog picks either files or folders. With both `files` and `directories` set
            // this is false, and files are picked.
            g_variant_builder_add(&opts, "{sv}", "directory",
                                  g_variant_new_boolean(r->options.directories && !r->options.files));
        }
        std::string title = r->options.prompt.empty() ? (r->save ? "Save" : "Open") : r->options.prompt;
        r->call_pending = true;
        // The timeout covers just the reply that names the request object; the user's choice comes
        // later through the Response signal, with no limit. `g_variant_new` consumes the `opts`
        // builder.
        gio().dbus_connection_call(bus, kBusName, kObjectPath, kChooser, method,
                                   g_variant_new("(ssa{sv})", "", title.c_str(), &opts),
                                   G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr,
                                   on_called, r);
    }

    void submit(Request* r) {
        if (!ensure_thread()) {
            finish(r, std::nullopt, true);
            return;
        }
        struct Job {
            State* state;
            Request* request;
        };
        // Queues the job for the picker thread, where `start` may block without holding up the
        // caller. The last argument frees the job once its source is gone, while the request lives
        // on.
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer d) -> gboolean {
                auto* j = static_cast<Job*>(d);
                j->state->start(j->request);
                return G_SOURCE_REMOVE;
            },
            new Job{this, r}, [](gpointer d) { delete static_cast<Job*>(d); });
    }
};

FilePicker::FilePicker() : state_(std::make_shared<State>()) {}
FilePicker::~FilePicker() = default;

void FilePicker::open(PathPromptOptions const& options, std::shared_ptr<Dispatcher> ui, PathsCallback done,
                      StatusHandler status) {
    auto* r = new Request;
    r->options = options;
    r->ui = std::move(ui);
    r->done_paths = std::move(done);
    r->status = std::move(status);
    state_->submit(r);
}

void FilePicker::save(std::string directory, std::string suggested_name, std::shared_ptr<Dispatcher> ui,
                      PathCallback done, StatusHandler status) {
    auto* r = new Request;
    r->save = true;
    r->directory = std::move(directory);
    r->name = std::move(suggested_name);
    r->ui = std::move(ui);
    r->done_path = std::move(done);
    r->status = std::move(status);
    state_->submit(r);
}

}  // namespace platform::ui::sdl
