/*
 * Opens GIO at run time and keeps a table of its functions, so that callers reach them through
 * pointers. `load_gio` fills the table through `bind_all` and reports a failure as a result; `gio`
 * unwraps the same result and treats a failure as fatal, so a caller has to have seen `load_gio`
 * succeed first.
 */
#include "platform/ui/sdl/gio_library.h"

#include "platform/process/shared_library.h"

namespace platform::ui::sdl {

namespace {

constexpr char kSoname[] = "libgio-2.0.so.0";

Result<GioLibrary> bind_all() {
    // The entries below name this table's fields, so binding the symbols fills it in place.
    GioLibrary g{};
    // GObject's functions are found through GIO, which depends on it.
    process::Symbol const symbols[] = {
        {"g_dbus_address_get_for_bus_sync", g.dbus_address_get_for_bus_sync},
        {"g_dbus_connection_new_for_address_sync", g.dbus_connection_new_for_address_sync},
        {"g_dbus_connection_set_exit_on_close", g.dbus_connection_set_exit_on_close},
        {"g_dbus_connection_is_closed", g.dbus_connection_is_closed},
        {"g_dbus_connection_get_unique_name", g.dbus_connection_get_unique_name},
        {"g_dbus_connection_call", g.dbus_connection_call},
        {"g_dbus_connection_call_finish", g.dbus_connection_call_finish},
        {"g_dbus_connection_call_sync", g.dbus_connection_call_sync},
        {"g_dbus_connection_signal_subscribe", g.dbus_connection_signal_subscribe},
        {"g_dbus_connection_signal_unsubscribe", g.dbus_connection_signal_unsubscribe},
        {"g_signal_connect_data", g.signal_connect_data},
        {"g_signal_handlers_disconnect_matched", g.signal_handlers_disconnect_matched},
        {"g_object_unref", g.object_unref},
    };
    // A failure returns here, before the table is handed out with pointers unset.
    TRY(process::open_and_bind(kSoname, symbols));
    return g;
}

}  // namespace

Result<GioLibrary const*> load_gio() { return process::load_once<bind_all>(); }

GioLibrary const& gio() {
    auto loaded = load_gio();
    if (!loaded) fatal("GIO used although it did not load");
    return **loaded;
}

}  // namespace platform::ui::sdl
