#include "app/storage/tree_write/profile_tree.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/storage/documents/order.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/documents/profile_plan.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_write/collection_tree.h"
#include "app/storage/tree_write/environment_files.h"
#include "app/storage/tree_write/moves.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/profile_yaml.h"
#include "app/storage/tree_write/prune.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/profile_blocks.h"
#include "domain/persistence/header.h"
#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"
#include "domain/response/stored.h"
#include "platform/crypto/digest.h"
#include "platform/records/read.h"
#include "platform/thread/named_thread.h"

namespace app::storage::tree_write {

namespace {

namespace fs = std::filesystem;
namespace keys = domain::persistence::overlay_keys;

constexpr char kProfileRenderThreadName[] = "velmor-render";
constexpr char kOverlayTextThreadName[] = "velmor-ovl-text";
namespace persistence = domain::persistence;
using documents::encode_document;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::persistence::secret_overlay::split_request;

template <class T>
T value_or(std::optional<T> const& value, T fallback) {
    return value ? *value : fallback;
}

persistence::SettingsDocument settings_for(ProfileSnapshot const& s) {
    auto d = persistence::SettingsDocument::defaults();
    d.theme = value_or(s.theme, d.theme);
    d.animations = value_or(s.animations, d.animations);
    d.stream_responses = value_or(s.stream_responses, d.stream_responses);
    d.show_full_url_params = value_or(s.show_full_url_params, d.show_full_url_params);
    d.compact_sidebar = value_or(s.compact_sidebar, d.compact_sidebar);
    d.show_sidebar_age = value_or(s.show_sidebar_age, d.show_sidebar_age);
    d.label_requests_by_endpoint = value_or(s.label_requests_by_endpoint, d.label_requests_by_endpoint);
    d.kv_grid_layout = value_or(s.kv_grid_layout, d.kv_grid_layout);
    d.always_show_full_kv = value_or(s.always_show_full_kv, d.always_show_full_kv);
    d.show_kv_notes = value_or(s.show_kv_notes, d.show_kv_notes);
    d.auto_date_parsing = value_or(s.auto_date_parsing, d.auto_date_parsing);
    d.cookies_enabled = value_or(s.cookies_enabled, d.cookies_enabled);
    d.script_syntax = value_or(s.script_syntax, d.script_syntax);
    d.onboarding_done = value_or(s.onboarding_done, d.onboarding_done);
    d.starter_collection_seeded = value_or(s.starter_collection_seeded, d.starter_collection_seeded);
    d.git_sync_interval_minutes = value_or(s.git_sync_interval_minutes, d.git_sync_interval_minutes);
    d.script_memory_limit_mb = value_or(s.script_memory_limit_mb, d.script_memory_limit_mb);
    d.git_sync_on_close = value_or(s.git_sync_on_close, d.git_sync_on_close);
    d.show_advanced_sync_panel = value_or(s.show_advanced_sync_panel, d.show_advanced_sync_panel);
    d.autosave_requests = value_or(s.autosave_requests, d.autosave_requests);
    d.telemetry_diagnostics = value_or(s.telemetry_diagnostics, d.telemetry_diagnostics);
    d.git_group_by_status = value_or(s.git_group_by_status, d.git_group_by_status);
    d.git_confirm_discard = value_or(s.git_confirm_discard, d.git_confirm_discard);
    d.git_collapse_untracked = value_or(s.git_collapse_untracked, d.git_collapse_untracked);
    d.git_panel = value_or(s.git_panel, d.git_panel);
    d.keymap_preset = value_or(s.keymap_preset, d.keymap_preset);
    return d;
}

persistence::UiDocument ui_for(ProfileSnapshot const& s) {
    return persistence::UiDocument{std::string(persistence::kUiKind),
                                   documents::kDocumentVersion,
                                   s.sidebar_width,
                                   s.sidebar_collapsed,
                                   s.code_panel_width,
                                   s.code_panel_open,
                                   s.env_panel_width,
                                   s.sync_panel_width,
                                   s.response_split_fraction,
                                   s.env_panel_open,
                                   s.response_hidden,
                                   s.window_width,
                                   s.window_height,
                                   s.window_x,
                                   s.window_y,
                                   s.window_maximized};
}

struct TreeWriter {
    fs::path const& data_root;
    ProfileSnapshot const& s;
    root::TreeWritePlan plan;
    SaveOverlays overlays;
    std::set<std::string> referenced_ids;
    std::vector<WorkspaceSummary> workspaces;
    std::string active;
    RenderMemo* memo;
    DiskState* disk;
    // Files left as they are on disk; the paths live in the replayed
    // outputs and in the kept paths, held until pruning is done.
    std::vector<fs::path const*> kept_files;
    std::vector<std::shared_ptr<RenderMemo::CollectionOutput const>> replayed_outputs;
    std::deque<fs::path> kept_paths;
    // What the load could not read: an overlay among them stays as it is.
    std::set<fs::path> const* unloaded = nullptr;
    // The collection files of profile copies new on disk, by owner: the
    // journal tells a load that a folder without one was being made.
    std::vector<std::pair<std::string, fs::path>> new_copies = {};

