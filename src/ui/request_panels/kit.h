// Small pieces the request editor's views share: press handlers that run a
// model operation and redraw, the field context of a chrome view, pill
// strips with content dots, the empty note, the field label, the add-row
// button, the panel frame and its width probe.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/view_context.h"
#include "ui/view_cx.h"

namespace ui::request_panels {

namespace pui = platform::ui;
using app::VelmorApp;
using chrome::ViewContext;
using AppContext = pui::Context<VelmorApp>;
using Action = std::function<void(VelmorApp&, AppContext&)>;

inline ViewCx field_cx(ViewContext const& cx) { return ViewCx{cx.window, cx.ui, cx.entity}; }

// A left press that runs `action` in an update and redraws; `stop` keeps
// the press from the elements underneath.
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<VelmorApp> weak, bool stop, Action action);

// An svg tinted by the box's text colour, so hover styles can recolour it.
pui::Div icon_box(std::string path, float size, pui::Hsla colour);
// A text in the code font at `size`.
pui::Div code_text(std::string text, float size, pui::Hsla colour);
pui::Div label_text(std::string text, float size, pui::Hsla colour);

// The segmented strip of the Script and Vars panels.
pui::Div pill_group(chrome::Roles const& r);
pui::Div pill(pui::ElementId id, std::string label, bool selected, bool dot, chrome::Roles const& r);

pui::AnyElement render_empty_note(std::string text, chrome::Roles const& r);
pui::AnyElement render_field_label(std::string text, chrome::Roles const& r);
pui::AnyElement render_add_row_button(std::string id, std::string label, ViewContext const& cx,
                                      Action action);
pui::AnyElement render_add_row_button(std::string id, std::string label, chrome::Roles const& r,
                                      pui::WeakEntity<VelmorApp> const& entity, Action action);

// Fills the remaining height and scrolls; 12 px on top and 20 px elsewhere.
pui::Div panel_frame(std::string id, float gap);
// The invisible layer that reports the panel's width to the model.
pui::AnyElement render_panel_width_probe(ViewContext const& cx);
// Whether the add buttons sit in the tab bar: the panel is wide and the bar
// has room for them beside all its tabs.
bool panel_is_wide(ViewContext const& cx);

// The 16 px checkbox of the variable and capture rows.
pui::Div row_checkbox(pui::ElementId id, float size, float margin_left, float t, float icon,
                      chrome::Roles const& r);
// The round "x" button of a row.
pui::Div row_delete_button(pui::ElementId id, chrome::Roles const& r);
// The editor background moved 8 % toward the text colour.
pui::Hsla cell_background(chrome::Roles const& r);

}  // namespace ui::request_panels
