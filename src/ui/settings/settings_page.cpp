/*
 * Draws the body of the settings window from the matches it is given. `render_settings_page` picks
 * the shown match, then chooses between a "nothing found" text, the encryption sub-page and an
 * ordinary page, and stacks header, scrolling content and footer in that order. `ordinary_page`
 * gives the whole page to one view for keymap, import, data or sync, and otherwise stacks theme,
 * script syntax and switch rows. All of it is rebuilt from `cx.app` on each render, and changes go
 * back to the app through `click_action` handlers.
 */
#include "ui/settings/settings_page.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/shell/settings_ops.h"
#include "app/storage/root/data_root.h"
#include "domain/opencollection/runtime.h"
#include "platform/text/white_space.h"
#include "ui/import_dialog/import_dialog.h"

namespace ui::settings {

namespace {

using Weight = pui::FontWeight;
using domain::opencollection::ScriptSyntax;

// Adjacent literals are joined with nothing between them, so each piece has to keep its trailing
// space.
constexpr std::string_view kScriptSyntaxNote =
    "Write scripts with pm.* (Postman) or bru.* / req / res (Bruno) and keep them that way \u2014 they are "
    "translated to Rhai each time they run, and anything Rhai can't do is flagged under the editor. Imports "
    "keep their original syntax when it matches; otherwise they are converted (Postman \u2192 Bruno, "
    "anything "
    "else \u2192 Rhai). Existing scripts keep the syntax they have.";
// Changing the default does not touch a script already typed: say where that
// script's own switch is.
constexpr std::string_view kScriptSyntaxDefaultNote =
    "The choice applies to new scripts. A script that already has code keeps its syntax; when it is "
    "written in another dialect, the notice above its editor switches it.";

// The 32 px side padding lines the title up with the sections and switch rows below it.
AnyElement page_title(std::string_view title, ViewContext const& cx) {
    return pui::div()
        .px(32)
        .mt(20)
        .mb(12)
        .text_size(16)
        .font_weight(Weight::Semibold)
        .text_color(cx.roles.text)
        .child(pui::text(std::string(title)))
        .into_any();
}

// Draws the choice of default syntax as a row of chips in one bordered box. It changes only the
// app's setting; the note below the chips tells the user what happens to scripts that already have
// code.
AnyElement script_syntax_section(ViewContext const& cx) {
    auto const& r = cx.roles;
    struct Option {
        std::string_view label;
        ScriptSyntax syntax;
    };
    // Each label is stored beside its enum value, so the order here decides only the order on
    // screen and the chips' id numbers. A syntax without an entry cannot be chosen on this page.
    static constexpr Option kOptions[] = {{"Velmor (Rhai)", ScriptSyntax::rhai},
                                          {"Postman", ScriptSyntax::postman},
                                          {"Bruno", ScriptSyntax::bruno}};
    auto choice = pui::div()
                      .mt(12)
                      .flex_row()
                      .self_start()
                      .border(1)
                      .border_color(r.border_variant)
                      .rounded(6)
                      .p(2)
                      .gap(2)
                      .bg(r.element_background);
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        auto const& o = kOptions[i];
        // Compared with the live setting on each render, so the highlight follows the setting even
        // when something other than a click changes it. If no entry matched, no chip would be lit.
        bool const chosen = cx.app.settings.script_syntax == o.syntax;
        // The id pairs the section's own string with the index, which sets the chips apart from
        // each other and from the section. The syntax is captured by value, so the handler does
        // not depend on the loop's variables.
        choice.child(render_choice_chip(
            pui::ElementId("settings-script-syntax", static_cast<std::int64_t>(i)), std::string(o.label),
            chosen, r.text_muted, cx, [s = o.syntax](app::VelmorApp& v, auto&) { v.set_script_syntax(s); }));
    }
    return pui::div()
        .id("settings-script-syntax")
        .flex_col()
        .px(32)
        .pt(16)
        .pb(32)
        .child(pui::div()
                   .text_size(13)
                   .font_weight(Weight::Medium)
                   .text_color(r.text)
                   .child(pui::text("Script Syntax")))
        .child(pui::div()
                   .mt(2)
                   .text_size(11.5f)
                   .line_height(16.f / 11.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text(std::string(kScriptSyntaxNote))))
        .child(std::move(choice))
        .child(pui::div()
                   .id("settings-script-syntax-default")
                   .mt(8)
                   .text_size(11.5f)
                   .line_height(16.f / 11.5f)
                   .text_color(r.text_muted)
                   .child(pui::text(std::string(kScriptSyntaxDefaultNote))))
        .into_any();
}

// Has the shape of an app operation, so it goes to `click_action` directly, without a lambda. The
// path is looked up at the time of the click, not taken from the text drawn earlier.
void open_data_folder(app::VelmorApp&, app::shell::AppContext& cx) {
    auto const path = app::storage::root::data_root();
    // With no data root there is nothing to create or open, so the click has no effect.
    if (path.empty()) return;
    std::error_code ec;
    // The folder may not exist yet, so it is created along with any missing parents before it is
    // opened. One that already exists is not an error. The `error_code` form reports a failed
    // creation through `ec` instead of throwing out of a click handler.
    std::filesystem::create_directories(path, ec);
    if (ec) {
        // A failure goes to stderr only, and the folder is not opened.
        std::fprintf(stderr, "could not create data folder %s: %s\n", path.string().c_str(),
                     ec.message().c_str());
        return;
    }
    cx.app().platform().open_url(path.string());
}

// Shows the path as `data_root()` gives it during this render. If it is empty, the path line is
// blank and the button is still drawn, but `open_data_folder` then returns early.
AnyElement data_folder_section(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto button = pui::div()
                      .id("settings-data-open-folder")
                      .flex_none()
                      .h(28)
                      .px(8)
                      .gap(4)
                      .flex_row()
                      .items_center()
                      .border(1)
                      .border_color(r.border_variant)
                      .rounded(4)
                      .cursor_pointer()
                      .text_size(12)
                      .text_color(r.text)
                      .hover([h = r.element_hover, b = r.border](pui::StyleRefinement& s) {
                          s.background = h;
                          s.border_color = b;
                      })
                      .on_click(click_action(cx.entity, open_data_folder))
                      .child(chrome::icon("icons/zed/folder_open.svg", 14, r.text_muted))
                      .child(pui::text("Open Folder").nowrap());
    auto text =
        pui::div()
            .flex_col()
            .gap(2)
            .max_w(pui::relative(0.66f))
            .child(pui::div()
                       .text_size(14)
                       .line_height(20.f / 14.f)
                       .text_color(r.text)
                       .child(pui::text("Data Folder")))
            .child(pui::div()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .child(pui::text("Your workspaces, settings, history and saved responses live here.")))
            .child(pui::div()
                       .id("settings-data-folder-path")
                       .text_size(12)
                       .line_height(18.f / 12.f)
                       .text_color(r.text_muted)
                       .child(pui::text(app::storage::root::data_root().string())));
    return pui::div()
        .px(32)
        .pb(32)
        .flex_col()
        .child(pui::div()
                   .id("settings-data-folder")
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(24)
                   .py(16)
                   .child(std::move(text))
                   .child(std::move(button)))
        .into_any();
}

// Adds the match's title and sections to `content` in place. `m.page` must be a valid index into
// the catalogue, and `m.toggles` holds indices into that page's `toggles`, not the rows
// themselves. Keymap, import, data and sync each take the whole page and return, so when several
// are set the first one tested wins and no switch rows are drawn.
void ordinary_page(pui::Div& content, app::settings::SettingsPageMatch const& m, ViewContext const& cx) {
    // Taken by reference on purpose: the switches' click handlers keep pointers to rows of this
    // page, so the catalogue must stay in place as long as the elements do.
    auto const& page = app::settings::settings_pages()[m.page];
    content.child(page_title(page.title, cx));
    auto const& s = m.sections;
    if (s.keymap) {
        content.child(render_keymap_settings(cx));
        return;
    }
    if (s.import) {
        // Unlike the other views, this one adds to `content` itself instead of returning an
        // element.
        import_dialog::render_import_dialog(cx, content);
        return;
    }
    if (s.data) {
        content.child(data_folder_section(cx));
        return;
    }
    if (s.sync) {
        content.child(render_sync_settings(cx));
        return;
    }
    // The flag is true when the match also has switch rows, which are drawn further down the same
    // page.
    if (s.theme) content.child(render_appearance_section(cx, !m.toggles.empty()));
    if (s.script_syntax) content.child(script_syntax_section(cx));
    for (std::size_t i = 0; i < m.toggles.size(); ++i) {
        // Judged by position among the matched rows, not within the page. If a search leaves
        // toggles {0, 3}, row 0 is followed by a line, and row 3 counts as last and gets the wider
        // bottom padding, even if the page has more rows after it.
        bool const last = i + 1 == m.toggles.size();
        content.child(render_settings_toggle_row(page.toggles[m.toggles[i]], last, cx));
        if (!last) content.child(pui::div().mx(32).h(1).bg(cx.roles.border_variant));
    }
}

// Placed by absolute offsets from the nearest positioned ancestor, which is why the page's root
// sets `relative_position`.
AnyElement close_button(ViewContext const& cx) {
    return pui::div()
        .id("settings-close")
        .absolute()
        .top(10)
        .right(10)
        .w(24)
        .h(24)
        .rounded(6)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .hover([h = cx.roles.element_hover](pui::StyleRefinement& s) { s.background = h; })
        .on_click(click_action(cx.entity,
                               [](app::VelmorApp& v, auto&) {
                                   // `toggle_settings` flips the window's state, so without this
                                   // check a click handled after the window had closed would open
                                   // it again.
                                   if (v.settings_window.open) app::shell::toggle_settings(v);
                               }))
        .child(chrome::icon("icons/x.svg", 14, cx.roles.text_placeholder))
        .into_any();
}

}  // namespace

