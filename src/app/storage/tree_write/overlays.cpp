/*
 * Gathers the entries and owners a save writes, merges them with what an old overlay file holds,
 * and renders the result. A save fills an accumulator first; `merged_overlay` then drops the old
 * entries the save answers for and lays the new ones on top. `pending_owners` compares old and
 * merged maps to tell which owners change, and the text functions turn the maps into file
 * contents. Owners matter as much as entries throughout: an owner without entries is what removes
 * its old ones.
 */
#include "app/storage/tree_write/overlays.h"

#include <algorithm>
#include <memory>

#include "app/storage/root/paths.h"
#include "app/storage/tree_read/overlay_files.h"
#include "platform/records/write.h"
#include "platform/text/utf8_repair.h"

namespace app::storage::tree_write {

namespace {

using domain::persistence::DevicePathOverlay;
using domain::persistence::SecretOverlay;
namespace keys = domain::persistence::overlay_keys;

// Whether the key lies under "<owner>." for an owner of the set; ids may
// hold dots themselves, so every dot of the key is a possible end of owner.
bool under_written_owner(std::string_view key, OverlayAccumulator const& written) {
    // For "a.b.auth.token" this tries "a", "a.b" and "a.b.auth". One hit is enough here, while
    // `pending_owners` has to find the longest.
    for (std::size_t dot = key.find('.'); dot != std::string_view::npos; dot = key.find('.', dot + 1))
        if (written.has_owner(key.substr(0, dot))) return true;
    return false;
}

}  // namespace

void OverlayAccumulator::add_fields(std::string_view owner, FieldMap const& by_field_path,
                                    std::filesystem::path const& file) {
    add_shared_fields(owner, by_field_path, std::make_shared<std::string const>(file.native()));
}

// The file text must not be null: lookups, comparison and digest all dereference it.
void OverlayAccumulator::add_shared_fields(std::string_view owner, FieldMap const& by_field_path,
                                           FileText file) {
    // Recorded even when the map is empty, so that a request whose last secret was cleared still
    // counts as written and loses its old entries in the merge.
    owners.insert_or_assign(std::string(owner), std::move(file));
    for (auto const& [field, value] : by_field_path) entries[keys::overlay_key(owner, field)] = value;
}

void OverlayAccumulator::add_keys(std::string_view owner, FieldMap const& by_key,
                                  std::filesystem::path const& file) {
    owners.insert_or_assign(std::string(owner), std::make_shared<std::string const>(file.native()));
    for (auto const& [key, value] : by_key) entries[key] = value;
}

// Shares the other accumulator while this one has nothing of its own, and copies its content in
// otherwise. Null is ignored.
void OverlayAccumulator::add(std::shared_ptr<OverlayAccumulator const> other) {
    if (!other) return;
    // Parts are read before own entries, so a new part may be appended only while there are none;
    // with own key k=1, sharing a part with k=2 would let the older 1 win.
    if (entries.empty() && owners.empty()) {
        parts.push_back(std::move(other));
        return;
    }
    // Own entries are already there: the other's must land after them.
    for (auto const& part : other->parts) add(part);
    // The other's own entries follow its parts here too, so its inner precedence survives the
    // flattening.
    for (auto const& [key, value] : other->entries) entries.insert_or_assign(key, value);
    for (auto const& [owner, file] : other->owners) owners.insert_or_assign(owner, file);
}

bool OverlayAccumulator::has_owner(std::string_view owner) const {
    if (owners.contains(owner)) return true;
    for (auto const& part : parts)
        if (part->has_owner(owner)) return true;
    return false;
}

std::optional<std::filesystem::path> OverlayAccumulator::file_of(std::string_view owner) const {
    // Later parts and the own owners win, as their entries do.
    if (auto it = owners.find(owner); it != owners.end()) return std::filesystem::path(*it->second);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        if (auto file = (*part)->file_of(owner)) return file;
    return std::nullopt;
}

OverlayAccumulator::OwnerFiles OverlayAccumulator::owner_files() const {
    OwnerFiles out;
    // In the order `for_each_owner` gives them, so that the last one stands.
    auto fill = [&out](auto const& self, OverlayAccumulator const& from) -> void {
        for (auto const& part : from.parts) self(self, *part);
        // For a repeated owner only the file pointer is replaced; the key goes on viewing the
        // earlier part's string. Both point into the accumulators, which the result does not keep
        // alive.
        for (auto const& [owner, file] : from.owners) out.insert_or_assign(owner, file.get());
    };
    fill(fill, *this);
    return out;
}

FieldMap OverlayAccumulator::all_entries() const {
    if (parts.empty()) return entries;
    FieldMap out;
    for_each_entry(
        [&](std::string const& key, std::string const& value) { out.insert_or_assign(key, value); });
    return out;
}

// Compares the structure, not just the outcome: the same entry held in a part on one side and as
// an own entry on the other makes the two unequal. `digest` follows the same rule by hashing the
// parts apart.
bool OverlayAccumulator::operator==(OverlayAccumulator const& other) const {
    if (parts.size() != other.parts.size() || entries != other.entries ||
        !std::ranges::equal(owners, other.owners, [](auto const& a, auto const& b) {
            // A shared file text is settled by its pointer, without comparing the characters.
            return a.first == b.first && (a.second == b.second || *a.second == *b.second);
        }))
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != other.parts[i] && !(*parts[i] == *other.parts[i])) return false;
    return true;
}

