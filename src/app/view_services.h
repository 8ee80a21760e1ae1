// What the shared view parts ask of parts of the application that live
// elsewhere (`ViewServices`): the syntax and translation warnings of a script
// field and the popup that belongs under a field. `VelmorApp` holds one;
// tests put their own in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/model/input_field.h"
#include "domain/opencollection/runtime.h"
#include "domain/script/translate/javascript_in_rhai.h"
#include "domain/script/translate/lower.h"
#include "platform/ui/element.h"

namespace platform::ui {
class Window;
class App;
template <class T>
class WeakEntity;
}  // namespace platform::ui

namespace app {

class VelmorApp;
namespace theme {
struct Theme;
}

struct ScriptFieldAnalysis {
    domain::opencollection::ScriptSyntax syntax = domain::opencollection::ScriptSyntax::rhai;
    std::vector<domain::script::translate::ScriptWarning> warnings;
    // A Rhai script that is Postman or Bruno JavaScript: which, and Rhai's
    // parse error.
    std::optional<domain::script::translate::ForeignDialect> written_in;
};

class ViewServices {
public:
    virtual ~ViewServices() = default;
    // For the request's three script fields: the syntax of the request's
    // first non-blank script of that kind with its translation warnings (for
    // a Rhai script, the dialect it is written in when that is another), or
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
};

}  // namespace app
