/*
 * Builds the two small labels of commit rows as element trees, with colours taken from the
 * arguments and the given roles. Both keep their text on one line and cut it with an ellipsis when
 * space runs out. They hold no state, so a change in name, lane or theme shows once the caller
 * renders them again.
 */
#include "ui/git/commit_badges.h"

#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

namespace pui = platform::ui;

namespace {
constexpr char const* kMono = "JetBrains Mono";

// Replaces the colour's own alpha instead of multiplying it, so a lane at any opacity gives the
// same tint strength.
pui::Hsla with_alpha(pui::Rgba c, float a) { return pui::from_rgba({c.r, c.g, c.b, a}); }
}  // namespace

pui::Div render_ref_chip(std::uint64_t row, std::uint64_t index, std::string const& name, bool head,
                         pui::Rgba lane, chrome::Roles const& roles) {
    // Row and index together keep ids distinct when one commit carries several refs: row 7, index
    // 1 gives "git-graph-chip-7-1". The tooltip holds the full name, which the chip may cut.
    auto chip = pui::div()
                    .id("git-graph-chip-" + std::to_string(row) + "-" + std::to_string(index))
                    .flex_row()
                    .items_center()
                    .gap(2)
                    .px(4)
                    .rounded(2)
                    .border(1)
                    .border_color(with_alpha(lane, head ? 0.5f : 0.25f))
                    .bg(with_alpha(lane, head ? 0.25f : 0.08f))
                    .flex_shrink(1)
                    .min_w_0()
                    .overflow_hidden()
                    .tooltip(widgets::simple_tooltip_builder(name, roles));
    if (head) chip.child(chrome::icon("icons/zed/check.svg", 12, roles.text));
    // The zero minimum width lets the name shrink below its text width; the ellipsis depends on
    // that.
    chip.child(pui::div()
                   .min_w_0()
                   .overflow_hidden()
                   .font_family(kMono)
                   .text_size(12)
                   .text_color(roles.text)
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .child(pui::text(name)));
    return chip;
}

pui::AnyElement render_label_badge(std::string text, std::optional<pui::Hsla> bg,
                                   chrome::Roles const& roles) {
    return pui::div()
        .flex_row()
        .items_center()
        .min_w_0()
        .px(4)
        .rounded(4)
        .border(1)
        .border_color(roles.border)
        .bg(bg.value_or(roles.element_background))
        .overflow_hidden()
        .font_family(kMono)
        .text_size(10)
        .text_color(roles.text)
        .whitespace_nowrap()
        .text_ellipsis()
        .child(pui::text(std::move(text)))
        .into_any();
}

}  // namespace ui::git
