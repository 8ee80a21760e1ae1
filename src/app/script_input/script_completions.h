// The script vocabulary that script editors offer while a word is typed
// (`script_completion_entries`): which fields are script fields, and the
// entries matching a word prefix, reached through the installed source. The
// script translation side installs its vocabulary; until then a script
// field has no entries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/input_field.h"

namespace app::script_input {

struct ScriptCompletionEntry {
    std::string name;
    std::string insert_text;

    bool operator==(ScriptCompletionEntry const&) const = default;
};

using ScriptCompletionSource =
    std::function<std::vector<ScriptCompletionEntry>(model::InputField field, std::string_view prefix)>;

// The before-request, after-response and tests editors, the shared-script
// editor, and the assertion and capture expressions.
bool is_script_field(model::InputField field);

// An empty source puts the default (no entries) back.
void install_script_completion_source(ScriptCompletionSource source);

// Empty for fields that are not script fields.
std::vector<ScriptCompletionEntry> script_completion_entries(model::InputField field,
                                                             std::string_view prefix);

}  // namespace app::script_input
