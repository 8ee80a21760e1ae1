// Building imported trees: the ids of one import (`IdCounter`), sibling names
// made unique, request nodes with their derived texts, and the nesting limit
// that every walk over foreign folders, parent chains or folder chains keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/collection/model.h"
#include "domain/request/request_state.h"

namespace domain::import {

// "import-<kind>-<n>", n counting from 1 over the whole import.
class IdCounter {
public:
    std::string next(std::string_view kind);
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0;
};

// The names given at one level. It is a set of names (names only ever join
// it) that also remembers, per repeated name, where the search for the next
// free suffix resumes, so many equal names cost linear time.
class NameSet : public std::unordered_set<std::string> {
public:
    using std::unordered_set<std::string>::unordered_set;

private:
    friend std::string unique_name(NameSet& names_in_use, std::string_view name);
    std::unordered_map<std::string, std::uint64_t> next_suffix_;
};

// A blank name becomes "Untitled"; a name in use gets "_1", "_2", ...; the
// result joins the set.
std::string unique_name(NameSet& names_in_use, std::string_view name);

// The request node with its search and signature texts computed.
collection::CollectionItem saved_request_from_import(std::string id, std::string name,
                                                     request::RequestState request);

std::filesystem::path path_or_dot(std::filesystem::path const& path);

// Folder levels below a collection or workspace that an import follows; the
// walks are iterative, and a hostile document meets this limit instead of
// exhausting the stack.
inline constexpr std::size_t kMaxNestingDepth = 32;
inline constexpr std::string_view kNestingLimitNote =
    "Skipped a folder nested more than 32 levels deep — Velmor imports at most 32 levels of folders";

// The names from the collection down to an item, as notes locate it.
std::string join_path(std::span<std::string const> path);

}  // namespace domain::import
