#include "app/storage/tree_write/collection_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/storage/documents/order.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_write/environment_files.h"
#include "app/storage/tree_write/profile_yaml.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/request_file.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/profile_blocks.h"
#include "domain/opencollection_write/request_writer.h"
#include "platform/text/white_space.h"
#include "platform/yaml/parse.h"

namespace app::storage::tree_write {

namespace {

namespace files = domain::opencollection::files;
namespace keys = domain::persistence::overlay_keys;
namespace ocw = domain::opencollection_write;
namespace yaml = platform::yaml;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::persistence::secret_overlay::split_env_vars;
using domain::persistence::secret_overlay::split_request;
using domain::persistence::secret_overlay::StoredVar;
using domain::request::EnvVar;

using domain::opencollection::kFolderIdPrefix;
using domain::opencollection::kRequestIdPrefix;

constexpr char kMergeThreadName[] = "velmor-merge";
// Linked request files are merged into this many at a time, so that a large
// collection never holds the inputs of every merge at once.
constexpr std::size_t kMergeBatch = 4096;
constexpr char kRenderThreadName[] = "velmor-render";

// The level's auth as its file gives it to `auth: inherit` below, absent
// when the file holds none: a scheme without fields here is not written, so
// the next load finds its requests under the level above. A linked folder's
// file says when it gives none.
domain::auth::AuthState const* written_level_auth(std::optional<domain::auth::AuthState> const& auth,
                                                  bool linked_folder = false) {
    if (!auth) return nullptr;
    return ocw::write_auth(*auth) || (linked_folder && ocw::gives_no_auth(*auth)) ? &*auth : nullptr;
}

// What a request file's item is called in a message.
std::string_view kind_of_entry(RequestFileMeta const& meta) {
    if (meta.kind == ocw::kHistoryKind) return "history entry";
    if (meta.kind == ocw::kCollectionRequestKind) return "request";
    return "favourite";
}

std::string safe_segment_of(std::string_view segment) {
    if (root::validate_path_segment(segment)) return std::string(segment);
    return root::safe_path_segment(segment);
}

std::vector<EnvVar> as_env_vars(std::span<StoredVar const> rows) {
    std::vector<EnvVar> out;
    out.reserve(rows.size());
    for (auto const& r : rows)
        out.push_back(EnvVar{r.key, r.value, r.enabled, r.secret, false, std::nullopt});
    return out;
}

std::optional<std::string> existing_text(fs::path const& path) {
    auto text = files::read_text(path);
    if (!text) return std::nullopt;
    return std::move(*text);
}

// A text merged into a file keeps that file's missing final line end; a new
// file's text ends with one.
std::string ended_as(std::string text, std::optional<std::string> const& current) {
    if (current && !platform::text::is_blank(*current)) return text;
    return with_final_line_break(std::move(text));
}

// A linked file that does not read as YAML is the user's to mend: the load
// said so, and a save leaves it as it is. Any other failure to merge into
// it is the item's own (text that is not UTF-8) and fails the save.
bool merge_failure_is_the_items(std::optional<std::string> const& current) {
    return !current || platform::yaml::parse(*current).has_value();
}

// A moved file at its new place: the old one's text where the merge left it
// as it was, and the old one's mode either way.
root::PlannedFile moved_file(std::string bytes, fs::path const& from, bool container) {
    root::PlannedFile out{std::move(bytes), root::FileAccess::shared, container};
    out.moved_from = from;
    return out;
}

// The merged text of a linked collection or folder file, planned when it
// differs from the file. A `placed` file is made to hold `seq`. One that
// cannot be produced is refused, naming it. A file new at a place its
// folder was moved to is merged into the file it was.
void write_linked_folder_file(TreeWritePlan& plan, fs::path const& path, std::string_view name,
                              std::string_view fallback, std::optional<std::string_view> type,
                              std::optional<std::int64_t> seq, bool placed, std::span<StoredVar const> rows,
                              std::span<EnvVar const> entered,
                              domain::opencollection::RequestRuntime const& runtime,
                              std::optional<domain::auth::AuthState> const& auth,
                              std::optional<fs::path> const& moved_from = std::nullopt,
                              std::vector<fs::path> earlier_places = {}) {
    auto current = existing_text(path);
    std::optional<fs::path> from;
    if (!current && moved_from) {
        current = existing_text(*moved_from);
        if (current) from = moved_from;
    }
    auto const vars = as_env_vars(rows);
    ocw::FolderWrite in;
    if (current) in.existing = *current;
    in.name = name;
    in.fallback_name = fallback;
    in.type = type;
    in.seq = seq;
    in.placed = placed;
    in.variables = vars;
    in.entered_variables = entered;
    in.runtime = &runtime;
    in.auth = auth;
    auto text = ocw::write_folder_file(in);
    if (!text) {
        if (merge_failure_is_the_items(current))
            plan.refuse(path, not_written(type ? *type : "collection", name, text.error().message));
    } else if (from) {
        plan.write(path, moved_file(*text ? ended_as(std::move(**text), current) : *current, *from, true));
    } else if (*text && !current && !earlier_places.empty()) {
        root::PlannedFile file{ended_as(std::move(**text), current), root::FileAccess::shared, true};
        file.moved_sources = std::move(earlier_places);
        plan.write(path, std::move(file));
    } else if (*text) {
        plan.write_container(path, ended_as(std::move(**text), current));
    }
}

// Whether it was planned; one that cannot be produced is refused, naming it.
bool write_folder_document(TreeWritePlan& plan, fs::path const& path, std::string_view kind,
                           std::string_view name, std::span<StoredVar const> rows,
                           domain::opencollection::RequestRuntime const& runtime, std::string_view id,
                           std::int64_t order, domain::auth::AuthState const* auth = nullptr) {
    auto text = document_text(folder_document(name, rows, runtime, id, order, auth));
    if (!text) {
        plan.refuse(path, not_written(kind, name, text.error().message));
        return false;
    }
    plan.write_container(path, std::move(*text));
    return true;
}

// The auth a profile folder or collection gives its requests, as its file
// holds it: its secrets go into the overlay under the level's owner.
std::optional<domain::auth::AuthState> stored_level_auth(std::optional<domain::auth::AuthState> const& auth,
                                                         std::string const& owner, fs::path const& file,
                                                         SaveOverlays& overlays) {
    if (!auth) return std::nullopt;
    domain::request::RequestState holder;
    holder.auth = *auth;
    auto split = split_request(holder);
    overlays.request_secrets.add_shared_fields(owner, split.secrets,
                                               std::make_shared<std::string const>(file.native()));
    return std::move(split.stored.auth);
}

// The request defaults of the linked request files of a folder: the
// collection file, then every folder file from the items root down to it.
domain::auth::AuthState linked_defaults(fs::path const& collection_folder, fs::path const& items_root,
                                        fs::path const& request_folder) {
    std::vector<std::string> texts;
    if (auto t = existing_text(collection_folder / kCollectionFileName)) texts.push_back(std::move(*t));
    auto const relative = request_folder.lexically_relative(items_root);
    fs::path walk = items_root;
    if (!relative.empty() && relative != ".") {
        for (auto const& part : relative) {
            walk /= part;
            if (auto t = existing_text(walk / kFolderFileName)) texts.push_back(std::move(*t));
        }
    }
    return domain::opencollection::read_request_defaults(texts);
}

// A linked request file's text merged into what the file holds now; none
// when the file already says it all. A `placed` file is made to hold `seq`.
ocw::WriteResult render_linked_request(fs::path const& path, std::string_view name,
                                       domain::auth::AuthState const& defaults,
                                       std::optional<std::int64_t> seq, bool placed,
                                       domain::request::RequestState const& stored,
                                       domain::request::RequestState const& entered,
                                       std::optional<std::string> const& current) {
    auto const stem = files::file_stem_text(path);
    std::string const fallback = stem ? *stem : std::string(name);
    ocw::RequestWrite in;
    if (current) in.existing = *current;
    in.name = name;
    in.fallback_name = fallback;
    in.inherited = &defaults;
    in.seq = seq;
    in.placed = placed;
    in.request = &stored;
    in.entered = &entered;
    auto text = ocw::write_request_file(in);
    if (!text || !*text) return text;
    return ended_as(std::move(**text), current);
}

struct ItemsWriter {
    TreeWritePlan& plan;
    RequestCollection const& collection;
    fs::path const& collection_folder;
    fs::path const& items_root;
    bool linked;
    SaveOverlays& overlays;
    RenderMemo* memo;
    DiskState* disk;
    std::span<FolderMove const> moves;
    domain::auth::AuthState const builtin_defaults = domain::opencollection::read_request_defaults({});
    // The auth the current level gives its profile requests with `auth: inherit`.
    domain::auth::AuthState const* place_auth =
        written_level_auth(collection.auth) ? &*collection.auth : &builtin_defaults;
    // A linked collection written for the first time (an import) has no
    // files yet to say what its requests inherit: the model says it.
    bool const first_write = linked && !fs::exists(collection_folder / kCollectionFileName);
    // The defaults of each folder's linked requests, read once a save.
    std::map<fs::path, std::shared_ptr<domain::auth::AuthState const>> defaults_by_folder = {};

