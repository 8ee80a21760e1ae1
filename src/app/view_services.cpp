/*
 * Works out which syntax a script field holds and what to warn about. The field's tag leads either
 * to the active tab's request or to the scripts panel's scope, and both paths end in the same
 * search through a list of scripts. Results are computed from the app's state on each call, and
 * nothing is kept in between.
 */
#include "app/view_services.h"

#include <algorithm>

#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/script/translate/javascript_in_rhai.h"
#include "domain/script/translate/translate.h"
#include "platform/text/white_space.h"

namespace app {

using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using Tag = model::InputFieldTag;

namespace {

// No value means the tag is not one of the request's own script fields, which sends the caller on
// to the shared-script check.
std::optional<ScriptKind> request_script_kind(Tag t) {
    switch (t) {
        case Tag::ScriptPreRequest: return ScriptKind::before_request;
        case Tag::ScriptAfterResponse: return ScriptKind::after_response;
        case Tag::ScriptTests: return ScriptKind::tests;
        default: return std::nullopt;
    }
}

// The scripts of the scripts panel's collection or folder; none when the
// scope names nothing.
std::vector<RuntimeScript> const* scope_scripts(VelmorApp const& app) {
    auto const& scope = app.boxes.scripts_scope;
    if (!scope) return nullptr;
    for (auto const& c : app.profile.collection_list()) {
        if (c.id != scope->collection_id) continue;
        // A scope without a folder id means the collection's own scripts. A folder id that is not
        // in the tree gives null, which analyse treats like an empty list.
        if (!scope->folder_id) return &c.runtime.scripts;
        auto const* folder = domain::collection::find_folder(c.items, *scope->folder_id);
        return folder ? &folder->runtime.scripts : nullptr;
    }
    return nullptr;
}

ScriptFieldAnalysis analyse(VelmorApp const& app, std::vector<RuntimeScript> const* scripts,
                            ScriptKind kind) {
    if (scripts) {
        // Blank scripts are passed over, so a blank tests script followed by a filled one yields
        // the second.
        auto it = std::find_if(scripts->begin(), scripts->end(), [&](RuntimeScript const& s) {
            return s.kind == kind && !platform::text::is_blank(s.code);
        });
        if (it == scripts->end()) return {app.settings.script_syntax, {}};
        // The two checks exclude each other: other syntaxes get translation warnings, Rhai gets
        // the dialect check and an empty warning list.
        if (it->syntax != domain::opencollection::ScriptSyntax::rhai)
            return {it->syntax, domain::script::translate::script_warnings(*it)};
        return {it->syntax, {}, domain::script::translate::javascript_in_rhai(it->code, kind)};
    }
    return {app.settings.script_syntax, {}};
}

}  // namespace

std::optional<ScriptFieldAnalysis> ViewServices::script_field_analysis(VelmorApp const& app,
                                                                       model::InputField field) const {
    if (auto kind = request_script_kind(field.tag()))
        return analyse(app, &app.active_tab().request.runtime.scripts, *kind);
    if (field.tag() == Tag::ScopeScript) return analyse(app, scope_scripts(app), field.script_kind());
    return std::nullopt;
}

platform::ui::AnyElement ViewServices::completion_popup(VelmorApp const&, model::InputField,
                                                        theme::Theme const&,
                                                        platform::ui::WeakEntity<VelmorApp> const&,
                                                        platform::ui::Window&, platform::ui::App&) const {
    return {};
}

}  // namespace app
