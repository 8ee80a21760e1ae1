// The pages of the main window: which page the main area shows, the
// title-bar strip and its order, opening, closing, reopening and moving
// request tabs, entering the runner, Extensions and git pages, and the focus
// that follows a page change.
#include <algorithm>

#include "app/environments/panel_scope.h"
#include "app/history/favorites.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/response/body_index.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/request_url/labels.h"
#include "domain/response/record.h"
#include "platform/text/white_space.h"

namespace app {

using model::ActivePage;
using PageKind = model::ActivePage::Kind;
using Tag = model::InputFieldTag;

namespace {

// Linear search by id that yields nullopt for an id no open tab has. Callers use this to ignore
// stale ids, since an active id can outlive its tab.
std::optional<std::size_t> tab_index(std::vector<model::RequestTab> const& tabs, std::string_view id) {
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].id == id) return i;
    return std::nullopt;
}

bool has_runner(std::vector<model::RunnerTab> const& tabs, std::string_view id) {
    return std::any_of(tabs.begin(), tabs.end(), [&](auto const& t) { return t.id == id; });
}

// Counts the rows that are switched on and have a non-blank key, so an empty row left at the end
// of a table adds nothing to the count.
std::size_t enabled_rows(std::vector<domain::request::KeyValue> const& rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](auto const& r) {
        return r.enabled && !platform::text::is_blank(r.key);
    }));
}

}  // namespace

// Derives the shown page from flags and ids on each call, and the order of the tests is the
// precedence: project diff, git graph, Extensions, runner, request tab. A flag or id whose page is
// no longer open is passed over. Code that brings up a lower page must therefore clear the flags
// of the pages above it, or the page stays hidden behind them.
model::ActivePage VelmorApp::active_page() const {
    if (pages.project_diff_page_active && pages.project_diff_open) return {PageKind::ProjectDiff, {}};
    if (pages.git_graph_page_active && pages.git_graph_open) return {PageKind::GitGraph, {}};
    if (extensions.page_active && extensions.tab_open) return {PageKind::Extensions, {}};
    // The id alone is not enough: a runner that has left the list must not hide the request tab
    // below it.
    if (runners.active_id && has_runner(runners.tabs, *runners.active_id))
        return ActivePage::runner(*runners.active_id);
    if (tabs.active_id && tab_index(tabs.tabs, *tabs.active_id)) return ActivePage::request(*tabs.active_id);
    return {};
}

// Builds the strip from left to right. A runner's strip_index is the number of request tabs that
// stand before it: with request tabs A and B and a runner at 1, the strip is A, runner, B. The git
// pages come last. Cycling, selecting by index and scrolling all use positions in this list.
std::vector<model::ActivePage> VelmorApp::page_tabs() const {
    std::vector<ActivePage> strip;
    std::size_t const n = tabs.tabs.size();
    // Runs one step past the last request tab, so that runners and the Extensions tab standing
    // after all of them get their place too.
    for (std::size_t a = 0; a <= n; ++a) {
        // The Extensions tab stands among the runner tabs of its place after
        // those made before it opened.
        bool pending = extensions.tab_open && std::min(extensions.tab_request_tabs, n) == a;
        for (auto const& runner : runners.tabs) {
            // An index beyond the number of request tabs counts as the end, so no runner drops out
            // of the strip.
            if (std::min<std::uint64_t>(runner.strip_index, n) != a) continue;
            if (pending) {
                auto number = model::tab_number(runner.id, model::kRunnerTabPrefix);
                // With a tab_order of 3, runner 3 stays in front of the Extensions tab and runner
                // 4 comes after it. A runner id without a readable number does not trigger the
                // insertion.
                if (number && *number > extensions.tab_order) {
                    strip.push_back({PageKind::Extensions, {}});
                    pending = false;
                }
            }
            strip.push_back(ActivePage::runner(runner.id));
        }
        // No later runner stood at this place, so the Extensions tab closes the group, directly
        // before request tab a.
        if (pending) strip.push_back({PageKind::Extensions, {}});
        if (a < n) strip.push_back(ActivePage::request(tabs.tabs[a].id));
    }
    if (pages.project_diff_open) strip.push_back({PageKind::ProjectDiff, {}});
    if (pages.git_graph_open) strip.push_back({PageKind::GitGraph, {}});
    return strip;
}

