// What the manifest on disk lets a save do. A manifest of a newer schema
// version belongs to a newer build: the whole profile is then read-only, as
// an older build's save would write over what it cannot read. A damaged
// manifest is renamed aside, so the user's copy survives the fresh one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/storage/root/read_only_roots.h"
#include "platform/result.h"

namespace app::storage::documents {

enum class ManifestVerdict { absent, sound, newer, damaged, unreadable };

struct ManifestCheck {
    ManifestVerdict verdict = ManifestVerdict::absent;
    // The reader's or header's message for every verdict but absent and sound.
    std::string problem;
    // Where a damaged manifest now lies, once set aside.
    std::optional<std::filesystem::path> set_aside;
};

// Reads "profile/velmor.json"; a damaged one is set aside on the way. The
// root is marked read-only for this process while the verdict is newer.
ManifestCheck check_manifest(std::filesystem::path const& root);

// Whether the manifest says a newer build wrote the profile; reads only,
// for a process that writes beside the profile without loading it (the
// crash sidecar, profile sync's working copy).
bool written_by_newer_build(std::filesystem::path const& root);

// The load error's text for a verdict other than absent and sound.
std::string manifest_problem_text(ManifestCheck const& check);

// Before a save: fails for a newer profile (by its manifest, or by a
// document of a newer build the load read) and for a damaged manifest that
// could not be set aside.
platform::Result<void> guard_manifest_for_save(std::filesystem::path const& root);

inline constexpr std::string_view kNewerProfile = root::kReadOnlyProfile;

}  // namespace app::storage::documents
