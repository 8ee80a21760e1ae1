// The commit detail panel at the right edge of the graph page: the
// author, the refs, the copy and hosting-site buttons, the message, the
// changed files (folder tree or flat list) with line counts, and "View
// Commit". Drawn only while the selected commit's own details are loaded.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/collection_git/history.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

struct VisibleFileRow {
    // Into the `commit_file_rows` list, so ids survive folding.
    std::size_t row = 0;
    // Folder rows: the names from the top joined with "/".
    std::optional<std::string> folder_key;
    friend bool operator==(VisibleFileRow const&, VisibleFileRow const&) = default;
};

// The tree view's rows with collapsed folders' contents left out.
std::vector<VisibleFileRow> visible_file_rows(std::vector<app::collection_git::CommitFileRow> const& rows,
                                              std::set<std::string> const& collapsed);
std::vector<VisibleFileRow> detail_flat_rows(std::vector<app::collection_git::CommitFileRow> const& rows);
// "1 Changed File", "3 Changed Files".
std::string changed_files_label(std::size_t n);
// The "sha" copy mark is under 2 whole seconds old.
bool sha_copied_recently(app::collection_git::CollectionGitState const& g, platform::ui::Duration now);

std::optional<chrome::AnyElement> render_graph_details(chrome::ViewContext const& cx);

}  // namespace ui::git
