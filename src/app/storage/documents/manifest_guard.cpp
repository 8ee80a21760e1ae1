/*
 * Sorts the manifest on disk into a verdict and turns that verdict into leave or refusal for a
 * save. Both the load-side check and the save guard go through check_manifest, which may rename a
 * damaged file and updates the root's read-only mark. written_by_newer_build asks the same
 * question with the renaming switched off and leaves the mark alone.
 */
#include "app/storage/documents/manifest_guard.h"

#include "app/storage/documents/profile_documents.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/persistence/header.h"
#include "domain/persistence/set_aside.h"
#include "platform/records/read.h"

namespace app::storage::documents {

namespace fs = std::filesystem;
using domain::persistence::DocumentError;

namespace {

ManifestCheck read_manifest(fs::path const& root, bool set_aside_damaged = true) {
    auto const path = root::manifest_file(root);
    ManifestCheck out;
    auto bytes = root::read_profile_file(path);
    if (!bytes) {
        // A missing manifest keeps the default verdict, absent, with an empty problem text.
        if (bytes.error().kind == root::IoErrorKind::not_found) return out;
        // A folder or a pipe there holds nothing to keep.
        out.verdict = ManifestVerdict::unreadable;
        out.problem = bytes.error().message;
        return out;
    }
    auto doc = platform::records::read_json_bytes<ProfileManifest>(*bytes);
    if (doc) {
        auto header =
            domain::persistence::check_document_header(doc->kind, kProfileKind, doc->schema_version);
        if (header) {
            out.verdict = ManifestVerdict::sound;
            return out;
        }
        out.problem = header.error().message;
        // Only an unsupported version counts as newer. Any other header error, like JSON that does
        // not parse, falls through to damaged.
        if (header.error().kind == DocumentError::Kind::UnsupportedVersion) {
            out.verdict = ManifestVerdict::newer;
            return out;
        }
    } else {
        out.problem = tree_read::json_read_error(path, std::move(doc).error()).message;
    }
    out.verdict = ManifestVerdict::damaged;
    // The verdict stays damaged here, but set_aside is empty because nothing was moved.
    if (!set_aside_damaged) return out;
    auto moved = domain::persistence::set_aside_unreadable(path);
    if (!moved)
        out.problem += "; " + moved.error().message;
    else
        out.set_aside = *moved;
    return out;
}

}  // namespace

ManifestCheck check_manifest(fs::path const& root) {
    auto check = read_manifest(root);
    // Set on every check, in both directions: a root whose manifest is no longer newer loses its
    // mark.
    root::set_root_read_only(root, check.verdict == ManifestVerdict::newer);
    return check;
}

bool written_by_newer_build(fs::path const& root) {
    return read_manifest(root, false).verdict == ManifestVerdict::newer;
}

std::string manifest_problem_text(ManifestCheck const& check) {
    std::string out = check.problem;
    if (check.verdict == ManifestVerdict::newer) out += "; " + std::string(kNewerProfile);
    if (check.set_aside) out += "; kept as " + check.set_aside->string();
    return out;
}

platform::Result<void> guard_manifest_for_save(fs::path const& root) {
    auto check = check_manifest(root);
    // A damaged manifest that was moved passes, since its path is free for a fresh one. If the
    // rename failed, saving would overwrite the user's only copy.
    bool const refused = check.verdict == ManifestVerdict::newer ||
                         (check.verdict == ManifestVerdict::damaged && !check.set_aside);
    if (refused)
        return platform::fail(root::manifest_file(root).string() + ": " + manifest_problem_text(check));
    // A document of a newer build that the load read there.
    if (auto held = root::read_only_root_holding(root))
        return platform::fail(held->string() + ": " + std::string(root::kReadOnlyProfile));
    return {};
}

}  // namespace app::storage::documents
