// The fields that take passwords and keys. Neither their window input nor
// the model's own editing keeps an undo history for them, so that no undo
// brings one back once it was answered or cleared.
#pragma once

#include "app/model/input_field.h"

namespace app::editor {

bool keeps_no_history(model::InputField field);

}  // namespace app::editor
