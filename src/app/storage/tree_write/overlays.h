// The machine-local overlays: on the writing side the accumulators a save
// fills while it splits secret values and device paths off the records, the
// entries of the old files that the save keeps and the three files' texts;
// on the loading side the three files read together.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"
#include "domain/persistence/overlay.h"
#include "platform/crypto/digest.h"

namespace app::storage::tree_write {

using FieldMap = domain::persistence::secret_overlay::FieldMap;

// Entries of one overlay file gathered by a save, and every owner the save
// wrote, also those that had no entry this time, with the plain file that
// holds the owner's record.
struct OverlayAccumulator {
    // Whole accumulators of collections replayed from the last save, shared
    // rather than copied; they come first and the own entries after them, a
    // later entry replacing an earlier one with the same key.
    std::vector<std::shared_ptr<OverlayAccumulator const>> parts;
    FieldMap entries;
    // The text of an owner's file, which the accumulators of one save share:
    // a large collection has an owner for every request in two of them.
    using FileText = std::shared_ptr<std::string const>;
    // Each owner's file by its path's text.
    std::map<std::string, FileText, std::less<>> owners;

    // Entries keyed by field path ("auth.token"), as the request split gives them.
    void add_fields(std::string_view owner, FieldMap const& by_field_path, std::filesystem::path const& file);
    // The same with the file's text shared with another accumulator.
    void add_shared_fields(std::string_view owner, FieldMap const& by_field_path, FileText file);
    // Entries keyed by whole overlay keys, as the variable split gives them.
    void add_keys(std::string_view owner, FieldMap const& by_key, std::filesystem::path const& file);
    // Another accumulator's entries and owners after these ones.
    void add(std::shared_ptr<OverlayAccumulator const> other);

    // Every entry, parts first; a later one wins.
    template <class F>
    void for_each_entry(F&& f) const {
        for (auto const& part : parts) part->for_each_entry(f);
        for (auto const& [key, value] : entries) f(key, value);
    }
    // Every owner with its file's text, parts first.
    template <class F>
    void for_each_owner(F&& f) const {
        for (auto const& part : parts) part->for_each_owner(f);
        for (auto const& [owner, file] : owners) f(owner, *file);
    }
    bool has_owner(std::string_view owner) const;
    // The plain file of an owner the save wrote; none for another owner.
    std::optional<std::filesystem::path> file_of(std::string_view owner) const;
    // Every owner with the text of its file as `file_of` gives it, a later
    // part and the own owners winning; viewing this accumulator's owners,
    // so valid while it is unchanged.
    using OwnerFiles = std::unordered_map<std::string_view, std::string const*>;
    OwnerFiles owner_files() const;
    FieldMap all_entries() const;

    // Equal parts (the same shared one or equal content) and equal own ones.
    bool operator==(OverlayAccumulator const& other) const;
    // Equal for equal accumulators as `==` has them: what a save keeps of
    // one instead of a copy, which for a large collection holds an owner
    // for every request.
    platform::crypto::Sha256Digest digest() const;
};

struct SaveOverlays {
    OverlayAccumulator request_secrets;
    OverlayAccumulator device_paths;
    OverlayAccumulator environment_secrets;
};

// The entries of an old overlay file that this save does not own: not of the
// workspace's history, favourites or session, not a collection's own
// variables when the collection is one of the workspace's, and not under an
// owner the save has written (so a cleared secret stays cleared and a
// removed row's secret cannot land on the row that took its place).
FieldMap keep_foreign_overlay_entries(FieldMap const& old, std::string_view workspace_id,
                                      std::span<domain::collection::RequestCollection const> collections,
                                      OverlayAccumulator const& written);

// The kept entries with the save's own added over them.
FieldMap merged_overlay(FieldMap const& old, std::string_view workspace_id,
                        std::span<domain::collection::RequestCollection const> collections,
                        OverlayAccumulator const& written);

using PendingOwners = std::map<std::string, domain::persistence::PendingOwner>;

// The owners whose entries the save changes, with where each one's plain
// file goes and the digest of what it will hold (`digest_of`, given the
// file's text: none when the file will not be there), and the changed
// entries as `old` has them. A changed key under no owner the save wrote
// (`written`, from `OverlayAccumulator::owner_files`) belongs to a record
// that goes away and comes under the owner "", which has no file.
PendingOwners pending_owners(FieldMap const& old, FieldMap const& merged,
                             OverlayAccumulator::OwnerFiles const& written,
                             std::filesystem::path const& data_root,
                             std::function<std::optional<std::string>(std::string const&)> const& digest_of);

// The pretty JSON text of a secret overlay ({"values": ...}) or a device
// path overlay ({"paths": ...}), ending with a line break; pending owners
// only while a save stages it.
std::string secret_overlay_text(FieldMap const& values, PendingOwners const& pending = {});
std::string device_path_overlay_text(FieldMap const& paths, PendingOwners const& pending = {});

// The map of an overlay file; none, silently, when the file is missing,
// cannot be read or does not parse.
std::optional<FieldMap> read_secret_overlay_or_none(std::filesystem::path const& path);
std::optional<FieldMap> read_device_path_overlay_or_none(std::filesystem::path const& path);

// The three overlays as the loaders take them, each none when its file is
// missing or could not be read or parsed (then recorded, unless missing);
// one bad file does not keep the others from loading.
struct LocalOverlays {
    std::optional<FieldMap> request_secrets;
    std::optional<FieldMap> environment_secrets;
    std::optional<FieldMap> device_paths;
};

LocalOverlays read_local_overlays(std::filesystem::path const& data_root, tree_read::LoadErrors& errors);

}  // namespace app::storage::tree_write
