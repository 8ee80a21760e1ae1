/*
 * Resolves the per-user folder, then a named folder inside it, and reports a failure of either
 * with one fixed text, dropping the cause.
 */
#include "domain/onboarding/temp_copies.h"

#include <unistd.h>

#include <string>

namespace domain::onboarding {

platform::Result<std::filesystem::path> private_copies_folder() {
    auto folder = platform::fs::private_temp_folder(kCopiesFolderPrefix);
    if (!folder) return platform::fail(std::string(kCopiesFolderUnsafe));
    return *folder;
}

platform::Result<std::filesystem::path> private_copy_folder(std::string_view name) {
    // TRY returns the outer folder's error before the inner one is attempted.
    auto folder = TRY(private_copies_folder()) / name;
    if (!platform::fs::make_private_folder(folder, ::geteuid()))
        return platform::fail(std::string(kCopiesFolderUnsafe));
    return folder;
}

}  // namespace domain::onboarding
