// Environments and variable scopes of the application: the environment in
// effect for the active request, the environment switcher (listing by name,
// switching, creating, deleting on every level by name), activating a
// workspace or collection environment, the environment panel's selected
// scope and the queries that resolve it, and the refresh of the variable
// context for the active tab.
#include <algorithm>
#include <ctime>

#include "app/environments/lookup.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/collection/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app {

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::variables::Environment;
using model::EnvironmentRow;
using platform::ascii::equals_ignoring_case;
using Tag = model::InputFieldTag;

inline constexpr std::string_view kNoEnvironment = "No environment";
inline constexpr std::string_view kTypeEnvironmentName = "Type a name for the new environment";
inline constexpr std::string_view kDeletedEnvironment = "Deleted environment";
// The two escaped bytes are a middle dot in UTF-8.
inline constexpr std::string_view kEnvironmentSeparator = " \xC2\xB7 ";

namespace {

// First environment of that name with ASCII case ignored, so "prod" finds "Prod"; null when there
// is none.
Environment const* env_named(std::vector<Environment> const& envs, std::string_view name) {
    for (auto const& e : envs)
        if (equals_ignoring_case(e.name, name)) return &e;
    return nullptr;
}

// Turns a missing environment into an empty id, which is how switch_environment clears a level
// that lacks the name.
std::optional<std::string> id_of(Environment const* e) {
    return e ? std::optional<std::string>(e->id) : std::nullopt;
}

// Packs both ids into one string, so that a folder fits the panel's single env_editing_id.
// folder_scope_parts takes it apart again, so the two must agree on the form.
std::string folder_scope_id(std::string_view collection_id, std::string_view folder_id) {
    return std::string(kFolderScopePrefix) + std::string(collection_id) + ":" + std::string(folder_id);
}

// Converts by number, and scope_kind converts back the same way, so both enums must keep the same
// order.
domain::persistence::EnvPanelTab stored_kind(ScopeKind kind) {
    return static_cast<domain::persistence::EnvPanelTab>(static_cast<int>(kind));
}

}  // namespace

// ---- the environment in effect ----

RequestCollection* VelmorApp::active_collection_mut() {
    auto const* found = active_collection();
    if (!found) return nullptr;
    // Copied because collections_mut may replace the list that `found` points into; the collection
    // is then found again by its id.
    std::string const id = found->id;
    for (auto& c : profile.collections_mut())
        if (c.id == id) return &c;
    return nullptr;
}

// The collection's environment wins over the workspace's. An id without a matching environment
// counts as none, so the workspace is asked next.
std::optional<std::string> VelmorApp::active_environment_name() const {
    if (auto const* c = active_collection())
        if (auto const* e = environments::environment_by_id(c->environments, c->active_environment_id))
            return e->name;
    auto const& ws = profile.environments;
    if (auto const* e = environments::environment_by_id(ws.environments, ws.active_environment_id))
        return e->name;
    return std::nullopt;
}

std::string VelmorApp::active_environment_label() const { return environment_label_of(active_collection()); }

// Names both levels, the collection first: "Staging" over a workspace "Prod" gives "Staging ·
// Prod", while "prod" over "Prod" gives just "prod".
std::string VelmorApp::environment_label_of(domain::collection::RequestCollection const* c) const {
    std::vector<std::string> parts;
    if (c)
        if (auto const* e = environments::environment_by_id(c->environments, c->active_environment_id))
            parts.push_back(e->name);
    auto const& ws = profile.environments;
    // One name on both levels (a switch by name chooses both) is said once.
    if (auto const* e = environments::environment_by_id(ws.environments, ws.active_environment_id))
        if (parts.empty() || !platform::ascii::equals_ignoring_case(parts[0], e->name))
            parts.push_back(e->name);
    if (parts.empty()) return std::string(kNoEnvironment);
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) out += std::string(kEnvironmentSeparator) + parts[i];
    return out;
}

