#include "domain/script/translate/convert_scripts.h"

#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

void convert_all(std::vector<RuntimeScript>& scripts, ScriptSyntax target, ConversionCounts& counts) {
    for (auto& script : scripts) {
        if (!wants_conversion(script, target)) continue;
        if (rewrite_postman_to_bruno(script, target))
            ++counts.converted;
        else
            ++counts.failed;
    }
}

}  // namespace

bool rewrite_postman_to_bruno(RuntimeScript&, ScriptSyntax) {
    // No rewrite rules or translator are wired in yet, so every script keeps
    // its code and syntax, as a failed conversion does.
    return false;
}

bool wants_conversion(RuntimeScript const& script, ScriptSyntax target) {
    return script.syntax != ScriptSyntax::rhai && script.syntax != target &&
           !platform::text::is_blank(script.code);
}

ConversionCounts convert_item_scripts(std::vector<collection::CollectionItem>& items, ScriptSyntax target) {
    ConversionCounts counts;
    std::vector<std::vector<collection::CollectionItem>*> pending{&items};
    while (!pending.empty()) {
        auto* level = pending.back();
        pending.pop_back();
        for (auto& item : *level) {
            if (auto* folder = item.folder()) {
                convert_all(folder->runtime.scripts, target, counts);
                pending.push_back(&folder->children);
            } else if (auto* request = item.request()) {
                convert_all(request->request.runtime.scripts, target, counts);
            }
        }
    }
    return counts;
}

}  // namespace domain::script::translate
