/*
 * Builds the strip of page tabs and the menu entries for those that do not fit, working both out
 * from the application's state on each call. drawn_page_tabs sets the order and drops pages whose
 * tab is gone; the indices in shown, in folded and in activate_page_tab are positions in its
 * result. A page becomes a TabSpec, which reveal passes to build_tab, once or for each animation
 * frame. Presses return through activate and close, which switch on the page's kind and leave some
 * kinds to the slots.
 */
#include "ui/chrome/page_tabs.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "domain/collection/tree.h"
#include "domain/request_url/query.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/url/url.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;
using app::model::ActivePage;
using Kind = ActivePage::Kind;

namespace {

// Everything one tab is built from; copied into its reveal animation, which
// builds the tab again at each frame's progress.
struct TabSpec {
    ActivePage page;
    // The hover group: pointing anywhere at the tab brings up its close button.
    std::string group;
    std::string element_id;
    // The id the reveal animation runs under, kept apart from the element's own id.
    std::string reveal_id;
    std::string label;
    // Lines known in advance, such as the git graph's. A request tab leaves them empty and
    // build_tab looks them up when the tooltip shows.
    std::vector<std::string> tooltip;
    // The request's method, or the icon of the other kinds.
    std::string method;
    std::string icon;
    TabFlags flags;
};

// The parts of a ViewContext that build_tab needs after the context is gone: the roles are copied,
// the application is held weakly, and the slots are a plain pointer that must outlive the tab.
struct TabEnv {
    Roles roles;
    pui::WeakEntity<app::VelmorApp> entity;
    ViewSlots const* slots;
};

// Where the tab's saved request lives ("Orders API / Reports"), or the
// host its URL names: what tells tabs of one label apart.
std::string request_tab_place(app::VelmorApp const& app, app::model::RequestTab const& tab) {
    // Both ids are needed to search the collections. If the saved request is not found there, the
    // search falls through to the URL's host.
    if (tab.collection_id && tab.saved_request_id)
        for (auto const& c : app.profile.collection_list()) {
            if (c.id != *tab.collection_id) continue;
            for (auto const& p : domain::collection::collect_request_paths(c.items)) {
                if (p.request->id != *tab.saved_request_id) continue;
                std::string place = c.name;
                for (auto const& folder : p.folder_names) place += " / " + folder;
                return place;
            }
        }
    auto const url = platform::text::trim(tab.request.url);
    if (auto parsed = platform::url::parse(url); parsed && !parsed->host.empty())
        return platform::url::host(*parsed);
    // A URL that does not parse or names no host is given whole, trimmed; a blank one gives an
    // empty place.
    return std::string(url);
}

// The query a request tab's URL sends ("?tab=3"), empty without one.
std::string request_tab_query(app::model::RequestTab const& tab) {
    auto const& r = tab.request;
    auto const url = domain::request_url::full_url(r.url, r.params, r.path_params, false);
    auto const start = url.find('?');
    if (start == std::string::npos) return "";
    // For "/a?x=1#top" the query starts at 2 and the fragment at 6, so 4 characters, "?x=1", are
    // taken. Without a fragment find gives npos, and npos - start is still longer than the text,
    // so substr takes the rest.
    return url.substr(start, url.find('#', start) - start);
}

// Menu rows alike in method, label and detail show their queries, and rows
// still alike a number in strip order, so that no two read the same.
void tell_alike_apart(std::vector<FoldEntry>& entries, std::vector<std::string> const& queries) {
    // Collects the indices of entries that read alike, keeping groups of two or more. Indices are
    // added in rising order, so numbering within a group follows the strip. queries must run
    // parallel to entries, as both are read with the same index.
    auto alike = [&] {
        std::map<std::string, std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto const& e = entries[i];
            // The line breaks keep the parts apart: without them, method "A" with label "BC" would
            // share a key with "AB" and "C".
            groups[e.method + '\n' + e.label + '\n' + e.detail].push_back(i);
        }
        std::erase_if(groups, [](auto const& g) { return g.second.size() < 2; });
        return groups;
    };
    // The groups are made first and hold their own copies of the keys, so labels can change inside
    // the loop. Three alike rows with "?page=1", "?page=2" and "?page=2" all get their query; the
    // last two still match.
    for (auto const& [key, members] : alike()) {
        // When all queries in a group are equal they tell nothing apart, so the labels stay short
        // and the numbers below do the work.
        bool const differ =
            std::ranges::any_of(members, [&](auto i) { return queries[i] != queries[members[0]]; });
        if (differ)
            for (auto i : members) entries[i].label += queries[i];
    }
    // Grouped afresh, since the queries may have split a group. In the example above the last two
    // rows get " (1)" and " (2)" and the first stays as it is.
    for (auto const& [key, members] : alike())
        for (std::size_t n = 0; n < members.size(); ++n)
            entries[members[n]].label += " (" + std::to_string(n + 1) + ")";
}