    void write(fs::path const& parent, std::span<CollectionItem const> items) {
        std::vector<fs::path> paths;
        paths.reserve(items.size());
        for (auto const& item : items)
            paths.push_back(item.is_folder()
                                ? folder_dir_path(parent, items_root, *item.folder(), linked)
                                : request_file_path(parent, items_root, *item.request(), linked));
        auto const orders = linked ? linked_orders(items, paths) : profile_orders(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (auto const* folder = items[i].folder())
                write_folder(paths[i], *folder, orders[i]);
            else
                write_request(paths[i], *items[i].request(), orders[i]);
        }
    }

    // Where a file at its linked place was before renames moved a folder
    // above it, the nearest first.
    std::vector<fs::path> earlier_places(fs::path const& path) const {
        std::vector<fs::path> out;
        if (moves.empty()) return out;
        auto relative = path.lexically_relative(items_root).generic_string();
        for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
            if (m->to.empty() || !relative.starts_with(m->to) ||
                (relative.size() > m->to.size() && relative[m->to.size()] != '/'))
                continue;
            relative = m->from + relative.substr(m->to.size());
            out.push_back(join_relative_path(items_root, relative));
        }
        return out;
    }

    // The nearest earlier place still on disk, or none.
    std::optional<fs::path> moved_from(fs::path const& path) const {
        for (auto& before : earlier_places(path)) {
            struct stat st {};
            if (::lstat(before.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return std::move(before);
        }
        return std::nullopt;
    }

    static std::vector<std::optional<std::int64_t>> profile_orders(std::span<CollectionItem const> items) {
        std::vector<std::int64_t> current;
        current.reserve(items.size());
        for (auto const& item : items)
            current.push_back(item.is_folder() ? item.folder()->seq : item.request()->seq);
        auto const orders = documents::assign_orders(current);
        return {orders.begin(), orders.end()};
    }

    // What a linked item's file holds as its place. Only an item that holds
    // 0 here is looked up: 0 stands for no number as well as for a new item.
    documents::LinkedPlace linked_place(CollectionItem const& item, fs::path const& path) const {
        auto const seq = item.is_folder() ? item.folder()->seq : item.request()->seq;
        if (seq != 0) return {seq, false, 0};
        auto const file = item.is_folder() ? path / kFolderFileName : path;
        std::optional<std::string> text;
        if (disk) text = disk->known_text(file);
        if (!text) text = existing_text(file);
        if (!text)
            if (auto const from = moved_from(file)) text = existing_text(*from);
        // A folder of the user's without a folder file holds no number.
        if (std::error_code ec; !text && item.is_folder() && fs::is_directory(path, ec))
            return {std::nullopt, false, 0};
        if (!text) return {std::nullopt, true, 0};
        if (item.is_folder()) {
            // A folder's 0 reads as none.
            auto doc = domain::opencollection::read_folder_yaml(*text);
            if (!doc) return {std::nullopt, true, 0};
            if (doc->info.seq == 0) return {std::nullopt, false, 0};
            return {doc->info.seq, false, 0};
        }
        auto doc = domain::opencollection::read_request_yaml(*text);
        if (!doc) return {std::nullopt, true, 0};
        return {doc->info.seq, false, 0};
    }

    // A reader orders a linked folder's requests and its folders each
    // apart, by the numbers their files hold and then by path.
    std::vector<std::optional<std::int64_t>> linked_orders(std::span<CollectionItem const> items,
                                                           std::span<fs::path const> paths) const {
        std::vector<std::optional<std::int64_t>> out(items.size());
        for (bool const folders : {false, true}) {
            std::vector<std::size_t> at;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].is_folder() == folders) at.push_back(i);
            std::vector<std::size_t> by_path(at.size());
            for (std::size_t k = 0; k < at.size(); ++k) by_path[k] = k;
            std::ranges::sort(by_path, [&](std::size_t a, std::size_t b) {
                return files::path_less(paths[at[a]], paths[at[b]]);
            });
            std::vector<documents::LinkedPlace> places(at.size());
            for (std::size_t k = 0; k < at.size(); ++k) places[k] = linked_place(items[at[k]], paths[at[k]]);
            for (std::size_t k = 0; k < by_path.size(); ++k) places[by_path[k]].path_rank = k;
            auto const orders = documents::linked_orders(places);
            for (std::size_t k = 0; k < at.size(); ++k) out[at[k]] = orders[k];
        }
        return out;
    }

