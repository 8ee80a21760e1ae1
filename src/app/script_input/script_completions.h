// Which fields are script fields: the ones whose word at the caret opens
// the script completion popup (its vocabulary is app/script_translate).
#pragma once

#include "app/model/input_field.h"

namespace app::script_input {

// The before-request, after-response and tests editors, the shared-script
// editor, and the assertion and capture expressions.
bool is_script_field(model::InputField field);

}  // namespace app::script_input
