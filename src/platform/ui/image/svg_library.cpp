/*
 * Fills a table of function pointers from librsvg at run time, so the program can start without
 * the library and report its absence as an ordinary error. Callers reach librsvg and cairo through
 * that table.
 */
#include "platform/ui/image/svg_library.h"

#include "platform/process/shared_library.h"

namespace platform::ui::image {

namespace {

constexpr char kSoname[] = "librsvg-2.so.2";

// Each name must be paired with the field of the same function. TRY returns early on failure, so a
// table with unbound entries is not handed out.
Result<SvgLibrary> bind_all() {
    SvgLibrary s{};
    // Cairo's functions are found through librsvg, which depends on it.
    process::Symbol const symbols[] = {
        {"rsvg_handle_new_from_data", s.handle_new_from_data},
        {"rsvg_handle_render_document", s.handle_render_document},
        {"cairo_image_surface_create", s.image_surface_create},
        {"cairo_image_surface_get_data", s.image_surface_get_data},
        {"cairo_image_surface_get_stride", s.image_surface_get_stride},
        {"cairo_surface_status", s.surface_status},
        {"cairo_status_to_string", s.status_to_string},
        {"cairo_surface_flush", s.surface_flush},
        {"cairo_surface_destroy", s.surface_destroy},
        {"cairo_create", s.create},
        {"cairo_destroy", s.destroy},
        {"cairo_status", s.status},
        {"g_object_unref", s.object_unref},
    };
    TRY(process::open_and_bind(kSoname, symbols));
    return s;
}

}  // namespace

Result<SvgLibrary const*> load_svg_library() { return process::load_once<bind_all>(); }

}  // namespace platform::ui::image
