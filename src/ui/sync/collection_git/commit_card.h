// The commit card: the hover card of a commit row (author with avatar, the
// date in UTC, subject and body, the refs, the short hash and "Copy SHA").
// Its details come from the list's cache, else from a background read of
// the commit whose answer fills the cache and redraws; until it answers, or
// when the commit cannot be read, the row's own values show. "HEAD" is never
// cached: it moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/chrome/view_context.h"
#include "ui/git/commit_card_request.h"

namespace ui::sync::collection_git {

inline constexpr std::size_t kCardBodyLimit = 600;

// What the card shows.
struct CardValues {
    std::string sha;
    std::string author;
    std::string email;
    std::string message;
    std::int64_t time = 0;
    // The cache has nothing yet and no read has answered.
    bool needs_read = false;
};

// From the cache (or the last "HEAD" answer), else the row's values.
CardValues card_values(git::CommitCardRequest const& request);
// "2024-03-05 09:07 UTC"; any 64-bit time, without overflow.
std::string format_card_date(std::int64_t unix);
// At most 600 characters, then "…".
std::string clip_card_body(std::string const& body);

// Element id "git-commit-card"; starts the read the card needs.
platform::ui::AnyElement render_commit_card(chrome::ViewContext const& cx,
                                            git::CommitCardRequest const& request);

}  // namespace ui::sync::collection_git
