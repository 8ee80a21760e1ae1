/*
 * Lays out the first-run guide as one scrolling column: top bar, divider line, then the page
 * chosen by the page number in the onboarding state. Each render reads that state, the active
 * theme and the keymap preset anew to decide what is shown as selected. Clicks go the other way,
 * through `on_app_click` into app::onboarding, which is handed the chosen theme, preset or page
 * step. The guide keeps no selection of its own.
 */
#include "ui/onboarding/onboarding.h"

#include <array>

#include "app/onboarding/onboarding.h"
#include "app/startup/assets.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/import_page.h"
#include "ui/onboarding/labels.h"
#include "ui/onboarding/segments.h"
#include "ui/onboarding/theme_card.h"

namespace ui::onboarding {

namespace pui = platform::ui;
using keymap::KeymapPreset;

namespace {

// One choice of the keymap selector; the order of `kPresets` is the order on screen, and its first
// and last entries get the rounded outer corners.
struct PresetSegment {
    KeymapPreset preset;
    std::string_view label;
    std::string_view icon;
};

// The application's own logo icon leads the Velmor segment.
constexpr PresetSegment kPresets[] = {
    {KeymapPreset::Velmor, "Velmor", "icons/rir.svg"},
    {KeymapPreset::Bruno, "Bruno", "icons/bruno.svg"},
    {KeymapPreset::Postman, "Postman", "icons/postman.svg"},
    {KeymapPreset::Yaak, "Yaak", "icons/yaak.svg"},
};

// Wraps `fn`, called with the app and its context, as a click handler. The entity handle and `fn`
// are copied because the click arrives after this render; for the same reason `fn` must capture
// values, not references to locals.
template <class F>
pui::Handler<pui::ClickEvent> on_app_click(chrome::ViewContext const& cx, F fn) {
    return [weak = cx.entity, fn](pui::ClickEvent const&, pui::Window&, pui::App& ui) {
        chrome::update_app(weak, ui, fn);
    };
}

// The bar serves both pages: page 1 shows Back and a 140 px Finish Setup button, any other page a
// lone 200 px Continue button.
pui::AnyElement top_bar(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    bool const import_page = app::onboarding::onboarding_state(cx.app).page == 1;
    auto logo = pui::Img::from_bytes(app::startup::app_logo_image());
    logo.size(kLogoSide, kLogoSide).rounded(8);
    // Keeps the logo square at full size when the row gets tight.
    logo.layout.shrink = 0;
    auto left = pui::div()
                    .flex_row()
                    .items_center()
                    .gap(16)
                    .child(std::move(logo))
                    .child(pui::text("Welcome to Velmor").size(16).color(colour(p.text)));
    // Growing with its buttons at the end, the right group sits at the far end
    // on the title's line, and on a line of its own under the title when the
    // main area is too narrow for both (beside the sidebar and the sync panel
    // of a narrow window), instead of running off the visible page.
    auto right = pui::div().flex_row().flex_grow().justify_end().items_center().gap(8);
    // Added before the finish button, so Back stands to its left.
    if (import_page)
        right.child(pui::div()
                        .id("onboarding-back")
                        .flex_row()
                        .items_center()
                        .justify_center()
                        .h(28)
                        .px(8)
                        .rounded(4)
                        .border(1)
                        .border_color(colour(p.border_variant))
                        .cursor_pointer()
                        .on_click(on_app_click(
                            cx, [](app::VelmorApp& v, auto&) { app::onboarding::previous_page(v); }))
                        .child(pui::text("Back").size(12).color(colour(p.text))));
    // Copied into locals because the hover callback captures its colour by value and does not
    // refer back to the palette.
    Hsla const fill = colour(p.element_background);
    Hsla const hover = colour(p.element_hover);
    // One button and one id for both steps. The handler passes on `import_page` as it was when the
    // button was drawn, so the click acts on the page the user saw.
    right.child(
        pui::div()
            .id("onboarding-finish")
            .flex_row()
            .items_center()
            .justify_center()
            .h(28)
            .w(import_page ? 140.f : 200.f)
            .px(8)
            .rounded(4)
            .bg(fill)
            .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
            .cursor_pointer()
            .on_click(on_app_click(
                cx,
                [import_page](app::VelmorApp& v, auto& c) { app::onboarding::next_page(v, c, import_page); }))
            .child(pui::text(import_page ? "Finish Setup" : "Continue").size(14).color(colour(p.text))));
    return pui::div()
        .id("onboarding-top-bar")
        .flex_row()
        .flex_wrap()
        .w_full()
        .items_center()
        .justify_between()
        .gap(16)
        .child(std::move(left))
        .child(std::move(right))
        .into_any();
}

// Pairs a Light/Dark switch with the row of theme family cards. The switch changes the variant
// within the active theme's family, while the cards change the family and keep the mode.
pui::AnyElement theme_section(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    auto const active = active_theme(cx.app.themes);
    // Stand for an active theme that belongs to no listed family: the switch still marks its mode,
    // but choosing a mode then leads to One Light or One Dark.
    std::string light = "One Light", dark = "One Dark";
    // Finds the family by either of its names, so both variants lead to the same pair and
    // switching to dark and back returns to the starting theme.
    for (auto const& f : kThemeFamilies)
        if (active.name == f.light || active.name == f.dark) light = f.light, dark = f.dark;
    std::vector<pui::AnyElement> modes;
    // Index 0 is Light and 1 is Dark; the index also makes the segment's id and says which end
    // gets rounded corners.
    for (int i = 0; i < 2; ++i) {
        bool const is_dark = i == 1;
        // An own copy for the handler, as `light` and `dark` are gone by the time of a click.
        std::string name = is_dark ? dark : light;
        modes.push_back(
            render_segment_button(pui::ElementId("theme-mode", i), is_dark ? "Dark" : "Light", std::nullopt,
                                  active.dark == is_dark, i == 0, i == 1, p)
                .on_click(on_app_click(
                    cx, [name](app::VelmorApp& v, auto&) { app::onboarding::choose_theme(v, name); }))
                .into_any());
    }
    auto cards = pui::div().flex_row().w_full().items_center().justify_between().gap(8);
    for (auto const& f : kThemeFamilies) cards.child(render_theme_card(cx, f, active));
    return pui::div()
        .flex_col()
        .w_full()
        .gap(8)
        .child(pui::div()
                   .flex_row()
                   .w_full()
                   .items_center()
                   .justify_between()
                   .child(render_heading_label("Theme", colour(p.text)))
                   .child(segmented_selector("theme-selector-onboarding-dark-light", std::move(modes), p)
                              .w(128)
                              .flex_none()))
        .child(std::move(cards))
        .into_any();
}

// Builds one segment for each entry of `kPresets`, marking the one equal to the preset in the
// settings. A new entry needs no change here: the count, the last-segment test and the cell widths
// all follow the array's size.
pui::AnyElement keymap_section(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    std::vector<pui::AnyElement> segments;
    std::size_t const n = std::size(kPresets);
    for (std::size_t i = 0; i < n; ++i) {
        auto const& s = kPresets[i];
        auto const preset = s.preset;
        // The id is taken from the preset's enum value, not its index, so reordering the table
        // does not change which id a preset has.
        segments.push_back(
            render_segment_button(pui::ElementId("base_keymap_selection", static_cast<std::int64_t>(preset)),
                                  s.label, s.icon, cx.app.settings.keymap_preset == preset, i == 0,
                                  i + 1 == n, p)
                .on_click(on_app_click(cx,
                                       [preset](app::VelmorApp& v, auto& c) {
                                           app::onboarding::choose_keymap_preset(v, c, preset);
                                       }))
                .into_any());
    }
    return pui::div()
        .flex_col()
        .w_full()
        .gap(8)
        .child(render_heading_label("Base Keymap", colour(p.text)))
        .child(segmented_selector("base_keymap_selection", std::move(segments), p).w_full())
        .into_any();
}

}  // namespace

// Leaves out the top bar, which `render_onboarding` adds around whichever page is shown.
pui::AnyElement render_basics_page(chrome::ViewContext const& cx) {
    return pui::div()
        .id("basics-page")
        .flex_col()
        .w_full()
        .gap(24)
        .child(theme_section(cx))
        .child(keymap_section(cx))
        .into_any();
}

// Page 1 is the import page and any other number falls back to the basics page; `top_bar` makes
// the same test, so the two must change together or the buttons will not match the content.
pui::AnyElement render_onboarding(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    // Grows with the window up to 780 px and is then centred by the outer element. Not shrinking
    // keeps its full height, which gives the outer element something to scroll.
    auto column =
        pui::div()
            .flex_col()
            .flex_none()
            .w_full()
            .max_w(780.f)
            .p(48)
            .gap(24)
            .child(top_bar(cx))
            .child(pui::div().w_full().h(1).flex_none().bg(colour(p.border_variant)))
            .child(app::onboarding::onboarding_state(cx.app).page == 1 ? render_onboarding_import_page(cx)
                                                                       : render_basics_page(cx));
    // The zero minimum sizes let this element become smaller than its content inside a flex
    // parent; without them it would grow to fit the column instead of scrolling.
    return pui::div()
        .id("onboarding-page")
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .items_center()
        .overflow_y_scroll()
        .bg(colour(p.editor_background))
        .child(std::move(column))
        .into_any();
}

}  // namespace ui::onboarding
