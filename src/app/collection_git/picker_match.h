// The branch and stash picker's rows: the fuzzy matcher that narrows and
// ranks them, the order branches are listed in, the Branches rows with the
// trailing create or add-remote row, the Stashes rows and the display items
// that group branches under section headers. Pure functions over copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/collection_git/repo_queries.h"

namespace app::collection_git {

// Which branches the Branches tab lists.
enum class BranchFilter : std::uint8_t { All, Local, Remote };

struct FuzzyMatch {
    std::int64_t score = 0;
    // Ascending byte offsets of the matched characters.
    std::vector<std::size_t> positions;
    friend bool operator==(FuzzyMatch const&, FuzzyMatch const&) = default;
};

namespace picker_row {
struct Branch {
    GitBranchInfo branch;
    std::vector<std::size_t> positions;
    friend bool operator==(Branch const&, Branch const&) = default;
};
struct CreateBranch {
    std::string name;
    std::optional<std::string_view> error;
    friend bool operator==(CreateBranch const&, CreateBranch const&) = default;
};
struct CreateRemote {
    std::string url;
    friend bool operator==(CreateRemote const&, CreateRemote const&) = default;
};
struct AddRemote {
    std::string name;
    std::string url;
    friend bool operator==(AddRemote const&, AddRemote const&) = default;
};
}  // namespace picker_row

using BranchPickerRow = std::variant<picker_row::Branch, picker_row::CreateBranch, picker_row::CreateRemote,
                                     picker_row::AddRemote>;

struct StashPickerRow {
    GitStashInfo stash;
    // Byte offsets into the label "#<index>: <message>".
    std::vector<std::size_t> positions;
    friend bool operator==(StashPickerRow const&, StashPickerRow const&) = default;
};

struct BranchDisplayItem {
    enum class Kind : std::uint8_t { Header, Entry };
    Kind kind = Kind::Entry;
    // Header: the section of remote branches; gap_above sets it off.
    bool remote = false;
    bool gap_above = false;
    // Entry: the row's index.
    std::size_t row = 0;
    friend bool operator==(BranchDisplayItem const&, BranchDisplayItem const&) = default;
};

namespace picker_match {

std::optional<FuzzyMatch> fuzzy_match(std::string_view query, std::string_view text, bool smart_case);
std::vector<GitBranchInfo> visible_branches(std::vector<GitBranchInfo> const& entries);
std::vector<BranchPickerRow> branch_rows(std::vector<GitBranchInfo> const& entries, BranchFilter filter,
                                         std::string_view query);
std::vector<BranchPickerRow> add_remote_rows(std::string_view url, std::string_view query);
std::vector<StashPickerRow> filter_stashes(std::vector<GitStashInfo> const& stashes, std::string_view query);
std::vector<BranchDisplayItem> branch_display_rows(std::vector<BranchPickerRow> const& rows, bool flat);
bool looks_like_remote_url(std::string_view text);
// "#<index>: <message>", the text a stash row is matched against.
std::string stash_label(GitStashInfo const& stash);

}  // namespace picker_match
}  // namespace app::collection_git
