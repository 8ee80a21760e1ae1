// The detail panel's author e-mail button (copies the address, showing
// "copied" for 2 s) and its hosting-site link ("View on GitHub", …).
#pragma once

#include <string>
#include <string_view>

#include "app/collection_git/history.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

// The icon of a site by its display name; github for any other name.
std::string_view host_icon(std::string_view site);
// `kind` was copied under 2 whole seconds before `now`.
bool copied_recently(app::collection_git::CollectionGitState const& g, std::string_view kind,
                     platform::ui::Duration now);

chrome::AnyElement render_copy_email_button(std::string email, chrome::ViewContext const& cx);
chrome::AnyElement render_host_link(std::string sha, app::collection_git::HostingWebBase const& web,
                                    chrome::ViewContext const& cx);

}  // namespace ui::git
