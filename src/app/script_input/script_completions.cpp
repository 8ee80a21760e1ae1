#include "app/script_input/script_completions.h"

namespace app::script_input {

namespace {

ScriptCompletionSource& installed() {
    static ScriptCompletionSource source;
    return source;
}

}  // namespace

bool is_script_field(model::InputField field) {
    using Tag = model::InputFieldTag;
    switch (field.tag()) {
        case Tag::ScriptPreRequest:
        case Tag::ScriptAfterResponse:
        case Tag::ScriptTests:
        case Tag::ScopeScript:
        case Tag::AssertExpression:
        case Tag::AssertOperator:
        case Tag::EnvCaptureExpression: return true;
        default: return false;
    }
}

// Installed and read on the UI thread only.
void install_script_completion_source(ScriptCompletionSource source) { installed() = std::move(source); }

std::vector<ScriptCompletionEntry> script_completion_entries(model::InputField field,
                                                             std::string_view prefix) {
    if (!is_script_field(field) || !installed()) return {};
    return installed()(field, prefix);
}

}  // namespace app::script_input
