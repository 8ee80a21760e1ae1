// The Auth tab's credential form (`render_auth_fields`): the fields of the
// active request's scheme, in order, with reveal toggles on secret fields,
// the scheme's option rows, and the building blocks the tab's header shares
// (`render_option_group`, `render_option_row`, `render_field_label`).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/auth_choices.h"
#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::auth {

struct FieldSpec {
    std::string label;
    app::model::InputField field;
    std::string placeholder;
    bool secret = false;
};

struct OptionChoice {
    std::string label;
    bool chosen = false;
};
// Changes the active request's auth for option `index`.
using OptionChange = std::function<void(app::VelmorApp&, std::size_t)>;

// The form's rows for the active request's scheme: labelled fields, pairs
// and option rows, in display order (no rows for No Auth).
std::vector<std::string> auth_row_labels(domain::auth::AuthState const& auth);

platform::ui::Div render_field_label(std::string label, app::theme::Theme const& palette);
platform::ui::Div render_option_group(std::string id, std::vector<OptionChoice> options,
                                      app::theme::Theme const& palette, ViewCx const& cx,
                                      OptionChange change);
platform::ui::Div render_option_row(std::string id, std::string label, std::vector<OptionChoice> options,
                                    app::theme::Theme const& palette, ViewCx const& cx, OptionChange change);
platform::ui::Div render_auth_field(FieldSpec const& spec, app::VelmorApp const& app,
                                    app::theme::Theme const& palette, ViewCx const& cx);
// "auth-reveal" with the field's number.
platform::ui::Div render_reveal_toggle(app::model::InputField field, bool revealed,
                                       app::theme::Theme const& palette, ViewCx const& cx);
std::int64_t reveal_number(app::model::InputField field);

// Appends the scheme's rows to `panel`.
void render_auth_fields(app::VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                        platform::ui::Div& panel);

// Runs `change` on the active request's auth (a tab opened first when none is).
// The change of one of the auth panel's choices (app/auth_choices.h).
OptionChange choose(app::AuthChoice choice);

}  // namespace ui::auth
