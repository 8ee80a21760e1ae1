// What the Postman scan finds (`PostmanItem`, `PostmanScan`) and how a
// Postman document is recognised: reading and classifying one JSON file as a
// collection, environment, history or backup dump, counting a collection's
// requests, and turning a history document into saved requests. Pure apart
// from the one file read and, for history entries without id or time, the
// random generator and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/collection/model.h"
#include "platform/json/value.h"

namespace domain::onboarding::postman {

inline constexpr std::uint64_t kMaxPostmanFileBytes = 52'428'800;
inline constexpr std::string_view kDefaultStem = "Postman Item";

enum class PostmanItemKind : std::uint8_t {
    Collection = 0,
    Environment = 1,
    History = 2,
    BackupSnapshot = 3
};

struct PostmanItem {
    PostmanItemKind kind = PostmanItemKind::Collection;
    // Distinct within one scan.
    std::string id;
    std::string name;
    // The file the import reads; for archive entries and the stored history
    // a copy the scan wrote.
    std::filesystem::path path;
    std::string summary;
    // Requests, variables, or collections plus environments.
    std::uint64_t count = 0;
    bool operator==(PostmanItem const&) const = default;
};

struct PostmanScan {
    std::vector<PostmanItem> items;
    std::optional<std::string> note;
    bool detected = false;
};

// The file's stem when it is valid text; none otherwise.
std::optional<std::string> stem_text(std::filesystem::path const& path);

// At most kMaxPostmanFileBytes of UTF-8 JSON, classified.
std::optional<PostmanItem> read_postman_file(std::filesystem::path const& path);

// `path` serves only for the id, the stem and the item's path.
std::optional<PostmanItem> classify_postman_json(std::filesystem::path const& path,
                                                 platform::json::Value const& document);

// Requests in a Postman "item" tree; 0 for no array.
std::uint64_t count_postman_requests(platform::json::Value const* items);

// The entries of a history document; none when it is not one.
platform::json::Array const* history_entries(platform::json::Value const& document);

// Empty when the document is no history document or nothing converts.
std::vector<collection::SavedRequest> history_requests(platform::json::Value const& document);

}  // namespace domain::onboarding::postman
