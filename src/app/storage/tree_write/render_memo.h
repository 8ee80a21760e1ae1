// What the last save rendered for each profile-managed request file, each
// profile-managed collection and each linked request file, kept by the
// storage writer between saves so that what did not change reuses its texts
// instead of rendering the YAML again. The files on disk are still checked
// before anything is skipped.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/storage/root/plan.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/request_meta.h"
#include "domain/auth/auth_state.h"
#include "domain/collection/model.h"
#include "domain/request/request_state.h"
#include "platform/crypto/digest.h"

namespace app::storage::tree_write {

// Whether a file on disk still holds exactly what the last save left there
// or found there, known without reading it (the storage writer tracks its
// own writes and what it read).
class DiskState {
public:
    virtual ~DiskState() = default;
    // Called from several threads at once.
    virtual bool holds(std::filesystem::path const& path, std::string_view bytes) const = 0;
    // The same for bytes known by their size and SHA-256 digest.
    virtual bool holds_digest(std::filesystem::path const& path, std::size_t size,
                              platform::crypto::Sha256Digest const& digest) const = 0;
    // The file was read as `bytes` with `before` its status just before the
    // read; it holds them while its identity, size and times stay so.
    virtual void note_read(std::filesystem::path const& path, std::string const& bytes,
                           struct stat const& before) {
        (void)path, (void)bytes, (void)before;
    }
    // What the file holds when that is known without reading it.
    virtual std::optional<std::string> known_text(std::filesystem::path const& path) {
        (void)path;
        return std::nullopt;
    }
};

// Request texts kept for other workspaces even when the last save was smaller.
inline constexpr std::size_t kRetainedRenderFloor = 20'000;

// At the end of a save: what it used or rendered becomes the last save's,
// and what the last save had but this one left out is retained, all of it
// dropped once it outgrows both this save and the floor.
template <class Entries>
void rotate_rendered(Entries& last, Entries& current, Entries& retained) {
    for (auto const& [path, entry] : current) retained.erase(path);
    for (auto& [path, entry] : last) retained.insert_or_assign(path, std::move(entry));
    if (retained.size() > std::max(current.size(), kRetainedRenderFloor)) retained.clear();
    last = std::move(current);
    current = {};
    current.reserve(last.size());
}

// Linked request files are merged into what the file holds, so what is
// kept is a file's text that merging these inputs left as it was; it holds
// again while the inputs are the same and the file still holds that text.
// A request is kept by the digest of its stored form, not a copy of it: a
// million of them would hold as much again as the collection.
class LinkedRenderMemo {
public:
    using InputDigest = platform::crypto::Sha256Digest;
    // What stands for the request's stored form between saves.
    static InputDigest digest_of(domain::request::RequestState const& stored);

    // Whether merging exactly these inputs would leave the file as it is:
    // the last save found so and the file still holds what our last write
    // left there.
    bool find(std::filesystem::path const& path, std::string_view name, std::optional<std::int64_t> seq,
              domain::auth::AuthState const& inherited, InputDigest const& stored, DiskState const& disk);

    // Whether the last save found these very inputs in the file, whatever
    // it holds now: nothing was edited here since.
    bool same_inputs(std::filesystem::path const& path, std::string_view name,
                     std::optional<std::int64_t> seq, domain::auth::AuthState const& inherited,
                     InputDigest const& stored) const;

    // Merging these inputs into the file's bytes, of this size and digest,
    // left them as they were.
    void remember(std::filesystem::path const& path, std::string_view name, std::optional<std::int64_t> seq,
                  std::shared_ptr<domain::auth::AuthState const> inherited, InputDigest const& stored,
                  std::size_t size, platform::crypto::Sha256Digest const& bytes);

