// The variable tables: rows of the environment panel's selected scope, the
// active tab's own variables and its post-response captures, and defining
// an undefined `{{name}}` in a scope chosen from the variable's menu.
#include <algorithm>

#include <fmt/format.h>

#include "app/environments/variable_table.h"
#include "app/velmor_app.h"
#include "platform/ascii.h"

namespace app {

using domain::request::EnvVar;
using model::InputField;
using Choice = VariableScopeChoice;
using Tag = model::InputFieldTag;

inline constexpr std::string_view kNewEnvironmentName = "New Environment";
inline constexpr std::string_view kAddAValue = "Add a value for this variable";
inline constexpr std::string_view kScopeSeparator = " \xC2\xB7 ";

namespace {

// The key must match exactly, case included, and a disabled row counts as a definition too.
bool defines(domain::variables::Environment const& e, std::string_view name) {
    return std::any_of(e.variables.begin(), e.variables.end(), [&](auto const& v) { return v.key == name; });
}

// Drops the focus from the two fields at a row at or after a removed one.
void drop_focus_from(VelmorApp& app, Tag key, Tag value, std::size_t removed) {
    auto const& f = app.focus.focused_field;
    // Rows after the removed one move up by one, so a focus kept there would point at another
    // variable. With row 2 removed, a focus on row 1 stays and one on row 2 or 3 is dropped, as is
    // its text selection.
    if (!f || (f->tag() != key && f->tag() != value) || f->row() < removed) return;
    app.focus.focused_field.reset();
    app.focus.field_selection.reset();
}

template <class Rows>
bool erase_row(Rows& rows, std::size_t index) {
    if (index >= rows.size()) return false;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// The first free "New Environment", "New Environment 2", ... among the
// workspace environments.
std::string new_environment_name(std::vector<domain::variables::Environment> const& envs) {
    auto taken = [&](std::string const& n) {
        return std::any_of(envs.begin(), envs.end(),
                           [&](auto const& e) { return platform::ascii::equals_ignoring_case(e.name, n); });
    };
    std::string name(kNewEnvironmentName);
    // Numbering starts at 2 because the bare name stands for the first. Names are compared without
    // regard to ASCII case, so an existing "new environment" already leads to "New Environment 2".
    for (int i = 2; taken(name); ++i) name = fmt::format("{} {}", kNewEnvironmentName, i);
    return name;
}

}  // namespace

// Lists the menu's choices in display order: first, if asked for, the inactive environments that
// already define the name, then the places where it can be added. An environment can therefore
// appear twice, once to be activated and once to be edited. Within both groups the active
// collection's environments come before the workspace's, and without an active collection its
// entries are left out.
std::vector<Choice> VelmorApp::variable_scope_choices(std::string_view name, bool include_activation) const {
    std::vector<Choice> out;
    auto const* c = active_collection();
    auto const& ws = profile.environments;
    if (include_activation) {
        if (c)
            for (auto const& e : c->environments)
                if (c->active_environment_id != e.id && defines(e, name))
                    out.push_back({Choice::Kind::ActivateEnvironment, e.id, e.name});
        for (auto const& e : ws.environments)
            if (ws.active_environment_id != e.id && defines(e, name))
                out.push_back({Choice::Kind::ActivateEnvironment, e.id, e.name});
    }
    // The id stays empty here and for a new environment; `add_variable_to_scope` works out the
    // target from the kind.
    out.push_back({Choice::Kind::Globals, {}, "Globals"});
    if (c) {
        out.push_back(
            {Choice::Kind::Collection, c->id, "Collection" + std::string(kScopeSeparator) + c->name});
        for (auto const& e : c->environments)
            out.push_back({Choice::Kind::Environment, e.id, c->name + std::string(kScopeSeparator) + e.name});
    }
    for (auto const& e : ws.environments) out.push_back({Choice::Kind::Environment, e.id, e.name});
    out.push_back({Choice::Kind::NewEnvironment, {}, "New environment"});
    return out;
}

// Opens the panel on the chosen scope, makes sure the name has a row there, and focuses its value.
// Choosing a scope that already has the name adds no duplicate: the existing row is focused with
// its value and flags unchanged.
void VelmorApp::add_variable_to_scope(Choice const& choice, std::string_view name) {
    focus.completions.missing_variable.reset();
    // The call is a toggle, so it is made only when the panel is closed; otherwise it would close
    // it.
    if (!layout.env_panel_open) toggle_environment_panel();
    // Right as it stands for collections and for existing environments, including one to be
    // activated. Only globals and a new environment replace it below.
    std::string target = choice.id;
    std::optional<std::string> activated;
    auto& ws = profile.environments;
    switch (choice.kind) {
        case Choice::Kind::Globals: target = std::string(kGlobalsScope); break;
        case Choice::Kind::ActivateEnvironment: {
            // The workspace is searched first, and the collections only when it has no environment
            // with this id.
            auto in_workspace = std::find_if(ws.environments.begin(), ws.environments.end(),
                                             [&](auto const& e) { return e.id == choice.id; });
            if (in_workspace != ws.environments.end()) {
                activated = in_workspace->name;
                set_workspace_environment(choice.id);
                break;
            }
            // The owner's id and the environment's name are copied during the search, and the
            // activation waits until the loops are done, so the collections are not changed while
            // they are being walked. The first match wins, and without one nothing is activated.
            std::optional<std::string> owner;
            for (auto const& c : profile.collection_list())
                for (auto const& e : c.environments)
                    if (e.id == choice.id && !owner) {
                        owner = c.id;
                        activated = e.name;
                    }
            if (owner) set_collection_environment(*owner, choice.id);
            break;
        }
        case Choice::Kind::NewEnvironment: {
            domain::variables::Environment e;
            e.id = new_uuid_text();
            e.name = new_environment_name(ws.environments);
            // Copied before `e` is moved into the list, as the id is needed for the selection
            // below.
            target = e.id;
            ws.environments.push_back(std::move(e));
            break;
        }
        case Choice::Kind::Collection:
        case Choice::Kind::Environment: break;
    }
    // Must come before the rows are fetched, because `selected_variables()` answers for the
    // selected scope.
    select_scope(target);
    if (!selected_variables()) return;
    auto& rows = *selected_variables_mut();
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto const& v) { return v.key == name; });
    if (it == rows.end()) {
        EnvVar row;
        row.key = std::string(name);
        rows.push_back(std::move(row));
        // The append may move the vector's storage and invalidates the old end iterator, so `it`
        // is taken again before its position is used as the row number.
        it = rows.end() - 1;
    }
    focus_field(InputField(Tag::EnvVarValue, static_cast<std::uint64_t>(it - rows.begin())));
    // `activated` holds a name only when an environment was found and switched on; every other
    // choice asks for a value.
    set_status(activated ? "Activated " + *activated : std::string(kAddAValue));
    save();
}

