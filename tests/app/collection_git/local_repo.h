// Repositories for the diff, hunk and history tests, with the committer set
// in the repository's own config.
#pragma once

#include <string>

#include "git_fixture.h"

namespace app::collection_git::testing {

inline void init_local_repo(std::string const& dir) {
    git(dir, {"init", "-q", "-b", "main"});
    git(dir, {"config", "user.name", "Local Tester"});
    git(dir, {"config", "user.email", "local@example.com"});
    git(dir, {"config", "commit.gpgsign", "false"});
    git(dir, {"config", "core.autocrlf", "false"});
}

// The repository's status entries, as the panel reads them.
inline std::string staged_text(std::string const& dir, std::string const& path) {
    return git(dir, {"show", ":" + path});
}

}  // namespace app::collection_git::testing
