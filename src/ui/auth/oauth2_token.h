// The OAuth 2.0 form's token row (`render_oauth2_token`): the button that
// starts, fetches or cancels a run, Refresh and Clear, the token's reveal
// toggle and the status line (the masked token with its remaining life, or
// the run's phase); and the small bordered text button the Auth tab's
// actions use (`render_text_button`).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/oauth2/runs.h"
#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::auth {

using TextButtonAction = std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)>;

platform::ui::Div render_text_button(std::string id, std::string label, app::theme::Theme const& palette,
                                     ViewCx const& cx, TextButtonAction action);

platform::ui::AnyElement render_oauth2_token(app::VelmorApp const& app, domain::auth::OAuth2State oauth2,
                                             app::theme::Theme const& palette, ViewCx const& cx);

// The phase of the run in flight for the active tab; none while idle (no
// run, or another tab's).
std::optional<app::oauth2::OAuth2RunPhase> token_box_phase(app::VelmorApp const& app);

// The idle status of a present token: the token (one "*" per byte unless
// revealed), " · expired" or " · expires in …" at `now_unix`, and
// " · refreshable".
std::string token_status(domain::auth::OAuth2Token const& token, bool revealed, std::int64_t now_unix);

// The idle status without a token, naming the button beside it ("Get
// token", "Fetch Token"): "No token yet — press … to run the flow.", or,
// after this tab's last run failed, "… failed: <why> — press … to try
// again."
std::string no_token_status(std::string_view button, std::optional<std::string_view> failure);

}  // namespace ui::auth
