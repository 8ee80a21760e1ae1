// The round picture of a commit's author: what the avatar cache has (the
// picture, or a placeholder with a person glyph), and the start of the one
// job a cache answer asks for, whose end stores its result and redraws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/collection_git/avatar/avatar_store.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

// `size` px inside a 1 px border.
platform::ui::AnyElement render_author_avatar(std::string id, std::optional<std::string_view> folder,
                                              std::string_view sha, std::string_view email, float size,
                                              chrome::ViewContext const& cx);
// `size + 2` px when sized, else 14 px.
platform::ui::AnyElement render_avatar_placeholder(std::string id, bool sized, float size,
                                                   chrome::ViewContext const& cx);
platform::ui::AnyElement render_person_icon(float size, chrome::ViewContext const& cx);
// The person glyph at 14 px filling the circle of a picture that cannot be
// drawn.
platform::ui::AnyElement avatar_fallback(chrome::Roles const& roles);
void spawn_avatar_fetch(app::collection_git::avatar::AvatarJob job,
                        app::collection_git::avatar::FetcherHandle fetcher, platform::ui::App& ui,
                        platform::ui::WeakEntity<app::VelmorApp> app);

}  // namespace ui::git
