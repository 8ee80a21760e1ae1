/*
 * Pulls the settings document from its branch, and builds, compares, merges and applies such
 * documents. The pull fetches, refills the settings work tree and parses the file found there,
 * giving a JSON value, NoSettings or an error text. The remaining functions are pure work on
 * documents and touch neither git nor the lock. The list of travelling settings is written out
 * separately in sync_settings_document, take_synced_settings and kComparedSettingKeys, so a new
 * one has to be added to all three.
 */
#include "app/git_sync/settings_sync.h"

#include <mutex>

#include "app/git_sync/diff/preview.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/settings_branch.h"
#include "app/git_sync/work_lock.h"
#include "app/storage/root/file_read.h"
#include "platform/json/parse.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using platform::json::Value;

// Null only when neither the document nor the defaults hold the key.
Value const* member_or_default(Value const& document, std::string_view key, Value const& defaults) {
    if (auto const* v = document.find(key)) return v;
    return defaults.find(key);
}

}  // namespace

SettingsPullResult read_synced_settings(fs::path const& work) {
    std::error_code ec;
    auto const path = work / kSettingsFileName;
    // The link itself is tested, not its target, so a dangling symlink counts as present and goes
    // on to the read below instead of passing for "no settings".
    if (!fs::exists(fs::symlink_status(path, ec))) return NoSettings{};
    auto bytes = storage::root::read_collection_folder_file(path);
    if (!bytes) return FailedText{bytes.error().message};
    auto value = platform::json::parse_bytes(*bytes, platform::json::strict_options);
    if (!value) return FailedText{std::string(kCorruptSyncedSettings) + value.error().message};
    return std::move(*value);
}

SettingsPullResult run_settings_pull(SyncJob const& job, JobPlace const& place, PromptBridge bridge) {
    place.flush();
    std::lock_guard lock(sync_work_lock());
    auto session = open_askpass(std::move(bridge));
    if (!session) return FailedText{session.error().message};
    auto repo = open_sync_repo(place.data_root, job.url, &*session);
    if (!repo) return FailedText{repo.error().message};
    if (auto fetched = run_sync_git(*repo, {"fetch", "--prune", "origin"}, &*session); !fetched)
        return FailedText{fetched.error().message};
    // A remote without the branch is a normal outcome, told apart from a failed fetch so that
    // callers can treat it as nothing to apply.
    if (!remote_branch_exists(*repo, kSettingsBranch)) return NoSettings{};
    if (auto checked = checkout_settings_branch(*repo); !checked) return FailedText{checked.error().message};
    return read_synced_settings(settings_work_tree(*repo));
}

Value sync_settings_document(domain::persistence::SettingsDocument const& settings,
                             std::string_view theme_name) {
    // Starting from the defaults means that a setting not copied below leaves with its default
    // value, not with this machine's.
    auto doc = domain::persistence::SettingsDocument::defaults();
    doc.theme = std::string(theme_name);
    doc.animations = settings.animations;
    doc.stream_responses = settings.stream_responses;
    doc.show_full_url_params = settings.show_full_url_params;
    doc.compact_sidebar = settings.compact_sidebar;
    doc.show_sidebar_age = settings.show_sidebar_age;
    doc.label_requests_by_endpoint = settings.label_requests_by_endpoint;
    doc.kv_grid_layout = settings.kv_grid_layout;
    doc.always_show_full_kv = settings.always_show_full_kv;
    doc.show_kv_notes = settings.show_kv_notes;
    doc.auto_date_parsing = settings.auto_date_parsing;
    doc.cookies_enabled = settings.cookies_enabled;
    doc.script_syntax = settings.script_syntax;
    doc.keymap_preset = settings.keymap_preset;
    return domain::persistence::settings_to_value(doc);
}

bool synced_settings_equal(Value const& remote, Value const& local) {
    // Without two objects there are no keys to look up, so the values are compared whole.
    if (!remote.is_object() || !local.is_object()) return remote == local;
    // Built on the first call and kept, as the defaults are the same for every comparison.
    static Value const defaults =
        domain::persistence::settings_to_value(domain::persistence::SettingsDocument::defaults());
    for (auto key : kComparedSettingKeys) {
        auto const* a = member_or_default(remote, key, defaults);
        auto const* b = member_or_default(local, key, defaults);
        // If either side is null, the pointers themselves are compared: both null counts as equal,
        // one null as different. Otherwise the values decide. A remote lacking "animations" thus
        // equals a local document that holds the default for it.
        if (!a || !b ? a != b : !(*a == *b)) return false;
    }
    return true;
}

Value merge_settings_documents(Value const& local, Value const& remote) {
    if (!local.is_object() || !remote.is_object()) return remote;
    Value merged = local;
    // Only top-level members are merged; a nested object from the remote replaces the local one
    // whole. Local {a:1, b:2} with remote {b:3, c:4} gives a 1, b 3 and c 4.
    for (auto const& m : remote.as_object()) merged.as_object().set(m.key, m.value);
    return merged;
}

platform::Result<std::string> take_synced_settings(domain::persistence::SettingsDocument& into,
                                                   Value const& document) {
    // The whole document is read before the first assignment, so a failure leaves `into`
    // untouched.
    auto read = domain::persistence::settings_from_value(document);
    if (!read) return platform::fail(read.error().message);
    into.animations = read->animations;
    into.stream_responses = read->stream_responses;
    into.show_full_url_params = read->show_full_url_params;
    into.compact_sidebar = read->compact_sidebar;
    into.show_sidebar_age = read->show_sidebar_age;
    into.label_requests_by_endpoint = read->label_requests_by_endpoint;
    into.kv_grid_layout = read->kv_grid_layout;
    into.always_show_full_kv = read->always_show_full_kv;
    into.show_kv_notes = read->show_kv_notes;
    into.auto_date_parsing = read->auto_date_parsing;
    into.cookies_enabled = read->cookies_enabled;
    into.script_syntax = read->script_syntax;
    return std::move(read->theme);
}

}  // namespace app::git_sync