    std::span<RequestCollection const> collections() const { return *s.collections; }

    void choose_workspaces() {
        workspaces = s.workspaces;
        if (workspaces.empty())
            workspaces.push_back({std::string(kLegacyWorkspaceId), std::string(kLegacyWorkspaceName)});
        active = saved_workspace_id(s);
    }

    void write_workspace_documents() {
        // The documents as written for the resolved list and active workspace.
        ProfileSnapshot listed;
        listed.workspaces = workspaces;
        listed.active_workspace = active;
        listed.collections = s.collections;
        documents::plan_workspace_documents(data_root, listed, plan);
    }

    void write_collections() {
        auto const folder = root::collections_dir(data_root, active);
        // One numbering for both kinds; a linked collection's order goes
        // into the workspace document.
        auto const orders = documents::collection_orders(collections());
        std::vector<std::size_t> managed, linked;
        for (std::size_t i = 0; i < collections().size(); ++i)
            (collections()[i].source_folder ? linked : managed).push_back(i);
        for (auto const i : managed) {
            auto const& c = collections()[i];
            // The id is made safe like every id in a path, so the folder
            // stays inside the collections folder.
            auto const segment = root::validate_path_segment(c.id) ? c.id : root::safe_path_segment(c.id);
            auto const dir = folder / (root::file_slug(c.name) + "--" + segment);
            write_managed_collection(c, orders[i], dir);
            // A copy new on disk (a new or renamed collection, an import kept
            // in the profile) is found by its collection file, which goes in
            // once all the rest is in place: a save the disk cuts short
            // leaves no part of it that loads as all of it.
            auto const file = dir / kCollectionFileName;
            std::error_code ec;
            if (plan.writes.contains(file) && !fs::exists(fs::symlink_status(file, ec))) {
                plan.after_checks.insert(file);
                new_copies.emplace_back(keys::collection_owner(c.id), file);
            }
        }
        for (auto const i : linked) {
            auto const& c = collections()[i];
            // A folder that could not be read at load is not ours to fill
            // or clear: its files stay as the user left them.
            if (c.unreachable) continue;
            auto const& dir = *c.source_folder;
            std::error_code ec;
            auto items = fs::is_directory(dir / kItemsFolderName, ec) ? dir / kItemsFolderName : dir;
            std::vector<FolderMove> moves;
            for (auto const& m : s.folder_moves)
                if (m.collection_id == c.id) moves.push_back(m);
            write_collection_tree(plan, c, orders[i], {dir, items, true, moves}, overlays, memo, disk);
        }
    }

    // A profile-managed collection depends on its value, order and folder
    // alone, so an unchanged one replays what the last save produced.
    void write_managed_collection(RequestCollection const& c, std::int64_t order, fs::path const& dir) {
        if (!memo) {
            write_collection_tree(plan, c, order, {dir, dir / kItemsFolderName, false}, overlays);
            return;
        }
        auto replay = memo->find_collection(c, order, dir);
        RenderMemo::CollectionOutput fresh;
        std::map<fs::path, std::string> refused;
        auto const* output = replay.get();
        if (!output) {
            root::TreeWritePlan own;
            auto overlays_of_c = std::make_shared<SaveOverlays>();
            memo->begin_collection(c.id);
            write_collection_tree(own, c, order, {dir, dir / kItemsFolderName, false}, *overlays_of_c, memo);
            fresh.writes.assign(std::make_move_iterator(own.writes.begin()),
                                std::make_move_iterator(own.writes.end()));
            fresh.overlays = std::move(overlays_of_c);
            output = &fresh;
            // Not remembered: the next save tries it again.
            refused = std::move(own.refused);
        }
        bool const replayed = output != &fresh;
        for (auto const& [path, file] : output->writes) {
            if (replayed && disk && disk->holds(path, file.bytes))
                kept_files.push_back(&path);
            else
                plan.write(path, file);
        }
        // Shared, not copied: the memo keeps them unchanged.
        auto const& shared = output->overlays;
        overlays.request_secrets.add({shared, &shared->request_secrets});
        overlays.device_paths.add({shared, &shared->device_paths});
        overlays.environment_secrets.add({shared, &shared->environment_secrets});
        for (auto& [path, why] : refused) plan.refuse(path, std::move(why));
        if (replayed)
            replayed_outputs.push_back(std::move(replay));
        else if (refused.empty())
            memo->remember_collection(c, order, dir, std::move(fresh));
    }