AnyElement render_settings_page(ViewContext const& cx,
                                std::vector<app::settings::SettingsPageMatch> const& matches) {
    auto const& app = cx.app;
    // Null when there is no match to show; the code below has to test it before use.
    auto const* shown = app::settings::shown_settings_match(matches, app.settings_window.category);
    // `shown` is tested first because the next term dereferences it. The sub-page also needs a
    // remote: if that goes away while a sub-page is still selected, the ordinary Sync page is
    // drawn instead.
    bool const subpage = shown && shown->sections.sync &&
                         app.settings_window.sync_subpage != app::model::kNoSyncSubpage && app.sync.remote;
    auto root = pui::div().relative_position().flex_col().size_full().min_w_0();
    // The header, like the footer, is a child of the root and not of `content`, so it stays in
    // place while the page scrolls.
    if (subpage) root.child(render_encryption_header(cx));
    // A basis of 0 with grow gives the content the height left over by header and footer.
    // `min_h(0)` lets it be shorter than its children, so a long page scrolls here instead of
    // pushing the footer out. The scroll position lives in the app's state, so it survives the
    // rebuilding of this element.
    auto content = pui::div()
                       .id("settings-page")
                       .flex_col()
                       .flex_grow()
                       .flex_shrink()
                       .flex_basis(pui::px(0))
                       .min_h(0.f)
                       .overflow_y_scroll()
                       .track_scroll(app.settings_window.scroll);
    if (!shown) {
        // The search text is trimmed for display, so "  font " is quoted as "font".
        content.items_center().justify_center().child(
            pui::div()
                .text_size(13)
                .text_color(cx.roles.text_placeholder)
                .child(pui::text("No settings found for \"" +
                                 std::string(platform::text::trim(app.boxes.settings_search)) + "\"")));
    } else if (subpage) {
        content.child(render_encryption_page(cx));
    } else {
        ordinary_page(content, *shown, cx);
    }
    root.child(std::move(content));
    // The footer is optional even on the sub-page; when it is absent the content takes up its
    // room.
    if (subpage)
        if (auto footer = render_encryption_footer(cx)) root.child(std::move(*footer));
    // Being absolutely placed, the button takes no room in the column, and it is added in all
    // three cases, so the window can be closed from the empty state too.
    root.child(close_button(cx));
    return std::move(root).into_any();
}

}  // namespace ui::settings