    // A folder of the user's that has no folder file and needs none: named
    // after its directory, with nothing a folder file would hold and no
    // number to keep its place. A save writes nothing for it.
    bool needs_no_folder_file(fs::path const& dir, CollectionFolder const& folder, std::string_view fallback,
                              std::optional<std::int64_t> order) const {
        if (order || folder.name != fallback || !folder.variables.empty() || folder.auth ||
            folder.runtime != domain::opencollection::RequestRuntime{})
            return false;
        auto const file = dir / kFolderFileName;
        std::error_code ec;
        return fs::is_directory(dir, ec) && !fs::exists(file, ec) && !ec && !moved_from(file);
    }

    void write_folder(fs::path const& dir, CollectionFolder const& folder,
                      std::optional<std::int64_t> order) {
        auto const file = dir / kFolderFileName;
        // Linked folder ids come from relative paths, which two linked
        // collections can share. A folder made in the app since the last
        // load comes back under the id of the place it is written to.
        auto const owner =
            linked ? keys::folder_owner(collection.id, domain::opencollection::folder_id_at(items_root, dir))
                   : keys::folder_owner(std::nullopt, folder.id);
        auto split = split_env_vars(owner, folder.variables);
        overlays.environment_secrets.add_keys(owner, split.secrets, file);
        if (linked) {
            auto const fallback = files::file_name_text(dir).value_or(folder.name);
            auto const auth = stored_level_auth(folder.auth, owner, file, overlays);
            if (!needs_no_folder_file(dir, folder, fallback, order))
                write_linked_folder_file(plan, file, folder.name, fallback, "folder", order, true,
                                         split.stored, folder.variables, folder.runtime, auth,
                                         moved_from(file), earlier_places(file));
        } else if (auto const auth = stored_level_auth(folder.auth, owner, file, overlays);
                   !write_folder_document(plan, file, "folder", folder.name, split.stored, folder.runtime,
                                          folder.id, order.value_or(0), auth ? &*auth : nullptr)) {
            // Its folder, named after it, would hold files no load reaches;
            // what is on disk stays as it is.
            return;
        }
        // What `auth: inherit` stands for below it, for the profile's own files.
        auto const* above = place_auth;
        if (auto const* given = written_level_auth(folder.auth, linked)) place_auth = given;
        write(dir, folder.children);
        place_auth = above;
    }