// Checks that the environment exists and not merely that an id is set, so a leftover id does not
// count.
bool VelmorApp::has_active_environment() const {
    auto const& ws = profile.environments;
    if (environments::environment_by_id(ws.environments, ws.active_environment_id)) return true;
    auto const* c = active_collection();
    return c && environments::environment_by_id(c->environments, c->active_environment_id);
}

// ---- the switcher ----

std::vector<std::string> VelmorApp::environment_names() const {
    std::vector<std::string> names;
    auto add = [&](std::vector<Environment> const& envs) {
        for (auto const& e : envs)
            if (std::none_of(names.begin(), names.end(),
                             [&](auto const& n) { return equals_ignoring_case(n, e.name); }))
                names.push_back(e.name);
    };
    // The collection goes first, so its spelling is kept when the workspace has the same name in
    // other case.
    if (auto const* c = active_collection()) add(c->environments);
    add(profile.environments.environments);
    return names;
}

std::vector<EnvironmentRow> VelmorApp::environment_switcher_rows() const {
    // While a new name is being typed the box holds that name and not a search, so there is
    // nothing to list.
    if (environment_switcher.naming) return {};
    auto const names = environment_names();
    std::string_view const q = platform::text::trim(boxes.environment_search);
    std::vector<EnvironmentRow> rows;
    // Without a query the order is the default row, the names, then Create. The highlight is an
    // index into this list, so drawing and confirming must both take their rows from here.
    if (q.empty()) {
        rows.push_back({});
        for (auto const& n : names) rows.push_back(EnvironmentRow::named(n));
        rows.push_back({EnvironmentRow::Kind::Create, {}});
        return rows;
    }
    // The search compares Unicode lower case and matches anywhere in the name. With "Prod" and
    // "Production", the query "pro" lists both and offers Create; "prod" lists both without it, as
    // that name is taken.
    auto const needle = domain::collection::unicode_lower(q);
    for (auto const& n : names)
        if (domain::collection::unicode_lower(n).find(needle) != std::string::npos)
            rows.push_back(EnvironmentRow::named(n));
    if (std::none_of(names.begin(), names.end(), [&](auto const& n) { return equals_ignoring_case(n, q); }))
        rows.push_back({EnvironmentRow::Kind::Create, {}});
    return rows;
}

void VelmorApp::open_environment_switcher() {
    reset_transient_ui();
    auto& s = environment_switcher;
    s.open = true;
    s.naming = false;
    boxes.environment_search.clear();
    // Asked after `naming` and the search box are reset, because the rows depend on both.
    auto const rows = environment_switcher_rows();
    auto const current = active_environment_name();
    // The first row stays highlighted when no row matches the environment in effect.
    s.highlight = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool const match = current ? rows[i].kind == EnvironmentRow::Kind::Named &&
                                         equals_ignoring_case(rows[i].name, *current)
                                   : rows[i].kind == EnvironmentRow::Kind::NoEnvironment;
        if (match) {
            s.highlight = i;
            break;
        }
    }
    s.scroll = platform::ui::UniformListScrollHandle();
    focus_field(Tag::EnvironmentSearch);
}

// Moves the highlight with wrap-around at both ends.
void VelmorApp::move_environment_highlight(int step) {
    auto const n = static_cast<std::int64_t>(environment_switcher_rows().size());
    // While naming there are no rows, and the modulo below would divide by zero.
    if (n == 0) return;
    auto& s = environment_switcher;
    // The highlight is first reduced to the present list, which may have shrunk since it was set.
    // Adding n keeps the result positive: with four rows, from 0 by -1 gives -1, then 3. The sum
    // is signed, as an unsigned one would wrap.
    auto next = ((static_cast<std::int64_t>(s.highlight % static_cast<std::size_t>(n)) + step) % n + n) % n;
    s.highlight = static_cast<std::size_t>(next);
    s.scroll.scroll_to_item(s.highlight);
}

// Confirms either the typed name or the highlighted row; a blank name keeps the switcher open.
void VelmorApp::confirm_environment_switcher() {
    if (environment_switcher.naming) {
        if (platform::text::is_blank(boxes.environment_search)) return;
        apply_environment_row({EnvironmentRow::Kind::Create, {}});
        return;
    }
    auto const rows = environment_switcher_rows();
    // Typing narrows the list, so the highlight can lie past its end; confirming then does
    // nothing.
    if (environment_switcher.highlight >= rows.size()) return;
    apply_environment_row(rows[environment_switcher.highlight]);
}