    // One history or favourite file on its way into the plan: the texts the
    // memo does not hold are rendered on a few threads at once.
    struct SavedEntryFile {
        fs::path path;
        std::string_view name;
        RequestFileMeta meta;
        domain::persistence::secret_overlay::SplitRequest split;
        std::optional<std::string> bytes;
        // Why it did not render.
        std::optional<std::string> failure;
        bool remembered = false;
        // The memo's text, while no other entry of the list can replace it.
        std::string const* kept = nullptr;
        // The file already holds the memo's text.
        bool on_disk = false;
    };

    // The entries come shared with the application, as it holds them: their
    // kept responses are never written, nor a history entry's response id.
    void write_saved_entries(domain::collection::EntryList const& entries, bool history) {
        auto const defaults = domain::opencollection::read_request_defaults({});
        std::vector<SavedEntryFile> files(entries.size());
        std::vector<domain::collection::SavedRequest const*> listed;
        listed.reserve(entries.size());
        for (auto const& e : entries) listed.push_back(&e);
        // Splitting an entry and naming its file depend on the entry alone,
        // so they run on the same threads as the renders.
        domain::opencollection::files::run_parallel(
            listed.size(), kProfileRenderThreadName, [&](std::size_t i) {
                auto const& e = *listed[i];
                auto& f = files[i];
                f.path = history ? root::history_entry_file(data_root, active, e.id, e.timestamp)
                                 : root::favorite_file(data_root, active, e.id);
                f.split = split_request(e.request);
                f.name = e.name;
                f.meta.kind = history ? std::string(domain::opencollection_write::kHistoryKind)
                                      : std::string(kFavoriteKind);
                f.meta.id = e.id;
                f.meta.time_ms = e.timestamp;
                if (history) f.meta.request_id = e.id;
                f.meta.response_id = history ? std::nullopt : e.response_id;
            });
        // Two entries of one file: the later one's remember may replace the
        // memo's text the earlier one found, so each takes a copy.
        bool repeated = false;
        {
            std::unordered_set<std::string_view> seen;
            seen.reserve(files.size());
            for (auto const& f : files) repeated = !seen.insert(f.path.native()).second || repeated;
        }
        std::vector<std::size_t> to_render, to_check;
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto& f = files[i];
            auto const& e = *listed[i];
            auto const owner =
                history ? keys::history_owner(active, e.id) : keys::favorite_owner(active, e.id);
            overlays.request_secrets.add_fields(owner, f.split.secrets, f.path);
            overlays.device_paths.add_fields(owner, f.split.device_paths, f.path);
            if (f.meta.response_id) referenced_ids.insert(*f.meta.response_id);
            auto const* kept = memo ? memo->find(f.path, f.name, f.meta, f.split.stored) : nullptr;
            if (!kept) {
                to_render.push_back(i);
                continue;
            }
            f.remembered = true;
            if (repeated) {
                f.bytes = *kept;
            } else {
                f.kept = kept;
                if (disk) to_check.push_back(i);
            }
        }
        // A file that holds the memo's text stays as it is; finding so costs
        // a status and a digest, so these run beside the renders.
        domain::opencollection::files::run_parallel(
            to_render.size() + to_check.size(), kProfileRenderThreadName, [&](std::size_t i) {
                if (i < to_render.size()) {
                    auto& f = files[to_render[i]];
                    if (auto bytes =
                            render_request_document(f.path, f.name, defaults, f.meta, f.split.stored))
                        f.bytes = std::move(*bytes);
                    else
                        f.failure = std::move(bytes).error().message;
                    return;
                }
                auto& f = files[to_check[i - to_render.size()]];
                f.on_disk = disk->holds(f.path, *f.kept);
            });
        // Into the memo and the plan in entry order, as one file after another.
        std::vector<std::pair<fs::path, std::string>> written, refused;
        written.reserve(files.size());
        for (auto& f : files) {
            if (f.on_disk) {
                kept_files.push_back(&kept_paths.emplace_back(std::move(f.path)));
            } else if (f.kept) {
                written.emplace_back(std::move(f.path), *f.kept);
            } else if (f.bytes) {
                if (memo && !f.remembered)
                    memo->remember(f.path, f.name, f.meta, std::move(f.split.stored), *f.bytes);
                written.emplace_back(std::move(f.path), std::move(*f.bytes));
            } else if (f.failure) {
                refused.emplace_back(std::move(f.path), not_written(history ? "history entry" : "favourite",
                                                                    f.name, *f.failure));
            }
        }
        plan.write_all(std::move(written));
        for (auto& [path, why] : refused) plan.refuse(path, std::move(why));
    }

