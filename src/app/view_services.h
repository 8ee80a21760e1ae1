// What the shared view parts ask of parts of the application that live
// elsewhere (`ViewServices`): the syntax and translation warnings of a script
// field, the popup that belongs under a field, and the key-value tables'
// shared pieces (section header, bulk editor, empty note, add button). `VelmorApp` holds one;
// tests put their own in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/field_texts.h"
#include "app/model/input_field.h"
#include "domain/opencollection/runtime.h"
#include "domain/script/translate/lower.h"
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

struct ScriptFieldAnalysis {
    domain::opencollection::ScriptSyntax syntax = domain::opencollection::ScriptSyntax::rhai;
    std::vector<domain::script::translate::ScriptWarning> warnings;
};

class ViewServices {
public:
    virtual ~ViewServices() = default;
    // For the request's three script fields: the syntax of the request's
    // first non-blank script of that kind with its translation warnings, or
    // the default script syntax without warnings; for a shared-script field
    // the same over the scripts panel's scope; none for every other field.
    virtual std::optional<ScriptFieldAnalysis> script_field_analysis(VelmorApp const& app,
                                                                     model::InputField field) const;
    // The completion or missing-variable popup that belongs under the field;
    // an empty element when none does.
    virtual platform::ui::AnyElement completion_popup(VelmorApp const& app, model::InputField field,
                                                      theme::Theme const& palette,
                                                      platform::ui::WeakEntity<VelmorApp> const& handle,
                                                      platform::ui::Window& window,
                                                      platform::ui::App& ui) const;

    // The key-value tables' shared pieces, drawn by the request panels'
    // owner; each is an empty element until that owner installs its own.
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
    // The note a table shows without rows.
    virtual platform::ui::AnyElement empty_state(std::string message, theme::Theme const& palette) const;
    using RowAction = std::function<void(VelmorApp&, platform::ui::Context<VelmorApp>&)>;
    // The pill button that adds a row; a left press runs `action` and redraws.
    virtual platform::ui::AnyElement add_row_button(std::string id, std::string label, RowAction action,
                                                    theme::Theme const& palette,
                                                    platform::ui::WeakEntity<VelmorApp> const& handle,
                                                    platform::ui::Window& window,
                                                    platform::ui::App& ui) const;
};

}  // namespace app
