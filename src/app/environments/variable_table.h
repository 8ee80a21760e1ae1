// The environment table's row operations on the list the panel edits
// (`VelmorApp::selected_variables_mut`): append an empty row and focus its
// key, flip a row's enabled and secret flags, delete a row after closing the
// open menus, each saved; and whether the scope is an environment of a
// collection kept in a folder, where local-only applies.
#pragma once

#include <cstddef>

namespace app {
class VelmorApp;
}

namespace app::environments {

void add_env_var(VelmorApp& app);
void toggle_env_var_enabled(VelmorApp& app, std::size_t row);
void toggle_env_var_secret(VelmorApp& app, std::size_t row);
void delete_env_var(VelmorApp& app, std::size_t row);
bool scope_is_linked_environment(VelmorApp const& app);
// The key cell's width for a key of `chars` characters: 96 to 240 px.
float env_key_width(std::size_t chars);

}  // namespace app::environments
