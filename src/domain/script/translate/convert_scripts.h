// Converting stored scripts between syntaxes: one script
// (`rewrite_postman_to_bruno`: Postman to the Bruno dialect by the rewrite
// rules, Bruno to Postman, or either to Rhai by translation) and every script
// of an item tree (`convert_item_scripts`). A script that does not convert
// keeps its code and syntax.
#pragma once

#include <cstddef>
#include <vector>

#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"

namespace domain::script::translate {

using opencollection::RuntimeScript;
using opencollection::ScriptSyntax;

// Whether the script was converted to `target`.
bool rewrite_postman_to_bruno(RuntimeScript& script, ScriptSyntax target);

// Whether the script is one a conversion to `target` applies to: not Rhai,
// not already in the target syntax, and not blank.
bool wants_conversion(RuntimeScript const& script, ScriptSyntax target);

struct ConversionCounts {
    std::size_t converted = 0;
    std::size_t failed = 0;
};

// Every script of every folder and request below `items` that wants
// conversion.
ConversionCounts convert_item_scripts(std::vector<collection::CollectionItem>& items, ScriptSyntax target);

}  // namespace domain::script::translate