// The tooltip of a request tab and of its row in the strip's menu: the
// label, the URL as written, and where it lives.
std::vector<std::string> request_tab_tooltip(app::VelmorApp const& app, app::model::RequestTab const& tab) {
    auto const& r = tab.request;
    // The title always comes first, so callers may take front() without checking for an empty
    // list.
    std::vector<std::string> lines{
        app.tab_title(tab),
        r.method + " " + domain::request_url::full_url(r.url, r.params, r.path_params, false)};
    // A tab that was not saved gets no third line, as the URL line already shows where it points.
    if (tab.saved_request_id) lines.push_back(request_tab_place(app, tab));
    return lines;
}

// Gives a pointer into the application's own list, null when no tab has the id. Use it at once; do
// not keep it across a change to the tabs.
app::model::RequestTab const* request_tab(app::VelmorApp const& app, std::string_view id) {
    auto it = std::ranges::find_if(app.tabs.tabs, [&](auto const& t) { return t.id == id; });
    return it == app.tabs.tabs.end() ? nullptr : &*it;
}

// Both a press on a tab and activate_page_tab end here, so the strip and the index route switch
// pages in the same way.
void activate(app::VelmorApp& v, ActivePage const& page) {
    switch (page.kind) {
        case Kind::RequestTab: v.select_request_tab(page.id); return;
        case Kind::RunnerTab: v.activate_runner_tab(page.id); return;
        case Kind::Extensions: v.activate_extensions_tab(); return;
        case Kind::ProjectDiff: v.show_project_diff_tab(); return;
        case Kind::GitGraph: v.show_git_graph_tab(); return;
        case Kind::None: return;
    }
}

void close(app::VelmorApp& v, pui::Context<app::VelmorApp>& cx, ViewSlots const& slots,
           ActivePage const& page) {
    switch (page.kind) {
        case Kind::RequestTab: v.close_request_tab(page.id); return;
        case Kind::ProjectDiff:
            // Dropping the diff is enough for the active page to fall back.
            v.pages.project_diff_open = false;
            // If this flag stayed set, choose_main_page would still pass over an active runner
            // although the diff is gone.
            v.pages.project_diff_page_active = false;
            v.scroll_active_tab_into_view();
            return;
        case Kind::RunnerTab:
        case Kind::Extensions:
        // These kinds are closed through the slots, which get the whole page and can tell the
        // kinds apart themselves.
        case Kind::GitGraph: slots.close_page(v, cx, page); return;
        case Kind::None: return;
    }
}

AnyElement leading(TabSpec const& s, TabEnv const& env) {
    if (s.page.kind == Kind::RequestTab)
        return pui::div()
            .flex_none()
            .text_size(12)
            .child(env.slots->method_badge(env.roles, s.method))
            .into_any();
    return pui::into_any(icon(s.icon, 12, env.roles.text_accent));
}

