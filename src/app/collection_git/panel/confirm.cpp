/*
 * Builds the texts of the discard dialog from the changed entries, choosing the wording by whether
 * all, some or none of them are new files, and by whether there is just one.
 */
#include "app/collection_git/panel/confirm.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/collection_git/changes/change_groups.h"

namespace app::collection_git::git_confirm {

// Returns a view into `path`, which must outlive it; a path that ends in "/" gives an empty name.
std::string_view display_name(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string path_list(std::vector<std::string_view> const& names) {
    std::string out;
    // With seven names five are shown and the last line reads "and 2 more"; with exactly five
    // there is no such line.
    std::size_t const shown = std::min<std::size_t>(names.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i) out += '\n';
        out += names[i];
    }
    if (names.size() > 5) {
        out += '\n';
        out += fmt::format(fmt::runtime(kAndMore), names.size() - 5);
    }
    return out;
}

std::optional<DiscardPrompt> discard_prompt(std::vector<GitStatusEntry> const& entries) {
    if (entries.empty()) return std::nullopt;
    std::vector<std::string_view> names;
    for (auto const& e : entries) names.push_back(display_name(e.path));
    bool const all_new = std::all_of(entries.begin(), entries.end(), git_changes::is_new_file);
    if (all_new) {
        if (entries.size() == 1) return std::nullopt;
        return DiscardPrompt{std::string(kTrashTheseFiles), path_list(names), kTrashFiles};
    }
    // A single entry here is never a new file, since that case has returned above.
    if (entries.size() == 1) {
        auto title = fmt::format(fmt::runtime(kDiscardOneTitle), names.front());
        if (git_changes::is_deleted_file(entries.front()))
            return DiscardPrompt{std::move(title), std::string(kFileComesBack), kRestoreFile};
        return DiscardPrompt{std::move(title), std::string(kChangesLost), kDiscardChanges};
    }
    auto message = path_list(names);
    // Added only for a mix of new and changed files.
    if (std::any_of(entries.begin(), entries.end(), git_changes::is_new_file)) message += kNewFilesTrashed;
    return DiscardPrompt{std::string(kDiscardTheseFiles), std::move(message), kDiscardChanges};
}

}  // namespace app::collection_git::git_confirm
