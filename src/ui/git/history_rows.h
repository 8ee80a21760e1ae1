// The rows of the git panel's History list: a two-line row per loaded commit
// (the subject with up to three tag badges, "+N" for the rest and an arrow
// while the commit is not pushed yet; the avatar, author, age and short
// hash), outlined while the keyboard moved the selection, with the commit
// card as its hover card; and "Load more commits" below a full page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/palette.h"
#include "ui/chrome/view_context.h"
#include "ui/git/commit_card_request.h"

namespace ui::git {

inline constexpr float kHistoryLoadMoreHeight = 36;
inline constexpr std::size_t kHistoryTagBadges = 3;

struct HistoryRowsContext {
    std::optional<std::size_t> history_selection;
    // The folder of the last status read.
    std::optional<std::string> folder;
    app::theme::Theme palette;
    std::shared_ptr<CommitCardCache> card_cache;
    std::uint64_t ahead = 0;
    bool keyboard_nav = false;
    // Wall-clock Unix seconds, for the ages.
    std::int64_t now_unix = 0;
    platform::ui::WeakEntity<app::VelmorApp> app;
    chrome::ViewSlots const* slots = nullptr;
};

// The loaded rows, plus the load-more row once a full page is loaded.
std::size_t history_item_count(app::collection_git::CollectionGitState const& g);

// "•" at 12 px in `colour` at half its alpha.
platform::ui::AnyElement render_meta_separator(platform::ui::Hsla colour);
// One line of `size` px text cut with "…".
platform::ui::AnyElement ellipsis_line(std::string text, float size, platform::ui::Hsla colour);
// The badges of the first three tags of commit `row`.
std::vector<platform::ui::AnyElement> history_tag_chips(std::size_t row,
                                                        app::collection_git::HistoryCommit const& c,
                                                        chrome::ViewContext const& cx);
// The hover card's builder for a row: the commit card through the view
// slots; an empty box while no card is available.
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> build_commit_tooltip(
    CommitCardRequest request, platform::ui::WeakEntity<app::VelmorApp> weak, chrome::ViewSlots const* slots);

platform::ui::AnyElement render_git_history_rows(HistoryRowsContext const& ctx, std::size_t index,
                                                 chrome::ViewContext const& cx);
std::vector<platform::ui::AnyElement> render_git_history_range(HistoryRowsContext const& ctx,
                                                               std::size_t begin, std::size_t end,
                                                               platform::ui::Window& w,
                                                               platform::ui::App& ui);

}  // namespace ui::git
