// The commit graph page's operations: its keys, the commit search with its
// stale-result test, path history, copying with the short "copied"
// feedback, the link to the hosting site and the divider drags.
#include "app/collection_git/graph_state.h"
#include "app/collection_git/history.h"
#include "app/collection_git/panel/ops_support.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace app {

namespace graph_state = collection_git::graph_state;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;
using Tag = model::InputFieldTag;

namespace {

constexpr std::string_view kNotOnKnownHost = "This remote is not on a known hosting site.";
constexpr platform::ui::Duration kCopiedFeedback = std::chrono::seconds(2);

bool graph_context(VelmorApp const& app) {
    return app.pages.git_graph_page_active && app.pages.git_graph_open;
}

bool history_context(VelmorApp const& app) {
    return !app.pages.project_diff_page_active && app.git_panel_visible() && app.git.history_tab;
}

void select_graph_row(VelmorApp& app, std::size_t row, ops::GitContext& cx) {
    app.git.graph_selection = row;
    app.git.graph_list.scroll_to_item(row);
    app.load_commit_details(cx);
}

void clear_graph_selection(VelmorApp& app) {
    app.git.graph_selection.reset();
    app.git.commit_details.reset();
}

platform::ui::Task<void> copied_redraw(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui) {
    co_await ui.timer(kCopiedFeedback);
    (void)weak.update(ui, [](VelmorApp&, platform::ui::Context<VelmorApp>& cx) { cx.notify(); });
}

}  // namespace

bool VelmorApp::graph_key_down(std::string_view key, platform::ui::Modifiers const& m, GitContext& cx) {
    if (focus.focused_field || !current_git_target() || git.has_transient_ui()) return false;
    bool const graph = graph_context(*this);
    if (!graph && !history_context(*this)) return false;
    if (m.alt) return false;
    bool const letter = key.size() == 1;
    if (letter ? !m.control : (m.control || m.platform)) return false;
    auto move = [&](std::int64_t by) {
        auto const step = static_cast<int>(std::clamp<std::int64_t>(by, INT32_MIN / 2, INT32_MAX / 2));
        (void)move_git_history_selection(step, &cx);
        return true;
    };
    bool handled = false;
    // On the graph page both ends are reached from any selection or none.
    auto edge = [&](bool last) {
        if (git.graph_commits.empty()) return true;
        select_graph_row(*this, last ? git.graph_commits.size() - 1 : 0, cx);
        return true;
    };
    if (graph && (key == "home" || key == "pageup")) {
        handled = edge(false);
    } else if (graph && (key == "end" || key == "pagedown")) {
        handled = edge(true);
    } else if (key == "home") {
        handled = move(-collection_git::kGraphHugeStep);
    } else if (key == "end") {
        handled = move(collection_git::kGraphHugeStep);
    } else if (key == "pageup") {
        handled = move(graph ? -collection_git::kGraphHugeStep : -10);
    } else if (key == "pagedown") {
        handled = move(graph ? collection_git::kGraphHugeStep : 10);
    } else if (!graph) {
        return false;
    } else if (key == "enter") {
        open_selected_commit_diff(cx);
        handled = true;
    } else if (key == "escape") {
        if (git.graph_selection) {
            clear_graph_selection(*this);
            handled = true;
        } else if (git.graph_search_open || !boxes.git_graph_search.empty()) {
            close_graph_search();
            handled = true;
        }
    } else if (key == "tab") {
        focus_field(Tag::GitGraphSearch);
        handled = true;
    } else if (key == "f3") {
        step_graph_search(!m.shift, cx);
        handled = true;
    } else if (key == "c" && m.shift) {
        copy_selected_commit_sha(cx);
        handled = true;
    } else if (key == "c" && !m.platform) {
        clear_graph_selection(*this);
        handled = true;
    } else if (key == "f" && !m.shift) {
        git.graph_search_open = true;
        focus_field(Tag::GitGraphSearch);
        handled = true;
    }
    if (handled) cx.notify();
    return handled;
}

void VelmorApp::submit_graph_search(GitContext& cx) {
    std::string const query(platform::text::trim(boxes.git_graph_search));
    if (query.empty()) return;
    bool const case_sensitive = git.graph_search_case_sensitive;
    if (git.graph_search && git.graph_search->query == query &&
        git.graph_search->case_sensitive == case_sensitive) {
        if (git.graph_search->pending) return;
        if (auto row = graph_state::next_match_after(git.graph_search_matches, git.graph_selection))
            select_graph_row(*this, *row, cx);
        return;
    }
    auto folder = git.repo_folder(current_git_target());
    if (!folder) return;
    git.graph_search = collection_git::GraphSearchState{query, {}, case_sensitive, true, false};
    git.graph_search_matches.clear();
    ops::run_job(
        cx,
        [folder = *folder, query, case_sensitive, path = git.graph_path] {
            return git_repo::search_commits(folder, query, case_sensitive,
                                            path ? std::optional<std::string_view>(*path) : std::nullopt);
        },
        [query, case_sensitive](VelmorApp& v, platform::Result<std::vector<std::string>>& result,
                                GitContext& c) {
            v.apply_graph_search_result(query, case_sensitive, result, c);
        });
}

