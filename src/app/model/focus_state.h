// The field focus of the model (`FocusState`): the field with keyboard
// focus, the application caret and selection in its text.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "app/model/input_field.h"

namespace app::model {

struct FocusState {
    std::optional<InputField> focused_field;
    std::uint64_t field_caret = 0;
    // (anchor, head); the head is the caret.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> field_selection;
};

}  // namespace app::model
