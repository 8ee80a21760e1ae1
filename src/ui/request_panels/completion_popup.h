// The popups under a text field (`render_completion_popup`): the variable
// completion after "{{", the script completion of script and assertion
// fields, and the list of places to add an unresolved `{{name}}` to. The
// field layer reaches it through `EditorViewServices`, which also offers
// the key-value tables' pieces to the Body tab (`app::TableViews`).
#pragma once

#include <memory>
#include <optional>

#include "app/script_translate/completions.h"
#include "app/table_views.h"
#include "app/view_services.h"
#include "ui/request_panels/kit.h"

namespace ui::request_panels {

// None when no popup of the field is open.
std::optional<pui::AnyElement> render_completion_popup(ViewContext const& cx, app::model::InputField field);
// The same for views drawn with a field context.
std::optional<pui::AnyElement> render_completion_popup(VelmorApp const& app, app::model::InputField field,
                                                       app::theme::Theme const& palette,
                                                       pui::WeakEntity<VelmorApp> const& entity,
                                                       pui::Window& window, pui::App& ui);

// "Add “name” to…".
std::string variable_suggestion_header(std::string_view name);

// A script completion row's texts: the glyph of its kind ("ƒ" a call, "="
// an operator, "•" a property or a path of the last response), the detail
// (what an unsupported entry would do is named as not supported) and the
// note at its right (a call's signature, a response path's value).
std::string_view completion_kind_glyph(app::script_translate::CompletionCandidate const& c);
std::string completion_detail(app::script_translate::CompletionRow const& row);
std::string completion_note(app::script_translate::CompletionCandidate const& c);

// The field layer's services with these popups, and the table pieces.
class EditorViewServices : public app::ViewServices, public app::TableViews {
public:
    pui::AnyElement completion_popup(VelmorApp const& app, app::model::InputField field,
                                     app::theme::Theme const& palette,
                                     pui::WeakEntity<VelmorApp> const& handle, pui::Window& window,
                                     pui::App& ui) const override;

    pui::AnyElement kv_section_header(VelmorApp const& app, std::string title, app::model::BulkTarget table,
                                      bool bulk_on, app::theme::Theme const& palette,
                                      pui::WeakEntity<VelmorApp> const& handle, pui::Window& window,
                                      pui::App& ui) const override;
    pui::AnyElement kv_bulk_editor(VelmorApp const& app, app::theme::Theme const& palette,
                                   pui::WeakEntity<VelmorApp> const& handle, pui::Window& window,
                                   pui::App& ui) const override;
    pui::AnyElement empty_state(std::string message, app::theme::Theme const& palette) const override;
    pui::AnyElement add_row_button(std::string id, std::string label, RowAction action,
                                   app::theme::Theme const& palette, pui::WeakEntity<VelmorApp> const& handle,
                                   pui::Window& window, pui::App& ui) const override;
};

}  // namespace ui::request_panels
