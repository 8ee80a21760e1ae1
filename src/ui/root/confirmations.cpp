/*
 * Turns a waiting destructive operation into a modal: the texts are chosen from what is pending,
 * then one shared renderer lays them out with the cancel and confirm handlers it is given. Each
 * operation has its own pending record, and a record with nothing in it draws an empty element.
 * Whether the record has an `armed_at` time decides which title shows; this code only reads that
 * time and never sets it.
 */
#include "ui/root/confirmations.h"

#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

// `get_if` gives null for a kind that is not the one held, so the branches are tried in turn. A
// further kind of pending delete would still compile, but would fall through to `nullopt` and draw
// no modal until it got a branch here.
std::optional<ConfirmationTexts> pending_delete_texts(app::model::DeleteConfirmation const& d) {
    if (auto const* w = std::get_if<app::model::PendingWorkspaceDelete>(&d.pending))
        return ConfirmationTexts{
            "Delete workspace?", "Press Enter again to delete",
            "Delete \"" + w->name +
                "\"? This will remove its collections, environments and tabs and cannot be "
                "undone.",
            "Delete"};
    if (auto const* e = std::get_if<app::model::PendingEnvironmentDelete>(&d.pending))
        return ConfirmationTexts{
            "Delete environment?", "Press Enter again to delete",
            "Delete \"" + e->name +
                "\"? This will remove its variables from the collection and Global tiers "
                "and cannot be undone.",
            "Delete"};
    return std::nullopt;
}

// `id` names the backdrop and, with a suffix, the title and both buttons, so each modal needs its
// own: "x" gives "x-title", "x-cancel" and "x-confirm". `armed` changes the title's text and
// colour and nothing else.
AnyElement render_confirmation(std::string id, ConfirmationTexts const& texts, bool armed,
                               ViewContext const& cx, AppOperation cancel, AppOperation confirm) {
    auto const& r = cx.roles;
    auto title = pui::div()
                     .id(id + "-title")
                     .text_size(16)
                     .font_weight(pui::FontWeight::Semibold)
                     .text_color(armed ? r.error : r.text)
                     .child(pui::text(armed ? texts.armed_title : texts.title));
    // The confirm handler is attached whether or not the modal is armed, so a click does not go
    // through the two-press rule here.
    auto buttons =
        pui::div()
            .flex_row()
            .justify_end()
            .gap(8)
            .child(dialog_button(id + "-cancel", "Cancel", ButtonTone::Neutral, cx, std::move(cancel)))
            .child(dialog_button(id + "-confirm", texts.button, ButtonTone::Destructive, cx,
                                 std::move(confirm)));
    return modal_backdrop(id, cx)
        .child(modal_card(360, cx)
                   .child(std::move(title))
                   .child(modal_body(texts.body, r))
                   .child(std::move(buttons)))
        .into_any();
}

AnyElement render_pending_delete_confirmation(ViewContext const& cx) {
    auto const& d = cx.app.pending_delete;
    auto texts = pending_delete_texts(d);
    if (!texts) return AnyElement();
    return render_confirmation("pending-delete-confirmation", *texts, d.armed_at.has_value(), cx,
                               app::root_handlers::cancel_pending_deletion,
                               app::root_handlers::confirm_pending_deletion);
}

// The list is searched on every draw, so a renamed collection shows its new name at once. The name
// is returned as a copy.
std::string confirmation_collection_name(app::VelmorApp const& app, std::string_view collection_id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == collection_id) return c.name;
    // The texts put the name in quotes, so this fallback reads: Delete "this collection"?
    return "this collection";
}

ConfirmationTexts collection_delete_texts(std::string const& name) {
    return {"Delete collection?", "Press Enter again to delete",
            "Delete \"" + name +
                "\"? This will remove all requests saved in this collection and cannot be undone.",
            "Delete"};
}

ConfirmationTexts unlink_texts(std::string const& name) {
    return {"Unlink collection?", "Press Enter again to unlink",
            "Unlink \"" + name +
                "\"? Velmor will copy it into this workspace and stop syncing with the folder on disk. The "
                "original folder will not be changed.",
            "Unlink"};
}

AnyElement render_collection_delete_confirmation(ViewContext const& cx) {
    auto const& pending = cx.app.root_host->pending_collection_delete;
    if (!pending.collection_id) return AnyElement();
    // The id is copied because the confirm closure outlives this call. The press then acts on the
    // collection the modal named, even if the pending record has changed since.
    std::string id = *pending.collection_id;
    return render_confirmation(
        "delete-collection-confirmation", collection_delete_texts(confirmation_collection_name(cx.app, id)),
        pending.armed_at.has_value(), cx,
        [](app::VelmorApp& v, auto& c) { app::root_handlers::cancel_collection_delete(v, c); },
        [id](app::VelmorApp& v, auto& c) { app::root_handlers::confirm_collection_delete(v, id, c); });
}

// Follows the same steps as the collection delete, but reads `pending_unlink`, so neither
// operation's id or armed state affects the other.
AnyElement render_unlink_confirmation(ViewContext const& cx) {
    auto const& pending = cx.app.root_host->pending_unlink;
    if (!pending.collection_id) return AnyElement();
    std::string id = *pending.collection_id;
    return render_confirmation(
        "unlink-collection-confirmation", unlink_texts(confirmation_collection_name(cx.app, id)),
        pending.armed_at.has_value(), cx,
        [](app::VelmorApp& v, auto& c) { app::root_handlers::cancel_unlink(v, c); },
        [id](app::VelmorApp& v, auto& c) { app::root_handlers::confirm_unlink(v, id, c); });
}

}  // namespace ui::root
