// GIO's D-Bus client and the GObject calls it needs, loaded when the first
// file dialog is asked for: GIO, GObject and the mount, block-device and
// SELinux libraries they bring are not mapped into a process that never
// opens one.
#pragma once

#include <gio/gio.h>

#include "platform/result.h"

namespace platform::ui::sdl {

struct GioLibrary {
    decltype(&::g_dbus_address_get_for_bus_sync) dbus_address_get_for_bus_sync;
    decltype(&::g_dbus_connection_new_for_address_sync) dbus_connection_new_for_address_sync;
    decltype(&::g_dbus_connection_set_exit_on_close) dbus_connection_set_exit_on_close;
    decltype(&::g_dbus_connection_is_closed) dbus_connection_is_closed;
    decltype(&::g_dbus_connection_get_unique_name) dbus_connection_get_unique_name;
    decltype(&::g_dbus_connection_call) dbus_connection_call;
    decltype(&::g_dbus_connection_call_finish) dbus_connection_call_finish;
    decltype(&::g_dbus_connection_call_sync) dbus_connection_call_sync;
    decltype(&::g_dbus_connection_signal_subscribe) dbus_connection_signal_subscribe;
    decltype(&::g_dbus_connection_signal_unsubscribe) dbus_connection_signal_unsubscribe;
    decltype(&::g_signal_connect_data) signal_connect_data;
    decltype(&::g_signal_handlers_disconnect_matched) signal_handlers_disconnect_matched;
    decltype(&::g_object_unref) object_unref;
};

// Loads GIO once; every later call answers the same.
Result<GioLibrary const*> load_gio();

// The loaded library; only for code that holds a connection, which exists
// once `load_gio` succeeded.
GioLibrary const& gio();

}  // namespace platform::ui::sdl
