// librsvg and the cairo it draws with, loaded when the first icon is
// rasterised rather than at start: icons the program carries come
// rasterised already, and the two libraries with the dozen they bring hold
// several megabytes once mapped.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/result.h"

namespace platform::ui::image {

struct SvgLibrary {
    decltype(&::rsvg_handle_new_from_data) handle_new_from_data;
    decltype(&::rsvg_handle_render_document) handle_render_document;
    decltype(&::cairo_image_surface_create) image_surface_create;
    decltype(&::cairo_image_surface_get_data) image_surface_get_data;
    decltype(&::cairo_image_surface_get_stride) image_surface_get_stride;
    decltype(&::cairo_surface_status) surface_status;
    decltype(&::cairo_status_to_string) status_to_string;
    decltype(&::cairo_surface_flush) surface_flush;
    decltype(&::cairo_surface_destroy) surface_destroy;
    decltype(&::cairo_create) create;
    decltype(&::cairo_destroy) destroy;
    decltype(&::cairo_status) status;
    // GObject's, found through librsvg: only the handles need it.
    decltype(&::g_object_unref) object_unref;
};

// Loads the libraries once; every later call answers the same.
Result<SvgLibrary const*> load_svg_library();

}  // namespace platform::ui::image
