/*
 * Draws the scripts that the active request inherits, level by level, as cards with a tick box, a
 * title, a button and a short preview for each script. `render_shared_scripts_tab` walks the
 * levels and hands each script to `script_item`, which asks `skipped` whether it runs and lets the
 * answer set the tick, the title and the colours. A press doesn't touch the elements: it updates
 * the app entity and notifies it, and a later render reads the skip list again. The preview text
 * is cut first, then split once more and coloured by the listing code.
 */
#include "ui/scripts/shared_scripts_tab.h"

#include <algorithm>

#include "app/shared_scripts/skip_key.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/fields/code_field.h"
#include "ui/fields/row_cells.h"
#include "ui/fields/template_field.h"
#include "ui/scripts/script_listing.h"
#include "ui/widgets/fixed.h"

namespace ui::scripts {

using app::VelmorApp;
using app::shared_scripts::SharedScriptScope;
using domain::opencollection::RuntimeScript;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;

namespace {

// The key is built from the level's folder id and the script's kind alone, so scripts of the same
// kind at one level share one entry in the active request's skip list. The search is linear and
// runs once per script on each render.
bool skipped(VelmorApp const& app, SharedScriptScope const& level, RuntimeScript const& script) {
    auto const& skips = app.active_tab().request.runtime.skip_inherited;
    auto key = app::shared_scripts::inherited_skip_key(level.scope.folder_id, script.kind);
    return std::find(skips.begin(), skips.end(), key) != skips.end();
}

// `index` must be unique across the whole tab, since it goes into the element ids of the tick box
// and the button. `level` and `script` are borrowed for this call only; the handlers copy the
// folder id, scope and kind they need later.
AnyElement script_item(std::size_t index, SharedScriptScope const& level, RuntimeScript const& script,
                       VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                       TooltipBuilder const& tooltip) {
    bool const runs = !skipped(app, level, script);
    auto i = static_cast<std::int64_t>(index);
    auto tick = fields::render_tick_box({"shared-script-enabled", i}, runs, palette,
                                        [app = cx.app, folder = level.scope.folder_id, kind = script.kind](
                                            MouseDownEvent const&, Window&, App& ui) {
                                            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                                                // Takes the same folder and kind that `skipped`
                                                // builds its key from, so the press acts on the
                                                // entry this tick box was drawn from.
                                                a.toggle_inherited_script_skip(folder, kind);
                                                c.notify();
                                            });
                                        });
    std::string title(app::shared_scripts::script_kind_label(script.kind));
    if (!runs) title += " \u00b7 off for this request";
    auto icon_hover = from_rgba(palette.text);
    auto open = fixed(platform::ui::div())
                    .id({"shared-script-open", i})
                    .size(20)
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .rounded(4)
                    .cursor_pointer()
                    .text_color(from_rgba(palette.text_muted))
                    .hover([icon_hover](platform::ui::StyleRefinement& s) { s.text_color(icon_hover); })
                    .child(platform::ui::svg().path("icons/arrow-up-right.svg").size(14))
                    .on_mouse_down(MouseButton::Left, [app = cx.app, scope = level.scope, kind = script.kind](
                                                          MouseDownEvent const&, Window&, App& ui) {
                        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                            a.open_scripts_panel(scope, kind);
                            c.notify();
                        });
                    });
    // The builder may be empty, and calling an empty `std::function` throws, so a tooltip is
    // attached only when there is one. The callback keeps its own copy because it runs after this
    // call has returned.
    if (tooltip) open.tooltip([tooltip](Window&, App&) { return tooltip("Open in Scripts panel"); });
    auto header = platform::ui::div()
                      .flex_row()
                      .items_center()
                      .gap(6)
                      .child(std::move(tick))
                      .child(platform::ui::div()
                                 .flex_grow()
                                 .min_w_0()
                                 .text_size(12)
                                 .overflow_hidden()
                                 .whitespace_nowrap()
                                 .text_ellipsis()
                                 .text_color(from_rgba(runs ? palette.text : palette.text_placeholder))
                                 .child(platform::ui::text(std::move(title))))
                      .child(std::move(open));

    // Works on a copy, so the fading leaves the palette unchanged: an alpha of 1 becomes 0.6.
    auto border = palette.border;
    border.a *= 0.6f;
    ListingColors colors;
    colors[0] = from_rgba(runs ? palette.text : palette.text_placeholder);
    // Starts at 1 because slot 0, the plain text, was set above by whether the script runs. The
    // token colours are the same for a script that is off; the preview's opacity of 0.6 is what
    // dims them.
    for (std::size_t k = 1; k < colors.size(); ++k)
        colors[k] = fields::syntax_color(palette, static_cast<components::syntax::SyntaxClass>(k));
    auto preview = platform::ui::div()
                       .w_full()
                       .py(6)
                       .px(8)
                       .rounded(6)
                       .border(1)
                       .border_color(from_rgba(border))
                       .bg(from_rgba(palette.element_background))
                       .flex_col()
                       .overflow_hidden()
                       .font_family(std::string(fields::kCodeFont))
                       .text_size(11.5f)
                       .line_height(16.f / 11.5f)
                       .opacity(runs ? 1.f : 0.6f);
    // Needs a named string: `lines` holds a view into it for the whole loop, and a temporary would
    // be gone before the first row was built.
    auto text = script_preview(script.code);
    ScriptLines lines(text);
    while (auto row = render_script_listing_line(lines, colors)) preview.child(std::move(*row));
    return platform::ui::div()
        .flex_col()
        .gap(4)
        .child(std::move(header))
        .child(std::move(preview))
        .into_any();
}

}  // namespace

