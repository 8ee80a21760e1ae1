// The confirmation modals of destructive operations (`render_confirmation`,
// `render_pending_delete_confirmation`): a title that turns into "Press
// Enter again to …" once armed, a body naming the thing, Cancel and the
// destructive button. The two-press keyboard rule is the root dispatcher's.
#pragma once

#include <string>

#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

struct ConfirmationTexts {
    std::string title;
    std::string armed_title;
    std::string body;
    std::string button;
};

// The workspace or environment delete's texts; none while nothing waits.
std::optional<ConfirmationTexts> pending_delete_texts(app::model::DeleteConfirmation const& d);

chrome::AnyElement render_confirmation(std::string id, ConfirmationTexts const& texts, bool armed,
                                       chrome::ViewContext const& cx, chrome::AppOperation cancel,
                                       chrome::AppOperation confirm);
chrome::AnyElement render_pending_delete_confirmation(chrome::ViewContext const& cx);

}  // namespace ui::root
