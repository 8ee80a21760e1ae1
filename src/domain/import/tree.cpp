/*
 * Makes the ids and sibling names of imported items and joins names into the locations that notes
 * show. One `IdCounter` is meant to serve a whole import and one `NameSet` a single level of
 * siblings.
 */
#include "domain/import/tree.h"

#include "platform/text/white_space.h"

namespace domain::import {

// The count is shared by all kinds: "environment" and then "collection" give
// "import-environment-1" and "import-collection-2".
std::string IdCounter::next(std::string_view kind) {
    ++value_;
    std::string id = "import-";
    id += kind;
    id += '-';
    id += std::to_string(value_);
    return id;
}

std::string unique_name(NameSet& names_in_use, std::string_view name) {
    std::string base = platform::text::is_blank(name) ? std::string("Untitled") : std::string(name);
    if (!names_in_use.contains(base)) {
        names_in_use.insert(base);
        return base;
    }
    // Every suffix below the remembered one was taken when last looked at,
    // and names never leave the set, so the search resumes there.
    auto& next = names_in_use.next_suffix_.try_emplace(base, 1).first->second;
    // Three times "A" gives "A", "A_1", "A_2". If "A_1" was already in the set, the second "A"
    // becomes "A_2". `next` refers to the stored counter, so stepping it also after a success
    // spares the next call a lookup that must fail.
    for (;; ++next) {
        auto candidate = base + "_" + std::to_string(next);
        if (names_in_use.insert(candidate).second) {
            ++next;
            return candidate;
        }
    }
}

collection::CollectionItem saved_request_from_import(std::string id, std::string name,
                                                     request::RequestState request) {
    return collection::SavedRequest::make(std::move(id), std::move(name), std::move(request), 0);
}

std::filesystem::path path_or_dot(std::filesystem::path const& path) { return path.empty() ? "." : path; }

std::string join_path(std::span<std::string const> path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) out += " / ";
        out += path[i];
    }
    return out;
}

}  // namespace domain::import
