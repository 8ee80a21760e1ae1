// The stash page's actions (apply, pop, drop), the stash modal's close, the
// drop and force-push questions, and the hosting site's new pull request
// page of the current branch, whose remote URL is read in the background.
#include <fmt/format.h>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/collection_git/panel/shell_links.h"
#include "app/collection_git/repo_queries.h"

namespace app {

namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;
namespace links = collection_git::shell_links;
using Tag = model::InputFieldTag;

// Kind 0 applies the stash and keeps it, 1 applies and removes it, 2 asks before dropping it;
// another number does nothing, as does a page that shows no stash.
void collection_git::panel::stash_page_action(VelmorApp& app, int kind, GitContext& cx) {
    auto const& page = app.git.project_diff;
    if (!page || !page->stash_index) return;
    // Copied out, because `page` refers to the application's state and the pop closes that page
    // before it uses the index.
    std::size_t const n = *page->stash_index;
    if (kind == 0) {
        dismiss_git_picker(app);
        run_git_operation(app, collection_git::kApplyingStash, n, false, cx);
    } else if (kind == 1) {
        // The page goes before git runs: the stash it shows is about to go.
        close_project_diff(app);
        dismiss_git_picker(app);
        run_git_operation(app, collection_git::kRestoringStash, n, true, cx);
    } else if (kind == 2) {
        confirm_drop_stash(app, n);
    }
}

void collection_git::panel::close_stash_modal(VelmorApp& app) {
    app.git_host->stash_modal.reset();
    app.boxes.git_stash_message.clear();
    // Focus is dropped only when it sits in the modal's own field; another focused field keeps the
    // keyboard.
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::GitStashMessage) app.clear_focus();
}

// The key goes along with the index because git renumbers stashes: dropping stash 0 makes stash 1
// the new 0. An index not in the list still opens the question, with an empty description and no
// key.
void collection_git::panel::confirm_drop_stash(VelmorApp& app, std::size_t index) {
    std::string description;
    std::optional<std::string> key;
    for (auto const& stash : app.git.stashes)
        if (stash.index == index) {
            description = stash.message;
            key = git_repo::stash_row_key(stash);
        }
    // `fmt::runtime` puts off the check of the message's placeholders until this call, so a
    // malformed one throws here instead of failing the build.
    open_git_confirmation(app, std::string(collection_git::kDropStashTitle),
                          fmt::format(fmt::runtime(collection_git::kDropStashMessage), description),
                          collection_git::kDropStashButton,
                          collection_git::confirm_action::DropStash{index, key});
}

namespace {

// Only web pages open in the browser.
bool is_web_address(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

void collection_git::panel::open_pull_request_page(VelmorApp& app, GitContext& cx) {
    if (!app.git.status) return;
    auto const& status = *app.git.status;
    // Captures nothing, so it can be copied into the job's callback and serve both the early exit
    // and the late one.
    auto no_page = [](VelmorApp& v, GitContext& c) {
        v.git.clear_transient_ui();
        ops::show_notice(v, std::string(collection_git::kNoPullRequestPage), true, ops::now(c));
        c.notify();
    };
    if (!status.branch) {
        ops::show_notice(app, std::string(collection_git::kCheckOutABranch), true, ops::now(cx));
        return;
    }
    std::optional<std::string> remote;
    // The upstream's name up to its first slash is the remote: "origin/feature/x" gives "origin".
    // With no upstream, the first known remote stands in.
    if (status.upstream)
        remote = status.upstream->substr(0, status.upstream->find('/'));
    else if (!app.git.remote_names.empty())
        remote = app.git.remote_names.front();
    if (!remote || remote->empty()) return no_page(app, cx);
    // Each call takes a new number and stores it as the latest. If call 7 is followed by call 8,
    // the answer to 7 finds 8 stored and is dropped.
    std::uint64_t const request = app.git.pull_request_request = ++app.git.answer_requests;
    // Copied because `status` refers to state that a refresh may replace while the job runs.
    std::string const branch = *status.branch;
    ops::run_job(
        cx,
        [folder = status.folder, remote = *remote] {
            // The "--" ends the options, so a remote name that starts with a dash is still read as
            // a name.
            return git_repo::run_git_trimmed(folder, {"remote", "get-url", "--", remote});
        },
        [request, branch, no_page](VelmorApp& v, platform::Result<std::string>& url, GitContext& c) {
            // Still wanted: no newer request and the same branch checked out.
            if (v.git.pull_request_request != request || !v.git.status || v.git.status->branch != branch)
                return;
            std::optional<std::string> page;
            // A git failure, an empty URL, a host with no known page and an address that is not a
            // web one all end in the same notice.
            if (url && !url->empty()) page = git_repo::pull_request_url(*url, branch);
            if (!page || !is_web_address(*page)) return no_page(v, c);
            v.git.clear_transient_ui();
            c.app().platform().open_url(*page);
            c.notify();
        });
}

}  // namespace app
