// A view context for row renderers of virtual lists: the list draws its rows
// after the view that made it returned, when that context's palette and
// roles are gone, so it holds copies of them.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::chrome {

struct HeldViewContext {
    app::VelmorApp const* app;
    app::theme::Theme palette;
    Roles roles;
    platform::ui::WeakEntity<app::VelmorApp> entity;
    platform::ui::Window* window;
    platform::ui::App* ui;
    ViewSlots const* slots;

    explicit HeldViewContext(ViewContext const& cx)
        : app(&cx.app),
          palette(cx.palette),
          roles(cx.roles),
          entity(cx.entity),
          window(&cx.window),
          ui(&cx.ui),
          slots(&cx.slots) {}
    ViewContext view() const { return {*app, palette, roles, entity, *window, *ui, *slots}; }
};

}  // namespace ui::chrome