    void write_session() {
        persistence::SessionDocument doc;
        doc.kind = std::string(persistence::kSessionKind);
        doc.schema_version = documents::kDocumentVersion;
        doc.active_request_tab_id = s.active_request_tab_id;
        doc.active_environment_id = s.globals.active_environment_id;
        for (auto const& c : collections()) {
            if (!c.active_environment_id) continue;
            for (auto const& e : c.environments) {
                if (e.id != *c.active_environment_id) continue;
                doc.collection_environment_ids[c.id] =
                    c.source_folder ? domain::opencollection::environment_id(c.id, e.name) : e.id;
                break;
            }
        }
        doc.project_collection_id = s.project_collection_id;
        doc.sidebar_view = s.sidebar_view;
        doc.expanded_collections = s.expanded_collections;
        doc.request_panel = s.request_panel;
        doc.response_panel = s.response_panel;
        doc.script_tab = s.script_tab;
        doc.vars_tab = s.vars_tab;
        doc.env_panel_tab = s.env_panel_tab;
        doc.env_editing_id = s.env_editing_id;
        auto const session_file = root::session_file_path(data_root, active);
        // A request's secrets and device paths go to the overlays under
        // the owner; the session keeps the rest.
        auto stored = [&](domain::request::RequestState const& request, std::string const& owner) {
            auto split = split_request(request);
            overlays.request_secrets.add_fields(owner, split.secrets, session_file);
            overlays.device_paths.add_fields(owner, split.device_paths, session_file);
            return domain::request::PortableRequest{std::move(split.stored)};
        };
        for (auto const& tab : s.tabs) {
            persistence::SessionTab out{tab.id,
                                        stored(tab.request, keys::session_tab_owner(active, tab.id)),
                                        std::nullopt,
                                        std::nullopt,
                                        tab.collection_id,
                                        tab.saved_request_id,
                                        std::nullopt};
            if (tab.saved_base)
                out.saved_base = stored(*tab.saved_base, keys::session_tab_base_owner(active, tab.id));
            doc.tabs.push_back(std::move(out));
        }
        doc.runner_tabs = s.runner_tabs;
        doc.active_runner_id = s.active_runner_id;
        doc.git_target_id = s.git_target_id;
        plan.write(session_file, encode_document(doc));
    }

    // The old file's entries; when it still holds what the last save wrote,
    // the entries remembered with it stand in for parsing it again.
    // None when the file is there but could be neither read nor set aside.
    std::optional<FieldMap> old_overlay(fs::path const& path, bool device_paths) const {
        if (memo) {
            if (auto const* last = memo->find_overlay(path)) {
                if (auto bytes = root::read_profile_file(path); bytes && *bytes == last->bytes)
                    return last->entries;
            }
        }
        auto read = device_paths ? read_device_path_overlay_or_none(path) : read_secret_overlay_or_none(path);
        if (read) return read;
        // Still there after the read: a damaged file that could not be set
        // aside, which no save may write over.
        std::error_code ec;
        if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) return std::nullopt;
        return FieldMap{};
    }