// p is the reveal's progress from 0 to 1 and scales the width, while the opacity goes from 0.9 to
// 1: at 0.5 the tab asks for half of kTabWidth at 0.95. kTabMinWidth holds throughout, so the tab
// does not start from nothing. At 1 it has its final look.
AnyElement build_tab(TabSpec const& s, TabEnv const& env, float p) {
    auto const& r = env.roles;
    bool const active = s.flags.is_active;
    std::string const close_group = s.group + "-close";
    auto outer = pui::div();
    outer.id(s.element_id)
        .group(s.group)
        .relative_position()
        .flex_row()
        .items_center()
        .h(32)
        .w(kTabWidth * p)
        .flex_basis(pui::px(kTabWidth * p))
        .min_w(kTabMinWidth)
        .max_w(kTabMaxWidth)
        .flex_shrink(1)
        .overflow_hidden()
        .opacity(0.9f + 0.1f * p)
        .border_t(1)
        .border_r(1)
        .border_l(s.flags.is_first ? 0 : 1)
        .border_color(active ? r.border : pui::kTransparent)
        .text_color(active ? r.text : r.text_muted)
        .when(active, [&](pui::Div& d) { d.bg(r.editor_background); })
        .hover([t = r.text](pui::StyleRefinement& st) { st.text_color(t); });
    // The test is what allows front() below. A kind without ready lines that is not a request tab
    // gets no tooltip at all.
    if (!s.tooltip.empty())
        outer.tooltip([slots = env.slots, r, lines = s.tooltip](pui::Window&, pui::App&) {
            return slots->text_tooltip(r, lines.front(), {lines.begin() + 1, lines.end()});
        });
    else if (s.page.kind == Kind::RequestTab)
        // Made when it shows: the place is looked up in the collections.
        outer.tooltip([slots = env.slots, r, weak = env.entity, id = s.page.id](pui::Window&, pui::App& ui) {
            auto app = weak.upgrade();
            auto const* tab = app ? request_tab(app->read(ui), id) : nullptr;
            // The application may be gone, or the tab closed, between drawing and showing; the
            // tooltip is then an empty element.
            if (!tab) return pui::AnyElement();
            auto const lines = request_tab_tooltip(app->read(ui), *tab);
            return slots->text_tooltip(r, lines.front(), {lines.begin() + 1, lines.end()});
        });
    // The separator stands between two inactive tabs; next to the active one, that tab's own
    // borders do the job. It runs from 8 to 24 px in a 32 px tab, which centres it.
    if (s.flags.after_inactive && !active)
        outer.child(pui::div().absolute().top(8).left(0).w(1).h(16).bg(r.border));
    // A copy for the two press handlers, which outlive the spec passed in.
    auto page = s.page;
    // This box takes the press that activates the tab. The active tab keeps 32 px free at the
    // right: the close button needs 20 plus its 6 px offset, which leaves 6 px before the label.
    // Inactive tabs give that room to the label, and the button covers its end on hover.
    outer.child(pui::div()
                    .flex_row()
                    .items_center()
                    .gap(7)
                    .min_w_0()
                    .flex_grow()
                    .h_full()
                    .pl(10)
                    .pr(active ? 32 : 10)
                    .cursor_pointer()
                    .on_mouse_down(pui::MouseButton::Left,
                                   press_action_listener(
                                       env.entity, [page](app::VelmorApp& v, auto&) { activate(v, page); }))
                    .child(leading(s, env))
                    .child(pui::div()
                               .min_w_0()
                               .overflow_hidden()
                               .text_size(12.5f)
                               .whitespace_nowrap()
                               .text_ellipsis()
                               .child(pui::text(s.label).nowrap().ellipsis())));
    // The close button is a sibling of the activating box, not its child, and is added later so
    // that it lies on top. On inactive tabs it is present at opacity 0, which gives the hover
    // rules something to show.
    outer.child(
        pui::div()
            .group(close_group)
            .id(s.element_id + "-close")
            .absolute()
            .top(6)
            .right(6)
            .w(20)
            .h(20)
            .rounded(10)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .opacity(active ? 1 : 0)
            // The icon takes the button's text colour, which turns on hover.
            .text_color(r.text_placeholder)
            .group_hover(s.group, [](pui::StyleRefinement& st) { st.opacity = 1; })
            .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& st) {
                st.bg(h);
                st.text_color(t);
                st.opacity = 1;
            })
            .on_mouse_down(pui::MouseButton::Left,
                           press_action_listener(env.entity,
                                                 [page, slots = env.slots](app::VelmorApp& v, auto& c) {
                                                     close(v, c, *slots, page);
                                                 }))
            .child(icon("icons/x.svg", 14)));
    return std::move(outer).into_any();
}

AnyElement reveal(TabSpec spec, ViewContext const& cx) {
    TabEnv env{cx.roles, cx.entity, &cx.slots};
    // With animations off the tab is built once, at its final size.
    if (!cx.app.settings.animations) return build_tab(spec, env, 1);
    pui::Animation a;
    a.duration = std::chrono::milliseconds(160);
    a.easing = pui::ease_out_quint;
    // Made before the call because the lambda moves spec away, and the order in which the
    // arguments are evaluated is not fixed.
    pui::ElementId id(spec.reveal_id);
    return pui::into_any(pui::animate(
        std::move(id), a, [spec = std::move(spec), env](float p) { return build_tab(spec, env, p); }));
}