    void write_request(fs::path const& path, SavedRequest const& request, std::optional<std::int64_t> order) {
        auto split = split_request(request.request);
        // Likewise a linked request is read back under the id of its file.
        auto const owner =
            linked
                ? keys::request_owner(collection.id, domain::opencollection::request_id_at(items_root, path))
                : keys::request_owner(std::nullopt, request.id);
        // One text of the file for both.
        auto const file = std::make_shared<std::string const>(path.native());
        overlays.request_secrets.add_shared_fields(owner, split.secrets, file);
        overlays.device_paths.add_shared_fields(owner, split.device_paths, file);
        RequestFileMeta meta{order.value_or(0), std::string(ocw::kCollectionRequestKind),
                             request.id,        request.timestamp,
                             std::nullopt,      request.response_id,
                             request.tags};
        if (linked)
            write_linked_request(path, request.name, order, std::move(split.stored), request.request);
        else
            write_profile_request(path, request.name, std::move(meta), std::move(split.stored),
                                  request.request);
    }

    // A profile-managed request file the memo does not hold, rendered with
    // others of its batch.
    struct ProfileRender {
        fs::path path;
        std::string_view name;
        RequestFileMeta meta;
        domain::request::RequestState stored;
        domain::request::RequestState const* entered = nullptr;
        domain::auth::AuthState const* inherited = nullptr;
        platform::Result<std::string> bytes = std::string();
    };
    std::vector<ProfileRender> renders = {};

