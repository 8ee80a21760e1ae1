// The folder tree of one Yaak workspace: folders and requests grouped by
// their parent, each group in Yaak's order, and the walk that turns a group
// into a level of the collection with auth, headers and settings flowing
// down. The walk keeps its own stack and stops at the nesting limit.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/import/tree.h"
#include "domain/import/yaak/request.h"

namespace domain::import::yaak {

struct GroupChild {
    JsonValue const* item = nullptr;
    bool folder = false;
};

// Parent key to children; the top level has no key. Keys keep the order in
// which they were first met, so leftover groups land in document order.
class GroupTable {
public:
    void add(std::optional<std::string> const& parent, GroupChild child);
    // Sorts every group of two or more children, stably.
    void sort();
    // Empty when there is no such group or it was taken before.
    std::vector<GroupChild> take(std::optional<std::string> const& parent);
    // The keys of the groups not taken yet, in first-met order.
    std::vector<std::string> remaining_keys() const;

private:
    std::vector<GroupChild> top_;
    bool top_taken_ = false;
    std::map<std::string, std::vector<GroupChild>> groups_;
    std::vector<std::string> order_;
};

// One level being built: its items and the names used on it.
struct Level {
    std::vector<collection::CollectionItem> items;
    NameSet names;
};

// The per-workspace state of the walk.
struct WalkState {
    GroupTable& groups;
    IdCounter& ids;
    ImportResult& result;
    YaakTemplateContext& context;
    std::unordered_set<std::string> placed_folders;
    std::uint64_t descriptions = 0;
};

// Builds the group under `parent` into `level`: requests converted in place,
// folders with their subtrees, each folder's id taken after its descendants.
void build_items(std::optional<std::string> const& parent, std::vector<std::string>& path,
                 YaakInherited const& inherited, request::RequestSettings const& settings, Level& level,
                 WalkState& state);

}  // namespace domain::import::yaak
