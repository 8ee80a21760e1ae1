/*
 * Tells from a field's tag alone whether it is a script field; a tag that is not listed falls to
 * the default branch and gets false.
 */
#include "app/script_input/script_completions.h"

namespace app::script_input {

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

}  // namespace app::script_input
