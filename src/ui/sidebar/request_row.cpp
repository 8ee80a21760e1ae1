// One saved request's row in the sidebar: method badge, label, second line
// with status and age, the hover highlight and the delete button that
// slides in.
#include <algorithm>
#include <chrono>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/search_walk.h"
#include "app/storage/worker_bodies.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/sidebar/drag_card.h"
#include "ui/sidebar/sidebar.h"

namespace ui::sidebar {

namespace pui = platform::ui;
using app::VelmorApp;
using chrome::Roles;
using domain::collection::SavedRequest;
using pui::Hsla;

namespace {

// Works on its own copy, so the theme's colour is untouched. The alpha is replaced, not
// multiplied: a colour at 0.5 given 0.1 ends up at 0.1.
Hsla with_alpha(Hsla c, float a) {
    c.a = a;
    return c;
}

// Gives the text colour first and the fill, a faint tint of the same colour, second. The
// comparison is exact, so GET, HEAD and a lowercase "post" all take the success colour at the end.
std::pair<Hsla, Hsla> badge_colours(Roles const& r, std::string_view method) {
    if (method == "POST") return {r.warning, with_alpha(r.warning, 0.12f)};
    if (method == "PUT") return {r.info, with_alpha(r.info, 0.1f)};
    if (method == "PATCH") return {r.hint, with_alpha(r.hint, 0.1f)};
    if (method == "DELETE") return {r.error, with_alpha(r.error, 0.1f)};
    return {r.success, with_alpha(r.success, 0.1f)};
}

// Nothing for a request without a stored response. An error wins over a status, so a response with
// both reads "Failed"; a response with neither reads "0".
std::optional<std::string> status_text(SavedRequest const& r) {
    if (!r.response) return std::nullopt;
    if (r.response->error) return std::string("Failed");
    return std::to_string(r.response->status.value_or(0));
}

}  // namespace

// Works out the texts and colours first, then builds the main area, the fade and the delete
// button, and stacks them in one row. The prefix keeps element ids apart when the same request is
// listed in several places. In the Collection context collection_id must hold a value, since the
// handlers dereference it.
AnyElement render_request_row(chrome::ViewContext const& cx, std::string const& prefix,
                              SavedRequest const& request, RowContext context,
                              std::optional<std::string> const& collection_id, float inset, bool overflow) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const compact = app.settings.compact_sidebar;
    bool const by_endpoint = app.settings.label_requests_by_endpoint;
    // Read from the dispatcher, the same clock that stamps hover changes further down, so the
    // hover progress compares like with like.
    auto const now = cx.ui.dispatcher().now();
    auto const custom = request.custom_name();
    // A custom name becomes the label only while requests are not labelled by endpoint; otherwise
    // the endpoint is the label and the name moves to the subtitle.
    bool const named = !by_endpoint && custom.has_value();
    // The collection must match as well as the item, and only Collection rows qualify. A History
    // or Favorites row with the same request id therefore never opens a second name field.
    bool const renaming = context == RowContext::Collection &&
                          app::library::sidebar_state(app).request_rename &&
                          app::library::sidebar_state(app).request_rename->item_id == request.id &&
                          app::library::sidebar_state(app).request_rename->collection_id == collection_id;
    // Either the app's highlight or the search's pick marks the row. History rows ask the search
    // without a collection.
    bool const selected = app.sidebar_highlight == request.id ||
                          app::library::search_picked(
                              app, context == RowContext::History ? std::nullopt : collection_id, request.id);
    // Drives every hover effect of the row. At 0 the fade and the delete button are fully
    // transparent and a compact row's age is fully visible; at 1 it is the other way round.
    float const t = app::library::row_hover_progress(app, request.id, now);

    // Shortened by the sidebar's width, density, inset and overflow before layout; the ellipsis on
    // the label element covers text that is still too wide. The drag card shows this shortened
    // text too.
    auto const label_text = app::library::truncate_sidebar_label(
        named ? *custom : request.endpoint_label, {app.layout.sidebar_width, compact, inset, overflow});
    std::string const font = named ? "Inter" : "JetBrains Mono";
    auto const status = status_text(request);
    // A named row shows its status, or the endpoint if it has no response. Otherwise the name and
    // status are joined when present: name "Login" with status 200 gives "Login · 200", and a
    // request with neither leaves this empty.
    std::string subtitle;
    if (named) {
        subtitle = status.value_or(request.endpoint_label);
    } else {
        if (custom) subtitle = *custom;
        if (status) subtitle += (subtitle.empty() ? "" : " \u00b7 ") + *status;
    }
    std::string age;
    // A timestamp of 0 counts as no time, so no age is shown for it even with the setting on.
    if (app.settings.show_sidebar_age && request.timestamp != 0)
        age = app::storage::short_age_label(request.timestamp);
    // The separator is added only between two non-empty parts, so an age on its own does not start
    // with a dot. Only the tall layout draws this line; the compact one shows the age alone.
    std::string second = subtitle;
    if (!age.empty()) second += (second.empty() ? "" : " \u00b7 ") + age;

