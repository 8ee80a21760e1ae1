/*
 * Cuts a text into lines on demand and turns each one into a coloured row; the lines are views
 * into that text, which must stay alive while a `ScriptLines` walks it.
 */
#include "ui/scripts/script_listing.h"

#include <string>
#include <vector>

#include "components/syntax/highlight.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui::scripts {

std::optional<std::string_view> ScriptLines::next() {
    if (rest_.empty()) return std::nullopt;
    auto end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    // Only a line ended by a line feed loses its carriage return: "a\r\nb\r" yields "a", then
    // "b\r".
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<platform::ui::AnyElement> render_script_listing_line(ScriptLines& lines,
                                                                   ListingColors const& colors) {
    auto line = lines.next();
    if (!line) return std::nullopt;
    std::vector<platform::ui::StyledRun> runs;
    std::size_t at = 0;
    auto run = [&](std::size_t len, platform::ui::Hsla color) {
        if (len == 0) return;
        platform::ui::StyledRun r;
        r.len = len;
        r.style.color = color;
        runs.push_back(r);
    };
    // The runs must add up to the line's length in bytes, so the gaps between spans take colour 0:
    // a 10-byte line with one span from 2 to 5 gives runs of 2, 3 and 5. Spans must come in order
    // and without overlap, or the unsigned `span.start - at` would wrap round.
    for (auto const& span :
         components::syntax::highlight_syntax(components::syntax::SyntaxMode::Script, *line)) {
        run(span.start - at, colors[0]);
        auto kind = static_cast<std::size_t>(span.cls);
        run(span.end - span.start, kind >= 1 && kind <= 7 ? colors[kind] : colors[0]);
        at = span.end;
    }
    run(line->size() - at, colors[0]);
    return platform::ui::div()
        .min_h(16)
        .child(platform::ui::text(std::string(*line)).color(colors[0]).runs(std::move(runs)))
        .into_any();
}

}  // namespace ui::scripts
