// Pulling on the UI thread: the pull of the active workspace, opening a
// workspace that only the repository has, Sync Now, and the merge of a
// pulled branch into the application (three-way against the recorded base,
// keeping what changed here while the pull ran), its environments and key
// file, and the push that may follow.
#include <algorithm>

#include "app/git_sync/bases.h"
#include "app/git_sync/derived_texts.h"
#include "app/git_sync/env_settings.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/ops/close_wait.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/pull.h"
#include "app/git_sync/temp_dirs.h"
#include "app/git_sync/tree_read.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/workspaces/workspace_ops.h"
#include "domain/sync/merge.h"
#include "domain/sync/reconcile.h"

namespace app {

using domain::collection::CollectionItem;
using domain::collection::EntryList;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::sync::SyncSnapshot;
using git_sync::ops::Ctx;
using git_sync::ops::Tag;

namespace {

struct PullCapture {
    std::uint64_t generation = 0;
    std::string workspace_id;
    std::string branch;
    domain::sync::SyncScope scope;
    std::string url;
    // The collection list the job reconciles against, as it was then (not
    // held, so an edit meanwhile does not have to copy it).
    std::weak_ptr<model::CollectionList const> collections;
    std::uint64_t collections_version = 0;
};

// What this machine's lists were when the pull started, handed to the job
// so that it can plan how they go over the merge.
struct ListsAtStart {
    std::vector<domain::sync::EntryKey> history, favorites;
    std::shared_ptr<model::CollectionList const> collections;
};

void keep_ticked(SyncSnapshot& s, domain::sync::SyncScope const& scope) {
    if (!scope.history) s.history.clear();
    if (!scope.favorites) s.favorites.clear();
    if (!scope.collections) s.collections.clear();
}

void refresh_items(std::vector<CollectionItem>& items) {
    for (auto& item : items) {
        if (auto* r = item.request())
            r->refresh_derived();
        else if (auto* f = item.folder())
            refresh_items(f->children);
    }
}

bool same_variables(std::vector<domain::request::EnvVar> const& a,
                    std::vector<domain::request::EnvVar> const& b) {
    return a == b;
}

// The pulled key file replaces the stored one when the stored key opens it
// and it is at least as new (whole seconds: a tie takes the branch's file,
// as the push does).
void refresh_key_file(VelmorApp& v, std::optional<domain::sync::KeyFile> const& pulled,
                      std::string const& id) {
    if (!pulled) return;
    auto it = v.sync.env_keys.find(id);
    if (it == v.sync.env_keys.end()) return;
    if (!pulled->opens_challenge(it->second.key)) return;
    if (pulled->updated_at < it->second.keyfile.updated_at || *pulled == it->second.keyfile) return;
    it->second.keyfile = *pulled;
    git_sync::save_env_keys(v.env.data_root, v.sync.env_keys);
}

std::vector<std::string> apply_environments(VelmorApp& v, git_sync::PulledEnvironments pulled) {
    auto& envs = v.profile.environments;
    std::vector<std::string> changed;
    for (auto& name :
         domain::sync::merge_pulled_environments(envs.environments, std::move(pulled.environments)))
        changed.push_back(name + " (Workspace)");
    if (!pulled.globals.variables.empty()) {
        auto const local = envs.globals.variables.to_vector();
        pulled.globals.variables.edit([&](std::vector<domain::request::EnvVar>& rows) {
            domain::sync::restore_secret_values(local, rows);
        });
        if (!same_variables(local, pulled.globals.variables.to_vector())) changed.push_back("Globals");
        envs.globals = std::move(pulled.globals);
    }
    for (auto& [id, list] : pulled.collection_environments) {
        auto& collections = v.profile.collections_mut();
        auto c =
            std::find_if(collections.begin(), collections.end(), [&](auto const& x) { return x.id == id; });
        if (c == collections.end()) continue;
        for (auto& name : domain::sync::merge_pulled_environments(c->environments, std::move(list)))
            changed.push_back(name + " (" + c->name + ")");
    }
    return changed;
}

// Needs only what the job read, so the job runs it. Also works out ahead
// what the UI thread needs of the exported lists, computes the derived
// texts of what it will install and, given the lists as they were when the
// pull started, plans how this machine's entries go over the merge and
// reconciles the collections; then lets go of what it will not read
// (freeing tens of thousands of entries is no work for the UI thread).
void merge_pulled(git_sync::SyncPullResult& r, domain::sync::SyncScope const& scope,
                  ListsAtStart* here = nullptr) {
    if (!r.base || !r.local) return;
    keep_ticked(*r.local, scope);
    keep_ticked(r.remote, scope);
    keep_ticked(*r.base, scope);
    r.merged = domain::sync::merge_snapshots(*r.local, r.remote, *r.base);
    auto& merged = *r.merged;
    r.exported_history = domain::sync::index_exported_entries(merged.history, r.local->history);
    r.exported_favorites = domain::sync::index_exported_entries(merged.favorites, r.local->favorites);
    git_sync::refresh_derived_texts(merged.history, r.exported_history.unchanged);
    git_sync::refresh_derived_texts(merged.favorites, r.exported_favorites.unchanged);
    if (here) {
        if (scope.history)
            r.history_plan = domain::sync::plan_restore_local_entries(merged.history, r.exported_history,
                                                                      std::move(here->history), true);
        if (scope.favorites)
            r.favorites_plan = domain::sync::plan_restore_local_entries(
                merged.favorites, r.exported_favorites, std::move(here->favorites), false);
        if (scope.collections && here->collections) {
            r.reconciled_collections = domain::sync::reconcile_collections(
                merged.collections, r.local->collections, *here->collections);
            for (auto& c : *r.reconciled_collections) refresh_items(c.items);
        }
    }
    r.base.reset();
    r.remote = {};
    r.local->history.clear();
    r.local->favorites.clear();
    r.local->history.shrink_to_fit();
    r.local->favorites.shrink_to_fit();
}

// A pull without a recorded base merges two ways with this machine's lists
// as they were when the pull started (`merge_with_remote`): the job merges
// the collections against the list itself and plans history and favourites
// from the fingerprints of their exported copies. When any of that cannot
// be done, the UI thread merges.
void plan_two_way(git_sync::SyncPullResult& r, git_sync::PullInputs const& in, ListsAtStart& here) {
    using domain::sync::FingerprintForm;
    // A merged result was made three ways (which lets go of the base).
    if (r.merged || (r.base && r.local) || !std::holds_alternative<git_sync::PulledOutcome>(r.outcome))
        return;
    if (!here.collections) return;
    keep_ticked(r.remote, in.job.scope);
    domain::sync::SyncScope lists{};
    lists.history = !r.remote.history.empty();
    lists.favorites = !r.remote.favorites.empty();
    lists.collections = false;
    lists.environments = false;
    lists.settings = false;
    std::optional<SyncSnapshot> exported = SyncSnapshot{};
    if (lists.history || lists.favorites)
        exported = git_sync::snapshot_local_tree(in.place.profile(), lists, in.workspace_folder, nullptr);
    if (!exported) return;
    auto plan = [](std::vector<domain::sync::EntryKey> keys, std::vector<SavedRequest> const& copies,
                   std::vector<SavedRequest> const& remote, FingerprintForm form,
                   bool sort) -> std::optional<domain::sync::EntryPlan> {
        std::vector<std::string> fingerprints;
        if (!remote.empty()) {
            auto found = domain::sync::fingerprints_of_copies(keys, copies, form);
            if (!found) return std::nullopt;
            fingerprints = std::move(*found);
        }
        return domain::sync::plan_two_way_entries(std::move(keys), fingerprints, remote, form, sort);
    };
    auto history =
        plan(std::move(here.history), exported->history, r.remote.history, FingerprintForm::signature, true);
    auto favorites = plan(std::move(here.favorites), exported->favorites, r.remote.favorites,
                          FingerprintForm::header, false);
    if (!history || !favorites) return;
    SyncSnapshot mine, theirs;
    mine.collections = *here.collections;
    // Copied: the UI thread still merges them itself when its list changed.
    theirs.collections = r.remote.collections;
    auto merged = domain::sync::merge_snapshots_two_way(std::move(mine), std::move(theirs));
    for (auto& c : merged.collections) refresh_items(c.items);
    git_sync::refresh_derived_texts(r.remote.history);
    git_sync::refresh_derived_texts(r.remote.favorites);
    r.history_plan = std::move(history);
    r.favorites_plan = std::move(favorites);
    r.reconciled_collections = std::move(merged.collections);
}

bool collections_unchanged(VelmorApp const& v, PullCapture const& c) {
    return c.collections.lock() == v.profile.collections &&
           v.profile.collections_version == c.collections_version;
}

void apply_lists(VelmorApp& v, git_sync::SyncPullResult& r, PullCapture const& c) {
    auto const& scope = c.scope;
    auto& p = v.profile;
    if (!r.merged && (!r.base || !r.local)) {
        if (r.history_plan && r.favorites_plan && r.reconciled_collections &&
            domain::sync::keys_match(r.history_plan->local_keys, p.history) &&
            domain::sync::keys_match(r.favorites_plan->local_keys, p.favorites) &&
            collections_unchanged(v, c)) {
            auto history = domain::sync::apply_entry_plan(*r.history_plan, std::move(r.remote.history),
                                                          std::move(p.history));
            auto favorites = domain::sync::apply_entry_plan(*r.favorites_plan, std::move(r.remote.favorites),
                                                            std::move(p.favorites));
            git_sync::ops::install_sync_lists(v, std::move(history), std::move(favorites),
                                              std::move(r.reconciled_collections));
            return;
        }
        keep_ticked(r.remote, scope);
        git_sync::ops::merge_with_remote(v, std::move(r.remote));
        return;
    }
    if (!r.merged) merge_pulled(r, scope);
    auto& merged = *r.merged;
    // The lists are replaced below, so this machine's entries are moved
    // into the new ones rather than copied.
    EntryList history = std::move(p.history);
    EntryList favorites = std::move(p.favorites);
    // The job's plan holds while the list still has the ids and stamps it
    // was made for; otherwise the entries are laid over here.
    auto restore = [&](std::vector<SavedRequest>&& pulled, domain::sync::ExportedEntries const& exported,
                       std::optional<domain::sync::EntryPlan> const& plan, EntryList&& live) {
        if (plan && domain::sync::keys_match(plan->local_keys, live))
            return domain::sync::apply_entry_plan(*plan, std::move(pulled), std::move(live));
        return domain::sync::restore_local_entries(std::move(pulled), exported, std::move(live));
    };
    if (scope.history) {
        history = restore(std::move(merged.history), r.exported_history, r.history_plan, std::move(history));
        // Planned, it is in order already, and this only checks that.
        domain::sync::newest_first(history);
    }
    if (scope.favorites)
        favorites = restore(std::move(merged.favorites), r.exported_favorites, r.favorites_plan,
                            std::move(favorites));
    std::optional<std::vector<RequestCollection>> collections;
    if (scope.collections) {
        if (r.reconciled_collections && collections_unchanged(v, c)) {
            collections = std::move(r.reconciled_collections);
        } else {
            collections = domain::sync::reconcile_collections(merged.collections, r.local->collections,
                                                              p.collection_list());
            for (auto& x : *collections) refresh_items(x.items);
        }
    }
    git_sync::ops::install_sync_lists(v, std::move(history), std::move(favorites), std::move(collections));
}

void apply_pulled_branch(VelmorApp& v, git_sync::SyncPullResult r, PullCapture const& c, Ctx& cx) {
    auto& s = v.sync;
    if (s.generation != c.generation) return;
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    refresh_key_file(v, r.key_file, c.workspace_id);
    bool const stale = v.profile.active_workspace != c.workspace_id || v.saves.collections_loading;
    bool const push_after = std::exchange(v.git_host->sync_push_after_pull, false);
    bool failed = false;
    if (std::holds_alternative<git_sync::NoBranchOutcome>(r.outcome)) {
        v.git_host->sync_message = "The repo has no " + c.branch +
                                   " branch yet; push first from the machine that has this workspace";
        v.set_status("Nothing to pull");
    } else if (auto* f = std::get_if<git_sync::FailedOutcome>(&r.outcome)) {
        failed = true;
        v.git_host->sync_message = f->message;
        v.set_error_status("Sync pull failed");
    } else if (stale) {
        v.git_host->sync_message =
            "The workspace changed while " + c.branch + " was pulling, so nothing was applied; sync again";
        v.set_error_status("Sync pull not applied");
    } else {
        auto const status = std::get<git_sync::PulledOutcome>(r.outcome).status;
        apply_lists(v, r, c);
        git_sync::ops::record_sync_base(v, c.url, c.branch, r.head, c.scope);
        std::string text = "Pulled " + c.branch;
        if (status == 1) {
            text +=
                ". Its environments are encrypted with a key this machine doesn't have; tick Environments "
                "(untick it first if it's on) to unlock them";
        } else if (status == 2 && !git_sync::ops::active_env_key(v)) {
            text +=
                ". It also has encrypted environments; tick Environments and enter the password or recovery "
                "key to pull them";
        } else if (status == 3 && r.environments) {
            auto changed = apply_environments(v, std::move(*r.environments));
            if (changed.empty()) {
                text += "; environments already up to date";
            } else {
                v.refresh_variables();
                v.save();
                text += "; environments updated: ";
                for (std::size_t i = 0; i < changed.size(); ++i) text += (i ? ", " : "") + changed[i];
            }
        }
        v.git_host->sync_message = std::move(text);
        v.set_status("Sync pull complete");
    }
    if (s.op.idle() && s.pending_remote_settings) {
        git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::SettingsDiffer));
        s.retrying_push = false;
    } else if (s.op.idle() && !failed && push_after && !stale) {
        git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx);
    } else {
        s.retrying_push = false;
    }
    git_sync::ops::end_close_wait(v, cx);
    // What the merge left (the exported collections, the remote's leftovers).
    git_sync::ops::drop_in_background(cx, std::move(r));
}

}  // namespace

