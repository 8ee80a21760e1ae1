// The item tree of an Insomnia export (`InsomniaItem`) and what one workspace
// yields (`InsomniaWorkspace`): format 4's flat resource list regrouped by
// parent id, format 5's nested collection, both in sort-key order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/json/value.h"

namespace domain::import::insomnia {

using platform::json::Value;

struct InsomniaItem {
    // `too_deep`: a folder below the nesting limit, left out with what it holds.
    enum class Kind { folder, request, skipped, too_deep };
    Kind kind = Kind::request;
    // Points into the document, which outlives the import.
    Value const* entry = nullptr;
    std::vector<InsomniaItem> children;
    // Why a skipped item is skipped: "gRPC", "WebSocket", "Socket.IO" or "unrecognised".
    std::string_view label;
};

struct InsomniaWorkspace {
    std::string name;
    std::vector<InsomniaItem> items;
    std::vector<Value const*> base_environments;
    std::vector<Value const*> child_environments;
    std::size_t cookie_count = 0;
    std::size_t spec_count = 0;
    std::size_t test_suite_count = 0;
    bool environment_scope = false;
};

// Format 4 resources of the tree, by their "parentId" text, each list in
// resource order; a list is handed out at most once.
class ChildrenMap {
public:
    void add(std::string parent_id, Value const* resource);
    // The list of that parent, taken out of the map; empty when there is none.
    std::vector<Value const*> take(std::string const& parent_id);
    // Parent ids still in the map, in the order they were first added.
    std::vector<std::string> remaining_parents() const;

private:
    std::unordered_map<std::string, std::vector<Value const*>> lists_;
    std::vector<std::string> order_;
};

// The text of "_id", else of "meta"."id", else empty.
std::string item_id(Value const& entry);
double sort_key(Value const& entry);
// Stable, ascending by sort key.
void sort_by_key(std::vector<Value const*>& entries);

// The label of a format 4 "_type" that names a request kind Velmor cannot send.
std::string_view skipped_v4_label(std::string_view type);

// Both walk with their own stack: a resource list can chain parent ids
// without end. Folders past the import's nesting limit become `too_deep`.
std::vector<InsomniaItem> collect_v4_items(std::string const& parent_id, ChildrenMap& children);
std::vector<InsomniaItem> collect_v5_items(platform::json::Array const& entries);

bool has_scripts(Value const& entry);
std::string description_text(Value const& entry);

}  // namespace domain::import::insomnia