platform::crypto::Sha256Digest OverlayAccumulator::digest() const {
    platform::crypto::Sha256Hasher hasher;
    std::string buffer;
    // Each text with its length before it, so that no two lists of texts
    // read alike; hashed in large pieces.
    auto add = [&](std::string_view text) {
        // "ab" then "c" goes in as "2:ab1:c", "a" then "bc" as "1:a2:bc".
        buffer += std::to_string(text.size());
        buffer += ':';
        buffer += text;
        if (buffer.size() >= 1 << 16) {
            hasher.update(buffer);
            buffer.clear();
        }
    };
    // The count before each section fixes where it ends, so an entry's key and value cannot pass
    // for an owner and its file.
    add(std::to_string(parts.size()));
    for (auto const& part : parts) {
        auto const d = part->digest();
        add(std::string_view(reinterpret_cast<char const*>(d.data()), d.size()));
    }
    add(std::to_string(entries.size()));
    for (auto const& [key, value] : entries) add(key), add(value);
    add(std::to_string(owners.size()));
    for (auto const& [owner, file] : owners) add(owner), add(*file);
    // What is left below the 64 KiB threshold has not been hashed yet.
    hasher.update(buffer);
    return hasher.finish();
}

FieldMap keep_foreign_overlay_entries(FieldMap const& old, std::string_view workspace_id,
                                      std::span<domain::collection::RequestCollection const> collections,
                                      OverlayAccumulator const& written) {
    std::string const workspace_prefix = "workspace/" + std::string(workspace_id) + "/";
    std::string const session_prefix = "session/" + std::string(workspace_id) + "/";
    constexpr std::string_view kCollection = "collection/";
    // Views into the ids of `collections`, which outlive this call.
    std::set<std::string_view> collection_ids;
    // An unreachable linked collection writes nothing, so its old entries stand.
    for (auto const& c : collections)
        if (!c.unreachable) collection_ids.insert(c.id);
    FieldMap kept;
    for (auto const& [key, value] : old) {
        // The slash that ends each prefix keeps workspace "a" from claiming the entries of
        // workspace "ab".
        if (key.starts_with(workspace_prefix) || key.starts_with(session_prefix)) continue;
        if (key.starts_with(kCollection)) {
            std::string_view rest = std::string_view(key).substr(kCollection.size());
            // A collection's own entry, "collection/c1.token", gives "c1" here.
            // "collection/c1/request/r1.auth.token" gives "c1/request/r1", which is no collection
            // id, and goes on to the slash test below.
            if (collection_ids.contains(rest.substr(0, rest.find('.')))) continue;
            // A linked collection's requests and folders are written whole with
            // it, so the entries of items it no longer has go too.
            auto slash = rest.find('/');
            if (slash != std::string_view::npos && collection_ids.contains(rest.substr(0, slash))) {
                auto item = rest.substr(slash + 1);
                if (item.starts_with("request/") || item.starts_with("folder/")) continue;
            }
        }
        // Catches written owners the prefixes above miss, such as a collection whose id holds a
        // dot.
        if (under_written_owner(key, written)) continue;
        // The old map is walked in key order, so each kept key belongs at the end and the hint
        // spares a search.
        kept.emplace_hint(kept.end(), key, value);
    }
    return kept;
}

FieldMap merged_overlay(FieldMap const& old, std::string_view workspace_id,
                        std::span<domain::collection::RequestCollection const> collections,
                        OverlayAccumulator const& written) {
    auto out = keep_foreign_overlay_entries(old, workspace_id, collections, written);
    // Assigned in the order entries are given, so the last value for a key stands, over kept ones
    // too.
    written.for_each_entry([&](std::string const& key, std::string const& value) { out[key] = value; });
    return out;
}

