#include "domain/script/translate/convert_scripts.h"

#include "domain/script/translate/bruno_to_postman.h"
#include "domain/script/translate/pm_paths.h"
#include "domain/script/translate/postman_to_bruno.h"
#include "domain/script/translate/translate.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

// Without recursion: an imported tree may nest deeply.
void convert_folder_tree(std::vector<collection::CollectionItem>& items, ScriptSyntax target,
                         ConversionCounts& counts) {
    std::vector<std::vector<collection::CollectionItem>*> pending{&items};
    while (!pending.empty()) {
        auto* level = pending.back();
        pending.pop_back();
        for (auto& item : *level) {
            if (auto* folder = item.folder()) {
                counts += convert_scripts(folder->runtime.scripts, target);
                pending.push_back(&folder->children);
            } else if (auto* request = item.request()) {
                counts += convert_scripts(request->request.runtime.scripts, target);
            }
        }
    }
}

}  // namespace

bool convert_syntax(RuntimeScript& script, ScriptSyntax target) {
    auto const from = script.syntax;
    if (target == from || from == ScriptSyntax::rhai) return false;
    if (from == ScriptSyntax::postman && target == ScriptSyntax::bruno) {
        script.code = rewrite_postman_to_bruno(script.code);
        script.syntax = target;
        return true;
    }
    if (from == ScriptSyntax::bruno && target == ScriptSyntax::postman) {
        auto converted = convert_bruno_to_postman(script.code);
        if (!converted) return false;
        script.code = std::move(*converted);
        script.syntax = target;
        return true;
    }
    // To Rhai: the translation, unless it still leans on the Postman sandbox.
    auto translated = translate_script_cached(from, script.kind, script.code);
    if (from == ScriptSyntax::postman && !collect_pm_paths(translated->text).empty()) return false;
    script.code = translated->text;
    script.syntax = ScriptSyntax::rhai;
    return true;
}

bool wants_conversion(RuntimeScript const& script, ScriptSyntax target) {
    return script.syntax != ScriptSyntax::rhai && script.syntax != target &&
           !platform::text::is_blank(script.code);
}

ConversionCounts convert_scripts(std::vector<RuntimeScript>& scripts, ScriptSyntax target) {
    ConversionCounts counts;
    for (auto& script : scripts) {
        if (!wants_conversion(script, target)) continue;
        if (convert_syntax(script, target))
            ++counts.converted;
        else
            ++counts.kept;
    }
    return counts;
}

ConversionCounts convert_item_scripts(std::vector<collection::CollectionItem>& items, ScriptSyntax target) {
    ConversionCounts counts;
    convert_folder_tree(items, target, counts);
    return counts;
}

}  // namespace domain::script::translate
