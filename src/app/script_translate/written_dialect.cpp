// One script's switch to the dialect it is written in: a Rhai script that is
// Postman or Bruno JavaScript becomes that dialect, its text as written. The
// script editors offer it under their syntax line.
#include <algorithm>

#include "app/script_translate/completions.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/script/translate/javascript_in_rhai.h"
#include "platform/text/white_space.h"

namespace app {

namespace {

using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using Tag = model::InputFieldTag;

// The script the field's editor shows: the first of its kind with code.
RuntimeScript* shown_script(std::vector<RuntimeScript>& scripts, ScriptKind kind) {
    auto it = std::ranges::find_if(
        scripts, [&](RuntimeScript const& s) { return s.kind == kind && !platform::text::is_blank(s.code); });
    return it == scripts.end() ? nullptr : &*it;
}

}  // namespace

bool VelmorApp::switch_script_to_written_dialect(model::InputField field) {
    std::vector<RuntimeScript>* scripts = nullptr;
    ScriptKind kind = ScriptKind::before_request;
    switch (field.tag()) {
        case Tag::ScriptPreRequest: kind = ScriptKind::before_request; break;
        case Tag::ScriptAfterResponse: kind = ScriptKind::after_response; break;
        case Tag::ScriptTests: kind = ScriptKind::tests; break;
        case Tag::ScopeScript: kind = field.script_kind(); break;
        default: return false;
    }
    if (field.tag() != Tag::ScopeScript) {
        scripts = &active_tab_mut().request.runtime.scripts;
    } else if (boxes.scripts_scope) {
        auto const& scope = *boxes.scripts_scope;
        for (auto& c : profile.collections_mut()) {
            if (c.id != scope.collection_id) continue;
            auto* folder =
                scope.folder_id ? domain::collection::find_folder_mut(c.items, *scope.folder_id) : nullptr;
            if (scope.folder_id && !folder) return false;
            scripts = folder ? &folder->runtime.scripts : &c.runtime.scripts;
            break;
        }
    }
    auto* script = scripts ? shown_script(*scripts, kind) : nullptr;
    if (!script || script->syntax != domain::opencollection::ScriptSyntax::rhai) return false;
    auto found = domain::script::translate::javascript_in_rhai(script->code, kind);
    if (!found) return false;
    script->syntax = found->syntax;
    focus.completions.script_completion.reset();
    set_tab_status("Script syntax: " + std::string(script_translate::script_syntax_label(found->syntax)));
    // A request's edits are saved as it is edited; the panel's scripts at once.
    if (field.tag() == Tag::ScopeScript) save();
    return true;
}

}  // namespace app
