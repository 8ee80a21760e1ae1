// Importing the Postman items the user ticked: a collection, environment or
// backup file through the Postman importer, narrowed to the item's kind,
// and a history file into saved requests. Each reads the item's file
// afresh; failures are the user's messages.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/onboarding/postman/items.h"
#include "platform/result.h"

namespace domain::onboarding::postman {

inline constexpr std::string_view kNotValidJson = "Not a valid JSON file: ";
inline constexpr std::string_view kUnrecognizedPostmanFile = "Unrecognized Postman file format";
inline constexpr std::string_view kNoHistoryRequests = "No requests found in history file";
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

platform::Result<import::ImportResult> import_postman_item(std::filesystem::path const& path,
                                                           PostmanItemKind kind);
platform::Result<import::ImportResult> import_postman_file(std::filesystem::path const& path);
platform::Result<import::ImportResult> import_postman_text(std::string_view text);
// Never an empty list.
platform::Result<std::vector<collection::SavedRequest>> import_postman_history(
    std::filesystem::path const& path);

}  // namespace domain::onboarding::postman
