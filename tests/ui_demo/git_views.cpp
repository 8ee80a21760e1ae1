/*
 * Builds a small git repository with shell commands, reads its history back through the app's own
 * git code and shows it in the graph, history, panel and commit card views. git_view runs
 * make_repo first, since commits, lanes and the commit header all come from that folder, then
 * fills one app, where later name checks override the common values. The returned closure picks
 * the renderer by name at each draw. The changed files, notice and remote log are made up and have
 * no counterpart in the repository. Building a view also replaces the shared avatar store, so that
 * avatars are generated pictures.
 */
#include "git_views.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/collection_git/avatar/avatar_store.h"
#include "app/collection_git/commit_log.h"
#include "app/collection_git/graph_lanes.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"
#include "platform/ui/list.h"
#include "ui/chrome/view_context.h"
#include "ui/git/graph_page/graph_page.h"
#include "ui/git/graph_rows.h"
#include "ui/git/history_rows.h"
#include "ui/sync/collection_git/commit_card.h"
#include "ui/sync/collection_git/panel_root.h"

namespace demo {

namespace pui = platform::ui;
namespace cg = app::collection_git;
namespace avatar = cg::avatar;
using ui::chrome::AnyElement;
using ui::chrome::ViewContext;

namespace {

// Runs one git command in the folder and tells whether it succeeded. The user's and the system's
// git settings are shut out and the first branch is named main, which the later checkouts rely on.
// A failed cd skips git, and output is thrown away, so the result is the only sign of failure.
bool run(std::filesystem::path const& repo, std::string const& args) {
    std::string const cmd =
        "cd '" + repo.string() +
        "' && GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -c init.defaultBranch=main " + args +
        " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Fixed authors and dates, so that the picture is the same every run.
bool commit(std::filesystem::path const& repo, std::string const& who, std::string const& subject, int day) {
    // Pads the day to two digits: 7 gives 2024-03-07 and 12 gives 2024-03-12.
    std::string const date =
        "2024-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T10:00:00Z";
    // Both dates are set because a commit's hash covers both; with one left to the clock, the
    // hashes would differ from run to run.
    std::string const env = "GIT_AUTHOR_DATE=" + date + " GIT_COMMITTER_DATE=" + date;
    // The subject is added to log.txt first, because git refuses a commit without changes. The
    // commit lands on whichever branch is checked out.
    std::string const cmd = "cd '" + repo.string() + "' && echo '" + subject +
                            "' >> log.txt && git add log.txt && " + env +
                            " GIT_CONFIG_GLOBAL=/dev/null git -c user.name='" + who + "' -c user.email='" +
                            who + "@example.com' commit -q -m '" + subject + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

bool merge(std::filesystem::path const& repo, std::string const& branches, std::string const& subject,
           int day) {
    std::string const date =
        "2024-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T12:00:00Z";
    // The ours strategy keeps the current tree, so the branches' different additions to log.txt
    // cannot conflict, and it takes more than one branch at a time. --no-ff makes a merge commit
    // even where the branch could just move forward.
    std::string const cmd =
        "cd '" + repo.string() + "' && GIT_AUTHOR_DATE=" + date + " GIT_COMMITTER_DATE=" + date +
        " GIT_CONFIG_GLOBAL=/dev/null git -c user.name=Ada -c user.email=ada@example.com merge "
        "-q --no-ff -s ours -m '" +
        subject + "' " + branches + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::optional<std::filesystem::path> make_repo() {
    auto const repo = std::filesystem::temp_directory_path() / "velmor-ui-demo-git";
    std::error_code ec;
    // The old folder has to go first: in a leftover repository the tags and branches would already
    // exist, and creating them again would fail.
    std::filesystem::remove_all(repo, ec);
    std::filesystem::create_directories(repo, ec);
    if (ec || !run(repo, "init -q")) return std::nullopt;
    // The steps run in order and stop at the first failure; each commit depends on the checkout
    // before it. The result is twelve commits, two of them merges. The three topic branches start
    // at the same commit, so they run side by side until the second merge, which carries five
    // tags.
    bool ok =
        commit(repo, "Ada", "Initial import of the payments collection", 1) &&
        commit(repo, "Grace", "Add refund request with idempotency key", 2) && run(repo, "tag v0.1") &&
        run(repo, "checkout -q -b feature/auth") &&
        commit(repo, "Linus", "Switch auth to OAuth 2 client credentials", 3) &&
        commit(repo, "Linus", "Fix token refresh when the clock skews", 4) && run(repo, "checkout -q main") &&
        commit(repo, "Grace", "Document the webhook signature header", 5) &&
        merge(repo, "feature/auth", "Merge branch 'feature/auth'", 6) && run(repo, "tag v1.0") &&
        run(repo, "branch topic/a") && run(repo, "branch topic/b") && run(repo, "branch topic/c") &&
        run(repo, "checkout -q topic/a") && commit(repo, "Ada", "Orders: page through results", 7) &&
        run(repo, "checkout -q topic/b") && commit(repo, "Grace", "Orders: filter by status", 8) &&
        run(repo, "checkout -q topic/c") && commit(repo, "Linus", "Orders: sort by creation date", 9) &&
        run(repo, "checkout -q main") &&
        merge(repo, "topic/a topic/b topic/c", "Merge the three order topics", 10) && run(repo, "tag v1.1") &&
        run(repo, "tag v1.1-rc1") && run(repo, "tag v1.1-rc2") && run(repo, "tag v1.1-rc3") &&
        run(repo, "tag release-2024-03") && commit(repo, "Ada", "Bump the API version to 2024-03-10", 11) &&
        commit(repo, "Grace", "Fix typo in the customers example body", 12) &&
        run(repo, "branch -D topic/a") && run(repo, "branch -D topic/b");
    if (!ok) return std::nullopt;
    return repo;
}

// A coloured square for every address, standing in for a site's pictures.
std::string picture(std::string_view url) {
    std::uint8_t const shade = static_cast<std::uint8_t>(std::hash<std::string_view>{}(url)&0xff);
    pui::image::RgbaImage img{16, 16, {}};
    img.pixels.resize(16 * 16 * 4);
    for (std::size_t i = 0; i < 16 * 16; ++i) {
        img.pixels[i * 4] = shade;
        // Stays within a byte: shade 0 gives 200 and shade 255 gives 73.
        img.pixels[i * 4 + 1] = static_cast<std::uint8_t>(200 - shade / 2);
        img.pixels[i * 4 + 2] = 160;
        img.pixels[i * 4 + 3] = 255;
    }
    auto bytes = pui::image::encode_png(img);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Lives as long as the returned view, so the slots and the card cache carry over from one draw to
// the next instead of being made anew.
struct State {
    pui::Entity<app::VelmorApp> app;
    ui::chrome::EmptySlots slots;
    std::string name;
    std::string folder;
    std::shared_ptr<ui::git::CommitCardCache> card_cache = std::make_shared<ui::git::CommitCardCache>();
};

}  // namespace

// The drawing code mostly tests prefixes, and its last case is the history list, so a name added
// here without a case there is drawn as history rows.
bool is_git_view(std::string_view name) {
    return name == "git-graph-page" || name == "git-graph-matches" || name == "git-graph-columns" ||
           name == "git-graph-detail" || name == "git-graph-loading" || name == "git-graph-error" ||
           name == "git-graph-rows" || name == "git-history-rows" || name == "git-commit-card" ||
           name == "git-panel-history" || name == "git-panel-changes";
}

// Gives none for an unknown name, and also when the repository cannot be built, for instance where
// git is not installed.
std::optional<pui::RootView> git_view(std::string_view name, pui::App& ui) {
    if (!is_git_view(name)) return std::nullopt;
    auto repo = make_repo();
    if (!repo) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->folder = repo->string();
    // Replaces the store for the whole program. The fetcher makes a picture from the address and
    // ignores its other arguments, so it sends no request.
    avatar::ui_avatar_store() = avatar::AvatarStore(std::make_shared<avatar::AvatarFetcher const>(
        [](std::string_view url, std::uint64_t, bool) -> app::avatar::AvatarFetchResult {
            return picture(url);
        }));
    // Has to follow the line above, since a host put into the old store would be lost with it.
    avatar::ui_avatar_store().store(
        ui.dispatcher().now(),
        avatar::job_result::HostDetected{
            state->folder, avatar::RepoHost{"github.com", "velmor", "demo", avatar::HostKind::GitHub}});
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        v.settings.animations = false;
        auto& g = v.git;
        g.status = cg::GitStatus{};
        g.status->folder = state->folder;
        g.status->ahead = 2;
        g.graph_commits = cg::git_repo::graph_log(state->folder, 400);
        g.graph_lanes = cg::git_repo::layout_graph_lanes(g.graph_commits);
        // Finds how many lanes the graph needs: the highest lane number in any row, plus one
        // because lanes count from 0. A highest lane of 3 gives 4.
        for (auto const& r : g.graph_lanes)
            for (auto const* list : {&r.through, &r.incoming, &r.outgoing})
                for (auto [lane, _] : *list)
                    g.graph_lane_count = std::max<std::size_t>(g.graph_lane_count, lane + 1);
        g.graph_selection = 2;
        g.history = cg::git_repo::history_log(state->folder, 500);
        g.history_selection = 3;
        g.history_keyboard_nav = true;
        g.history_loaded = true;
        g.history_tab = name == "git-panel-history";
        domain::collection::RequestCollection c;
        c.id = "demo";
        c.name = "Payments API";
        c.source_folder = state->folder;
        v.profile.collections_mut().push_back(std::move(c));
        // These files exist only in the status; the repository holds nothing but log.txt.
        for (auto const* p :
             {"collections/payments/refund.yml", "collections/orders/list.yml", "README.md"}) {
            cg::GitStatusEntry e;
            e.path = p;
            e.index_status = 'M';
            g.status->entries.push_back(e);
        }
        g.status->branch = "main";
        g.last_commit = cg::LastCommit{"Fix typo in the customers example body", true};
        g.notice.text = "Pushed 2 commits to origin/main";
        g.notice_actions = {cg::GitNoticeAction::ViewLog};
        g.remote_log = "To github.com:velmor/demo.git";
        g.graph_loaded = true;
        // The commits stay filled in the loading and error views too; only this flag or the error
        // text sets those views apart.
        if (name == "git-graph-loading") g.graph_loaded = false;
        if (name == "git-graph-error") g.graph_error = "fatal: your current branch 'main' has no commits";
        if (name == "git-graph-page" || name == "git-graph-columns") g.graph_selection.reset();
        if (name == "git-graph-columns") {
            g.graph_columns_menu_open = true;
            g.graph_columns_shown[2] = false;
        }
        if (name == "git-graph-matches" || name == "git-graph-detail") {
            v.boxes.git_graph_search = "Orders";
            cg::GraphSearchState search{"Orders", {}, false, false, false};
            // The test minds case: the three topic commits start with "Orders", while "Merge the
            // three order topics" is left out.
            for (auto const& c : g.graph_commits)
                if (c.subject.find("Orders") != std::string::npos) search.shas.insert(c.sha);
            g.graph_search = std::move(search);
            // Works out the matching rows from the search just moved in, so it has to come after
            // that and before graph_search_matches is read.
            g.update_search_match_rows();
            if (!g.graph_search_matches.empty()) g.graph_selection = g.graph_search_matches[1];
        }
        if (name == "git-graph-detail") {
            g.graph_selection = 3;  // the octopus merge
            auto const& sha = g.graph_commits[3].sha;
            // Author, time and message come from the repository; the files and the totals of 42
            // and 7 are made up. If the header cannot be read, commit_details is not set.
            if (auto h = cg::git_repo::commit_header(state->folder, sha)) {
                cg::CommitDetails d;
                d.sha = sha;
                d.author = h->author;
                d.email = h->email;
                d.time = h->time;
                d.message = h->message;
                d.files = {{"collections/orders/list.yml", {}, 'M'},
                           {"collections/orders/filter.yml", {}, 'A'},
                           {"collections/payments/refund.yml", {}, 'D'},
                           {"README.md", {}, 'M'}};
                d.added = 42;
                d.removed = 7;
                g.commit_details = std::move(d);
            }
            g.commit_web_base = cg::HostingWebBase{"https://github.com/velmor/demo", "GitHub"};
        }
        return v;
    });
    return [state](pui::Window& w, pui::App& a) -> AnyElement {
        return ui::chrome::with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, state->slots, [&](ViewContext const& cx) {
                auto const& g = cx.app.git;
                auto root = pui::div()
                                .size_full()
                                .flex_col()
                                .bg(cx.roles.editor_background)
                                .text_color(cx.roles.text);
                // All the graph views but one draw the whole page; git-graph-rows draws the list
                // alone and so has to build its row context itself.
                if (state->name.starts_with("git-graph-") && state->name != "git-graph-rows") {
                    root.child(ui::git::render_git_graph(cx));
                } else if (state->name == "git-graph-rows") {
                    // 16 for each lane and 24 more, with at least six lanes: 4 lanes give 6 * 16 +
                    // 24 = 120, and 8 give 152.
                    float const graph = float(std::max<std::size_t>(g.graph_lane_count, 6)) * 16 + 24;
                    ui::git::GraphRowsContext ctx{std::string("Orders"),
                                                  false,
                                                  graph,
                                                  {0.6192f, 0.1032f, 0.086f, 0.0516f},
                                                  cx.palette,
                                                  nullptr,
                                                  cx.entity,
                                                  &cx.slots};
                    auto matches = std::make_shared<std::vector<std::size_t>>();
                    for (std::size_t i = 0; i < g.graph_commits.size(); ++i)
                        if (g.graph_commits[i].subject.find("Orders") != std::string::npos)
                            matches->push_back(i);
                    // Has to be set before the list is made, because the lambda below takes its
                    // own copy of ctx.
                    ctx.match_rows = matches;
                    auto list = pui::uniform_list(
                        "git-graph-list", ui::git::graph_item_count(g),
                        [ctx](std::size_t b, std::size_t e, pui::Window& win, pui::App& app) {
                            return ui::git::render_git_graph_range(ctx, b, e, win, app);
                        });
                    // The minimum height of 0 lets the box shrink below its content, so that a
                    // long list scrolls instead of pushing past the window.
                    root.child(pui::div().flex_1().min_h(0.f).flex_col().child(std::move(list)));
                } else if (state->name.starts_with("git-panel")) {
                    root.flex_row().child(ui::sync::collection_git::render_git_panel(cx));
                } else if (state->name == "git-commit-card") {
                    // The octopus merge's card, read from the repository.
                    auto const& c = g.history[2];
                    ui::git::CommitCardRequest request{
                        c.sha,  c.author,      c.email,      c.subject,  c.time,
                        c.tags, state->folder, std::nullopt, cx.palette, state->card_cache};
                    root.child(
                        pui::div().p(24).child(ui::sync::collection_git::render_commit_card(cx, request)));
                } else {
                    // The case left is git-history-rows. Here too the list's lambda holds a copy
                    // of the context, as it may be called once these locals are gone.
                    ui::git::HistoryRowsContext ctx{
                        g.history_selection,    state->folder, cx.palette, nullptr,  g.status->ahead,
                        g.history_keyboard_nav, 1710248400,    cx.entity,  &cx.slots};
                    auto list = pui::uniform_list(
                        "git-history-list", ui::git::history_item_count(g),
                        [ctx](std::size_t b, std::size_t e, pui::Window& win, pui::App& app) {
                            return ui::git::render_git_history_range(ctx, b, e, win, app);
                        });
                    root.child(pui::div()
                                   .w(360)
                                   .h_full()
                                   .flex_col()
                                   .bg(cx.roles.panel_background)
                                   .border_r(1)
                                   .border_color(cx.roles.border)
                                   .child(std::move(list)));
                }
                return root.into_any();
            });
    };
}

}  // namespace demo
