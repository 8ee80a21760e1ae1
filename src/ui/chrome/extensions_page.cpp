/*
 * Renders the page from the gallery state and the search field. The rows are filtered once and
 * kept in a memo in the app's chrome state, then shared by pointer with the list, which builds its
 * cards later in the frame. If no row is left, the filter, the listing phase and the search text
 * decide which message appears instead. A press on a filter segment changes the filter and scrolls
 * to the top, and the next render filters again.
 */
#include "ui/chrome/extensions_page.h"

#include <array>
#include <memory>

#include "app/theme_gallery/rows.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/settings/extension_card.h"

namespace ui::chrome {

namespace pui = platform::ui;
namespace tg = app::theme_gallery;
using Tag = app::model::InputFieldTag;

namespace {

// In the order of GalleryFilter's numeric values, since filter_segment casts the index straight to
// the enum.
constexpr std::array<std::string_view, 3> kFilterLabels = {"All", "Installed", "Not Installed"};

// Returns a view into the given text, so it is valid only as long as that text.
std::string_view trimmed(std::string_view s) {
    auto const first = s.find_first_not_of(" \t\r\n\f\v");
    // Text of only white space ends here; substr would throw if given npos as its start.
    if (first == std::string_view::npos) return {};
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string search_text(app::VelmorApp const& app) {
    auto const* text = app.field_text(Tag::ThemeGallerySearch);
    // A field without text yet reads as an empty search.
    return text ? *text : std::string();
}

// Toward black by `share` and toward full alpha by the same share.
Hsla pressed_tint(Hsla c, float share) {
    // With a share of 0.2, a red of 0.5 becomes 0.4 and an alpha of 0.1 becomes 0.1 + 0.9 * 0.2 =
    // 0.28. A share of 0 changes nothing and 1 gives opaque black.
    auto rgba = c.to_rgba();
    rgba.r *= 1 - share, rgba.g *= 1 - share, rgba.b *= 1 - share;
    rgba.a += (1 - rgba.a) * share;
    return pui::from_rgba(rgba);
}

// Each segment but the last draws a right border, so three segments get two dividers and the outer
// frame closes the end.
AnyElement filter_segment(std::size_t index, ViewContext const& cx, Hsla border) {
    auto const value = static_cast<tg::GalleryFilter>(index);
    bool const current = cx.app.extensions.filter == value;
    // The current segment darkens its own tint, as the plain hover colour would replace the tint
    // and hide which filter is chosen.
    Hsla const hover = current ? pressed_tint(cx.roles.accent_tint, cx.roles.is_dark ? 0.2f : 0.05f)
                               : cx.roles.element_hover;
    return pui::div()
        .id(pui::ElementId("extensions-filter", static_cast<std::int64_t>(index)))
        .h(30)
        .px(8)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .text_size(14)
        .text_color(current ? cx.roles.text_accent : cx.roles.text)
        .when(current, [&](pui::Div& d) { d.bg(cx.roles.accent_tint); })
        .when(index + 1 < kFilterLabels.size(), [&](pui::Div& d) { d.border_r(1).border_color(border); })
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .on_mouse_down(pui::MouseButton::Left,
                       press_action_listener(cx.entity,
                                             [value](app::VelmorApp& v, auto&) {
                                                 v.extensions.filter = value;
                                                 // The new filter may leave far fewer rows, so the
                                                 // old offset would not fit them; the list starts
                                                 // again at its top.
                                                 v.chrome.gallery_scroll.state().offset = 0;
                                             }))
        .child(pui::text(std::string(kFilterLabels[index])))
        .into_any();
}

AnyElement extensions_header(ViewContext const& cx) {
    Hsla border = cx.roles.border;
    border.a = 0.6f;
    auto filter =
        pui::div().flex_none().flex_row().rounded(6).overflow_hidden().border(1).border_color(border);
    for (std::size_t i = 0; i < kFilterLabels.size(); ++i) filter.child(filter_segment(i, cx, border));
    // The search box keeps at least 384 px and its row wraps, so in a narrow window the filter
    // moves to a line below.
    auto search = pui::div()
                      .flex_1()
                      .min_w(384)
                      .h(32)
                      .pl(6)
                      .pr(8)
                      .gap(8)
                      .flex_row()
                      .items_center()
                      .rounded(6)
                      .border(1)
                      .border_color(cx.roles.border)
                      .child(icon("icons/zed/magnifying_glass.svg", 16, cx.roles.text_muted))
                      .child(pui::div().flex_1().h_full().text_size(14).child(cx.slots.template_field(
                          cx, Tag::ThemeGallerySearch, search_text(cx.app), "Search all extensions…")));
    return pui::div()
        .flex_none()
        .flex_col()
        .gap(16)
        .pt(16)
        .px(16)
        .child(pui::div().w_full().flex_row().items_center().justify_between().gap(6).child(
            pui::div()
                .text_size(20.32f)
                .line_height(25.6f / 20.32f)
                .text_color(cx.roles.text)
                .child(pui::text("Extensions"))))
        .child(pui::div()
                   .w_full()
                   .flex_row()
                   .flex_wrap()
                   .gap(8)
                   .child(std::move(search))
                   .child(std::move(filter)))
        .into_any();
}

// A fixed chip with no listener; it neither reads nor changes the filter.
AnyElement category_bar(ViewContext const& cx) {
    return pui::div()
        .flex_none()
        .flex_row()
        .items_center()
        .gap(8)
        .py(10)
        .px(16)
        .border_b(1)
        .border_color(cx.roles.border_variant)
        .child(pui::div()
                   .h(22)
                   .px(4)
                   .rounded(4)
                   .flex_row()
                   .items_center()
                   .bg(cx.roles.element_background)
                   .text_size(14)
                   .text_color(cx.roles.text_accent)
                   .child(pui::text("Themes")))
        .into_any();
}

// The list builds its rows later in the frame from the rows filtered for
// it.
AnyElement cards_list(ViewContext const& cx, std::shared_ptr<std::vector<tg::GalleryRow> const> filtered) {
    auto const& palette = cx.palette;
    auto const actions = cx.slots.extension_actions(cx);
    std::size_t const count = filtered->size();
    // Captures the shared pointer by value, so the rows stay alive even if the memo is replaced
    // before the list calls this.
    auto rows = [weak = cx.entity, palette, actions, filtered](std::size_t begin, std::size_t end,
                                                               pui::Window&, pui::App& ui) {
        std::vector<AnyElement> out;
        // If the view is gone by then, the list gets no elements.
        auto view = weak.upgrade();
        if (!view) return out;
        // Read when the cards are built, so the install state shown is that of the moment and not
        // of the capture.
        auto const& app = view->read(ui);
        auto const& all = *filtered;
        // Bounded by the rows as well as by the request: with five rows, a request for 3 to 8
        // builds rows 3 and 4.
        for (std::size_t i = begin; i < end && i < all.size(); ++i)
            out.push_back(pui::div()
                              .id(pui::ElementId("extension-row", static_cast<std::int64_t>(i)))
                              .w_full()
                              .h(kExtensionRowHeight)
                              .pt(16)
                              .child(settings::render_extension_card(app.extensions.installing, i, all[i],
                                                                     palette, actions))
                              .into_any());
        return out;
    };
    // A uniform list takes all rows to be equally high, which is why each one is fixed at
    // kExtensionRowHeight with its 16 px top gap inside.
    auto list = pui::uniform_list("extensions-cards", count, std::move(rows))
                    .track_scroll(cx.app.chrome.gallery_scroll);
    // Growth fills the body, and the zero minimum height lets the list be shorter than its
    // content, which it needs in order to scroll.
    list.layout.grow = 1;
    list.layout.min_height = pui::px(0);
    list.layout.padding.bottom = pui::px(16);
    return pui::into_any(std::move(list));
}

// The rows for this frame: those of the last frame while nothing they are
// filtered from has changed.
std::shared_ptr<std::vector<tg::GalleryRow> const> filtered_rows(app::VelmorApp const& app,
                                                                 std::string const& search) {
    auto const& g = app.extensions;
    // Written through a const app, so this member has to stay mutable.
    auto& memo = app.chrome.gallery_rows;
    // The listing is compared by address and size, not by content; a change made in place is
    // noticed only if the generation changes too. A null rows pointer, as before the first
    // filtering, forces a build, while an empty result is kept like any other.
    bool const same = memo.rows && memo.filter == g.filter && memo.search == search &&
                      memo.generation == g.generation && memo.listing == g.listing.data() &&
                      memo.listing_size == g.listing.size() && memo.installed == g.installed;
    if (same) return memo.rows;
    // Filled by position, so the order must follow the memo's fields. The keys are stored along
    // with the rows they produced.
    memo = {g.filter,
            search,
            g.generation,
            g.listing.data(),
            g.listing.size(),
            g.installed,
            std::make_shared<std::vector<tg::GalleryRow> const>(tg::filtered_gallery_extensions(g, search))};
    return memo.rows;
}

}  // namespace

ExtensionsMessage extensions_empty_message(tg::GalleryFilter filter, tg::ListingPhase listing,
                                           std::string_view search) {
    bool const searched = !trimmed(search).empty();
    // Installed is answered first, whatever the listing phase, so a failed or unfinished load
    // never shows under that filter.
    switch (filter) {
        case tg::GalleryFilter::Installed:
            return {searched ? "No installed extensions that match your search."
                             : "No installed extensions."};
        case tg::GalleryFilter::All:
        case tg::GalleryFilter::NotInstalled: break;
    }
    if (listing == tg::ListingPhase::Idle || listing == tg::ListingPhase::Loading)
        return {"Loading extensions…"};
    // The one message that sets the warning flag, and with it the icon on the page.
    if (listing == tg::ListingPhase::Failed)
        return {"Failed to load extensions. Please check your connection and try again.", true};
    std::string const what =
        filter == tg::GalleryFilter::All ? "No extensions" : "No not installed extensions";
    // For All with a search this gives "No extensions that match your search.", and for
    // NotInstalled without one "No not installed extensions."
    return {searched ? what + " that match your search." : what + "."};
}

AnyElement render_extensions_page(ViewContext const& cx) {
    std::string const search = search_text(cx.app);
    // Uses the same search string as the message below, so the rows and the text shown for an
    // empty list always agree.
    auto filtered = filtered_rows(cx.app, search);
    auto body = pui::div().flex_1().min_h(0.f).flex_col().px(16).overflow_hidden();
    if (!filtered->empty()) {
        body.child(cards_list(cx, std::move(filtered)));
    } else {
        auto const m =
            extensions_empty_message(cx.app.extensions.filter, cx.app.extensions.listing_state.phase, search);
        auto line = pui::div()
                        .id("extensions-message")
                        .flex_row()
                        .items_center()
                        .py(16)
                        .gap(6)
                        .text_size(14)
                        .text_color(cx.roles.text);
        if (m.warning) line.child(icon("icons/zed/warning.svg", 14, cx.roles.warning));
        line.child(pui::text(m.text));
        body.child(std::move(line));
    }
    return pui::div()
        .id("extensions-page")
        .flex_1()
        .min_w_0()
        .min_h(0.f)
        .flex_col()
        .bg(cx.roles.editor_background)
        .child(extensions_header(cx))
        .child(category_bar(cx))
        .child(std::move(body))
        .into_any();
}

}  // namespace ui::chrome
