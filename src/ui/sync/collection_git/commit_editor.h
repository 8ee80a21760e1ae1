// The commit editor at the bottom of the Changes view: the long-title
// warning, the message field with its modal and expand buttons, and the
// footer with the co-author button (and its picker) and the commit split
// button.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/collection_git/commit_log.h"
#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

// Line feeds split; a last empty piece does not count ("a\nb\n" is 2).
std::size_t message_line_count(std::string_view message);
// Some line, past its leading white space, starts with "Co-authored-by:".
bool has_coauthor_trailer(std::string_view message);
// Some trimmed line equals the author's trailer, ASCII case aside.
bool coauthor_added(std::string_view message, app::collection_git::CommitAuthor const& author);

platform::ui::AnyElement render_commit_editor(chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