void git_sync::ops::sync_pull(VelmorApp& app, Ctx& cx) {
    auto job = sync_job(app);
    if (!job) return;
    auto id = app.active_workspace_id();
    if (!id) return;
    if (app.profile.active_workspace != *id) {
        workspaces::switch_workspace(app, *id);
        if (app.profile.active_workspace != *id) return;
    }
    auto branch = *git_sync::ops::active_branch(app);
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Running, branch));
    app.set_status("Pulling " + branch);
    job = with_active_env_key(app, std::move(*job));
    PullCapture capture{generation, *id, branch, job->scope, job->url};
    // A merge without a base takes every part of this machine's lists,
    // whatever the scope.
    ListsAtStart here{domain::sync::entry_keys(app.profile.history),
                      domain::sync::entry_keys(app.profile.favorites), app.profile.collections};
    capture.collections = app.profile.collections;
    capture.collections_version = app.profile.collections_version;
    git_sync::PullInputs inputs{std::move(*job), sync_place(app), *id, branch, *workspace_sync_folder(app)};
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    git_sync::ops::spawn_sync_job(
        cx,
        [inputs = std::move(inputs), here = std::move(here), bridge = std::move(bridge)]() mutable {
            auto r = git_sync::run_sync_pull(inputs, std::move(bridge));
            merge_pulled(r, inputs.job.scope, &here);
            plan_two_way(r, inputs, here);
            // Not held past the job: an edit here meanwhile would copy it.
            here.collections.reset();
            return r;
        },
        [capture = std::move(capture)](VelmorApp& v, git_sync::SyncPullResult r, Ctx& c) {
            apply_pulled_branch(v, std::move(r), capture, c);
        });
}