void VelmorApp::remove_scope_variable(std::size_t index) {
    // The bounds are checked through the read-only accessor, so an index out of range leaves rows,
    // focus and saved state alone.
    auto const* rows = selected_variables();
    if (!rows || index >= rows->size()) return;
    erase_row(*selected_variables_mut(), index);
    drop_focus_from(*this, Tag::EnvVarKey, Tag::EnvVarValue, index);
    save();
}

void VelmorApp::toggle_scope_variable_local(std::size_t index) {
    // Local rows stay out of the shared environment file, which only a
    // collection kept in a folder has.
    auto const* rows = selected_variables();
    if (!environments::scope_is_linked_environment(*this) || !rows || index >= rows->size()) return;
    auto& row = (*selected_variables_mut())[index];
    row.local = !row.local;
    save();
}

void VelmorApp::add_request_variable() {
    auto& rows = active_tab_mut().request.vars.pre_request;
    rows.push_back({});
    // The size is read after the append, so the focus lands on the new row's key.
    focus_field(InputField(Tag::RequestVarKey, rows.size() - 1));
    save();
}

void VelmorApp::remove_request_variable(std::size_t index) {
    if (index >= active_tab().request.vars.pre_request.size()) return;
    erase_row(active_tab_mut().request.vars.pre_request, index);
    drop_focus_from(*this, Tag::RequestVarKey, Tag::RequestVarValue, index);
    // Removing or toggling a row changes which request variables apply, so both refresh the
    // variables before saving.
    refresh_variables();
    save();
}

void VelmorApp::toggle_request_variable(std::size_t index) {
    if (index >= active_tab().request.vars.pre_request.size()) return;
    auto& row = active_tab_mut().request.vars.pre_request[index];
    row.enabled = !row.enabled;
    refresh_variables();
    save();
}

// Only the secret flag changes, not a name, a value or whether the row is enabled, and so no
// refresh follows as it does in `toggle_request_variable`.
void VelmorApp::toggle_request_variable_secret(std::size_t index) {
    if (index >= active_tab().request.vars.pre_request.size()) return;
    auto& row = active_tab_mut().request.vars.pre_request[index];
    row.secret = !row.secret;
    save();
}

void VelmorApp::add_post_response_variable() {
    auto& rows = active_tab_mut().request.vars.post_response;
    rows.push_back({});
    focus_field(InputField(Tag::EnvCaptureName, rows.size() - 1));
    save();
}

void VelmorApp::remove_post_response_variable(std::size_t index) {
    if (index >= active_tab().request.vars.post_response.size()) return;
    erase_row(active_tab_mut().request.vars.post_response, index);
    // The capture fields have their own tags, so a focus in the request variables stays even at
    // the same row number.
    drop_focus_from(*this, Tag::EnvCaptureName, Tag::EnvCaptureExpression, index);
    save();
}

void VelmorApp::toggle_post_response_variable(std::size_t index) {
    if (index >= active_tab().request.vars.post_response.size()) return;
    auto& row = active_tab_mut().request.vars.post_response[index];
    row.enabled = !row.enabled;
    save();
}

// Adds up both tables of the active tab: two enabled variables and one enabled capture give 3.
// Rows count by their flag alone, so an enabled row with an empty name is included.
std::size_t VelmorApp::enabled_variable_count() const {
    auto const& vars = active_tab().request.vars;
    auto enabled = [](auto const& rows) {
        return static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.end(), [](auto const& r) { return r.enabled; }));
    };
    return enabled(vars.pre_request) + enabled(vars.post_response);
}

}  // namespace app
