// The Script panel's shared tab (`render_shared_scripts_tab`): the
// collection's and the folders' scripts that run around the active request,
// one card per level, each script with a tick box that leaves it out for
// this request only, an "Open in Scripts panel" button and a six-line
// coloured preview.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "ui/view_cx.h"

namespace ui::scripts {

inline constexpr std::size_t kPreviewLines = 6;

// The window's shared text tooltip for a title.
using TooltipBuilder = std::function<platform::ui::AnyElement(std::string const&)>;

platform::ui::AnyElement render_shared_scripts_tab(app::VelmorApp const& app,
                                                   app::theme::Theme const& palette, ViewCx const& cx,
                                                   TooltipBuilder tooltip = {});

// The first six lines of `code`, joined by line feeds.
std::string script_preview(std::string_view code);

}  // namespace ui::scripts