// Prefers the custom name of the saved request and falls back to the path label of the URL. The
// fallback covers unsaved tabs, saved requests that are gone or have no custom name, and the
// setting that labels by endpoint.
std::string VelmorApp::tab_title(model::RequestTab const& tab) const {
    if (tab.saved_request_id && !settings.label_requests_by_endpoint) {
        for (auto const& c : profile.collection_list()) {
            auto const* saved = domain::collection::find_request(c.items, *tab.saved_request_id);
            if (!saved) continue;
            if (auto name = saved->custom_name()) return *name;
            // The saved request was found but has no custom name, so searching further collections
            // is pointless.
            break;
        }
    }
    return domain::request_url::url_path_label(tab.request.url);
}

// Shows an open request tab; an unknown id changes nothing. The runner id and the page flags are
// cleared first because active_page() ranks them above request tabs, and the focus, status and
// scroll steps below all ask active_page() what is shown.
void VelmorApp::select_request_tab(std::string_view id) {
    if (!tab_index(tabs.tabs, id)) return;
    runners.active_id.reset();
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    extensions.page_active = false;
    tabs.active_id = std::string(id);
    sidebar_highlight.reset();
    transient.revealed.clear();
    editor.drag_anchor = 0;
    focus_active_page();
    on_active_tab_shown();
    // Must come before the scroll call, which does nothing while the strip counts as scrolled by
    // hand.
    pages.strip_scrolled_by_hand = false;
    scroll_active_tab_into_view();
}

// Closes a tab, cancels its running send, keeps the tab for reopening and chooses what is shown
// next. Everything that depends on the old positions is worked out before the erase.
void VelmorApp::close_request_tab(std::string_view id_view) {
    auto found = tab_index(tabs.tabs, id_view);
    if (!found) return;
    std::size_t const i = *found;
    // An own copy, because the view may point into the tab that is moved away below.
    std::string const id(id_view);
    cancel_request_for_tab(id);
    // Read before the erase, since active_page() no longer reports a tab that has left the list. A
    // tab can be active without being shown, when a runner, Extensions or git page lies over it.
    auto const page = active_page();
    bool const was_shown = page.kind == PageKind::RequestTab && page.id == id;
    bool const was_active = tabs.active_id == id;
    // Keeps the Extensions tab between the same neighbours. If it stands after 3 request tabs,
    // closing index 1 makes that 2, while closing index 3 leaves it at 3.
    if (extensions.tab_request_tabs > i) --extensions.tab_request_tabs;

    std::optional<std::string> runner_instead;
    if (was_shown) {
        for (auto const& r : runners.tabs) {
            // Candidates are the runners standing directly before the closed tab. The one that
            // opened it wins; otherwise the first of them is taken. This has to happen before the
            // loop further down removes the id from the runners' lists and shifts their indexes.
            if (r.strip_index != i) continue;
            bool opened_it = std::find(r.opened_request_tab_ids.begin(), r.opened_request_tab_ids.end(),
                                       id) != r.opened_request_tab_ids.end();
            if (opened_it) {
                runner_instead = r.id;
                break;
            }
            if (!runner_instead) runner_instead = r.id;
        }
    }

    model::RequestTab closed = std::move(tabs.tabs[i]);
    tabs.tabs.erase(tabs.tabs.begin() + static_cast<std::ptrdiff_t>(i));
    remember_closed_tab(std::move(closed), std::nullopt);
    for (auto& r : runners.tabs) {
        std::erase(r.opened_request_tab_ids, id);
        // A runner at exactly i stood before the closed tab and keeps its index; those further
        // right have one request tab fewer before them.
        if (r.strip_index > i) --r.strip_index;
    }

    if (tabs.tabs.empty()) {
        // The active id keeps naming the closed tab; the editor shows the
        // default request until a tab opens.
        if (was_shown) {
            // The id is copied because activate_runner_tab() takes a view.
            if (!runners.tabs.empty())
                activate_runner_tab(std::string(runners.tabs.back().id));
            else
                clear_focus();
        }
    } else if (was_active) {
        // Set only when the closed tab was the one shown, so a page lying over the closed tab is
        // never replaced by a runner here.
        if (runner_instead) {
            activate_runner_tab(*runner_instead);
        } else {
            // The right neighbour has moved into place i; if the last tab was closed, the new last
            // one is taken. With three tabs, closing index 0 selects the former index 1, and
            // closing index 2 gives min(2, 1) = 1.
            tabs.active_id = tabs.tabs[std::min(i, tabs.tabs.size() - 1)].id;
            // If another page is on top, the active tab changes beneath it and the keyboard focus
            // stays where it is.
            if (was_shown) focus_active_page();
            on_active_tab_shown();
        }
    }
    scroll_active_tab_into_view();
}