// "api/orders.json" gives "orders.json". A path without a slash, or one that ends in a slash,
// comes back whole, so the label does not turn out empty for "reports/".
std::string_view last_part(std::string_view path) {
    auto const slash = path.rfind('/');
    if (slash == std::string_view::npos) return path;
    auto const tail = path.substr(slash + 1);
    return tail.empty() ? path : tail;
}

}  // namespace

std::vector<DrawnTab> drawn_page_tabs(app::VelmorApp const& app) {
    std::vector<DrawnTab> out;
    auto const active = app.active_page();
    // Carries the flags for the next tab drawn. Skipped pages leave it untouched, so the first tab
    // drawn counts as first even if a page before it was dropped. For tabs A, B, C, D with B
    // active, after_inactive is set for B and D but not for C.
    TabFlags next;
    for (auto const& page : app.page_tabs()) {
        // tab_spec dereferences its search for the tab without a check, so a request page with no
        // open tab must be dropped here.
        if (page.kind == Kind::RequestTab &&
            std::ranges::none_of(app.tabs.tabs, [&](auto const& t) { return t.id == page.id; }))
            continue;
        if (page.kind == Kind::RunnerTab &&
            std::ranges::none_of(app.runners.tabs, [&](auto const& t) { return t.id == page.id; }))
            continue;
        if (page.kind == Kind::None) continue;
        TabFlags flags = next;
        flags.is_active = page == active;
        out.push_back({page, flags});
        next.is_first = false;
        next.after_inactive = !flags.is_active;
    }
    return out;
}

std::string git_graph_tab_label(GitPageTexts const& t) {
    // A path filter wins over the folder's name: the label then shows the file, and the tooltip
    // keeps the full path.
    if (t.graph_path_filter) return std::string(last_part(*t.graph_path_filter));
    if (t.repository_folder && !t.repository_folder->empty()) return *t.repository_folder;
    return "Git Graph";
}

std::vector<std::string> git_graph_tab_tooltip(GitPageTexts const& t) {
    std::vector<std::string> lines{t.graph_path_filter ? "Path History" : "Git Graph"};
    if (t.graph_path_filter) lines.push_back(*t.graph_path_filter);
    if (t.repository_folder && !t.repository_folder->empty()) lines.push_back(*t.repository_folder);
    return lines;
}

std::string project_diff_tab_label(GitPageTexts const& t) {
    return t.diff_commit ? "Commit " + *t.diff_commit : "Uncommitted Changes";
}

namespace {

// Serves both the strip and render_git_page_tab, so a git tab has the same ids whichever way it is
// made. The ids are fixed and the page's id is empty, which allows for one tab of each git kind.
TabSpec git_tab_spec(bool graph, std::string label, std::vector<std::string> tooltip, TabFlags flags) {
    TabSpec s;
    s.page = {graph ? Kind::GitGraph : Kind::ProjectDiff, {}};
    s.group = graph ? "graph-tab" : "diff-tab";
    s.element_id = graph ? "git-graph-strip-tab" : "git-diff-strip-tab";
    s.reveal_id = graph ? "graph-tab-reveal" : "diff-tab-reveal";
    s.label = std::move(label);
    s.tooltip = std::move(tooltip);
    s.icon = graph ? "icons/zed/git_graph.svg" : "icons/zed/diff.svg";
    s.flags = flags;
    return s;
}

TabSpec tab_spec(ActivePage const& page, TabFlags flags, ViewContext const& cx) {
    auto const& app = cx.app;
    TabSpec s;
    s.page = page;
    s.flags = flags;
    switch (page.kind) {
        case Kind::RequestTab: {
            // Requires that the page names an open tab; drawn_page_tabs has filtered out those
            // that do not.
            auto const& tab =
                *std::ranges::find_if(app.tabs.tabs, [&](auto const& t) { return t.id == page.id; });
            s.group = "request-tab";
            s.element_id = "page-tab-" + page.id;
            s.reveal_id = "request-tab-reveal-" + page.id;
            s.label = app.tab_title(tab);
            s.method = tab.request.method;
            break;
        }
        case Kind::RunnerTab:
            s.group = "runner-tab";
            s.element_id = "page-tab-" + page.id;
            s.reveal_id = "runner-tab-reveal";
            s.label = cx.slots.runner_tab_label(app, page.id);
            s.icon = "icons/play.svg";
            break;
        case Kind::Extensions:
            s.group = "extensions-tab";
            s.element_id = "extensions-strip-tab";
            s.reveal_id = "extensions-tab-reveal";
            s.label = "Extensions";
            s.icon = "icons/puzzle.svg";
            break;
        case Kind::ProjectDiff:
        case Kind::GitGraph: {
            auto const texts = cx.slots.git_page_texts(app);
            bool const graph = page.kind == Kind::GitGraph;
            return git_tab_spec(graph, graph ? git_graph_tab_label(texts) : project_diff_tab_label(texts),
                                graph ? git_graph_tab_tooltip(texts) : std::vector<std::string>{}, flags);
        }
        // Would leave a spec without label or ids; drawn_page_tabs does not pass this kind on.
        case Kind::None: break;
    }
    return s;
}

}  // namespace