void git_sync::ops::open_sync_workspace(VelmorApp& app, std::string const& id, Ctx& cx) {
    if (!app.sync.op.idle()) return;
    // The id is a listed branch name: only names git takes as branches.
    if (!git_sync::check_branch_name(id)) return;
    auto exists = [&] {
        return std::any_of(app.profile.workspaces.begin(), app.profile.workspaces.end(),
                           [&](auto const& w) { return w.id == id; });
    };
    if (!exists()) {
        auto it = app.sync.branch_names.find(id);
        auto name = unique_workspace_name(app.profile.workspaces,
                                          it != app.sync.branch_names.end() ? it->second : id);
        app.profile.workspaces.push_back({id, std::move(name)});
        workspaces::switch_workspace(app, id);
        if (app.profile.active_workspace != id) {
            std::erase_if(app.profile.workspaces, [&](auto const& w) { return w.id == id; });
            return;
        }
    }
    app.workspace_switch.sync_workspace = id;
    app.sync.panel_tab = model::SyncPanelTab::scope;
    app.sync.workspace_selector_open = false;
    sync_pull(app, cx);
}

void git_sync::ops::sync_now(VelmorApp& app, Ctx& cx) {
    if (!app.sync.remote || app.sync.remote->scope.settings) {
        app.git_host->pull_after_settings = true;
        pull_sync_settings(app, cx);
        if (app.sync.op.idle()) app.git_host->pull_after_settings = false;
        return;
    }
    app.git_host->sync_push_after_pull = true;
    sync_pull(app, cx);
    if (app.sync.op.idle()) app.git_host->sync_push_after_pull = false;
}

