// Switching the workspace's script syntax: the setting changes, and a switch
// to Postman or Bruno converts every stored script of the other dialect in
// the loaded collections and the open tabs, so the workspace reads in one
// dialect. One status line tells how many converted and how many stayed.
// And one script's switch: a Rhai script that is Postman or Bruno
// JavaScript becomes that dialect, as written.
#include <algorithm>

#include "app/script_translate/completions.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/script/translate/convert_scripts.h"
#include "domain/script/translate/javascript_in_rhai.h"
#include "platform/text/white_space.h"

namespace app {

void VelmorApp::set_script_syntax(domain::opencollection::ScriptSyntax syntax) {
    using domain::opencollection::ScriptSyntax;
    namespace translate = domain::script::translate;
    if (syntax == settings.script_syntax) return;
    settings.script_syntax = syntax;
    focus.completions.script_completion.reset();
    completions.script_scroll.set_offset({});

    translate::ScriptConverter converter(syntax);
    if (syntax != ScriptSyntax::rhai) {
        for (auto& collection : profile.collections_mut()) {
            converter.convert_all(collection.runtime.scripts, collection.name);
            converter.convert_items(collection.items, collection.name);
        }
        for (auto& tab : tabs.tabs) converter.convert_all(tab.request.runtime.scripts, tab.id);
    }
    auto const& counts = converter.counts();
    set_status(script_translate::script_syntax_status(syntax, counts.converted, counts.kept));
    save();
}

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
    auto found = domain::script::translate::javascript_in_rhai(script->code);
    if (!found) return false;
    script->syntax = found->syntax;
    focus.completions.script_completion.reset();
    set_status("Script syntax: " + std::string(script_translate::script_syntax_label(found->syntax)));
    // A request's edits are saved as it is edited; the panel's scripts at once.
    if (field.tag() == Tag::ScopeScript) save();
    return true;
}

}  // namespace app
