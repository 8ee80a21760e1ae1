// The question a quit asks when its last save could not write the session
// that keeps the open tabs, or any other file (`render_quit_save_prompt`):
// what would be lost, which file the disk refused and why, "Quit Anyway" and
// "Stay".
#pragma once

#include <string_view>

#include "ui/chrome/view_context.h"

namespace ui::root {

inline constexpr std::string_view kQuitSaveTitle = "Your open tabs could not be saved";
inline constexpr std::string_view kQuitSaveBody =
    "Velmor could not write the session that keeps your open tabs and their unsaved edits. If it quits "
    "now, those edits are lost.";

inline constexpr std::string_view kQuitChangeTitle = "A change could not be saved";
inline constexpr std::string_view kQuitChangeBody =
    "Velmor could not write a change to your collections or settings. If it quits now, that change is "
    "lost.";

chrome::AnyElement render_quit_save_prompt(chrome::ViewContext const& cx);

}  // namespace ui::root
