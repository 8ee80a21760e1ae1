#include "platform/ui/image/svg_library.h"

#include "platform/process/shared_library.h"

namespace platform::ui::image {

namespace {

constexpr char kSoname[] = "librsvg-2.so.2";

Result<SvgLibrary> bind_all() {
    auto lib = process::SharedLibrary::open(kSoname);
    if (!lib) return fail(lib.error().message);
    SvgLibrary s{};
    bool ok = true;
    // Cairo's functions are found through librsvg, which depends on it.
    auto bind = [&](auto& fn, char const* name) {
        if (!lib->bind(fn, name)) ok = false;
    };
    bind(s.handle_new_from_data, "rsvg_handle_new_from_data");
    bind(s.handle_render_document, "rsvg_handle_render_document");
    bind(s.image_surface_create, "cairo_image_surface_create");
    bind(s.image_surface_get_data, "cairo_image_surface_get_data");
    bind(s.image_surface_get_stride, "cairo_image_surface_get_stride");
    bind(s.surface_flush, "cairo_surface_flush");
    bind(s.surface_destroy, "cairo_surface_destroy");
    bind(s.create, "cairo_create");
    bind(s.destroy, "cairo_destroy");
    if (!ok) return fail(std::string(kSoname) + " lacks functions this program needs");
    return s;
}

}  // namespace

Result<SvgLibrary const*> load_svg_library() {
    static Result<SvgLibrary> const loaded = bind_all();
    if (!loaded) return fail(loaded.error().message);
    return &*loaded;
}

}  // namespace platform::ui::image
