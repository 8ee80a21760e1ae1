/*
 * Gives each drawing method of `TableViews` a default that returns an empty element, and finds the
 * implementation to use for an app. An override replaces a piece one by one, so a partial
 * implementation still works.
 */
#include "app/table_views.h"

#include "app/velmor_app.h"

namespace app {

platform::ui::AnyElement TableViews::kv_section_header(VelmorApp const&, std::string, model::BulkTarget, bool,
                                                       theme::Theme const&,
                                                       platform::ui::WeakEntity<VelmorApp> const&,
                                                       platform::ui::Window&, platform::ui::App&) const {
    return {};
}

platform::ui::AnyElement TableViews::kv_bulk_editor(VelmorApp const&, theme::Theme const&,
                                                    platform::ui::WeakEntity<VelmorApp> const&,
                                                    platform::ui::Window&, platform::ui::App&) const {
    return {};
}

platform::ui::AnyElement TableViews::empty_state(std::string, theme::Theme const&) const { return {}; }

platform::ui::AnyElement TableViews::add_row_button(std::string, std::string, RowAction, theme::Theme const&,
                                                    platform::ui::WeakEntity<VelmorApp> const&,
                                                    platform::ui::Window&, platform::ui::App&) const {
    return {};
}

TableViews const& table_views(VelmorApp const& app) {
    // This casts sideways from the services' own type to `TableViews`. It yields null both when
    // there are no services and when they do not derive from this class.
    if (auto const* views = dynamic_cast<TableViews const*>(app.services.get())) return *views;
    // One shared instance that lasts until the program ends, so the returned reference does not
    // dangle.
    static TableViews const none;
    return none;
}

}  // namespace app
