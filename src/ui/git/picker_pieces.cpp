/*
 * Builds the shared elements of the picker from plain values: text, colours and roles come in, a
 * finished or still open element goes out, and no state is kept. The `Div` results are open for
 * the caller to add flex, clipping or children, while the `AnyElement` results are closed. The
 * least obvious path is the matched label: byte positions become whole-character ranges first, and
 * those ranges then become the run lengths that colour the text.
 */
#include "ui/git/picker_pieces.h"

#include "platform/ui/elements.h"

namespace ui::git {

namespace pui = platform::ui;

pui::AnyElement render_picker_icon(std::string path, pui::Hsla colour) {
    auto icon = pui::svg();
    icon.path(std::move(path)).size(14).color(colour);
    // A long name beside it takes the room; the icon keeps its 14 px.
    icon.layout.grow = 0;
    icon.layout.shrink = 0;
    return pui::into_any(std::move(icon));
}

pui::AnyElement render_dot_separator(chrome::Roles const& roles) {
    auto const m = roles.text_muted;
    return pui::div()
        .flex_none()
        .text_size(12)
        .line_height(1.618f)
        .text_color({m.h, m.s, m.l, 0.5f})
        .child(pui::text("\u2022"))
        .into_any();
}

pui::Div render_picker_note(std::string text, chrome::Roles const& roles) {
    return pui::div()
        .text_size(12)
        .line_height(1.618f)
        .text_color(roles.text_muted)
        .child(pui::text(std::move(text)).nowrap().ellipsis());
}

namespace {

// Reads the length of a UTF-8 sequence from its first byte, so 0xE2 gives 3. Zero means that the
// byte can't start a sequence: a continuation byte, or 0xF8 and above.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

// Positions are byte offsets into `text`. The order of the input is kept and a repeated position
// gives a repeated range, which `render_highlighted_label` drops.
std::vector<MatchRange> picker_match_highlights(std::vector<std::size_t> const& positions,
                                                std::string const& text) {
    std::vector<MatchRange> out;
    for (auto p : positions) {
        if (p >= text.size()) continue;
        auto const lead = static_cast<unsigned char>(text[p]);
        if ((lead & 0xC0) == 0x80) continue;
        std::size_t const n = sequence_length(lead);
        // A broken or cut-off sequence is not drawn as a match.
        if (n == 0 || p + n > text.size()) continue;
        bool whole = true;
        for (std::size_t i = 1; i < n; ++i)
            whole = whole && (static_cast<unsigned char>(text[p + i]) & 0xC0) == 0x80;
        if (whole) out.push_back({p, p + n});
    }
    return out;
}

// Expects ascending positions, as a range that starts before the end of the last one is skipped.
// For "main" with positions 1 and 2 the runs are 1 plain byte, 1 accented and 1 accented; the
// final "n" has no run and keeps `colour`.
pui::Div render_highlighted_label(std::string text, std::vector<std::size_t> const& positions,
                                  pui::Hsla colour, chrome::Roles const& roles) {
    std::vector<pui::StyledRun> runs;
    std::size_t at = 0;
    for (auto const& m : picker_match_highlights(positions, text)) {
        if (m.start < at) continue;
        if (m.start > at) runs.push_back({m.start - at, {}});
        pui::TextStyle accent;
        accent.color = roles.text_accent;
        runs.push_back({m.end - m.start, accent});
        at = m.end;
    }
    // The ranges were taken from `text` above, so it may only be moved from here on.
    return pui::div()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(14)
        .line_height(1.618f)
        .text_color(colour)
        .child(pui::text(std::move(text)).nowrap().ellipsis().runs(std::move(runs)));
}

pui::AnyElement render_picker_empty(std::string id, std::string text, chrome::Roles const& roles) {
    return pui::div()
        .id(std::move(id))
        .w_full()
        .flex_none()
        .pt(8)
        .pb(8)
        .px(4)
        .child(pui::div()
                   .py(4)
                   .px(6)
                   .text_size(14)
                   .line_height(1.618f)
                   .text_color(roles.text_muted)
                   .child(pui::text(std::move(text))))
        .into_any();
}

pui::Div render_picker_footer(chrome::Roles const& roles) {
    return pui::div()
        .id("git-picker-footer")
        .flex_none()
        .w_full()
        .p(6)
        .flex_row()
        .items_center()
        .justify_end()
        .border_t(1)
        .border_color(roles.border_variant);
}

}  // namespace ui::git
