// Switching the workspace's script syntax: the setting changes, and a switch
// to Postman or Bruno converts every stored script of the other dialect in
// the loaded collections and the open tabs, so the workspace reads in one
// dialect. One status line tells how many converted and how many stayed.
#include "app/script_translate/completions.h"
#include "app/velmor_app.h"
#include "domain/script/translate/convert_scripts.h"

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

}  // namespace app