    void write_profile_request(fs::path const& path, std::string_view name, RequestFileMeta meta,
                               domain::request::RequestState stored,
                               domain::request::RequestState const& entered) {
        // The memo knows a file by its own inputs only; one that may inherit depends on its place too.
        if (memo && place_auth == &builtin_defaults) {
            if (auto const* bytes = memo->find(path, name, meta, stored)) {
                plan.write(path, *bytes);
                return;
            }
        }
        renders.push_back({path, name, std::move(meta), std::move(stored), &entered, place_auth});
        if (renders.size() >= kMergeBatch) render_profile_requests();
    }

    // The batch's texts on a few threads, then into the memo and the plan in
    // tree order. Called for every batch and once the whole tree is walked.
    void render_profile_requests() {
        files::run_parallel(renders.size(), kRenderThreadName, [&](std::size_t i) {
            auto& r = renders[i];
            r.bytes = render_request_document(r.path, r.name, *r.inherited, r.meta, r.stored, r.entered);
        });
        for (auto& r : renders) {
            if (!r.bytes) {
                plan.refuse(r.path, not_written(kind_of_entry(r.meta), r.name, r.bytes.error().message));
                continue;
            }
            if (memo && r.inherited == &builtin_defaults)
                memo->remember(r.path, r.name, r.meta, std::move(r.stored), *r.bytes);
            plan.write(r.path, std::move(*r.bytes));
        }
        renders.clear();
    }

    std::shared_ptr<domain::auth::AuthState const> const& defaults_of(fs::path const& folder) {
        auto& defaults = defaults_by_folder[folder];
        if (!defaults)
            defaults = std::make_shared<domain::auth::AuthState const>(
                linked_defaults(collection_folder, items_root, folder));
        return defaults;
    }

    // A linked request file to merge into, with others of its batch.
    struct LinkedMerge {
        fs::path path;
        std::string_view name;
        std::optional<std::int64_t> order;
        std::shared_ptr<domain::auth::AuthState const> defaults;
        domain::request::RequestState stored;
        // As the user has it, secrets included; the collection outlives the merge.
        domain::request::RequestState const* entered = nullptr;
        // What the file holds, when known without reading it.
        std::optional<std::string> current;
        bool known = false;
        // The last save found these inputs in the file, so they were not
        // edited here since.
        bool unedited = false;
        LinkedRenderMemo::InputDigest digest{};
        platform::crypto::Sha256Digest current_digest{};
        // The last save found these inputs in the file, which still holds
        // what it held then: nothing to read or merge.
        bool said_it_all = false;
        // Where the file was before its folder moved; empty when it was not.
        fs::path moved_from;
        struct stat before {};
        bool stated = false;
        ocw::WriteResult text = std::optional<std::string>{};
    };
    std::vector<LinkedMerge> merges = {};

