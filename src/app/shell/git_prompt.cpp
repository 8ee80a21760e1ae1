// The one question modal of git and sync runs: which pending question it
// shows (a waiting sync run first, then the git panel's credential question,
// its origin URL request and the sync panel's repository URL request), and
// how dismissing it ends the request for an answer.
#include "app/velmor_app.h"

namespace app {

namespace {

using Tag = model::InputFieldTag;

// Yes/no questions and user names are shown as typed.
bool masked_question(std::string_view question) {
    return question.find("yes/no") == std::string_view::npos &&
           question.find("Username") == std::string_view::npos;
}

std::string title_for_busy_label(std::string_view label) {
    if (label == "Pulling") return "git pull";
    if (label == "Pushing") return "git push";
    if (label == "Fetching") return "git fetch";
    return "git";
}

}  // namespace

std::optional<VelmorApp::GitPrompt> VelmorApp::git_prompt() const {
    auto const& g = *git_host;
    if (g.sync_state == shell::kSyncAwaitingAnswer && g.sync_question)
        return GitPrompt{"git sync", *g.sync_question, Tag::SyncSecret, masked_question(*g.sync_question)};
    if (g.credential_question)
        return GitPrompt{title_for_busy_label(g.busy_label), *g.credential_question, Tag::GitSecret,
                         masked_question(*g.credential_question)};
    if (g.asks_origin_url)
        return GitPrompt{"git push", "This repository has no remote. URL for 'origin':", Tag::GitRemoteUrl,
                         false};
    if (g.sync_url_prompt)
        return GitPrompt{g.sync_url_push ? "git push" : "git clone",
                         "Git URL of the sync repository:", Tag::SyncRemoteUrl, false};
    return std::nullopt;
}

void VelmorApp::dismiss_git_prompt() {
    auto prompt = git_prompt();
    if (!prompt) return;
    switch (prompt->field.tag()) {
        case Tag::SyncRemoteUrl: git_host->sync_url_prompt = false; break;
        case Tag::SyncSecret: git_host->cancel_sync_operation(*this); break;
        case Tag::GitSecret: git_host->cancel_askpass(*this); break;
        default:
            git_host->asks_origin_url = false;
            boxes.git_remote_url.clear();
            break;
    }
    if (focus.focused_field) clear_focus();
}

}  // namespace app