// The line feed goes in before each line but the first, and `ScriptLines` has already dropped the
// carriage return of a CRLF pair, so "a\r\nb\n" gives "a\nb". Lines past the limit are left out
// without a mark, and empty code gives an empty string.
std::string script_preview(std::string_view code) {
    ScriptLines lines(code);
    std::string out;
    for (std::size_t n = 0; n < kPreviewLines; ++n) {
        auto line = lines.next();
        if (!line) break;
        if (n > 0) out += '\n';
        out += *line;
    }
    return out;
}

AnyElement render_shared_scripts_tab(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                                     TooltipBuilder tooltip) {
    auto levels = app.shared_script_scopes();
    auto tab = platform::ui::div()
                   .id({"shared-scripts-tab", 0})
                   .flex_col()
                   .gap(12)
                   .child(platform::ui::div()
                              .text_size(11.5f)
                              .line_height(16.f / 11.5f)
                              .text_color(from_rgba(palette.text_placeholder))
                              .child(platform::ui::text(
                                  "Scripts the collection and its folders run for every request. Untick one "
                                  "to leave it out for this request only.")));
    if (levels.empty())
        tab.child(
            platform::ui::div()
                .text_size(12.5f)
                .text_color(from_rgba(palette.text_placeholder))
                .child(platform::ui::text("No collection or folder scripts apply to this request. Add some "
                                          "from the { } button in the status bar.")));
    // Counts on across the levels so that element ids don't repeat: levels with 2 and 3 scripts
    // use 0 to 1 and 2 to 4. Restarting it for each card would give two tick boxes the same id.
    std::size_t script_index = 0;
    for (std::size_t c = 0; c < levels.size(); ++c) {
        auto const& level = levels[c];
        auto card = platform::ui::div().id({"shared-scope", static_cast<std::int64_t>(c)}).flex_col().gap(6);
        // Only a level with a folder id gets a heading; the card of a level without one starts
        // straight with its scripts.
        if (level.scope.folder_id)
            card.child(platform::ui::div()
                           .text_size(12.5f)
                           .font_weight(platform::ui::FontWeight::Semibold)
                           .text_color(from_rgba(palette.text))
                           .overflow_hidden()
                           .whitespace_nowrap()
                           .text_ellipsis()
                           .child(platform::ui::text(level.label + " \u00b7 " + level.name)));
        for (auto const& script : level.scripts)
            card.child(script_item(script_index++, level, script, app, palette, cx, tooltip));
        tab.child(std::move(card));
    }
    return std::move(tab).into_any();
}

}  // namespace ui::scripts
