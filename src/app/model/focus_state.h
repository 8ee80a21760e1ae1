// The field focus of the model (`FocusState`): the field with keyboard
// focus, the application caret and selection in its text, and the three
// texts of the popups that belong to the focused field (`CompletionPopup`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/model/input_field.h"

namespace app::model {

// An open completion popup: the word typed (after "{{", or the script word
// before the caret), the field, where the "{{" or the word starts, and the
// selected entry.
struct OpenCompletion {
    std::string prefix;
    InputField field = InputFieldTag::Url;
    std::size_t start = 0;
    std::size_t selected = 0;

    bool operator==(OpenCompletion const&) const = default;
};

// The variable and script completion popups go with every focus change; the
// missing-variable popup, opened by the press that focuses its field, stays.
struct CompletionPopup {
    std::optional<OpenCompletion> template_completion;
    std::optional<OpenCompletion> script_completion;
    std::optional<std::string> missing_variable;
    // The field the placeholder was pressed in: the popup shows under it
    // only, also after the focus moved on.
    std::optional<InputField> missing_variable_field;
    // Whether the popup also offers environments that define the name: not
    // for a reference that names its environment.
    bool missing_variable_activation = true;

    void drop_all() {
        template_completion.reset();
        script_completion.reset();
        missing_variable.reset();
    }
};

struct FocusState {
    std::optional<InputField> focused_field;
    std::uint64_t field_caret = 0;
    // (anchor, head); the head is the caret.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> field_selection;
    CompletionPopup completions;
};

}  // namespace app::model