AnyElement render_git_page_tab(bool graph, std::string label, std::vector<std::string> tooltip,
                               TabFlags flags, ViewContext const& cx) {
    return reveal(git_tab_spec(graph, std::move(label), std::move(tooltip), flags), cx);
}

std::vector<AnyElement> render_page_tabs(ViewContext const& cx) {
    std::vector<AnyElement> out;
    for (auto const& [page, flags] : drawn_page_tabs(cx.app))
        out.push_back(reveal(tab_spec(page, flags, cx), cx));
    return out;
}

std::vector<AnyElement> render_page_tabs(ViewContext const& cx, std::span<std::size_t const> shown) {
    auto const drawn = drawn_page_tabs(cx.app);
    std::vector<AnyElement> out;
    // The separators and the first tab's border follow the tabs drawn.
    TabFlags next;
    for (std::size_t i : shown) {
        // An index past the end is skipped, so a list worked out for a longer strip does not read
        // out of range.
        if (i >= drawn.size()) continue;
        // The active flag comes from the full strip, but the position flags are worked out again:
        // with tab 0 folded and tabs 1 and 2 shown, tab 1 counts as first and loses its left
        // border.
        TabFlags flags = next;
        flags.is_active = drawn[i].flags.is_active;
        out.push_back(reveal(tab_spec(drawn[i].page, flags, cx), cx));
        next.is_first = false;
        next.after_inactive = !flags.is_active;
    }
    return out;
}

// Entries are made even while the menu is closed, because the fold button shows their number; the
// costlier details wait until it is open. An entry keeps the tab's position in the whole strip,
// the number activate_page_tab takes, and not its place in the menu.
std::vector<FoldEntry> page_tab_fold_entries(ViewContext const& cx, std::span<std::size_t const> folded) {
    auto const drawn = drawn_page_tabs(cx.app);
    bool const open = cx.app.transient.fold_menu == kPageTabRow;
    std::vector<FoldEntry> out;
    std::vector<std::string> queries;
    for (std::size_t i : folded) {
        if (i >= drawn.size()) continue;
        auto const s = tab_spec(drawn[i].page, drawn[i].flags, cx);
        FoldEntry entry{i, s.label, s.method, ""};
        std::string query;
        // Only the open menu draws them.
        if (open && s.page.kind == Kind::RequestTab)
            if (auto const* tab = request_tab(cx.app, s.page.id)) {
                entry.detail = request_tab_place(cx.app, *tab);
                entry.tooltip = request_tab_tooltip(cx.app, *tab);
                query = request_tab_query(*tab);
            }
        out.push_back(std::move(entry));
        // Added for each entry, blank or not, so that both lists stay in step for
        // tell_alike_apart.
        queries.push_back(std::move(query));
    }
    // Skipped while closed: the details and queries are blank then, and the labels are not drawn.
    if (open) tell_alike_apart(out, queries);
    return out;
}

// The index is looked up in the strip as it is at the time of the call; one past its end does
// nothing.
void activate_page_tab(app::VelmorApp& app, std::size_t index) {
    auto const drawn = drawn_page_tabs(app);
    if (index < drawn.size()) activate(app, drawn[index].page);
}

}  // namespace ui::chrome