    // Keeps what this save used or rendered; what it left out stays for
    // switching back, within a bound.
    void end_save();

private:
    struct Entry {
        std::string name;
        std::optional<std::int64_t> seq;
        // Shared by the requests of one folder.
        std::shared_ptr<domain::auth::AuthState const> inherited;
        InputDigest stored{};
        // What the file held, by size and digest.
        std::size_t size = 0;
        platform::crypto::Sha256Digest bytes{};
    };
    using Entries = std::unordered_map<std::string, Entry>;
    // The last save's entry for the path, else a retained one.
    std::pair<Entries*, Entries::iterator> entry_of(std::filesystem::path const& path);
    static bool same(Entry const& e, std::string_view name, std::optional<std::int64_t> seq,
                     domain::auth::AuthState const& inherited, InputDigest const& stored) {
        return e.name == name && e.seq == seq && e.stored == stored && *e.inherited == inherited;
    }
    Entries last_;
    Entries current_;
    Entries retained_;
};

class RenderMemo {
public:
    // The text rendered last time from exactly these inputs.
    std::string const* find(std::filesystem::path const& path, std::string_view name,
                            RequestFileMeta const& meta, domain::request::RequestState const& stored);

    void remember(std::filesystem::path const& path, std::string_view name, RequestFileMeta const& meta,
                  domain::request::RequestState stored, std::string const& bytes);

    // Everything one profile-managed collection put into a save.
    struct CollectionOutput {
        std::vector<std::pair<std::filesystem::path, root::PlannedFile>> writes;
        // Shared with the saves that replay it.
        std::shared_ptr<SaveOverlays const> overlays;
    };

    // The output of the last save for exactly this collection at this
    // order and folder.
    std::shared_ptr<CollectionOutput const> find_collection(
        domain::collection::RequestCollection const& collection, std::int64_t order,
        std::filesystem::path const& folder);
    // Between these two, `find` and `remember` serve the request texts of
    // that collection, which then travel with the collection's entry.
    void begin_collection(std::string_view collection_id);
    void remember_collection(domain::collection::RequestCollection const& collection, std::int64_t order,
                             std::filesystem::path const& folder, CollectionOutput output);

    // An overlay file as the last save rendered it: the merged entries and
    // the file's text.
    struct OverlayOutput {
        FieldMap entries;
        std::string bytes;
        // What the entries were merged from besides the old file.
        std::string active_workspace;
        std::vector<std::string> collection_ids;
        // What the save wrote into it, by `OverlayAccumulator::digest`.
        platform::crypto::Sha256Digest written{};
    };
    OverlayOutput const* find_overlay(std::filesystem::path const& path) const;
    void remember_overlay(std::filesystem::path const& path, OverlayOutput output);

    LinkedRenderMemo& linked() { return linked_; }

    // Keeps what this save used or rendered and forgets the rest.
    void end_save();

private:
    struct Entry {
        std::string name;
        RequestFileMeta meta;
        domain::request::RequestState stored;
        std::string bytes;
    };
    // Keyed by the path's native text: the writers build each path the same
    // way every save.
    using Entries = std::unordered_map<std::string, Entry>;

    struct CollectionEntry {
        domain::collection::RequestCollection collection;
        std::int64_t order = 0;
        std::filesystem::path folder;
        std::shared_ptr<CollectionOutput const> output;
        Entries requests;
        // The save that last used it.
        std::uint64_t used_in = 0;
    };
    // The last save's entry for `id`, else a retained one.
    CollectionEntry* previous_collection(std::string const& id);

    LinkedRenderMemo linked_;
    std::unordered_map<std::string, OverlayOutput> overlays_;
    std::unordered_map<std::string, CollectionEntry> last_collections_;
    std::unordered_map<std::string, CollectionEntry> current_collections_;
    // What saves of other workspaces left out, kept so that switching back
    // renders nothing again; the oldest go first once they outgrow both
    // the last save and a floor.
    std::unordered_map<std::string, CollectionEntry> retained_collections_;
    std::uint64_t saves_ = 0;

    // Files outside the collections (history, favourites).
    Entries last_;
    Entries current_;
    Entries retained_;
    // While one collection renders.
    bool scoped_ = false;
    Entries* scope_last_ = nullptr;
    Entries scope_current_;
};

}  // namespace app::storage::tree_write