PendingOwners pending_owners(FieldMap const& old, FieldMap const& merged,
                             OverlayAccumulator::OwnerFiles const& written,
                             std::filesystem::path const& data_root,
                             std::function<std::optional<std::string>(std::string const&)> const& digest_of) {
    PendingOwners out;
    auto owner_of = [&](std::string_view key) -> std::string_view {
        // The longest owner wins: ids may hold dots themselves.
        std::string_view found;
        for (std::size_t dot = key.find('.'); dot != std::string_view::npos; dot = key.find('.', dot + 1))
            if (written.contains(key.substr(0, dot))) found = key.substr(0, dot);
        return found;
    };
    // Keys in order mostly come one owner after another.
    std::optional<PendingOwners::iterator> last;
    // Finds or makes the owner's record; the file and digest are worked out only when it is new,
    // since an owner may have many changed keys. Map iterators stay valid across inserts, which
    // lets `last` be kept.
    auto entry_for = [&](std::string_view key) -> domain::persistence::PendingOwner& {
        auto const owner = owner_of(key);
        if (last && (*last)->first == owner) return (*last)->second;
        auto [it, fresh] = out.try_emplace(std::string(owner));
        last = it;
        if (fresh && !owner.empty()) {
            auto const found = written.find(owner);
            if (auto const* file = found == written.end() ? nullptr : found->second; file && !file->empty()) {
                // File and digest are set together or not at all: without a digest the owner is
                // listed with its changed entries alone.
                if (auto digest = digest_of(*file)) {
                    if (auto const part = root::plain_part_below(*file, data_root.native())) {
                        it->second.file = part->empty() ? *file : std::string(*part);
                    } else {
                        std::filesystem::path const path(*file);
                        auto const relative = path.lexically_relative(data_root);
                        // With data root /d, /d/w/a.yml is stored as w/a.yml. /x/a.yml would
                        // become ../x/a.yml, so a file outside the root, like a linked
                        // collection's, keeps its full path.
                        bool const below = !relative.empty() && *relative.begin() != "..";
                        it->second.file = (below ? relative : path).string();
                    }
                    it->second.sha256 = std::move(*digest);
                }
            }
        }
        return it->second;
    };
    auto o = old.begin();
    auto m = merged.begin();
    // Walks both sorted maps side by side. Old {a=1, b=2} against merged {b=3, c=4} puts a=1 and
    // b=2 under previous and c under added.
    while (o != old.end() || m != merged.end()) {
        if (m == merged.end() || (o != old.end() && o->first < m->first)) {
            entry_for(o->first).previous.insert_or_assign(o->first, o->second);
            ++o;
        } else if (o == old.end() || m->first < o->first) {
            entry_for(m->first).added.push_back(m->first);
            ++m;
        } else {
            // Equal values make no owner record, so an empty result means that the save changes
            // nothing in this overlay.
            if (o->second != m->second) entry_for(o->first).previous.insert_or_assign(o->first, o->second);
            ++o;
            ++m;
        }
    }
    return out;
}

// A value that is not UTF-8 is read as Latin-1 in the file: a reader
// refuses the whole file else, and every secret in it.
std::string secret_overlay_text(FieldMap const& values, PendingOwners const& pending) {
    // The repair runs over the finished text, so it reaches keys and pending entries as well as
    // values.
    auto text = platform::records::write_json_pretty(SecretOverlay{values, pending}) + "\n";
    (void)platform::text::repair_utf8(text);
    return text;
}

std::string device_path_overlay_text(FieldMap const& paths, PendingOwners const& pending) {
    auto text = platform::records::write_json_pretty(DevicePathOverlay{paths, pending}) + "\n";
    (void)platform::text::repair_utf8(text);
    return text;
}

// The recorded errors are dropped on return, so a caller that must tell a missing file from a
// damaged one has to look at the disk itself, as `old_overlay` does.
std::optional<FieldMap> read_secret_overlay_or_none(std::filesystem::path const& path) {
    tree_read::LoadErrors ignored;
    return tree_read::read_secret_overlay(path, ignored);
}

std::optional<FieldMap> read_device_path_overlay_or_none(std::filesystem::path const& path) {
    tree_read::LoadErrors ignored;
    return tree_read::read_device_path_overlay(path, ignored);
}

LocalOverlays read_local_overlays(std::filesystem::path const& data_root, tree_read::LoadErrors& errors) {
    LocalOverlays out;
    out.request_secrets = tree_read::read_secret_overlay(root::request_secrets_file(data_root), errors);
    out.environment_secrets =
        tree_read::read_secret_overlay(root::environment_secrets_file(data_root), errors);
    out.device_paths = tree_read::read_device_path_overlay(root::device_paths_file(data_root), errors);
    return out;
}

}  // namespace app::storage::tree_write