void git_sync::ops::merge_with_remote(VelmorApp& app, SyncSnapshot remote) {
    SyncSnapshot local;
    local.history = app.profile.history.to_vector();
    local.favorites = app.profile.favorites.to_vector();
    local.collections = app.profile.collection_list();
    local.updated_at = git_sync::unix_millis_now();
    auto merged = domain::sync::merge_snapshots_two_way(std::move(local), std::move(remote));
    apply_sync_lists(app, std::move(merged.history), std::move(merged.favorites),
                     std::move(merged.collections));
}

void git_sync::ops::apply_sync_lists(VelmorApp& app, std::vector<SavedRequest> history,
                                     std::vector<SavedRequest> favorites,
                                     std::vector<RequestCollection> collections) {
    for (auto& h : history) h.refresh_derived();
    for (auto& f : favorites) f.refresh_derived();
    for (auto& c : collections) refresh_items(c.items);
    git_sync::ops::install_sync_lists(app, std::move(history), std::move(favorites), std::move(collections));
}

namespace git_sync::ops {

void install_sync_lists(VelmorApp& v, EntryList history, EntryList favorites,
                        std::optional<std::vector<RequestCollection>> collections) {
    v.profile.history = std::move(history);
    v.profile.favorites = std::move(favorites);
    if (collections)
        v.profile.collections = std::make_shared<model::CollectionList const>(std::move(*collections));
    v.save();
}

void record_sync_base(VelmorApp& v, std::string url, std::string branch, std::string head,
                      domain::sync::SyncScope scope) {
    // Only a profile on disk as the commit has it may name the commit its
    // base: after a save the disk refused, the next sync would take what the
    // pull brought for this machine's own removals.
    auto write = [root = v.env.data_root, url = std::move(url), branch = std::move(branch),
                  head = std::move(head), scope,
                  posted = storage::coordinator::last_posted_save(v.env.data_root)] {
        if (storage::coordinator::last_written_save(root) < posted) return;
        git_sync::save_sync_base(root, url, branch, head, scope);
    };
    // A writer that has stopped (the application is exiting) refuses it.
    if (!v.env.storage().post(storage::coordinator::RunJob{write})) write();
}

SyncSnapshot merged_into_empty(SyncSnapshot remote) {
    auto merged = domain::sync::merge_snapshots_two_way(SyncSnapshot{}, std::move(remote));
    git_sync::refresh_derived_texts(merged.history);
    git_sync::refresh_derived_texts(merged.favorites);
    for (auto& c : merged.collections) refresh_items(c.items);
    return merged;
}

bool holds_no_data(VelmorApp const& v) {
    return v.profile.history.empty() && v.profile.favorites.empty() && v.profile.collection_list().empty();
}

}  // namespace git_sync::ops

}  // namespace app
