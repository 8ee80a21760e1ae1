// Feeds arbitrary bytes to the parsers of git's machine output and to the
// branch-name check; git's output is outside input to us (names in a repo
// come from anyone who pushed to it).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/collection_git/branch_name.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/status.h"

namespace git = app::collection_git;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);

    git::GitStatus status;
    git::parse_status_output(text, status);
    for (auto const& entry : status.entries)
        if (entry.path.size() > text.size()) std::abort();

    git::GitStatus branch_only;
    git::parse_branch_line(text, branch_only);

    auto cut = text.find('\n');
    auto current = cut == std::string_view::npos ? std::string_view{} : text.substr(0, cut);
    (void)git::git_repo::parse_branches(text, current);
    (void)git::git_repo::parse_stashes(text);
    (void)git::validate_branch_name(text);
    return 0;
}