// Requests and runners are kept in separate lists, and closed_tab_order records the kinds in
// closing order, newest last. Each push to a list needs its matching push to the order, because
// reopening and trimming find the right list through it.
void VelmorApp::remember_closed_tab(std::optional<model::RequestTab> request,
                                    std::optional<model::RunnerTab> runner) {
    if (request) {
        tabs.closed.push_back(std::move(*request));
        pages.closed_tab_order.push_back(model::ClosedTabKind::Request);
    }
    if (runner) {
        runners.closed.push_back(std::move(*runner));
        pages.closed_tab_order.push_back(model::ClosedTabKind::Runner);
    }
    // The limit is shared by both kinds. The oldest order entry names the list whose front is
    // dropped: if Request, Runner, Request is one entry too long, the first request goes and the
    // runner stays.
    while (pages.closed_tab_order.size() > model::kClosedTabLimit) {
        auto kind = pages.closed_tab_order.front();
        pages.closed_tab_order.erase(pages.closed_tab_order.begin());
        if (kind == model::ClosedTabKind::Request && !tabs.closed.empty())
            tabs.closed.erase(tabs.closed.begin());
        else if (kind == model::ClosedTabKind::Runner && !runners.closed.empty())
            runners.closed.erase(runners.closed.begin());
    }
}

// Brings back the tab closed last, whichever kind it was, under a new id. Returns false if the
// list it turns to is empty; with no order recorded it tries the request list.
bool VelmorApp::reopen_closed_tab() {
    auto kind = model::ClosedTabKind::Request;
    if (!pages.closed_tab_order.empty()) {
        kind = pages.closed_tab_order.back();
        pages.closed_tab_order.pop_back();
    }
    if (kind == model::ClosedTabKind::Runner) {
        if (runners.closed.empty()) return false;
        auto runner = std::move(runners.closed.back());
        runners.closed.pop_back();
        // Incremented before use, so the counter holds the number of the newest runner.
        // next_page_tab_order() returns that value and page_tabs() compares it with runner
        // numbers, so the counting here must keep this form.
        runner.id = std::string(model::kRunnerTabPrefix) + std::to_string(++runners.counter);
        // Request tabs closed in the meantime are dropped from the list; even a reopened one has a
        // new id by now.
        std::erase_if(runner.opened_request_tab_ids,
                      [&](std::string const& t) { return !tab_index(tabs.tabs, t); });
        // Fixes the place to the present end. An old index of 5 with 2 tabs open becomes 2, so a
        // request tab appended later stands after this runner instead of before it.
        runner.strip_index = std::min<std::uint64_t>(runner.strip_index, tabs.tabs.size());
        std::string const id = runner.id;
        runners.tabs.push_back(std::move(runner));
        // Needs the runner in the list already, as an id without an open runner is ignored.
        activate_runner_tab(id);
        return true;
    }
    if (tabs.closed.empty()) return false;
    auto tab = std::move(tabs.closed.back());
    tabs.closed.pop_back();
    std::string const old_id = tab.id;
    // Here the counter holds the next number to hand out, unlike the runner counter above.
    tab.id = std::string(model::kRequestTabPrefix) + std::to_string(tabs.counter++);
    // A parked body goes with the tab to its new id.
    if (auto entry = parking.parked.extract(old_id)) {
        // Changing the key of the extracted node moves the parked body without copying it. It must
        // be done before on_active_tab_shown(), which looks the body up under the new id.
        entry.key() = tab.id;
        parking.parked.insert(std::move(entry));
    }
    // A format job is rekeyed as well, or the reopened tab would not be recognised as having one.
    if (auto job = response_viewer.body_format_jobs.extract(old_id)) {
        job.key() = tab.id;
        response_viewer.body_format_jobs.insert(std::move(job));
    }
    runners.active_id.reset();
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    extensions.page_active = false;
    // Taken before the next line moves the tab, and its id with it, into the list.
    tabs.active_id = tab.id;
    tabs.tabs.push_back(std::move(tab));
    sidebar_highlight.reset();
    focus_active_page();
    on_active_tab_shown();
    pages.strip_scrolled_by_hand = false;
    scroll_active_tab_into_view();
    return true;
}