    auto const [badge_text, badge_bg] = badge_colours(r, request.request.method);
    // The fade and the delete button are painted in this colour so that they merge with the row
    // behind them. A selected row keeps its selected colour when hovered, so it must be used there
    // as well.
    auto const hover_colour = selected ? r.element_selected : r.element_hover;
    auto const background =
        selected ? r.element_selected : chrome::mix(r.panel_background, r.element_hover, t);
    float const height = compact ? 24 : 44;
    auto weak = cx.entity;
    // The handlers run after this function has returned, so they capture this copy and not the
    // request reference.
    std::string const id = request.id;

    // Picks one of three shapes: the name field, the single compact line or the two-line block. It
    // captures by reference, which works because it is called below, within this same function.
    auto name_block = [&]() -> AnyElement {
        if (renaming) {
            return pui::div()
                .flex_grow()
                .min_w_0()
                .h(26)
                .child(cx.slots.template_field(
                    cx, app::model::InputField(app::model::InputFieldTag::RequestRename),
                    app.boxes.request_rename, "Request name"))
                .into_any();
        }
        auto label = pui::div()
                         .min_w_0()
                         .text_color(r.text)
                         .font_family(font)
                         .whitespace_nowrap()
                         .text_ellipsis()
                         .overflow_hidden()
                         .child(pui::text(label_text));
        if (compact) {
            auto row = pui::div().flex_row().items_center().gap(6).flex_grow().min_w_0().child(
                std::move(label).text_size(12).flex_grow());
            // Fades out as the delete button fades in at the same end of the row: at t = 0.25 the
            // age is at 0.75 and the button at 0.25.
            if (!age.empty())
                row.child(pui::div()
                              .text_size(11)
                              .text_color(r.text_placeholder)
                              .whitespace_nowrap()
                              .flex_shrink_0()
                              .opacity(1 - t)
                              .child(pui::text(age)));
            return std::move(row).into_any();
        }
        return pui::div()
            .flex_col()
            .flex_grow()
            .min_w_0()
            .child(std::move(label).text_size(13))
            .child(pui::div()
                       .text_size(11)
                       .text_color(r.text_placeholder)
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .overflow_hidden()
                       .child(pui::text(second)))
            .into_any();
    };

