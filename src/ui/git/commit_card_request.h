// What a commit row hands to the commit card it shows on hover: the
// commit's reference and the row's own values, the repository, and the
// list's shared cache of commit details, so that a second card for the
// same commit runs no git.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/theme/palette.h"

namespace ui::git {

struct CommitCardDetails {
    std::string author;
    std::string email;
    std::int64_t time = 0;
    std::string message;
    std::string sha;
};

// The list's card answers; UI thread only.
struct CommitCardCache {
    // Reference -> details; "HEAD" is never among them (it moves).
    std::map<std::string, CommitCardDetails> entries;
    // Being read now: one read per reference however many frames ask.
    std::set<std::string> loading;
    // Read and not found: the row's own values stand.
    std::set<std::string> failed;
    // The last answer for "HEAD" and the subject the panel gave with it; a
    // new subject reads it again.
    std::optional<std::pair<std::string, std::optional<CommitCardDetails>>> head;
};

struct CommitCardRequest {
    std::string reference;
    std::string author;
    std::string email;
    std::string message;
    std::int64_t time = 0;
    std::vector<std::string> refs;
    std::optional<std::string> folder;
    std::optional<std::string> web_base;
    app::theme::Theme palette;
    std::shared_ptr<CommitCardCache> cache;
};

}  // namespace ui::git