// The copy takes the request and the collection but neither the response nor the link to a saved
// request, so its title comes from the URL. It is inserted directly to the right of the original.
void VelmorApp::duplicate_active_tab() {
    if (!tabs.active_id) return;
    auto i = tab_index(tabs.tabs, *tabs.active_id);
    if (!i) return;
    model::RequestTab copy;
    copy.id = std::string(model::kRequestTabPrefix) + std::to_string(tabs.counter++);
    copy.request = tabs.tabs[*i].request;
    copy.collection_id = tabs.tabs[*i].collection_id;
    tabs.active_id = copy.id;
    tabs.tabs.insert(tabs.tabs.begin() + static_cast<std::ptrdiff_t>(*i + 1), std::move(copy));
    runners.active_id.reset();
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    extensions.page_active = false;
    sidebar_highlight.reset();
    focus_active_page();
    pages.strip_scrolled_by_hand = false;
    scroll_active_tab_into_view();
}

// Moves the tab among the request tabs and stops at either end instead of wrapping. Runners hold
// places, not neighbours, so their indexes stay unchanged.
void VelmorApp::move_active_tab(int offset) {
    auto const n = static_cast<std::int64_t>(tabs.tabs.size());
    if (n < 2) return;
    auto const i = static_cast<std::int64_t>(tab_index(tabs.tabs, tabs.active_id.value_or("")).value_or(0));
    auto const target = std::clamp<std::int64_t>(i + offset, 0, n - 1);
    if (target == i) return;
    auto tab = std::move(tabs.tabs[static_cast<std::size_t>(i)]);
    tabs.tabs.erase(tabs.tabs.begin() + i);
    // The target is the final index, so it needs no correction after the erase: moving index 0 by
    // 2 in A, B, C, D gives B, C, A, D.
    tabs.tabs.insert(tabs.tabs.begin() + target, std::move(tab));
    scroll_active_tab_into_view();
}

namespace {

// Common way in for choosing a strip entry by position. The page must be a copy the caller owns,
// as its id is passed on as a view while the tab state changes.
void activate_entry(VelmorApp& app, ActivePage const& page) {
    app.pages.strip_scrolled_by_hand = false;
    switch (page.kind) {
        case PageKind::RequestTab: app.select_request_tab(page.id); break;
        case PageKind::RunnerTab: app.activate_runner_tab(page.id); break;
        case PageKind::Extensions: app.activate_extensions_tab(); break;
        case PageKind::ProjectDiff: app.show_project_diff_tab(); break;
        case PageKind::GitGraph: app.show_git_graph_tab(); break;
        case PageKind::None: break;
    }
}

}  // namespace