// Carries out a chosen row. Create without a name does not close the switcher but turns the box
// into a name field, and confirming again comes back here with the name in it.
void VelmorApp::apply_environment_row(EnvironmentRow const& row) {
    auto& s = environment_switcher;
    // Copied into a string because trim gives a view into the box, which is cleared before the
    // name is used.
    std::string const query(platform::text::trim(boxes.environment_search));
    if (row.kind == EnvironmentRow::Kind::Create && query.empty()) {
        s.naming = true;
        s.highlight = 0;
        focus_field(Tag::EnvironmentSearch);
        set_status(std::string(kTypeEnvironmentName));
        return;
    }
    s.open = s.naming = false;
    boxes.environment_search.clear();
    clear_focus_in({Tag::EnvironmentSearch});
    switch (row.kind) {
        case EnvironmentRow::Kind::NoEnvironment: switch_environment(std::nullopt); break;
        case EnvironmentRow::Kind::Named: switch_environment(row.name); break;
        case EnvironmentRow::Kind::Create: create_environment(query); break;
    }
}

// Switches both levels by name. A level without that name ends up with no environment: choosing
// "Staging", known just to the collection, clears the workspace's choice.
void VelmorApp::switch_environment(std::optional<std::string_view> name) {
    if (auto* c = active_collection_mut())
        c->active_environment_id = id_of(name ? env_named(c->environments, *name) : nullptr);
    auto& ws = profile.environments;
    ws.active_environment_id = id_of(name ? env_named(ws.environments, *name) : nullptr);
    // Runs after both ids are set, since the panel's new scope is derived from them.
    sync_environment_scope();
    set_status(name ? "Environment: " + std::string(*name) : std::string(kNoEnvironment));
    save();
}

// Makes sure the name exists in the workspace and, if there is one, in the active collection, then
// switches to it. A level that has the name keeps its environment, so creating an existing name
// comes down to a switch.
void VelmorApp::create_environment(std::string_view name_text) {
    std::string const name(platform::text::trim(name_text));
    if (name.empty()) return;
    auto& ws = profile.environments.environments;
    if (!env_named(ws, name)) {
        Environment e;
        e.id = new_uuid_text();
        e.name = name;
        ws.push_back(std::move(e));
    }
    // Checked on the read-only collection, so active_collection_mut is not called when there is
    // nothing to add.
    if (auto const* c = active_collection(); c && !env_named(c->environments, name)) {
        auto* owner = active_collection_mut();
        Environment e;
        // A collection with a source folder gets an id worked out from its own id and the name;
        // any other gets a new random one.
        e.id =
            owner->source_folder ? domain::opencollection::environment_id(owner->id, name) : new_uuid_text();
        e.name = name;
        owner->environments.push_back(std::move(e));
    }
    switch_environment(name);
    // Set after the switch, whose own status line it replaces.
    set_status("Created environment " + name);
}

void VelmorApp::delete_environments_named(std::string_view name) {
    // Ids are gathered before anything is deleted, because delete_environment erases from the
    // lists these loops walk.
    std::vector<std::string> ids;
    if (auto const* c = active_collection())
        for (auto const& e : c->environments)
            if (equals_ignoring_case(e.name, name)) ids.push_back(e.id);
    for (auto const& e : profile.environments.environments)
        if (equals_ignoring_case(e.name, name)) ids.push_back(e.id);
    for (auto const& id : ids) delete_environment(id);
    // Each deletion may have moved the panel to a neighbour; this brings it to the scope now in
    // effect, unless a folder is shown.
    sync_environment_scope();
}

