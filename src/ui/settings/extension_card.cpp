/*
 * Builds one extension card as a tree of elements and wires its presses to callbacks and to the
 * browser. render_extension_card works out the install state from the row and the set of ids being
 * installed, then stacks a title and button line, a description line and an authors line. Nothing
 * is kept between renders: handlers run later, so they hold their own copies of the id, callback,
 * address and colours they need. Repository presses go through open_repository, which decides
 * whether the address may be opened.
 */
#include "ui/settings/extension_card.h"

#include <fmt/format.h>

#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/url/url.h"

namespace ui::settings {

namespace pui = platform::ui;
using app::theme::Theme;
using app::theme_gallery::GalleryRow;

namespace {

// One pixel height shared by the texts of the title line; title_text turns it into a ratio of each
// font size.
constexpr float kTitleLineHeight = 25.6f;
constexpr float kVersionSize = 14.08f;

pui::Hsla colour(app::theme::Rgba c) { return pui::from_rgba(c); }

pui::Text sized(std::string s, float px, pui::Hsla c) { return pui::text(std::move(s)).size(px).color(c); }

pui::Text title_text(std::string s, float px, pui::Hsla c) {
    pui::TextStyle style;
    style.line_height = kTitleLineHeight / px;
    return sized(std::move(s), px, c).style(style);
}

// Picks the id, label, look and callback in action_button. Upgrade differs from Install in id and
// label and has no download icon, but runs the same callback.
enum class ButtonKind { Install, Upgrade, Uninstall };

// The id joins a name for the kind with the card's index, so Upgrade and Uninstall on one card,
// and the same button on two cards, stay distinct. The index must therefore differ between cards
// shown together.
pui::AnyElement action_button(ButtonKind kind, std::size_t index, GalleryRow const& row, Theme const& palette,
                              bool installing, ExtensionCardActions const& actions) {
    char const* id = kind == ButtonKind::Install   ? "extension-install"
                     : kind == ButtonKind::Upgrade ? "extension-upgrade"
                                                   : "extension-remove";
    char const* label = kind == ButtonKind::Install   ? "Install"
                        : kind == ButtonKind::Upgrade ? "Upgrade"
                                                      : "Uninstall";
    pui::Hsla const ink = colour(installing ? palette.text_placeholder : palette.text);
    bool const filled = kind != ButtonKind::Uninstall;
    pui::Hsla const fill = colour(palette.accent_surface);
    auto button =
        pui::div()
            .id(pui::ElementId(id, static_cast<std::int64_t>(index)))
            .flex_row()
            .flex_none()
            .h(22)
            .px(4)
            .gap(4)
            .items_center()
            .justify_center()
            .rounded(4)
            .when(filled, [&](pui::Div& d) { d.bg(fill); })
            .when(!filled, [&](pui::Div& d) { d.border(1).border_color(colour(palette.border_variant)); })
            .when(
                kind == ButtonKind::Install,
                [&](pui::Div& d) { d.child(pui::svg().path("icons/zed/download.svg").size(14).color(ink)); })
            .child(sized(label, 14, ink));
    // Leaves before hover and press handlers are attached, so a card that is installing cannot
    // start a second action. The caller passes the same flag for Uninstall, which is blocked as
    // well.
    if (installing) return std::move(button).cursor(pui::CursorStyle::NotAllowed).into_any();
    // A filled button moves its alpha part of the way to opaque: a fill at 0.5 becomes 0.6 in a
    // dark palette and 0.525 in a light one. A fill that is already opaque keeps its colour.
    // Uninstall has no fill, so it takes the plain hover colour.
    pui::Hsla const hover =
        filled ? pui::Hsla{fill.h, fill.s, fill.l, fill.a + (1 - fill.a) * (palette.dark ? 0.2f : 0.05f)}
               : colour(palette.element_hover);
    // A copy, because the handler outlives this call and must not refer back to the caller's
    // actions.
    auto act = kind == ButtonKind::Uninstall ? actions.remove : actions.install;
    return std::move(button)
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .on_mouse_down(pui::MouseButton::Left,
                       [act, id = row.id](pui::MouseDownEvent const&, pui::Window& w, pui::App& app) {
                           // Keeps the press from also reaching handlers on the elements around
                           // the button.
                           w.stop_propagation();
                           // Calling an empty std::function throws, so an action that was not
                           // supplied is skipped.
                           if (act) act(id, app);
                           w.refresh();
                       })
        .into_any();
}

pui::AnyElement repository_button(std::size_t index, std::string const& address, Theme const& palette) {
    // A plain substring test that only chooses the icon. Whether the address can be opened is
    // settled by open_repository when pressed.
    bool const github = address.find("github.com") != std::string::npos;
    pui::Hsla const ink = colour(palette.text);
    pui::Hsla const hover = colour(palette.element_hover);
    pui::Hsla const tip_bg = colour(palette.elevated_surface_background);
    pui::Hsla const tip_border = colour(palette.border);
    return pui::div()
        .id(pui::ElementId("extension-repository", static_cast<std::int64_t>(index)))
        .flex_row()
        .flex_none()
        .size(18)
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .tooltip([ink, tip_bg, tip_border](pui::Window&, pui::App&) {
            // Built when the tooltip is asked for, after this function has returned, hence the
            // colours captured by value instead of the palette.
            return pui::div()
                .px(8)
                .py(4)
                .rounded(4)
                .bg(tip_bg)
                .border(1)
                .border_color(tip_border)
                .child(sized("Visit Extension Repository", 12, ink))
                .into_any();
        })
        .on_mouse_down(pui::MouseButton::Left,
                       [address](pui::MouseDownEvent const&, pui::Window& w, pui::App& app) {
                           w.stop_propagation();
                           // The result is dropped: an address that is refused makes the press do
                           // nothing.
                           open_repository(app, address);
                       })
        .child(pui::svg().path(github ? "icons/zed/github.svg" : "icons/zed/link.svg").size(14).color(ink))
        .into_any();
}

}  // namespace

std::string downloads_text(std::uint64_t count) {
    std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three. For 1234567 that is
        // before index 1, with six left, and index 4, with three left. The test on i stops 123
        // from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return "Downloads: " + grouped;
}

bool open_repository(pui::App& app, std::string_view address) {
    auto url = platform::url::parse(address);
    // The empty result is tested first, since the scheme can only be read from a parsed URL. Other
    // schemes, such as file, are refused here and never reach the platform.
    if (!url || (url->scheme != "http" && url->scheme != "https")) return false;
    // Passes on the address written back from the parsed URL, so what opens is what was checked,
    // not the raw text.
    app.platform().open_url(platform::url::href(*url));
    return true;
}

// The index only feeds element ids; the row's own id is what the installing set and the callbacks
// use.
pui::AnyElement render_extension_card(std::set<std::string> const& installing, std::size_t index,
                                      GalleryRow const& row, Theme const& palette,
                                      ExtensionCardActions const& actions) {
    auto const i = static_cast<std::int64_t>(index);
    bool const is_installing = installing.contains(row.id);
    bool const installed = row.installed_version.has_value();
    // Needs both versions and tests only that they differ, not which is newer: 1.1 installed with
    // 1.0 offered also counts as an upgrade.
    bool const upgrade = row.version && row.installed_version && *row.version != *row.installed_version;
    // The offered version wins over the installed one. With neither, the title shows a bare "v".
    std::string const version = row.version.value_or(row.installed_version.value_or(""));
    pui::Hsla const text = colour(palette.text);
    pui::Hsla const muted = colour(palette.text_muted);

    // The title may shrink below its content width and is clipped, while the buttons beside it are
    // flex_none, so a long name never pushes them out.
    auto title = pui::div()
                     .id(pui::ElementId("extension-title", i))
                     .flex_row()
                     .flex_shrink()
                     .min_w_0()
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .items_center()
                     .gap(8)
                     .child(title_text(row.name, 16, text))
                     .child(title_text("v" + version, kVersionSize, muted))
                     .when(upgrade,
                           [&](pui::Div& d) {
                               // The upgrade flag implies an installed version, so it can be read
                               // without another check.
                               d.child(title_text(fmt::format("(v{} installed)", *row.installed_version),
                                                  kVersionSize, text));
                           })
                     .child(pui::div()
                                .flex_none()
                                .px(4)
                                .border(1)
                                .border_color(colour(palette.border))
                                .rounded(4)
                                .bg(colour(palette.element_background))
                                .font_family("JetBrains Mono")
                                .child(title_text("Themes", 10, text)));

    auto buttons =
        pui::div().id(pui::ElementId("extension-actions", i)).flex_row().flex_none().items_center().gap(4);
    // Installed 1.0 with 1.1 offered gives Upgrade and Uninstall; installed without a differing
    // offer gives Uninstall alone; anything else gives Install.
    if (installed) {
        if (upgrade)
            buttons.child(action_button(ButtonKind::Upgrade, index, row, palette, is_installing, actions));
        buttons.child(action_button(ButtonKind::Uninstall, index, row, palette, is_installing, actions));
    } else {
        buttons.child(action_button(ButtonKind::Install, index, row, palette, is_installing, actions));
    }

    // A description of nothing but white space counts as none, so no empty text element is added
    // for it.
    bool const has_description = row.description && !platform::text::is_blank(*row.description);
    auto middle = pui::div()
                      .flex_row()
                      .items_center()
                      .justify_between()
                      .gap(8)
                      .when(has_description,
                            [&](pui::Div& d) {
                                d.child(pui::div()
                                            .id(pui::ElementId("extension-description", i))
                                            .flex_shrink()
                                            .min_w_0()
                                            .overflow_hidden()
                                            .child(sized(*row.description, 12, text).nowrap().ellipsis()));
                            })
                      .when(row.download_count.has_value(), [&](pui::Div& d) {
                          d.child(pui::div()
                                      .id(pui::ElementId("extension-downloads", i))
                                      .flex_none()
                                      .child(sized(downloads_text(*row.download_count), 12, text)));
                      });

    std::string authors;
    // The separator goes before each name but the first: A and B give "A, B". With no authors the
    // text is empty and the person icon still stands.
    for (std::size_t k = 0; k < row.authors.size(); ++k) authors += (k ? ", " : "") + row.authors[k];
    auto footer = pui::div()
                      .w_full()
                      .flex_row()
                      .items_center()
                      .justify_between()
                      .child(pui::div()
                                 .id(pui::ElementId("extension-authors", i))
                                 .flex_row()
                                 .flex_shrink()
                                 .min_w_0()
                                 .overflow_hidden()
                                 .items_center()
                                 .gap(4)
                                 .child(pui::svg().path("icons/zed/person.svg").size(12).color(muted))
                                 .child(sized(authors, 12, muted).nowrap().ellipsis()))
                      .child(pui::div().flex_row().flex_none().gap(4).when(
                          row.repository.has_value(),
                          [&](pui::Div& d) { d.child(repository_button(index, *row.repository, palette)); }));

    auto fill = colour(palette.elevated_surface_background);
    // The height is fixed and the overflow clipped, so cards stay equally tall whatever parts a
    // row lacks. The background keeps the palette's hue but replaces its alpha with 0.5.
    return pui::div()
        .id(pui::ElementId("extension-card", i))
        .w_full()
        .h(110)
        .flex_none()
        .p(12)
        .flex_col()
        .gap(8)
        .rounded(6)
        .border(1)
        .border_color(colour(palette.border_variant))
        .bg(pui::Hsla{fill.h, fill.s, fill.l, 0.5f})
        .overflow_hidden()
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(8)
                   .child(std::move(title))
                   .child(std::move(buttons)))
        .child(std::move(middle))
        .child(std::move(footer))
        .into_any();
}

}  // namespace ui::settings