    // The part that opens the request. The delete button is a sibling and not a child of it, so a
    // press on the button does not pass through this handler.
    auto main = pui::div()
                    .id(prefix + "-main-" + id)
                    .flex_row()
                    .items_center()
                    .gap(compact ? 6 : 8)
                    .flex_grow()
                    .min_w_0()
                    .h(height)
                    .p(compact ? 4 : 8)
                    .rounded(6)
                    .cursor_pointer()
                    .child(pui::div()
                               .flex_shrink_0()
                               .flex_row()
                               .items_center()
                               .justify_center()
                               .w(compact ? 36 : 48)
                               .py(compact ? 0 : 2)
                               .rounded(4)
                               .bg(badge_bg)
                               .font_family("JetBrains Mono")
                               .text_size(11)
                               .font_weight(pui::FontWeight::Semibold)
                               .text_color(badge_text)
                               .whitespace_nowrap()
                               .child(pui::text(request.request.method)))
                    .child(name_block())
                    .on_mouse_down(pui::MouseButton::Left, [weak, id, collection_id, renaming, context](
                                                               pui::MouseDownEvent const& e, pui::Window&,
                                                               pui::App& ui) {
                        // While the name is being edited, a press in the field must not load the
                        // request into the tab.
                        if (renaming) return;
                        chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                            // Only Collection rows name a collection; History and Favorites rows
                            // pass nothing. The view points into the handler's own captured
                            // string, which lives through the call.
                            auto const from = context == RowContext::Collection
                                                  ? std::optional<std::string_view>(*collection_id)
                                                  : std::nullopt;
                            // With Control held the request opens at the index just past the last
                            // tab, such as 3 when three are open. Without it the active tab's
                            // content is replaced.
                            if (e.modifiers.control)
                                (void)app::library::open_request_in_tab(v, from, id, v.tabs.tabs.size());
                            else
                                app::library::load_request_into_active_tab(v, from, id);
                        });
                    });
    // History and Favorites rows have no request menu, because open_request_menu needs a
    // collection id.
    if (context == RowContext::Collection) {
        main.on_mouse_down(pui::MouseButton::Right, [weak, id, collection_id](pui::MouseDownEvent const& e,
                                                                              pui::Window& w, pui::App& ui) {
            // Keeps the right press from also reaching an ancestor that handles it.
            w.stop_propagation();
            chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                app::library::open_request_menu(v, *collection_id, id, e.position);
            });
        });
    }

    // Records the row's top and height under its request id each time it is measured. The captured
    // cell refers to the sidebar's shared map, so other code can look up where the row is.
    auto bounds_probe = chrome::measuring_box(
        prefix + "-bounds-" + id,
        [cell = app::library::sidebar_state(app).request_row_bounds, id](pui::Bounds b, pui::App&) {
            (*cell)[id] = {b.top(), b.size.height};
        });
    // When the list overflows, the fade and the delete button both move 8 further from the right
    // edge.
    float const edge = overflow ? 8 : 0;
    // Clear at its left edge, the hover colour from 76 % of its width on.
    constexpr float kFadeWidth = 58, kFadeRamp = kFadeWidth * 0.76f;
    // Of the 58 width, 44.08 is the gradient and the remaining 13.92 is solid, so the label runs
    // out softly before the delete button. The gradient starts from the same colour at zero alpha,
    // which keeps its hue constant, and only the right corners are rounded, to match the row.
    auto fade =
        pui::div()
            .absolute()
            .top(0)
            .bottom(0)
            .right(edge)
            .w(kFadeWidth)
            .flex_row()
            .overflow_hidden()
            .rounded_corners({0, 6, 6, 0})
            .opacity(t)
            .child(pui::div().w(kFadeRamp).h_full().bg_gradient(with_alpha(hover_colour, 0), hover_colour))
            .child(pui::div().flex_grow().h_full().bg(hover_colour));
    // The named group lets the icon turn red when the pointer is anywhere on the button, not just
    // on the icon itself.
    auto del = pui::div()
                   .id(prefix + "-delete-" + id)
                   .group("history-item-delete")
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .w(28)
                   .h(28)
                   .rounded(6)
                   .cursor_pointer()
                   .bg(with_alpha(hover_colour, 0.76f))
                   .hover([err = r.error_tint](pui::StyleRefinement& s) { s.bg(err); })
                   .child(pui::div()
                              .text_color(r.text_placeholder)
                              .group_hover("history-item-delete",
                                           [e = r.error](pui::StyleRefinement& s) { s.text_color(e); })
                              .child(pui::svg().path("icons/x.svg").size(15)))
                   .on_mouse_down(pui::MouseButton::Left, [weak, id, collection_id, context](
                                                              pui::MouseDownEvent const& e, pui::Window& w,
                                                              pui::App& ui) {
                       chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                           // A row that slid under the pointer is not the
                           // one the user aimed at: the press is spent.
                           auto const pressed = e.time.value_or(ui.dispatcher().now());
                           // Uses the time carried by the event if there is one, since the handler
                           // may run later than the press, and falls back to the current time. A
                           // refused press ends here without deleting or travelling further.
                           if (!app::library::take_delete_press(v, id, e.click_count, pressed)) {
                               w.stop_propagation();
                               return;
                           }
                           // The context decides what is removed: the history entry, the favorite,
                           // or the request from its collection. The last branch relies on
                           // collection_id being set.
                           if (context == RowContext::History)
                               app::library::remove_history_entry(v, id);
                           else if (context == RowContext::Favorites)
                               app::library::remove_favorite(v, id);
                           else
                               app::library::remove_request_from_collection(v, *collection_id, id);
                       });
                   });
    // Slides 4 to the left while fading in: the distance from the right edge grows from 2 at t = 0
    // to 6 at t = 1, or from 10 to 14 when the list overflows.
    auto holder = pui::div()
                      .absolute()
                      .top(0)
                      .bottom(0)
                      .right(2 + 4 * t + edge)
                      .flex_row()
                      .items_center()
                      .opacity(t)
                      .child(std::move(del));
    // Positioned relatively so that the absolute fade and delete holder are placed against this
    // row. They are added after the main area and so paint over the end of the label.
    auto row = pui::div();
    row.id(prefix + "-" + id)
        .relative_position()
        .flex_row()
        .items_center()
        .flex_shrink_0()
        .w_full()
        .h(height)
        .rounded(6)
        .bg(background)
        .on_hover([weak, id](bool hovered, pui::Window&, pui::App& ui) {
            // Stores the hover change and its time in the app by request id; later renders read
            // the progress back from there, as the row itself keeps no state.
            chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                app::library::set_row_hover(v, id, hovered, ui.dispatcher().now());
            });
        })
        .child(std::move(bounds_probe))
        .child(std::move(main));
    // Dragging is left off during a rename so that a drag inside the name field does not pick up
    // the row.
    if (!renaming) row.on_drag(DraggedSidebarItem{request.id}, drag_card(cx.palette, {label_text}));
    // The name field keeps the whole row: no delete mark over its text.
    if (!renaming) row.child(std::move(fade)).child(std::move(holder));
    return std::move(row).into_any();
}

}  // namespace ui::sidebar
