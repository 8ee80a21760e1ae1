/*
 * Builds the import page afresh from the import state in the library on each call, keeping nothing
 * itself. One recommended source, if there is one, gets a wide highlighted card with its request
 * count, and the remaining sources follow as small cards that wrap. Both kinds share one frame,
 * one click handler and one test for the tick. A click only hands the source to app::onboarding;
 * no import is started here.
 */
#include "ui/onboarding/import_page.h"

#include <fmt/format.h>

#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/labels.h"

namespace ui::onboarding {

namespace pui = platform::ui;
using app::model::ImportSource;
namespace ob = app::onboarding;

namespace {

constexpr char const* kCheckIcon = "icons/check.svg";

// `imported_sources` is keyed by the pipeline's source values, so `source` has to pass through
// `pipeline_source` before the lookup.
bool imported(app::VelmorApp const& app, ImportSource source) {
    return app::library::library_state(app).imports.imported_sources.contains(ob::pipeline_source(source));
}

// The click comes after the render that built the handler, so it holds copies of the entity handle
// and the source and must not capture `cx`.
pui::Handler<pui::ClickEvent> open_source(chrome::ViewContext const& cx, ImportSource source) {
    return [weak = cx.entity, source](pui::ClickEvent const&, pui::Window&, pui::App& ui) {
        chrome::update_app(weak, ui,
                           [&](app::VelmorApp& v, auto& c) { ob::open_import_source(v, c, source); });
    };
}

// Shape shared by both card kinds; the caller adds fill, border colour, click handler and content.
// It does not shrink, so a crowded row has to wrap rather than squeeze its cards.
pui::Div card_frame(pui::ElementId id, float padding) {
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .flex_none()
        .items_center()
        .gap(4)
        .h(28)
        .px(padding)
        .rounded(4)
        .border(1)
        .cursor_pointer();
}

// Highlighted whether or not the source was imported; only the tick tells the two apart. Hovering
// moves the fill 5 % toward the text colour, so the highlight stays recognisable.
pui::AnyElement recommended_card(chrome::ViewContext const& cx, ob::Recommendation r) {
    auto const& p = cx.palette;
    Hsla const fill = highlight_fill(p);
    Hsla const hover = hover_toward_text(fill, p);
    return card_frame(pui::ElementId("onboarding-import-recommended", static_cast<std::int64_t>(r.source)),
                      12)
        .border_color(accent_border(p))
        .bg(fill)
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .on_click(open_source(cx, r.source))
        .child(render_small_label_owned("Import from " + std::string(ob::source_name(r.source)),
                                        colour(p.accent)))
        .when(imported(cx.app, r.source),
              [&](pui::Div& d) { d.child(pui::svg().path(kCheckIcon).size(14).color(colour(p.text))); })
        .into_any();
}

}  // namespace

// An imported source takes the same fill, border and label colour as the recommended card, plus a
// tick; otherwise the card is plain and uses the theme's ordinary hover colour.
pui::AnyElement render_import_source_card(chrome::ViewContext const& cx, std::size_t n, ImportSource source) {
    auto const& p = cx.palette;
    bool const done = imported(cx.app, source);
    Hsla const fill = done ? highlight_fill(p) : colour(p.editor_background);
    Hsla const hover = done ? hover_toward_text(fill, p) : colour(p.element_hover);
    auto card = card_frame(pui::ElementId("onboarding-import", static_cast<std::int64_t>(n)), 8)
                    .border_color(done ? accent_border(p) : colour(p.border_variant))
                    .bg(fill)
                    .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
                    .on_click(open_source(cx, source))
                    .child(render_small_label(ob::source_name(source), colour(done ? p.accent : p.text)));
    if (done) card.child(pui::svg().path(kCheckIcon).size(14).color(colour(p.text)));
    return std::move(card).into_any();
}

pui::AnyElement render_onboarding_import_page(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    auto const& state = app::library::library_state(cx.app).imports;
    auto const best = ob::recommended_source(state);
    auto page = pui::div().id("import-page").flex_col().w_full().gap(24);
    page.child(pui::div()
                   .flex_col()
                   .gap(2)
                   .child(render_heading_label("Import Data", colour(p.text)))
                   .child(render_heading_label("Bring your collections over from other API clients",
                                               colour(p.text_muted))));
    // The notice needs both conditions: once there is a recommendation it gives way to the card,
    // even if other scans still run. With neither, the page goes straight to the source cards.
    if (!best && ob::any_scan_running(state))
        page.child(render_small_label("Looking for collections on this machine…", colour(p.text_muted)));
    if (best) {
        // A total of 1 reads "1 request found", a total of 2 "2 requests found".
        auto const count = fmt::format("{} {} found", best->total, best->total == 1 ? "request" : "requests");
        page.child(pui::div()
                       .flex_col()
                       .gap(8)
                       .child(render_small_label("Detected on this machine", colour(p.text_muted)))
                       .child(pui::div()
                                  .flex_row()
                                  .items_center()
                                  .gap(12)
                                  .child(recommended_card(cx, *best))
                                  .child(render_small_label_owned(count, colour(p.text_muted)))));
    }
    auto others = pui::div().flex_col().gap(8);
    if (best) others.child(render_small_label("Other options", colour(p.text_muted)));
    auto cards = pui::div().flex_row().flex_wrap().items_center().gap(4);
    // The recommended source is left out so that it does not appear twice. The id comes from the
    // source's own number and not its place in the row, so the other cards keep their ids when one
    // source moves up.
    for (auto source : ob::kSources)
        if (!best || source != best->source)
            cards.child(render_import_source_card(cx, static_cast<std::size_t>(source), source));
    others.child(std::move(cards));
    page.child(std::move(others));
    return std::move(page).into_any();
}

}  // namespace ui::onboarding
