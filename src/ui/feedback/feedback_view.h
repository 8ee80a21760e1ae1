// The feedback window (`render_feedback`): a dimmed layer over the main
// window holding the report form (title, what happened, screenshots, an
// optional e-mail address) with Cancel and Send, or, once a report went
// through, the reference the service gave with Write Another and Done. The
// form's state and operations are `VelmorApp`'s (app/feedback); this only
// draws them and calls them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::feedback {

using chrome::AnyElement;
using chrome::AppOperation;
using chrome::ViewContext;

// The first failing check of the form while its hints are shown, in the
// order Send checks them; `None` while they are not.
enum class FormHint { Title = 0, Description = 1, Email = 2, None = 3 };
FormHint form_hint(app::VelmorApp const& app);
// The text under the field of `hint`; empty for `None`.
std::string_view hint_text(FormHint hint);
// "", "1 attachment", "<n> attachments".
std::string attachment_count_text(std::size_t count);

// The whole overlay; the caller draws it only while the form is open.
AnyElement render_feedback(ViewContext const& cx);

// Label, field and (for every hint but `None`) the hint under it.
AnyElement render_feedback_field(std::string label, FormHint hint, chrome::Roles const& roles,
                                 AnyElement field);
// The 30 px single-line box around the field's text input.
AnyElement render_feedback_input(ViewContext const& cx, app::model::InputField field, bool has_error);
AnyElement render_feedback_button(std::string id, std::string label, bool primary, ViewContext const& cx,
                                  AppOperation action);
AnyElement render_feedback_screenshot_row(std::size_t index, std::filesystem::path const& path,
                                          ViewContext const& cx);

}  // namespace ui::feedback