    // A file that already said it all last time, with the same inputs and
    // still holding what our last write left there, says it all again;
    // otherwise it is merged into with its batch.
    void write_linked_request(fs::path const& path, std::string_view name, std::optional<std::int64_t> order,
                              domain::request::RequestState stored,
                              domain::request::RequestState const& entered) {
        auto& m = merges.emplace_back();
        m.path = path;
        m.name = name;
        m.order = order;
        m.defaults = first_write && place_auth != &builtin_defaults
                         ? std::make_shared<domain::auth::AuthState const>(*place_auth)
                         : defaults_of(path.parent_path());
        m.stored = std::move(stored);
        m.entered = &entered;
        if (merges.size() >= kMergeBatch) merge_linked_requests();
    }

    // Each file read unless its text is known and merged into on a few
    // threads; what the merges give goes into the plan and the memo in
    // tree order. Called for every batch and once the whole tree is walked.
    void merge_linked_requests() {
        auto* kept = memo && disk ? &memo->linked() : nullptr;
        if (kept) {
            files::run_parallel(merges.size(), kMergeThreadName, [&](std::size_t i) {
                // Secrets count: whether the file keeps one depends on them.
                merges[i].digest = LinkedRenderMemo::digest_of(*merges[i].entered);
            });
            for (auto& m : merges) {
                m.said_it_all = kept->find(m.path, m.name, m.order, *m.defaults, m.digest, *disk);
                if (m.said_it_all) continue;
                m.unedited = kept->same_inputs(m.path, m.name, m.order, *m.defaults, m.digest);
                m.current = disk->known_text(m.path);
                m.known = m.current.has_value();
            }
        }
        files::run_parallel(merges.size(), kMergeThreadName, [&](std::size_t i) {
            auto& m = merges[i];
            if (m.said_it_all) return;
            if (!m.known) {
                m.stated = kept && ::lstat(m.path.c_str(), &m.before) == 0;
                m.current = existing_text(m.path);
            }
            if (!m.current)
                if (auto from = moved_from(m.path))
                    if ((m.current = existing_text(*from))) m.moved_from = std::move(*from);
            // Emptied outside and not edited here: the user's emptying stands.
            if (m.unedited && m.current && platform::text::is_blank(*m.current)) return;
            m.text = render_linked_request(m.path, m.name, *m.defaults, m.order, true, m.stored, *m.entered,
                                           m.current);
            // Left as it was: the memo keeps the text's digest.
            if (kept && m.text && !*m.text && m.current)
                m.current_digest = platform::crypto::sha256(*m.current);
        });
        for (auto& m : merges) {
            if (m.said_it_all) continue;
            if (!m.text) {
                if (merge_failure_is_the_items(m.current))
                    plan.refuse(m.path, not_written("request", m.name, m.text.error().message));
                continue;
            }
            if (!m.moved_from.empty()) {
                plan.write(m.path,
                           moved_file(*m.text ? std::move(**m.text) : *m.current, m.moved_from, false));
            } else if (*m.text && !m.current && !moves.empty()) {
                root::PlannedFile file{std::move(**m.text)};
                file.moved_sources = earlier_places(m.path);
                plan.write(m.path, std::move(file));
            } else if (*m.text) {
                plan.write(m.path, std::move(**m.text));
            } else if (kept && m.current) {
                kept->remember(m.path, m.name, m.order, m.defaults, m.digest, m.current->size(),
                               m.current_digest);
                // So the next save finds it by its status instead of reading it.
                if (m.stated) disk->note_read(m.path, *m.current, m.before);
            }
        }
        merges.clear();
    }
};

bool reads_as_request_file(fs::path const& path) {
    auto text = files::read_text(path);
    if (!text) return false;
    auto file = domain::opencollection::read_request_yaml(*text);
    return file && domain::opencollection::request_from_file(std::move(*file)).has_value();
}

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(FolderIdentity const&) const = default;
};

