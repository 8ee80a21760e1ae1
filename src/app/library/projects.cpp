/*
 * Switches the sidebar to and from a single collection, runs the picker that changes between
 * projects, and arms the two collection confirmations. open_as_project records the id in the
 * recent list, then writes the layout and saves. The picker's entries are not stored:
 * project_picker_entries rebuilds them from the layout, the recent list and the search text, and
 * the highlight on the root host is only an index into that result. Moving and confirming
 * therefore compute the list again on each call.
 */
#include "app/library/projects.h"

#include <algorithm>

#include "app/library/app_state.h"
#include "domain/collection/names.h"
#include "platform/text/white_space.h"

namespace app::library {

using domain::persistence::SidebarView;

void push_recent_project(VelmorApp& app, std::string_view collection_id) {
    auto& recent = sidebar_state(app).recent_projects;
    // Erasing first keeps ids unique, so a reopened id moves to the front: A, B, C with C pushed
    // becomes C, A, B. The view must not point into this list, since erasing shifts its strings.
    std::erase(recent, collection_id);
    recent.insert(recent.begin(), std::string(collection_id));
    if (recent.size() > kRecentProjectLimit) recent.resize(kRecentProjectLimit);
}

void open_as_project(VelmorApp& app, std::string_view collection_id) {
    app.transient.collection_menu.reset();
    auto const& list = app.profile.collection_list();
    // An id missing from the list leaves the layout and the recent list as they were; only the
    // menu has closed by then.
    if (std::none_of(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; })) return;
    push_recent_project(app, collection_id);
    app.layout.project_collection_id = std::string(collection_id);
    app.layout.sidebar_view = SidebarView::project;
    app.layout.sidebar_collapsed = false;
    app.save();
}

namespace {

void close_project_picker(VelmorApp& app) {
    auto& host = *app.root_host;
    host.project_picker_open = false;
    host.project_picker_highlight = 0;
    app.boxes.project_picker_search.clear();
    app.clear_focus_in({model::InputFieldTag::ProjectPickerSearch});
}

}  // namespace

void close_project(VelmorApp& app) {
    app.reset_transient_ui();
    close_project_picker(app);
    if (!app.layout.project_collection_id) {
        app.set_status(std::string(kNoProjectOpen), false);
        return;
    }
    app.layout.project_collection_id.reset();
    // Only the project view needs the id just cleared; a sidebar on another view stays there.
    if (app.layout.sidebar_view == SidebarView::project) app.layout.sidebar_view = SidebarView::collections;
    app.save();
    app.set_status(std::string(kProjectClosed), false);
}

void arm_collection_delete(VelmorApp& app, std::string_view collection_id) {
    // The root's confirmation holds it (and its 2-second disarm).
    app.root_host->pending_unlink.clear();
    // With the other slot cleared first, at most one of the two confirmations is armed.
    app.root_host->pending_collection_delete = {std::string(collection_id), std::nullopt};
    app.transient.collection_menu.reset();
}

void arm_collection_unlink(VelmorApp& app, std::string_view collection_id) {
    app.root_host->pending_collection_delete.clear();
    app.root_host->pending_unlink = {std::string(collection_id), std::nullopt};
    app.transient.collection_menu.reset();
}

void open_project_picker(VelmorApp& app) {
    if (!app.layout.project_collection_id) return;
    app.reset_transient_ui();
    auto& host = *app.root_host;
    host.project_picker_open = true;
    host.project_picker_highlight = 0;
    app.boxes.project_picker_search.clear();
    // Records the open project even if it reached the layout by another route than
    // open_as_project.
    push_recent_project(app, *app.layout.project_collection_id);
    app.focus_field(model::InputFieldTag::ProjectPickerSearch);
}

std::vector<std::string> project_picker_entries(VelmorApp const& app) {
    auto const& list = app.profile.collection_list();
    auto collection = [&](std::string_view id) -> domain::collection::RequestCollection const* {
        auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == id; });
        return it == list.end() ? nullptr : &*it;
    };
    std::vector<std::string> candidates;
    // Unlike the recent ids, this one is taken without looking its collection up; the null check
    // in the filter loop covers a missing one.
    if (auto const& current = app.layout.project_collection_id) candidates.push_back(*current);
    for (auto const& id : sidebar_state(app).recent_projects)
        if (std::find(candidates.begin(), candidates.end(), id) == candidates.end() && collection(id))
            candidates.push_back(id);
    auto const query =
        domain::collection::unicode_lower(platform::text::trim(app.boxes.project_picker_search));
    if (query.empty()) return candidates;
    std::vector<std::string> out;
    for (auto const& id : candidates) {
        auto const* c = collection(id);
        if (!c) continue;
        bool hit = domain::collection::unicode_lower(c->name).find(query) != std::string::npos;
        if (!hit && c->source_folder)
            hit = domain::collection::unicode_lower(domain::collection::path_display_name(*c->source_folder))
                      .find(query) != std::string::npos;
        if (hit) out.push_back(id);
    }
    return out;
}

void move_project_picker_selection(VelmorApp& app, int step) {
    auto const n = static_cast<long>(project_picker_entries(app).size());
    if (n == 0) return;
    auto& at = app.root_host->project_picker_highlight;
    // Signed arithmetic, because the remainder keeps the sign: with three entries, up from 0 gives
    // -1, and adding 3 makes it 2.
    auto next = (static_cast<long>(at) + step) % n;
    if (next < 0) next += n;
    at = static_cast<std::size_t>(next);
    sidebar_state(app).project_picker_scroll.scroll_to_item(at);
}

void confirm_project_picker(VelmorApp& app) {
    // Entries and highlight are read before the picker closes, because closing clears the search
    // text and the highlight that select the entry.
    auto const entries = project_picker_entries(app);
    auto const at = app.root_host->project_picker_highlight;
    // A highlight past the end of a narrowed list confirms nothing and leaves the picker open.
    if (at >= entries.size()) return;
    auto const chosen = entries[at];
    close_project_picker(app);
    if (app.layout.project_collection_id != chosen) open_as_project(app, chosen);
}

}  // namespace app::library
