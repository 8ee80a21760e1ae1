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

// The history list takes keys when its tab is chosen in a visible panel and the project diff page
// is not in front.
bool history_context(VelmorApp const& app) {
    return !app.pages.project_diff_page_active && app.git_panel_visible() && app.git.history_tab;
}

// Selection, scroll position and commit details change together here. The row must be valid for
// graph_commits, as it is not checked.
void select_graph_row(VelmorApp& app, std::size_t row, ops::GitContext& cx) {
    app.git.graph_selection = row;
    app.git.graph_list.scroll_to_item(row);
    collection_git::panel::load_commit_details(app, cx);
}

void clear_graph_selection(VelmorApp& app) {
    app.git.graph_selection.reset();
    app.git.commit_details.reset();
}

// The weak handle keeps the waiting task from holding the app alive; if the entity is gone, the
// failed update is ignored.
platform::ui::Task<void> copied_redraw(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui) {
    // After the wait the task only asks for a redraw and leaves graph_copied as it is, with its
    // time stamp.
    co_await ui.timer(kCopiedFeedback);
    (void)weak.update(ui, [](VelmorApp&, platform::ui::Context<VelmorApp>& cx) { cx.notify(); });
}

}  // namespace

// Serves the graph page and the history tab, with the graph taking precedence when both apply. The
// result says whether the key was used; a handled key also causes a redraw.
bool collection_git::panel::graph_key_down(VelmorApp& app, std::string_view key,
                                           platform::ui::Modifiers const& m, GitContext& cx) {
    // A focused text field or an open transient element keeps its keys.
    if (app.focus.focused_field || !current_git_target(app) || app.git.has_transient_ui()) return false;
    bool const graph = graph_context(app);
    if (!graph && !history_context(app)) return false;
    if (m.alt) return false;
    bool const letter = key.size() == 1;
    // Single-character keys need Control, while named keys must come without Control or the
    // platform key. So "c" alone and Control with "home" are both left to others.
    if (letter ? !m.control : (m.control || m.platform)) return false;
    auto move = [&](std::int64_t by) {
        // The wide step is cut to half the int range, which leaves room to add a row number to it
        // without overflowing.
        auto const step = static_cast<int>(std::clamp<std::int64_t>(by, INT32_MIN / 2, INT32_MAX / 2));
        (void)move_git_history_selection(app, step, &cx);
        return true;
    };
    bool handled = false;
    // Both ends are reached from any selection or none: with nothing
    // selected a plain move up would land on the last row, not the first.
    auto edge = [&](bool last) {
        if (graph) {
            // An empty graph still uses up the key, though there is no row to select.
            if (app.git.graph_commits.empty()) return true;
            select_graph_row(app, last ? app.git.graph_commits.size() - 1 : 0, cx);
            return true;
        }
        // With nothing selected the history starts at the wanted end: for 8 commits, "end" picks
        // row 7 and "home" row 0. The move that follows then has a selection to start from.
        if (!app.git.history_selection && !app.git.history.empty())
            app.git.history_selection = last ? app.git.history.size() - 1 : 0;
        return move(last ? collection_git::kGraphHugeStep : -collection_git::kGraphHugeStep);
    };
    // On the graph the page keys jump to the ends, so the steps of 10 further down apply to the
    // history tab alone.
    if (key == "home" || (graph && key == "pageup")) {
        handled = edge(false);
    } else if (key == "end" || (graph && key == "pagedown")) {
        handled = edge(true);
    } else if (key == "pageup") {
        handled = move(-10);
    } else if (key == "pagedown") {
        handled = move(10);
    } else if (!graph) {
        // The keys below belong to the graph page; the history tab gives them back unhandled.
        return false;
    } else if (key == "enter") {
        open_selected_commit_diff(app, cx);
        handled = true;
    } else if (key == "escape") {
        // Escape peels off one layer per press, first the selection and then the search. With
        // neither present the key stays unhandled.
        if (app.git.graph_selection) {
            clear_graph_selection(app);
            handled = true;
        } else if (app.git.graph_search_open || !app.boxes.git_graph_search.empty()) {
            close_graph_search(app);
            handled = true;
        }
    } else if (key == "tab") {
        app.focus_field(Tag::GitGraphSearch);
        handled = true;
    } else if (key == "f3") {
        step_graph_search(app, !m.shift, cx);
        handled = true;
    } else if (key == "c" && m.shift) {
        // The Shift case must be tested first, or copying the hash would end in the next branch
        // and clear the selection instead.
        copy_selected_commit_sha(app, cx);
        handled = true;
    } else if (key == "c" && !m.platform) {
        clear_graph_selection(app);
        handled = true;
    } else if (key == "f" && !m.shift) {
        app.git.graph_search_open = true;
        app.focus_field(Tag::GitGraphSearch);
        handled = true;
    }
    if (handled) cx.notify();
    return handled;
}

