// The shell the pickers share (`picker_shell`): a backdrop that dims the
// window and takes every press and wheel turn, a panel hanging 120 px from
// the top with the search row, a divider, the body and an optional footer.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/div.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

struct PickerShell {
    // "<prefix>-overlay" and "<prefix>-panel".
    std::string prefix;
    float width = 544;
    float max_height = 400;
    app::model::InputField search = app::model::InputFieldTag::ThemeSelectorSearch;
    std::string search_text;
    std::string placeholder;
    float text_size = 14;
    // The search icon before the field.
    bool search_icon = false;
    // A press on the dimmed area.
    chrome::AppOperation dismiss;
};

// Without a body the panel ends after the search row.
chrome::AnyElement picker_shell(PickerShell shell, chrome::ViewContext const& cx,
                                std::optional<chrome::AnyElement> body,
                                std::optional<chrome::AnyElement> footer);

// A switcher's list of rows: it takes the panel's free height and scrolls.
// The rows are of two heights, so a plain box scrolls them; the window keeps
// its offset while the list is drawn (a closed picker opens afresh), and the
// row that Up or Down asked `asked` to show comes into view on this frame.
platform::ui::Div picker_list(std::string id, platform::ui::UniformListScrollHandle const& asked,
                              platform::ui::Window& window);

// "No matches" (or another text) where the list would be.
chrome::AnyElement picker_empty(std::string text, chrome::Roles const& roles);

// The divider and the note under a switcher's list.
chrome::AnyElement switcher_note(std::string text, chrome::Roles const& roles);

// A 22 px footer button.
platform::ui::Div picker_footer_button(std::string id, chrome::ViewContext const& cx,
                                       chrome::AppOperation action);

}  // namespace ui::root