void VelmorApp::cycle_page(int offset) {
    auto strip = page_tabs();
    if (strip.size() < 2) return;
    auto const n = static_cast<std::int64_t>(strip.size());
    auto at = std::find(strip.begin(), strip.end(), active_page());
    // If no page is shown, counting starts from the first entry.
    std::int64_t c = at == strip.end() ? 0 : at - strip.begin();
    // Adding n before the second remainder keeps the result in range for negative offsets: from 0
    // by -1 among 4 entries, -1 % 4 is -1, then 3.
    std::int64_t target = ((c + offset) % n + n) % n;
    activate_entry(*this, strip[static_cast<std::size_t>(target)]);
}

void VelmorApp::select_page_tab(std::size_t index) {
    auto strip = page_tabs();
    if (index < strip.size()) activate_entry(*this, strip[index]);
}

void VelmorApp::select_last_page_tab() {
    auto strip = page_tabs();
    if (!strip.empty()) activate_entry(*this, strip.back());
}

namespace {

// What entering any page other than a request tab does besides its flag.
// A message about a tab no longer shown goes with it.
void drop_hidden_tab_status(VelmorApp& app) {
    // Reads the page now shown, so callers must have set their flags and ids before this runs.
    auto const page = app.active_page();
    bool const tab = page.kind == PageKind::RequestTab || page.kind == PageKind::RunnerTab;
    model::drop_other_tab_status(app.status, tab ? std::optional<std::string_view>(page.id) : std::nullopt);
}

// Last step of every activation below; it relies on the new page already being the one
// active_page() reports.
void enter_page(VelmorApp& app) {
    drop_hidden_tab_status(app);
    app.clear_focus();
    app.reset_transient_ui();
    app.pages.strip_scrolled_by_hand = false;
    app.scroll_active_tab_into_view();
}

}  // namespace

// Clears the flags that outrank a runner but leaves the active request tab's id alone, so that tab
// stays active beneath the runner.
void VelmorApp::activate_runner_tab(std::string_view id) {
    if (!has_runner(runners.tabs, id)) return;
    runners.active_id = std::string(id);
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    extensions.page_active = false;
    enter_page(*this);
}

void VelmorApp::activate_extensions_tab() {
    if (!extensions.tab_open) return;
    extensions.page_active = true;
    // The git flags outrank Extensions and must go. The runner id may stay, as it ranks lower and
    // its runner shows again once Extensions is left.
    pages.project_diff_page_active = pages.git_graph_page_active = false;
    enter_page(*this);
}

void VelmorApp::show_project_diff_tab() {
    if (!pages.project_diff_open) return;
    pages.project_diff_page_active = true;
    pages.git_graph_page_active = false;
    // Cleared although it ranks lower, so that closing the diff does not uncover an Extensions
    // page entered earlier.
    extensions.page_active = false;
    enter_page(*this);
}

void VelmorApp::show_git_graph_tab() {
    if (!pages.git_graph_open) return;
    pages.git_graph_page_active = true;
    pages.project_diff_page_active = false;
    extensions.page_active = false;
    enter_page(*this);
}

// A request tab gets the URL field with the caret at its start; on another page a focused field
// loses the focus, so typing does not go into a hidden field.
void VelmorApp::focus_active_page() {
    drop_hidden_tab_status(*this);
    if (active_page().kind == PageKind::RequestTab) {
        focus_field(Tag::Url);
        focus.field_caret = 0;
    } else if (focus.focused_field) {
        clear_focus();
    }
}

void VelmorApp::scroll_active_tab_into_view() {
    if (pages.strip_scrolled_by_hand) return;
    auto strip = page_tabs();
    auto at = std::find(strip.begin(), strip.end(), active_page());
    // The index counts strip entries, runners and special pages included, not request tabs.
    if (at != strip.end()) pages.strip_scroll.scroll_to_item(static_cast<std::size_t>(at - strip.begin()));
}

