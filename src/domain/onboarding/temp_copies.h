// Where the scans put what they copy out of other clients' data (Yaak's
// database snapshot, archive entries, the extracted Postman history): one
// private folder per user in the temporary folder, since the copies can
// hold tokens and keys. Nothing removes the copies.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/fs/private_dir.h"
#include "platform/result.h"

namespace domain::onboarding {

inline constexpr std::string_view kCopiesFolderPrefix = "velmor-import";
inline constexpr std::string_view kCopiesFolderUnsafe =
    "the folder for copies in the temporary folder is missing or not private";

// "<temporary folder>/velmor-import-<uid>".
platform::Result<std::filesystem::path> private_copies_folder();

// A private folder of that name inside it.
platform::Result<std::filesystem::path> private_copy_folder(std::string_view name);

}  // namespace domain::onboarding