namespace {

// Removes the first environment with the id; the one that took its place,
// else the new last one.
std::optional<std::optional<std::string>> remove_environment(std::vector<Environment>& envs,
                                                             std::string_view id) {
    auto it = std::find_if(envs.begin(), envs.end(), [&](auto const& e) { return e.id == id; });
    // The outer optional is empty when the id was not found, the inner one when the list is now
    // empty. From A, B, C, removing B gives C, removing C gives B, and removing a lone A gives an
    // empty inner value.
    if (it == envs.end()) return std::nullopt;
    auto at = static_cast<std::size_t>(it - envs.begin());
    envs.erase(it);
    if (at < envs.size()) return envs[at].id;
    if (!envs.empty()) return envs.back().id;
    return std::optional<std::string>();
}

}  // namespace

// Looks in the workspace first and then in the collections; an unknown id changes nothing, not
// even the status.
void VelmorApp::delete_environment(std::string_view id) {
    std::optional<std::string> neighbour;
    auto& ws = profile.environments;
    if (auto from_workspace = remove_environment(ws.environments, id)) {
        // Deleting the active environment leaves none active. The neighbour serves the panel's
        // selection and is not activated.
        if (ws.active_environment_id == id) ws.active_environment_id.reset();
        neighbour = *from_workspace;
    } else {
        auto const& list = profile.collection_list();
        auto owner = std::find_if(list.begin(), list.end(), [&](auto const& c) {
            return std::any_of(c.environments.begin(), c.environments.end(),
                               [&](auto const& e) { return e.id == id; });
        });
        if (owner == list.end()) return;
        auto& c = profile.collections_mut()[static_cast<std::size_t>(owner - list.begin())];
        auto removed = remove_environment(c.environments, id);
        if (!environments::environment_by_id(c.environments, c.active_environment_id))
            c.active_environment_id.reset();
        // `removed` holds a value, as the owner was found by this very id. When the collection has
        // no environment left, the panel falls back to the collection's own variables.
        neighbour = removed->value_or(c.id);
    }
    // A panel that shows another scope stays where it is.
    if (layout.env_editing_id == id) layout.env_editing_id = neighbour;
    drop_env_panel_focus();
    set_status(std::string(kDeletedEnvironment));
    save();
}

// Moves the panel's selection to the environment in effect for the kind of scope it shows. A
// collection without an active environment shows its own variables, and a workspace without one
// shows the globals.
void VelmorApp::sync_environment_scope() {
    std::optional<std::string> target;
    switch (scope_kind()) {
        // A folder is independent of the active environment, so its selection stays.
        case ScopeKind::Folder: return;
        case ScopeKind::Collection:
            if (auto const* c = active_collection()) {
                auto const* e = environments::environment_by_id(c->environments, c->active_environment_id);
                target = e ? e->id : c->id;
            }
            break;
        case ScopeKind::Workspace:
            target = profile.environments.active_environment_id.value_or(std::string(kGlobalsScope));
            break;
    }
    // An unchanged scope returns here, so that the panel keeps its focus.
    if (target == layout.env_editing_id) return;
    layout.env_editing_id = target;
    drop_env_panel_focus();
}

// ---- the environment panel ----

ScopeKind VelmorApp::scope_kind() const {
    return static_cast<ScopeKind>(static_cast<int>(layout.env_panel_tab));
}

// Tells the kind from the id alone. Whatever is not a folder, the globals or a workspace
// environment counts as a collection, even an unknown id, so callers that need an existing scope
// must ask scope_exists too.
ScopeKind VelmorApp::scope_kind_of(std::string_view id) const {
    if (folder_scope_parts(id)) return ScopeKind::Folder;
    if (id == kGlobalsScope) return ScopeKind::Workspace;
    auto const& ws = profile.environments.environments;
    if (std::any_of(ws.begin(), ws.end(), [&](auto const& e) { return e.id == id; }))
        return ScopeKind::Workspace;
    return ScopeKind::Collection;
}

void VelmorApp::select_scope(std::string_view id) {
    // The tab is derived from the id on every selection, so that tab and scope cannot disagree.
    layout.env_panel_tab = stored_kind(scope_kind_of(id));
    if (layout.env_editing_id != id) {
        layout.env_editing_id = std::string(id);
        drop_env_panel_focus();
    }
    save();
}

