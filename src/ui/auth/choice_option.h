// The Auth tab's pickers: a row of the auth type menu
// (`render_auth_kind_option`), the option chip every choice group is made
// of (`render_choice_option`) and the press of chips that carry a choice
// handler (`choice_option_press`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::auth {

// Changes the active request for the pressed option's position.
using ChoiceHandler = std::function<void(app::VelmorApp&, std::size_t)>;

// ("auth-type-option", position); filled when `kind` is `current`, its text
// in the accent colour while highlighted. A left press picks the kind and
// is not stopped.
platform::ui::AnyElement render_auth_kind_option(std::size_t position, domain::auth::AuthKind kind,
                                                 domain::auth::AuthKind current, app::VelmorApp const& app,
                                                 app::theme::Theme const& palette, ViewCx const& cx);

// (name, base + position); `press` runs on a left press.
platform::ui::Div render_choice_option(std::string name, std::int64_t base, std::size_t position,
                                       std::string label, bool selected,
                                       platform::ui::Handler<platform::ui::MouseDownEvent> press,
                                       app::theme::Theme const& palette);

// Stops the press, runs `handler` with the position and redraws.
platform::ui::Handler<platform::ui::MouseDownEvent> choice_option_press(
    platform::ui::WeakEntity<app::VelmorApp> app, std::size_t position, ChoiceHandler handler);

// The bordered box a group's chips sit in.
platform::ui::Div render_choice_group_box(app::theme::Theme const& palette);

}  // namespace ui::auth