// Brings the environment, the request and the response view in line with the active tab, even when
// another page covers it. Has to be called after active_id has changed.
void VelmorApp::on_active_tab_shown() {
    drop_hidden_tab_status(*this);
    if (tabs.tabs.empty()) return;
    environments::follow_active_collection(*this);
    // Another tab may have saved a newer version of this one's request.
    if (linked_watcher::sync_active_tab(*this)) return;
    auto const& tab = active_tab();
    // A parked body is shown once the parking pass has restored it.
    if (!tab.response || parking.parked.contains(tab.id)) {
        // The exchange empties the view slot and hands the old view to retire_view() in one step.
        response::retire_view(*this, std::exchange(active_response_view, std::nullopt));
        return;
    }
    // While its pretty form or its rows are being made, a view already
    // holding this body stays for the result to land in; one left from
    // another tab does not.
    if ((response_viewer.body_format_jobs.contains(tab.id) ||
         response_viewer.body_index_jobs.contains(tab.id)) &&
        active_response_view && active_response_view->body.same_as(tab.response->body))
        return;
    // A large body's rows are made off the UI thread.
    auto view = response::shown_body_view(*this, tab.id, *tab.response);
    // The new view is built before the old one is replaced, so the slot goes straight from one to
    // the other.
    response::retire_view(*this, std::exchange(active_response_view, std::move(view)));
    note_large_minified_json(tab.id);
}

bool VelmorApp::active_tab_sending() const {
    return tabs.active_id && sends.in_flight.contains(*tabs.active_id);
}

std::optional<platform::ui::Duration> VelmorApp::active_send_started_at() const {
    if (!tabs.active_id) return std::nullopt;
    auto it = sends.started_at.find(*tabs.active_id);
    if (it == sends.started_at.end()) return std::nullopt;
    return it->second;
}

std::size_t VelmorApp::active_enabled_param_count() const {
    return enabled_rows(active_tab().request.params);
}

std::size_t VelmorApp::active_enabled_header_count() const {
    return enabled_rows(active_tab().request.headers);
}

// Removes the send's records and then raises its cancel flag. The extracted node keeps the flag
// alive until it has been set. Returns false, changing nothing, when the tab has no send in
// flight.
bool VelmorApp::cancel_request_for_tab(std::string_view tab_id) {
    std::string const id(tab_id);
    auto it = sends.in_flight.find(id);
    if (it == sends.in_flight.end()) return false;
    sends.in_flight.erase(it);
    sends.started_at.erase(id);
    if (auto flag = sends.cancel_flags.extract(id)) flag.mapped().set();
    return true;
}

namespace {

constexpr std::size_t kLineBreakWindow = 4096;

}  // namespace

// Registers a format job for a large JSON body that appears to be on one line. A tab that already
// has a job keeps it.
void VelmorApp::note_large_minified_json(std::string_view tab_id) {
    std::string const id(tab_id);
    if (response_viewer.body_format_jobs.contains(id)) return;
    auto at = tab_index(tabs.tabs, id);
    if (!at || !tabs.tabs[*at].response) return;
    auto const& r = *tabs.tabs[*at].response;
    if (!domain::response::is_large_json_body(r.headers, r.body)) return;
    // Looks at the first 4096 bytes alone, so the check stays cheap on huge bodies. A first line
    // break at byte 5000 still counts as minified; a shorter body is searched whole.
    if (std::string_view(r.body).substr(0, kLineBreakWindow).find('\n') != std::string_view::npos) return;
    response_viewer.body_format_jobs.emplace(id, model::BodyFormatJob{});
}

std::string VelmorApp::push_history_entry(std::string name,
                                          std::optional<domain::response::ParkedResponse> response) {
    auto entry = history::build_active_request_entry(*this, std::move(name), std::move(response));
    // Sending the same request again replaces its older entry. This must precede the insert, or
    // the new entry would be erased along with the old one.
    profile.history.erase_if([&](auto const& h) { return h.signature == entry.signature; });
    // The id is copied out before the entry is moved into the history, newest first.
    std::string out = entry.id;
    profile.history.insert(profile.history.begin(), std::move(entry));
    return out;
}

}  // namespace app