bool reads_as_folder_file(fs::path const& path) {
    auto text = files::read_text(path);
    return text && domain::opencollection::read_folder_yaml(*text).has_value();
}

// Whether one of the paths lies below the folder.
bool holds_a_path(ItemPaths const& paths, fs::path const& folder) {
    auto prefix = folder.native();
    if (!prefix.ends_with('/')) prefix += '/';
    auto const it = paths.lower_bound(prefix);
    return it != paths.end() && it->starts_with(prefix);
}

void prune_walk(TreeWritePlan& plan, fs::path const& folder, ItemPaths const& paths,
                std::set<FolderIdentity>& visited, bool top = true) {
    auto const removals_before = plan.removals.size();
    struct stat st {};
    // The items folder may be a link the user chose (the collection's folder
    // itself, or its ".velmor"): the load reads through it, so the prune
    // does too. Links below it are not followed.
    int const looked = top ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
    if (looked != 0 || !S_ISDIR(st.st_mode)) return;
    if (!visited.insert({st.st_dev, st.st_ino}).second) return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return;
    bool stale_folder_file = false;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        std::error_code kind_ec;
        auto const status = it->symlink_status(kind_ec);
        if (kind_ec) continue;
        auto const path = it->path();
        if (fs::is_directory(status)) {
            auto const name = files::file_name_text(path);
            if (name && (*name == "environments" || *name == "node_modules" || name->starts_with('.')))
                continue;
            // The reader left it out and said so; what it holds is the user's.
            if (files::has_yml_extension(path) && !fs::exists(path / kFolderFileName, kind_ec)) continue;
            prune_walk(plan, path, paths, visited, false);
            continue;
        }
        if (!fs::is_regular_file(status)) continue;
        auto const name = files::file_name_text(path);
        if (!name || *name == kCollectionFileName) continue;
        auto const stem = files::file_stem_text(path);
        if (!stem || stem->empty() || path.extension() != ".yml") continue;
        if (paths.contains(path.native())) continue;
        if (*name == kFolderFileName) {
            // A folder the app renamed or deleted; one whose place an item
            // still uses keeps it, or that item would no longer load.
            stale_folder_file = !holds_a_path(paths, folder) && reads_as_folder_file(path);
            continue;
        }
        if (reads_as_request_file(path)) plan.remove(path);
    }
    // Last, after what the folder holds: a save cut short leaves the folder
    // file, and so a folder the next load and save still find.
    if (stale_folder_file) plan.remove(folder / kFolderFileName);
    // A folder no item uses any more (renamed, moved or deleted in the
    // app) goes too once its removals leave it empty; inner ones first.
    if (!top && plan.removals.size() > removals_before && !holds_a_path(paths, folder))
        plan.emptied_folders.push_back(folder);
}

}  // namespace