// Opens or closes the panel. Opening closes the scripts, sync and code panels and releases focus
// in their fields.
void VelmorApp::toggle_environment_panel() {
    auto& l = layout;
    if (l.env_panel_open) {
        l.env_panel_open = false;
        drop_env_panel_focus();
        save();
        return;
    }
    l.env_panel_open = true;
    l.scripts_panel_open = false;
    l.sync_panel_open = false;
    clear_focus_in({Tag::ScopeScript});
    if (l.code_panel_open) {
        l.code_panel_open = false;
        code_panel.cache.reset();
        // The focus would otherwise stay in the editor of a panel that has just closed.
        if (focus.focused_field && focus.focused_field->tag() == Tag::CodeEditor) focus_active_page();
    }
    // A missing or deleted scope is replaced before the next line derives the tab from it.
    if (!l.env_editing_id || !scope_exists(*l.env_editing_id)) l.env_editing_id = active_environment_id();
    if (l.env_editing_id) l.env_panel_tab = stored_kind(scope_kind_of(*l.env_editing_id));
    save();
}

void VelmorApp::show_collection_variables(std::string_view collection_id) {
    transient.env_collection_picker = false;
    // Opened before the selection, because opening may choose a scope of its own, which
    // select_scope then overrides.
    if (!layout.env_panel_open) toggle_environment_panel();
    std::string target(collection_id);
    for (auto const& c : profile.collection_list())
        if (c.id == collection_id) {
            // The active environment is preferred; without one the collection's own id remains the
            // target.
            if (auto const* e = environments::environment_by_id(c.environments, c.active_environment_id))
                target = e->id;
            break;
        }
    select_scope(target);
    auto const* shown = selected_scope_collection();
    set_status(shown ? "Collection variables: " + shown->name : std::string("Collection variables"));
}

void VelmorApp::show_folder_variables(std::string_view collection_id, std::string_view folder_id) {
    transient.env_folder_picker = false;
    if (!layout.env_panel_open) toggle_environment_panel();
    select_scope(folder_scope_id(collection_id, folder_id));
    // Read back through the selection just made, so an unknown folder gives the status without a
    // name.
    auto folder = selected_folder();
    set_status(folder ? "Folder variables: " + folder->second->name : std::string("Folder variables"));
}

// The selected id may be the collection's own or that of one of its environments. A workspace or
// folder scope matches neither and gives the active collection.
RequestCollection const* VelmorApp::selected_scope_collection() const {
    if (auto const& id = layout.env_editing_id)
        for (auto const& c : profile.collection_list())
            if (c.id == *id || environments::environment_by_id(c.environments, *id)) return &c;
    return active_collection();
}

// Empty when the selection is no folder scope, or when its collection or folder is gone. The
// pointers aim into the collection list and must not be kept across collections_mut.
std::optional<std::pair<RequestCollection const*, CollectionFolder const*>> VelmorApp::selected_folder()
    const {
    if (!layout.env_editing_id) return std::nullopt;
    auto parts = folder_scope_parts(*layout.env_editing_id);
    if (!parts) return std::nullopt;
    for (auto const& c : profile.collection_list()) {
        if (c.id != parts->first) continue;
        auto const* f = domain::collection::find_folder(c.items, parts->second);
        if (!f) return std::nullopt;
        return std::pair{&c, f};
    }
    return std::nullopt;
}

// Any existing scope of the kind holds, not only the active request's: a
// collection or folder chosen in the panel's picker stays chosen.
bool VelmorApp::selected_scope_is(ScopeKind kind) const {
    auto const& id = layout.env_editing_id;
    // The existence test is needed because scope_kind_of calls an unknown id a collection.
    return id && scope_kind_of(*id) == kind && scope_exists(*id);
}