void VelmorApp::apply_graph_search_result(std::string const& query, bool case_sensitive,
                                          platform::Result<std::vector<std::string>> const& result,
                                          GitContext& cx) {
    auto& search = git.graph_search;
    if (!search || !search->pending || search->query != platform::text::trim(query) ||
        search->case_sensitive != case_sensitive)
        return;
    search->pending = false;
    if (result)
        search->shas = std::set<std::string>(result->begin(), result->end());
    else
        search->failed = true;
    git.update_search_match_rows();
    if (!git.graph_search_matches.empty()) select_graph_row(*this, git.graph_search_matches.front(), cx);
    cx.notify();
}

std::vector<std::size_t> VelmorApp::graph_search_matches() const {
    auto const& search = git.graph_search;
    if (!search || search->pending || search->query != platform::text::trim(boxes.git_graph_search) ||
        search->case_sensitive != git.graph_search_case_sensitive)
        return {};
    return git.graph_search_matches;
}

void VelmorApp::step_graph_search(bool forward, GitContext& cx) {
    if (auto row = graph_state::step_match(graph_search_matches(), git.graph_selection, forward))
        select_graph_row(*this, *row, cx);
}

void VelmorApp::close_graph_search() {
    git.graph_search_open = false;
    boxes.git_graph_search.clear();
    git.graph_search.reset();
    git.graph_search_matches.clear();
    if (focus.focused_field && focus.focused_field->tag() == Tag::GitGraphSearch) clear_focus();
}

void VelmorApp::open_path_history(std::string path) {
    git.clear_transient_ui();
    reset_transient_ui();
    open_git_graph_tab();
    ++git.graph_generation;
    git.graph_path = std::move(path);
    git.graph_page_size = collection_git::kGraphPageSize;
    git.graph_error.reset();
    git.commit_details.reset();
    git.graph_selection.reset();
    git.graph_loaded = false;
    git.refresh_requested = true;
}

void VelmorApp::close_path_history() {
    std::optional<std::string> selected;
    if (git.graph_selection && *git.graph_selection < git.graph_commits.size())
        selected = git.graph_commits[*git.graph_selection].sha;
    git.graph_path.reset();
    ++git.graph_generation;
    git.graph_page_size = collection_git::kGraphPageSize;
    git.graph_selection.reset();
    git.graph_loaded = false;
    git.refresh_requested = true;
    if (!selected) return;
    git.graph_pending_sha = selected;
    for (std::size_t i = 0; i < git.graph_commits.size(); ++i)
        if (git.graph_commits[i].sha == *selected) {
            git.graph_selection = i;
            break;
        }
}

void VelmorApp::open_commit_on_host(std::string const& sha, GitContext& cx) {
    git.clear_transient_ui();
    if (!git.commit_web_base) return show_git_error(std::string(kNotOnKnownHost), cx);
    auto url = collection_git::commit_url(*git.commit_web_base, sha);
    // Only web pages reach the browser.
    auto parsed = platform::url::parse(url);
    if (!parsed || (parsed->scheme != "https" && parsed->scheme != "http"))
        return show_git_error(std::string(kNotOnKnownHost), cx);
    cx.app().platform().open_url(url);
}

void VelmorApp::copy_selected_commit_sha(GitContext& cx) {
    if (!git.graph_selection || *git.graph_selection >= git.graph_commits.size()) return;
    (void)cx.app().platform().write_to_clipboard(git.graph_commits[*git.graph_selection].sha);
}

void VelmorApp::mark_graph_copied(std::string label, GitContext& cx) {
    git.graph_copied = std::pair{std::move(label), ops::now(cx)};
    cx.app().spawn(copied_redraw(cx.weak_entity(), cx.app())).detach();
}

void VelmorApp::drag_graph_divider(float x) {
    using Kind = collection_git::GraphDrag::Kind;
    auto const& drag = git.graph_drag;
    float const dx = x - git.graph_drag_last_x;
    if (drag.kind == Kind::DetailsPanel) {
        git.graph_details_width = graph_state::drag_details(git.graph_details_width, dx);
        git.graph_drag_last_x = x;
    } else if (drag.kind == Kind::Column && drag.right <= 3 && git.graph_table_width > 0) {
        // The anchor follows the pointer even at a clamp, so turning back
        // moves the divider at once.
        (void)graph_state::drag_column(git.graph_column_widths, drag.left, drag.right, dx,
                                       git.graph_table_width);
        git.graph_drag_last_x = x;
    }
}

}  // namespace app
