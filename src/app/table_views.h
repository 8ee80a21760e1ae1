// The key-value tables' shared pieces that the request panels' owner draws
// (`TableViews`): the section header with its bulk-edit switch, the bulk
// editor, the note of an empty table and the add-row button. The app's
// view services offer them by deriving from this class as well;
// `table_views` finds them, or pieces that draw nothing.
#pragma once

#include <functional>
#include <string>

#include "app/model/field_texts.h"
#include "platform/ui/element.h"

namespace platform::ui {
class Window;
class App;
template <class T>
class WeakEntity;
template <class T>
class Context;
}  // namespace platform::ui

namespace app {

class VelmorApp;
namespace theme {
struct Theme;
}

class TableViews {
public:
    virtual ~TableViews() = default;
    // A title row with the table's bulk-edit switch at the right.
    virtual platform::ui::AnyElement kv_section_header(VelmorApp const& app, std::string title,
                                                       model::BulkTarget table, bool bulk_on,
                                                       theme::Theme const& palette,
                                                       platform::ui::WeakEntity<VelmorApp> const& handle,
                                                       platform::ui::Window& window,
                                                       platform::ui::App& ui) const;
    // The text editor of the table in bulk-edit mode.
    virtual platform::ui::AnyElement kv_bulk_editor(VelmorApp const& app, theme::Theme const& palette,
                                                    platform::ui::WeakEntity<VelmorApp> const& handle,
                                                    platform::ui::Window& window,
                                                    platform::ui::App& ui) const;
    virtual platform::ui::AnyElement empty_state(std::string message, theme::Theme const& palette) const;
    using RowAction = std::function<void(VelmorApp&, platform::ui::Context<VelmorApp>&)>;
    // The pill button that adds a row; a left press runs `action` and redraws.
    virtual platform::ui::AnyElement add_row_button(std::string id, std::string label, RowAction action,
                                                    theme::Theme const& palette,
                                                    platform::ui::WeakEntity<VelmorApp> const& handle,
                                                    platform::ui::Window& window,
                                                    platform::ui::App& ui) const;
};

TableViews const& table_views(VelmorApp const& app);

}  // namespace app
