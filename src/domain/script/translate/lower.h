// Lowers one JavaScript script of the Postman (`pm`) or Bruno (`bru`/`req`/
// `res`) dialect into one Rhai program that calls the script runtime's
// registered functions. Never fails: syntax errors and constructs without a
// Rhai form come back as warnings. Used by the translation entry, the Bruno
// importer and the Postman sandbox's `require` of package modules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::script::translate {

// One translation warning; `line` is the zero-based index of the source line
// it is about, absent for parse errors.
struct ScriptWarning {
    std::optional<std::size_t> line;
    std::string message;

    bool operator==(ScriptWarning const&) const = default;
};

enum class LowerDialect { bruno, postman };

struct LowerOutput {
    std::string text;
    // Parse errors first, then what the lowering met, in the order found.
    std::vector<ScriptWarning> warnings;
};

LowerOutput lower_script(std::string_view source, LowerDialect dialect);

struct ImportedScriptTranslation {
    std::string text;
    // Warnings plus output lines that hold the "TODO (script)" marker.
    std::size_t attention = 0;
    std::vector<ScriptWarning> warnings;
};

// The Bruno importer's measure of a script (after the native rewrites).
ImportedScriptTranslation lower_script_for_import(std::string_view source);

// Whether the lowering running on this thread is in the Postman dialect;
// false when none runs.
bool in_postman_dialect();

}  // namespace domain::script::translate
