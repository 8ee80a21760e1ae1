// The key-value tables' pieces for hosts outside the request panels (the
// Body tab's form and multipart lists), drawn by the same builders as the
// Params and Headers panels.
#include "ui/chrome/roles.h"
#include "ui/request_panels/completion_popup.h"
#include "ui/request_panels/kv_table.h"

namespace ui::request_panels {

namespace {

using app::model::BulkTarget;

// Gives the shared table builders the number they take: 0 for query params, 1 for headers, 2 for
// form rows. FormRows leaves the switch by `break`, so the final return also catches a value
// outside the listed cases.
int table_number(BulkTarget table) {
    switch (table) {
        case BulkTarget::QueryParams: return 0;
        case BulkTarget::Headers: return 1;
        case BulkTarget::FormRows: break;
    }
    return 2;
}

// Builds a ViewContext from the loose pieces a host passes in, runs `build` on it at once and
// returns its element. `roles` and `cx` are locals that end with this call, so `build` must not
// leave a reference to either in a deferred callback.
template <class F>
pui::AnyElement with_context(VelmorApp const& app, app::theme::Theme const& palette,
                             pui::WeakEntity<VelmorApp> const& handle, pui::Window& window, pui::App& ui,
                             F&& build) {
    // Static, so unlike the roles below it outlives the call.
    static chrome::EmptySlots const slots;
    auto const roles = chrome::Roles::from(palette);
    ViewContext const cx{app, palette, roles, handle, window, ui, slots};
    return build(cx);
}

}  // namespace

pui::AnyElement EditorViewServices::kv_section_header(VelmorApp const& app, std::string title,
                                                      BulkTarget table, bool bulk_on,
                                                      app::theme::Theme const& palette,
                                                      pui::WeakEntity<VelmorApp> const& handle,
                                                      pui::Window& window, pui::App& ui) const {
    return with_context(app, palette, handle, window, ui, [&](ViewContext const& cx) {
        // An empty title goes on as nullopt, meaning no caption, not as an empty string. Moving
        // `title` through the by-reference capture works because the lambda runs once, before this
        // method returns.
        std::optional<std::string> caption;
        if (!title.empty()) caption = std::move(title);
        return render_kv_section_header(std::move(caption), table_number(table), bulk_on, cx);
    });
}

pui::AnyElement EditorViewServices::kv_bulk_editor(VelmorApp const& app, app::theme::Theme const& palette,
                                                   pui::WeakEntity<VelmorApp> const& handle,
                                                   pui::Window& window, pui::App& ui) const {
    return with_context(app, palette, handle, window, ui,
                        [](ViewContext const& cx) { return render_bulk_editor(cx); });
}

pui::AnyElement EditorViewServices::empty_state(std::string message, app::theme::Theme const& palette) const {
    return render_empty_note(std::move(message), chrome::Roles::from(palette));
}

// Needs only roles and the app handle, so it goes round with_context and leaves the window and app
// parameters unnamed.
pui::AnyElement EditorViewServices::add_row_button(std::string id, std::string label, RowAction action,
                                                   app::theme::Theme const& palette,
                                                   pui::WeakEntity<VelmorApp> const& handle, pui::Window&,
                                                   pui::App&) const {
    return render_add_row_button(std::move(id), std::move(label), chrome::Roles::from(palette), handle,
                                 std::move(action));
}

}  // namespace ui::request_panels
