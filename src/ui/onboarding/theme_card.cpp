/*
 * Draws a theme family's card: a miniature window in the family's own colours above its label.
 * `active_theme` settles the name and mode in force, and the card uses that mode to pick the light
 * or dark variant it previews, compares and chooses on a click. The miniature is made of small
 * bars whose sizes come from sine waves over the loop counters and `kPreviewSeed`, so the cards
 * share one layout and differ only in colour.
 */
#include "ui/onboarding/theme_card.h"

#include <array>
#include <cmath>

#include "app/onboarding/onboarding.h"
#include "platform/ui/elements.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/labels.h"

namespace ui::onboarding {

namespace pui = platform::ui;
using app::theme::Theme;

namespace {

// Maps the sine from -1..1 to 0..1, so callers can scale it into a range.
double wave(double x) { return 0.5 + 0.5 * std::sin(x); }

pui::AnyElement pill(float fraction, Hsla c) {
    return pui::div().flex_none().w(pui::relative(fraction)).h(2).rounded(1).bg(c).into_any();
}

// The bars span 50 % to 95 % of the strip's inner width, as the wave adds at most 0.45 to 0.5.
pui::AnyElement side_strip(Theme const& t) {
    auto strip =
        pui::div().flex_col().flex_none().w(pui::relative(0.25f)).bg(colour(t.panel_background)).p(8).gap(4);
    Hsla const bar = with_opacity(t.text, 0.45f);
    for (int k = 0; k < 8; ++k)
        strip.child(pill(static_cast<float>(0.5 + 0.45 * wave(10.0 * k + 1000.0 * kPreviewSeed)), bar));
    return std::move(strip).into_any();
}

pui::AnyElement editor_area(Theme const& t) {
    std::array<Hsla, 7> const tokens = {
        colour(t.text),           colour(t.text_muted),    colour(t.text_placeholder),
        colour(t.syntax_string),  colour(t.syntax_number), colour(t.syntax_boolean),
        colour(t.syntax_property)};
    auto lines = pui::div().flex_col().w_full().p(4).gap(6);
    for (int i = 0; i < 10; ++i) {
        int const m = i % 6;
        int const indent = m < 3 ? m : 5 - m;
        auto line = pui::div().flex_row().gap(2).w_full();
        if (indent > 0) line.child(pui::div().flex_none().w(pui::relative(indent / 10.f)));
        // Gives 2 to 5 bars, since the rounded wave is 0 to 3.
        auto const count = static_cast<int>(std::lround(3 * wave(12.0 * i + 30.0 * kPreviewSeed))) + 2;
        for (int k = 0; k < count; ++k) {
            auto const which = static_cast<std::size_t>(
                static_cast<long long>(
                    std::floor(std::abs(3.5 * std::sin(3.0 * k + 7.0 * i + 10.0 * kPreviewSeed)))) %
                7);
            // Each bar is 5 % to 25 % wide and does not shrink, so a long line can run past the
            // edge, where the area clips it.
            line.child(pill(static_cast<float>(0.05 + 0.2 * wave(5.0 * k + 20.0 * i + 100.0 * kPreviewSeed)),
                            tokens[which]));
        }
        lines.child(std::move(line));
    }
    return pui::div()
        .flex_col()
        .flex_1()
        .bg(colour(t.editor_background))
        .p(8)
        .overflow_hidden()
        .child(std::move(lines))
        .into_any();
}

}  // namespace

// With no active theme the default's name is reported, and as dark unless the registry holds that
// theme and says otherwise.
ActiveTheme active_theme(app::theme::ThemeRegistry const& themes) {
    if (auto const* t = themes.active_theme()) return {t->name, t->dark};
    ActiveTheme out{std::string(app::theme::kDefaultTheme), true};
    if (auto i = themes.index_of(out.name)) out.dark = themes.themes[*i].dark;
    return out;
}

// While a dark theme is active each card stands for its family's dark variant, otherwise for the
// light one, so a click changes the family but not the mode.
pui::AnyElement render_theme_card(chrome::ViewContext const& cx, ThemeFamily const& family,
                                  ActiveTheme const& active) {
    auto const& p = cx.palette;
    std::string const variant(active.dark ? family.dark : family.light);
    bool const selected = variant == active.name;
    auto preview =
        pui::div()
            .id(variant)
            .flex_row()
            .w_full()
            .border(2)
            .border_color(colour(selected ? p.border_focused : p.border))
            .rounded(8)
            .overflow_hidden()
            .cursor_pointer()
            .when(!selected, [](pui::Div& d) { d.opacity(0.8f); })
            .on_click([weak = cx.entity, variant](pui::ClickEvent const&, pui::Window&, pui::App& ui) {
                chrome::update_app(
                    weak, ui, [&](app::VelmorApp& v, auto&) { app::onboarding::choose_theme(v, variant); });
            });
    // A variant the registry does not hold leaves the frame empty, though it keeps its label and
    // click handler.
    if (auto i = cx.app.themes.index_of(variant)) {
        auto const& t = cx.app.themes.themes[*i];
        preview.child(side_strip(t)).child(editor_area(t));
    }
    return pui::div()
        .flex_col()
        .flex_1()
        .items_center()
        .gap(4)
        .child(std::move(preview))
        .child(render_small_label(family.label, colour(p.text_muted)))
        .into_any();
}

}  // namespace ui::onboarding
