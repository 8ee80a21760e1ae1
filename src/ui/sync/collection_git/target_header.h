// The target header: the collection the panel works on (a button that opens
// the list of collections with a folder), the current branch (a button that
// opens the branch picker) and, on the right, the remote status button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

struct GitPanelViews;

// The status's branch, else the fallback name, else "(no branch)"; none
// while no status is loaded.
std::optional<std::string> branch_text(app::VelmorApp const& app);

platform::ui::AnyElement render_target_header(chrome::ViewContext const& cx, bool top_border,
                                              GitPanelViews const& views);

}  // namespace ui::sync::collection_git