// Starts a new search, or steps to the next match when the same query with the same case setting
// is submitted again.
void collection_git::panel::submit_graph_search(VelmorApp& app, GitContext& cx) {
    std::string const query(platform::text::trim(app.boxes.git_graph_search));
    if (query.empty()) return;
    bool const case_sensitive = app.git.graph_search_case_sensitive;
    if (app.git.graph_search && app.git.graph_search->query == query &&
        app.git.graph_search->case_sensitive == case_sensitive) {
        // The same search is still running, so a repeated submit does not start a second job.
        if (app.git.graph_search->pending) return;
        if (auto row = graph_state::next_match_after(app.git.graph_search_matches, app.git.graph_selection))
            select_graph_row(app, *row, cx);
        return;
    }
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    // The state is stored as pending before the job starts, because apply_graph_search_result
    // accepts a reply only if it matches this state.
    app.git.graph_search = collection_git::GraphSearchState{query, {}, case_sensitive, true, false};
    // Matches of the earlier query must not stay selectable while the new one runs.
    app.git.graph_search_matches.clear();
    ops::run_job(
        cx,
        [folder = *folder, query, case_sensitive, path = app.git.graph_path] {
            // With a path history open, the search covers that path only; the view points to the
            // closure's own copy.
            return git_repo::search_commits(folder, query, case_sensitive,
                                            path ? std::optional<std::string_view>(*path) : std::nullopt);
        },
        [query, case_sensitive](VelmorApp& v, platform::Result<std::vector<std::string>>& result,
                                GitContext& c) {
            apply_graph_search_result(v, query, case_sensitive, result, c);
        });
}

void collection_git::panel::apply_graph_search_result(
    VelmorApp& app, std::string const& query, bool case_sensitive,
    platform::Result<std::vector<std::string>> const& result, GitContext& cx) {
    auto& search = app.git.graph_search;
    // Drops replies that no longer fit. If "fix" is followed by "parser" before the first reply
    // arrives, the "fix" result fails the query test. A reply after the search was closed, or a
    // second one after pending was cleared, is dropped too.
    if (!search || !search->pending || search->query != platform::text::trim(query) ||
        search->case_sensitive != case_sensitive)
        return;
    search->pending = false;
    if (result)
        search->shas = std::set<std::string>(result->begin(), result->end());
    else
        search->failed = true;
    // Runs after a failure as well, so the match rows follow the stored search state in both
    // cases.
    app.git.update_search_match_rows();
    if (!app.git.graph_search_matches.empty())
        select_graph_row(app, app.git.graph_search_matches.front(), cx);
    cx.notify();
}

std::vector<std::size_t> collection_git::panel::graph_search_matches(VelmorApp const& app) {
    auto const& search = app.git.graph_search;
    // Matches count only while the box still holds the searched text. After searching "fix", a box
    // with "fix " still agrees because of the trim, but "fixe" gives an empty list, and
    // step_graph_search gets no rows to step through.
    if (!search || search->pending || search->query != platform::text::trim(app.boxes.git_graph_search) ||
        search->case_sensitive != app.git.graph_search_case_sensitive)
        return {};
    return app.git.graph_search_matches;
}

void collection_git::panel::step_graph_search(VelmorApp& app, bool forward, GitContext& cx) {
    if (auto row = graph_state::step_match(graph_search_matches(app), app.git.graph_selection, forward))
        select_graph_row(app, *row, cx);
}

void collection_git::panel::close_graph_search(VelmorApp& app) {
    app.git.graph_search_open = false;
    app.boxes.git_graph_search.clear();
    app.git.graph_search.reset();
    app.git.graph_search_matches.clear();
    // Focus is given up only if the search field had it, so closing the search does not take it
    // from another field.
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::GitGraphSearch) app.clear_focus();
}

