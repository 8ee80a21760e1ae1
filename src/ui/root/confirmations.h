// The confirmation modals of destructive operations (`render_confirmation`,
// `render_pending_delete_confirmation` and the collection delete and unlink
// ones): a title that turns into "Press Enter again to …" once armed, a body
// naming the thing, Cancel and the destructive button. The two-press
// keyboard rule is the root dispatcher's.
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

// The collection delete and unlink confirmations: the name of the pending
// collection ("this collection" when none has the id) and the texts.
std::string confirmation_collection_name(app::VelmorApp const& app, std::string_view collection_id);
ConfirmationTexts collection_delete_texts(std::string const& name);
ConfirmationTexts unlink_texts(std::string const& name);
chrome::AnyElement render_collection_delete_confirmation(chrome::ViewContext const& cx);
chrome::AnyElement render_unlink_confirmation(chrome::ViewContext const& cx);

}  // namespace ui::root
