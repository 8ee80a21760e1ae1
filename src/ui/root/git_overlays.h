// The root view's git overlays, drawn over the window in this order: the
// commit message modal, the picker in its modal form, the stash modal, the
// git output log, the credential prompt and the git confirmation. Each is
// rebuilt every frame from the model and keeps no state of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::root {

// The commit modal's branch chip: "<no branch>" without a status, then the
// status's branch, the short head, else "(no branch)".
std::string commit_branch_label(app::VelmorApp const& app);
std::string commit_placeholder(app::VelmorApp const& app);
// One row per line; a CR before each LF goes, a final LF adds no row and an
// empty line shows as one space.
std::vector<std::string> remote_log_rows(std::string_view text);
// A user name or password question about GitHub.
bool shows_github_hint(std::string_view question);

bool git_picker_modal_shown(app::VelmorApp const& app);

chrome::AnyElement render_git_commit_modal(chrome::ViewContext const& cx);
chrome::AnyElement render_git_picker_modal(chrome::ViewContext const& cx);
chrome::AnyElement render_git_stash_modal(chrome::ViewContext const& cx);
chrome::AnyElement render_git_remote_log(chrome::ViewContext const& cx);
chrome::AnyElement render_git_prompt_modal(chrome::ViewContext const& cx);
chrome::AnyElement render_git_confirm_modal(chrome::ViewContext const& cx);

}  // namespace ui::root
