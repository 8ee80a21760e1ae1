// The project diff page of the main area (`render_project_diff`): the
// toolbar, the commit header or stash bar, and the body: the load error, the
// loading spinner, the empty state with its close button, or the measured
// virtual list of the diff's rows, each drawn by `render_diff_row` only while
// it is in view.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::git::project_diff {

// What the page draws through other owners' views.
struct ProjectDiffViews {
    // The remote status button of the empty state.
    std::function<platform::ui::AnyElement(chrome::ViewContext const&)> remote_status;
};

// The product's: the git panel's remote status button.
ProjectDiffViews const& product_project_diff_views();

// The empty state's title.
std::string empty_diff_title(app::collection_git::ProjectDiffState const& page);

// An empty element for an index that no longer resolves.
platform::ui::AnyElement render_diff_row(chrome::ViewContext const& cx, std::size_t index);

platform::ui::AnyElement render_project_diff(chrome::ViewContext const& cx,
                                             ProjectDiffViews const& views = product_project_diff_views());

}  // namespace ui::git::project_diff