    // What a plain file will hold once this save is applied: its planned
    // bytes, or what it holds now when the save leaves it as it is.
    // `by_text` indexes the planned writes by their paths' text, filled on
    // the first call: a path the plan holds written otherwise is looked up
    // part by part.
    std::optional<std::string> planned_digest(
        std::string const& file,
        std::unordered_map<std::string_view, root::PlannedFile const*>& by_text) const {
        if (by_text.empty()) {
            by_text.reserve(plan.writes.size());
            for (auto const& [path, planned] : plan.writes) by_text.emplace(path.native(), &planned);
        }
        if (auto it = by_text.find(file); it != by_text.end())
            return platform::crypto::sha256_hex(it->second->bytes);
        fs::path const path(file);
        if (auto it = plan.writes.find(path); it != plan.writes.end())
            return platform::crypto::sha256_hex(it->second.bytes);
        if (auto bytes = root::read_profile_file(path)) return platform::crypto::sha256_hex(*bytes);
        return std::nullopt;
    }

    std::vector<std::string> collection_ids() const {
        std::vector<std::string> ids;
        // The ids the merge drops entries of (an unreachable collection's stay).
        for (auto const& c : collections())
            if (!c.unreachable) ids.push_back(c.id);
        return ids;
    }

    void write_overlay(fs::path const& path, bool device_paths, OverlayAccumulator const& written) {
        // Its values never reached memory, so merging over it would drop them.
        if (unloaded && unloaded->contains(path.lexically_normal())) {
            kept_files.push_back(&kept_paths.emplace_back(path));
            return;
        }
        auto const* last = memo ? memo->find_overlay(path) : nullptr;
        auto const written_digest = memo ? written.digest() : platform::crypto::Sha256Digest{};
        auto ids = collection_ids();
        // Merging the same entries over the file the last save wrote gives
        // that file again: nothing to render or write.
        if (last && disk && last->active_workspace == active && last->collection_ids == ids &&
            last->written == written_digest && disk->holds(path, last->bytes)) {
            kept_files.push_back(&kept_paths.emplace_back(path));
            return;
        }
        auto const read = old_overlay(path, device_paths);
        if (!read) {
            kept_files.push_back(&kept_paths.emplace_back(path));
            return;
        }
        auto const& old = *read;
        auto merged = merged_overlay(old, active, collections(), written);
        // The plain text is rendered beside the pending owners and the
        // staged text, which need it not.
        std::string bytes;
        bool const remembered = last && last->entries == merged;
        auto render_plain = [&] {
            bytes = remembered
                        ? last->bytes
                        : (device_paths ? device_path_overlay_text(merged) : secret_overlay_text(merged));
        };
        auto renderer = platform::thread::start_named_thread(kOverlayTextThreadName, render_plain);
        if (!renderer) render_plain();
        // Until this save's other files are in place, the file holds the old
        // entries of what changes beside the new ones.
        std::unordered_map<std::string_view, root::PlannedFile const*> planned_by_text;
        auto const owner_files = written.owner_files();
        auto pending = pending_owners(old, merged, owner_files, data_root, [&](std::string const& file) {
            return planned_digest(file, planned_by_text);
        });
        std::optional<std::string> staged;
        if (!pending.empty()) {
            for (auto const& [owner, state] : pending) {
                if (owner.empty()) continue;
                if (auto const found = owner_files.find(owner); found != owner_files.end())
                    plan.after_staged.insert(fs::path(*found->second));
            }
            staged = device_paths ? device_path_overlay_text(merged, pending)
                                  : secret_overlay_text(merged, pending);
        }
        if (renderer) renderer->join();
        if (staged) plan.stage(path, std::move(*staged), root::FileAccess::owner_only);
        plan.write(path, bytes, root::FileAccess::owner_only);
        if (memo)
            memo->remember_overlay(
                path, {std::move(merged), std::move(bytes), active, std::move(ids), written_digest});
    }

    void write_overlays() {
        write_overlay(root::request_secrets_file(data_root), false, overlays.request_secrets);
        write_overlay(root::environment_secrets_file(data_root), false, overlays.environment_secrets);
        write_overlay(root::device_paths_file(data_root), true, overlays.device_paths);
    }

    // Only a save that moves or removes files, or finds the journal of one
    // cut short, keeps a journal of the copies it writes.
    void note_owners() {
        std::error_code ec;
        if (plan.removals.empty() &&
            fs::symlink_status(root::removal_journal_file(data_root), ec).type() == fs::file_type::not_found)
            return;
        for (auto const* accumulator :
             {&overlays.request_secrets, &overlays.device_paths, &overlays.environment_secrets})
            accumulator->for_each_owner([&](std::string const& owner, std::string const& file) {
                if (!file.empty()) plan.owners.emplace_back(owner, fs::path(file));
            });
        for (auto const& copy : new_copies) plan.owners.push_back(copy);
    }

