/*
 * Edits the rows of whichever list `selected_variables_mut()` gives for the panel's scope, and
 * does nothing when there is none. The two flag toggles go through `change_row`, which checks the
 * row and saves, while deletion is handed to `VelmorApp::remove_scope_variable`.
 */
#include "app/environments/variable_table.h"

#include <algorithm>

#include "app/velmor_app.h"

namespace app::environments {

namespace {

using Tag = model::InputFieldTag;

template <class F>
void change_row(VelmorApp& app, std::size_t row, F&& f) {
    auto* list = app.selected_variables_mut();
    if (!list || row >= list->size()) return;
    f((*list)[row]);
    app.save();
}

}  // namespace

void add_env_var(VelmorApp& app) {
    auto* list = app.selected_variables_mut();
    if (!list) return;
    domain::request::EnvVar v;
    v.enabled = true;
    list->push_back(v);
    // The index is taken after the append, so it names the new row.
    app.focus_field(model::InputField(Tag::EnvVarKey, list->size() - 1));
    app.save();
}

void toggle_env_var_enabled(VelmorApp& app, std::size_t row) {
    change_row(app, row, [](auto& v) { v.enabled = !v.enabled; });
}

void toggle_env_var_secret(VelmorApp& app, std::size_t row) {
    change_row(app, row, [](auto& v) { v.secret = !v.secret; });
}

// Only environment ids are compared, so a linked collection's own variables give false.
bool scope_is_linked_environment(VelmorApp const& app) {
    auto const& id = app.layout.env_editing_id;
    if (!id) return false;
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder &&
            std::ranges::any_of(c.environments, [&](auto const& e) { return e.id == *id; }))
            return true;
    return false;
}

void delete_env_var(VelmorApp& app, std::size_t row) {
    app.reset_transient_ui();
    app.remove_scope_variable(row);
}

// 10 characters give (75 + 22) / 0.95, about 102 px. The lower bound holds up to 9 characters
// (about 94) and the upper one from 28 (about 244).
float env_key_width(std::size_t chars) {
    float const w = (static_cast<float>(chars) * 7.5f + 22.f) / 0.95f;
    return std::clamp(w, 96.f, 240.f);
}

}  // namespace app::environments