// The scope the active request suggests for a kind; empty when the request has no folder or no
// collection to offer.
std::optional<std::string> VelmorApp::scope_id_for_kind(ScopeKind kind) const {
    switch (kind) {
        case ScopeKind::Folder: {
            auto chain = active_folder_chain();
            if (chain.empty()) return std::nullopt;
            // The chain runs from the request outwards, so its front is the folder nearest to it.
            return folder_scope_id(chain.front().first->id, chain.front().second->id);
        }
        case ScopeKind::Collection: {
            auto const* c = active_collection();
            if (!c) return std::nullopt;
            if (auto const* e = environments::environment_by_id(c->environments, c->active_environment_id))
                return e->id;
            return c->id;
        }
        case ScopeKind::Workspace:
            return profile.environments.active_environment_id.value_or(std::string(kGlobalsScope));
    }
    return std::nullopt;
}

// Folders around the active tab's saved request, nearest first. An unsaved request, or one not
// found in the collection, gives an empty chain.
std::vector<std::pair<RequestCollection const*, CollectionFolder const*>> VelmorApp::active_folder_chain()
    const {
    std::vector<std::pair<RequestCollection const*, CollectionFolder const*>> chain;
    auto const* c = active_collection();
    auto const& tab = active_tab();
    if (!c || !tab.saved_request_id) return chain;
    std::vector<CollectionFolder const*> path;
    if (!domain::collection::find_request_path(c->items, *tab.saved_request_id, path)) return chain;
    // Walks the path backwards: a path of A, B gives the chain B, A.
    for (auto it = path.rbegin(); it != path.rend(); ++it) chain.emplace_back(c, *it);
    return chain;
}

// ---- activation ----

void VelmorApp::set_workspace_environment(std::optional<std::string_view> id) {
    auto& ws = profile.environments;
    std::optional<std::string> wanted = id ? std::optional<std::string>(std::string(*id)) : std::nullopt;
    auto const* e = environments::environment_by_id(ws.environments, wanted);
    // An id that matches no environment is refused and leaves the present choice alone; an absent
    // id clears it.
    if (id && !e) return;
    ws.active_environment_id = wanted;
    set_status(e ? "Workspace environment: " + e->name : std::string("No workspace environment selected"));
    save();
}

void VelmorApp::set_collection_environment(std::string_view collection_id,
                                           std::optional<std::string_view> id) {
    auto const& list = profile.collection_list();
    auto found = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    if (found == list.end()) return;
    std::optional<std::string> wanted = id ? std::optional<std::string>(std::string(*id)) : std::nullopt;
    auto const* e = environments::environment_by_id(found->environments, wanted);
    if (id && !e) return;
    // Copied now, as `e` points into the list that collections_mut may replace.
    std::string const env_name = e ? e->name : std::string();
    // Taken before the list may be copied for writing: `list` then dangles.
    auto const index = static_cast<std::size_t>(found - list.begin());
    auto& c = profile.collections_mut()[index];
    c.active_environment_id = wanted;
    set_status(wanted ? c.name + ": " + env_name : c.name + ": no environment selected");
    save();
}

// ---- the variable context ----

void VelmorApp::refresh_variables() {
    // Rebuilds the variable context from the active tab, its collection and the workspace.
    auto const& tab = active_tab();
    std::optional<domain::variables::CollectionScope> scope;
    if (tab.collection_id)
        for (auto const& c : profile.collection_list())
            if (c.id == *tab.collection_id) {
                // The saved request's id goes along because the scope includes folder variables.
                // With no collection, or one that is not found, `scope` stays empty and the
                // workspace parts are still filled in.
                auto s = c.variable_scope(tab.saved_request_id);
                scope = domain::variables::CollectionScope{
                    std::move(s.collection_variables), std::move(s.environments),
                    std::move(s.folder_variables), std::move(s.active_environment_id)};
                break;
            }
    auto const& ws = profile.environments;
    variables.workspace_environments = ws.environments;
    variables.globals = ws.globals;
    variables.active_environment_id = ws.active_environment_id;
    // Runtime variables are looked up for the tab's collection, the id apply_runtime_change is
    // given when a run sets them.
    variables.runtime = environments::runtime_table(runtime_variables, tab.collection_id);
    variables.set_request_scope(std::move(scope), tab.request.vars.pre_request, local_now());
}

}  // namespace app