    void write_local_documents() {
        plan.write(root::local_session_file(data_root), local_session_text(active));
        plan.write(root::ui_file(data_root), ui_document_text(s));
        domain::response::ResponseRefs refs{std::string(domain::response::kResponseRefsKind),
                                            documents::kDocumentVersion,
                                            {referenced_ids.begin(), referenced_ids.end()}};
        plan.write(root::response_refs_file(data_root, active), encode_document(refs));
    }
};

}  // namespace

std::string saved_workspace_id(ProfileSnapshot const& snapshot) {
    return saved_workspace_id(snapshot.workspaces, snapshot.active_workspace);
}

std::string saved_workspace_id(std::span<WorkspaceSummary const> workspaces,
                               std::optional<std::string> const& active) {
    if (workspaces.empty()) return std::string(kLegacyWorkspaceId);
    if (active)
        for (auto const& w : workspaces)
            if (w.id == *active) return w.id;
    return workspaces.front().id;
}

persistence::UiDocument ui_document(ProfileSnapshot const& snapshot) { return ui_for(snapshot); }

std::string ui_document_text(ProfileSnapshot const& snapshot) { return encode_document(ui_for(snapshot)); }

std::string local_session_text(std::string const& active_workspace_id) {
    return encode_document(persistence::LocalSessionDocument{
        std::string(persistence::kLocalSessionKind), documents::kDocumentVersion, active_workspace_id});
}

namespace {

// A settings file edited by hand that still reads as these settings keeps
// its text: a save that changes no setting leaves it as it is.
std::string settings_text(fs::path const& data_root, persistence::SettingsDocument const& settings) {
    auto const path = root::settings_file(data_root);
    if (auto old = domain::opencollection::files::read_text(path)) {
        auto read = persistence::read_settings(*old);
        if (read && *read == settings) return std::move(*old);
    }
    return persistence::settings_pretty_json(settings) + "\n";
}

}  // namespace

root::TreeWritePlan write_profile_tree(fs::path const& data_root, ProfileSnapshot const& snapshot,
                                       std::set<std::string> const& known_workspace_ids, RenderMemo* memo,
                                       DiskState* disk, std::set<fs::path> const* unloaded_paths) {
    TreeWriter w{data_root, snapshot, {}, {}, {}, {}, {}, memo, disk, {}, {}, {}, unloaded_paths};
    documents::plan_manifest(data_root, w.plan);
    w.plan.trash_folder = root::local_dir(data_root) / "trash";
    w.plan.trash_scope = root::workspaces_dir(data_root);
    w.plan.write(root::settings_file(data_root), settings_text(data_root, settings_for(snapshot)));
    w.choose_workspaces();
    w.write_workspace_documents();
    w.write_collections();
    plan_collection_moves(data_root, w.active, w.collections(), w.plan);
    write_environment_files(w.plan, root::workspace_dir(data_root, w.active), snapshot.globals.environments,
                            "", w.overlays.environment_secrets);
    // Globals that failed to load are not overwritten by the empty ones the
    // load left, only by globals the user has made since.
    auto const globals_file = root::globals_file(data_root, w.active);
    if (!snapshot.globals.globals.variables.empty() || !unloaded_paths ||
        !unloaded_paths->contains(globals_file.lexically_normal()))
        (void)write_environment_file(w.plan, globals_file, "Globals", snapshot.globals.globals.variables,
                                     kGlobalsEnvironmentId, 1000, keys::globals_owner(w.active),
                                     w.overlays.environment_secrets);
    w.write_saved_entries(snapshot.history, true);
    w.write_saved_entries(snapshot.favorites, false);
    w.write_session();
    w.write_overlays();
    w.write_local_documents();

    PruneInputs prune;
    for (auto const& ws : w.workspaces) prune.workspace_ids.insert(ws.id);
    prune.active_workspace_id = w.active;
    prune.known_workspace_ids = known_workspace_ids;
    prune.kept_files = &w.kept_files;
    prune.unloaded_paths = unloaded_paths;
    prune_profile_tree(data_root, prune, w.plan);
    w.note_owners();
    if (memo) memo->end_save();
    return std::move(w.plan);
}

}  // namespace app::storage::tree_write
