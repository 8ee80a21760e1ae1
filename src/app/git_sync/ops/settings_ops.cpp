// The settings branch on the UI thread: the settings pull with its
// comparison and the chain into the workspace pull, the user's choice
// when the settings differ, and taking a synced document over.
#include "app/git_sync/ops/close_wait.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/settings_sync.h"

namespace app {

using git_sync::ops::Ctx;
using git_sync::ops::Tag;

namespace {

// Takes the result of a settings pull on the UI thread. A generation that no longer matches means
// the operation was cancelled or followed by a newer one, so the result is dropped before any
// state is touched.
void settings_pulled(VelmorApp& v, git_sync::SettingsPullResult result, std::uint64_t generation, Ctx& cx) {
    auto& s = v.sync;
    if (s.generation != generation) return;
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    // Taking the flag clears it whatever the outcome, so a failed pull or differing settings
    // cannot leave it set for a later settings pull.
    bool const then_pull = std::exchange(v.git_host->pull_after_settings, false);
    // Becomes true when there is nothing to decide: no settings branch, or equal documents. A
    // failure or a difference ends the chain here.
    bool go_on = false;
    if (std::holds_alternative<git_sync::NoSettings>(result)) {
        v.git_host->sync_message =
            "The repo has no settings branch yet \u2014 Push Settings to upload this machine's";
        v.set_status("Nothing to pull");
        go_on = true;
    } else if (auto* failed = std::get_if<git_sync::FailedText>(&result)) {
        v.git_host->sync_message = std::move(failed->message);
        v.set_error_status("Sync pull failed");
    } else {
        auto& doc = std::get<platform::json::Value>(result);
        if (git_sync::synced_settings_equal(doc, git_sync::ops::sync_settings_document(v))) {
            v.git_host->sync_message = "Settings are already up to date";
            v.set_status("Sync pull complete");
            go_on = true;
        } else {
            // The document waits here until resolve_settings_choice takes it out. Meanwhile the op
            // is not idle, so sync_job gives out no new job.
            s.pending_remote_settings = std::move(doc);
            git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::SettingsDiffer));
            v.set_status("Settings differ");
        }
    }
    if (go_on && then_pull) {
        v.git_host->sync_push_after_pull = true;
        git_sync::ops::sync_pull(v, cx);
        // An op that is still idle means no pull started; without the reset a later pull would
        // find the flag set.
        if (s.op.idle()) v.git_host->sync_push_after_pull = false;
    }
    git_sync::ops::end_close_wait(v, cx);
}

}  // namespace

void git_sync::ops::pull_sync_settings(VelmorApp& app, Ctx& cx) {
    auto job = sync_job(app);
    if (!job) return;
    // The prompt bridge and the result handler carry the same number, so both can tell when this
    // run has been overtaken.
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Running, "settings"));
    app.set_status("Pulling settings");
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(*job), place = sync_place(app), bridge = std::move(bridge)]() mutable {
            return git_sync::run_settings_pull(job, place, std::move(bridge));
        },
        [generation](VelmorApp& v, git_sync::SettingsPullResult r, Ctx& c) {
            settings_pulled(v, std::move(r), generation, c);
        });
}

void git_sync::ops::resolve_settings_choice(VelmorApp& app, std::uint8_t choice, Ctx& cx) {
    // Taking the document out makes a second call for the same question return at once.
    auto remote = std::exchange(app.sync.pending_remote_settings, std::nullopt);
    if (!remote) return;
    set_sync_op(app, model::SyncOp::of(Tag::Idle));
    switch (choice) {
        case 1:
            if (apply_synced_settings(app, *remote))
                app.git_host->sync_message = "This machine now uses the synced settings";
            break;
        case 2:
            app.git_host->sync_message = "Keeping local settings; overwriting the settings branch";
            push_sync_settings(app, cx);
            break;
        // Value 0 and anything above 2 merge, so an unexpected choice does not discard one side
        // whole.
        default: {
            auto merged = git_sync::merge_settings_documents(sync_settings_document(app), *remote);
            if (apply_synced_settings(app, merged))
                app.git_host->sync_message = "Merged settings; the remote won where they differ";
            break;
        }
    }
}

platform::json::Value git_sync::ops::sync_settings_document(VelmorApp const& app) {
    // An index past the end of the theme list, such as 3 with three themes, gives the default name
    // instead of a lookup.
    auto const name = app.themes.active < app.themes.themes.size() ? app.themes.active_name()
                                                                   : std::string(git_sync::kDefaultThemeName);
    return git_sync::sync_settings_document(app.settings, name);
}

bool git_sync::ops::apply_synced_settings(VelmorApp& app, platform::json::Value const& document) {
    // No theme in return means the document was not accepted: selection and saving are skipped,
    // and the message set here must survive, so callers write theirs only on true.
    auto theme = git_sync::take_synced_settings(app.settings, document);
    if (!theme) {
        app.git_host->sync_message = "The synced settings could not be read";
        return false;
    }
    app.themes.select(*theme);
    // The name is read back after the selection, so the saved setting names the theme the list
    // reports as active.
    app.settings.theme = app.themes.active_name();
    app.save();
    app.set_status("Sync pull complete");
    return true;
}

}  // namespace app
