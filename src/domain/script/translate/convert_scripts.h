// Converting stored scripts between syntaxes: one script (`convert_syntax`:
// Postman to the Bruno dialect by the rewrite rules, Bruno to Postman, or
// either to Rhai by translation), a list of scripts, and every script of an
// item tree (`convert_item_scripts`). A script that does not convert keeps
// its code and syntax. Pure text work; safe on any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"

namespace domain::script::translate {

using opencollection::RuntimeScript;
using opencollection::ScriptSyntax;

// Whether the script was converted to `target` (its code and syntax
// replaced); false when it already is in that syntax, is Rhai, or the
// conversion was refused, and then the script is untouched.
bool convert_syntax(RuntimeScript& script, ScriptSyntax target);

// Whether the script is one a conversion to `target` applies to: not Rhai,
// not already in the target syntax, and not blank.
bool wants_conversion(RuntimeScript const& script, ScriptSyntax target);

struct ConversionCounts {
    std::size_t converted = 0;
    // Left as written: the conversion was refused.
    std::size_t kept = 0;

    ConversionCounts& operator+=(ConversionCounts const& other) {
        converted += other.converted;
        kept += other.kept;
        return *this;
    }
};

// Every script of the list that wants conversion.
ConversionCounts convert_scripts(std::vector<RuntimeScript>& scripts, ScriptSyntax target);

// Every script of every folder (its own first, then its children) and
// request below `items` that wants conversion.
ConversionCounts convert_item_scripts(std::vector<collection::CollectionItem>& items, ScriptSyntax target);

}  // namespace domain::script::translate