void collection_git::panel::open_path_history(VelmorApp& app, std::string path) {
    app.git.clear_transient_ui();
    app.reset_transient_ui();
    open_git_graph_tab(app);
    // The generation changes with the path, marking loads begun for the earlier list as outdated.
    ++app.git.graph_generation;
    app.git.graph_path = std::move(path);
    app.git.graph_page_size = collection_git::kGraphPageSize;
    app.git.graph_error.reset();
    app.git.commit_details.reset();
    app.git.graph_selection.reset();
    // The list counts as not loaded and a refresh is requested; the commits themselves are not
    // fetched in this call.
    app.git.graph_loaded = false;
    app.git.refresh_requested = true;
}

void collection_git::panel::close_path_history(VelmorApp& app) {
    std::optional<std::string> selected;
    // The hash is read before the selection is reset below. A row number from the path's shorter
    // list would point to a different commit in the full graph, so the hash is what carries over.
    if (app.git.graph_selection && *app.git.graph_selection < app.git.graph_commits.size())
        selected = app.git.graph_commits[*app.git.graph_selection].sha;
    app.git.graph_path.reset();
    ++app.git.graph_generation;
    app.git.graph_page_size = collection_git::kGraphPageSize;
    app.git.graph_selection.reset();
    app.git.graph_loaded = false;
    app.git.refresh_requested = true;
    if (!selected) return;
    // Kept for the reload, when the same commit will sit on another row.
    app.git.graph_pending_sha = selected;
    // Until then the old rows are still in place, so the selection is set again to the row with
    // that hash.
    for (std::size_t i = 0; i < app.git.graph_commits.size(); ++i)
        if (app.git.graph_commits[i].sha == *selected) {
            app.git.graph_selection = i;
            break;
        }
}

// Opens the commit's page in the browser; a missing base address, an unreadable URL and a foreign
// scheme all end in the same notice.
void collection_git::panel::open_commit_on_host(VelmorApp& app, std::string const& sha, GitContext& cx) {
    app.git.clear_transient_ui();
    if (!app.git.commit_web_base) return show_git_error(app, std::string(kNotOnKnownHost), cx);
    auto url = collection_git::commit_url(*app.git.commit_web_base, sha);
    // Only web pages reach the browser.
    auto parsed = platform::url::parse(url);
    if (!parsed || (parsed->scheme != "https" && parsed->scheme != "http"))
        return show_git_error(app, std::string(kNotOnKnownHost), cx);
    cx.app().platform().open_url(url);
}

void collection_git::panel::copy_selected_commit_sha(VelmorApp& app, GitContext& cx) {
    // The bounds test covers a selection left over from a longer list.
    if (!app.git.graph_selection || *app.git.graph_selection >= app.git.graph_commits.size()) return;
    (void)cx.app().platform().write_to_clipboard(app.git.graph_commits[*app.git.graph_selection].sha);
}

void collection_git::panel::mark_graph_copied(VelmorApp& app, std::string label, GitContext& cx) {
    // The label is stored with the time of copying, from which the age of the feedback can be
    // told.
    app.git.graph_copied = std::pair{std::move(label), ops::now(cx)};
    // Detached because no handle is kept; the task ends by itself after its one redraw.
    cx.app().spawn(copied_redraw(cx.weak_entity(), cx.app())).detach();
}

void collection_git::panel::drag_graph_divider(VelmorApp& app, float x) {
    using Kind = collection_git::GraphDrag::Kind;
    auto const& drag = app.git.graph_drag;
    // The movement since the last handled event, not since the drag began: from 300 to 312 gives
    // 12, and storing 312 makes the next difference start there. Column drags also need a known
    // table width above 0, otherwise the event changes nothing.
    float const dx = x - app.git.graph_drag_last_x;
    if (drag.kind == Kind::DetailsPanel) {
        app.git.graph_details_width = graph_state::drag_details(app.git.graph_details_width, dx);
        app.git.graph_drag_last_x = x;
    } else if (drag.kind == Kind::Column && drag.right <= 3 && app.git.graph_table_width > 0) {
        // The anchor follows the pointer even at a clamp, so turning back
        // moves the divider at once.
        (void)graph_state::drag_column(app.git.graph_column_widths, drag.left, drag.right, dx,
                                       app.git.graph_table_width);
        app.git.graph_drag_last_x = x;
    }
}

}  // namespace app