fs::path join_relative_path(fs::path const& base, std::string_view relative) {
    fs::path out = base;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        out /= safe_segment_of(relative.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

fs::path folder_dir_path(fs::path const& parent, fs::path const& items_root, CollectionFolder const& folder,
                         bool linked) {
    if (linked && folder.id.size() > kFolderIdPrefix.size() && folder.id.starts_with(kFolderIdPrefix))
        return join_relative_path(items_root, std::string_view(folder.id).substr(kFolderIdPrefix.size()));
    return parent / (root::file_slug(folder.name) + "--" + safe_segment_of(folder.id));
}

fs::path request_file_path(fs::path const& parent, fs::path const& items_root, SavedRequest const& request,
                           bool linked) {
    if (linked && request.id.size() > kRequestIdPrefix.size() && request.id.starts_with(kRequestIdPrefix))
        return join_relative_path(items_root, std::string_view(request.id).substr(kRequestIdPrefix.size()));
    if (auto name = root::safe_document_name(request.name, request.id, "yml")) return parent / *name;
    return parent / (root::safe_path_segment(request.id) + ".yml");
}

platform::Result<std::string> render_request_document(fs::path const& path, std::string_view name,
                                                      domain::auth::AuthState const& defaults,
                                                      RequestFileMeta const& meta,
                                                      domain::request::RequestState const& stored,
                                                      domain::request::RequestState const* entered) {
    auto const stem = files::file_stem_text(path);
    std::string const fallback = stem ? *stem : std::string(name);
    ocw::RequestWrite in;
    in.name = name;
    in.fallback_name = fallback;
    in.inherited = &defaults;
    in.seq = meta.order;
    in.tags = std::span<std::string const>(meta.tags);
    in.request = &stored;
    in.entered = entered;
    // Built and serialised once: the text would read back as this very
    // document, so the fingerprint is taken from it as it stands.
    yaml::Value doc(ocw::new_request_document(in));
    std::optional<std::string> fingerprint;
    if (meta.kind == ocw::kHistoryKind) {
        if (auto file = domain::opencollection::parse_request_value(doc))
            if (auto request = domain::opencollection::request_from_file(std::move(*file)))
                fingerprint = domain::request::request_fingerprint(*request);
    }
    auto mapping = std::move(doc.as_mapping());
    ocw::set_velmor_extension(mapping, ocw::VelmorExtension{meta.kind, meta.id, meta.order, meta.time_ms,
                                                            meta.request_id, fingerprint, meta.response_id});
    auto out = TRY(ocw::serialise_document(mapping));
    return with_final_line_break(std::move(out));
}

void collect_item_paths(fs::path const& parent, fs::path const& items_root,
                        std::span<CollectionItem const> items, ItemPaths& paths) {
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            auto const dir = folder_dir_path(parent, items_root, *folder, true);
            paths.insert((dir / kFolderFileName).native());
            collect_item_paths(dir, items_root, folder->children, paths);
        } else {
            paths.insert(request_file_path(parent, items_root, *item.request(), true).native());
        }
    }
}

void prune_stale_item_files(TreeWritePlan& plan, fs::path const& folder, ItemPaths const& paths) {
    std::set<FolderIdentity> visited;
    prune_walk(plan, folder, paths, visited);
}

void write_collection_tree(TreeWritePlan& plan, RequestCollection const& collection, std::int64_t order,
                           CollectionPlace const& place, SaveOverlays& overlays, RenderMemo* memo,
                           DiskState* disk) {
    auto const owner = keys::collection_owner(collection.id);
    auto const collection_file = place.collection_folder / kCollectionFileName;
    auto const entered_vars = collection.variables.to_vector();
    auto split = split_env_vars(owner, entered_vars);
    overlays.environment_secrets.add_keys(owner, split.secrets, collection_file);
    if (!place.linked) {
        // A copy whose collection file cannot be written is not written at
        // all: its folder, named after it, would be one no load opens.
        auto const auth = stored_level_auth(collection.auth, owner, collection_file, overlays);
        if (!write_folder_document(plan, collection_file, "collection", collection.name, split.stored,
                                   collection.runtime, collection.id, order, auth ? &*auth : nullptr))
            return;
        write_environment_files(plan, place.collection_folder, collection.environments,
                                keys::collection_owner(collection.id) + "/", overlays.environment_secrets);
    } else {
        auto const fallback = files::file_name_text(place.collection_folder).value_or("Collection");
        auto const auth = stored_level_auth(collection.auth, owner, collection_file, overlays);
        write_linked_folder_file(plan, collection_file, collection.name, fallback, std::nullopt, std::nullopt,
                                 false, split.stored, entered_vars, collection.runtime, auth);
        write_linked_environments(plan, place.collection_folder, collection.id, collection.environments,
                                  overlays.environment_secrets);
    }
    ItemsWriter items{
        plan, collection, place.collection_folder, place.items_root, place.linked, overlays, memo,
        disk, place.moves};
    items.write(place.items_root, collection.items);
    items.merge_linked_requests();
    items.render_profile_requests();
    if (place.linked) {
        ItemPaths paths;
        collect_item_paths(place.items_root, place.items_root, collection.items, paths);
        prune_stale_item_files(plan, place.items_root, paths);
    }
}

}  // namespace app::storage::tree_write
