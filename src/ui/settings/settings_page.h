// The settings window's page (`render_settings_page`): the shown page's
// title and body (theme section, script syntax, data folder, keymap page,
// import view, Sync page, switch rows), the environment encryption
// sub-page with its breadcrumb and footer, the empty state and the close
// button. The other views of the page live beside it.
#pragma once

#include <vector>

#include "app/settings/catalogue.h"
#include "ui/settings/settings_kit.h"

namespace ui::settings {

AnyElement render_settings_page(ViewContext const& cx,
                                std::vector<app::settings::SettingsPageMatch> const& matches);

AnyElement render_appearance_section(ViewContext const& cx, bool follows_another_section);
AnyElement render_keymap_settings(ViewContext const& cx);
AnyElement render_sync_settings(ViewContext const& cx);
AnyElement render_env_encryption_card(ViewContext const& cx);

// The encryption sub-page's parts (sub-pages 0 to 3 of the Sync page).
AnyElement render_encryption_header(ViewContext const& cx);
AnyElement render_encryption_page(ViewContext const& cx);
// Present only for sub-pages 1 to 3 with a step the form draws.
std::optional<AnyElement> render_encryption_footer(ViewContext const& cx);

// Over the whole window while a step shows outside the settings window.
AnyElement render_env_encryption_modal(ViewContext const& cx);

}  // namespace ui::settings
