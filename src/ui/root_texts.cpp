/*
 * Builds three small elements that hold no state: a menu row whose press goes straight to the
 * response code, and two texts that differ only in their size.
 */
#include "ui/root_texts.h"

#include "app/response/search_copy.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui {

namespace pui = platform::ui;

chrome::AnyElement render_response_copy_menu(chrome::ViewContext const& cx) {
    return root::menu_row(
        "response-menu-copy-visible", "Copy Visible", "", cx,
        [](app::VelmorApp& v, auto& c) { app::response::copy_visible_response(v, c.app()); });
}

// `text` is taken by value and moved on, so a caller can move its string in without a copy.
chrome::AnyElement render_about_caption(pui::Hsla colour, std::string text) {
    return pui::div().text_size(10).text_color(colour).child(pui::text(std::move(text))).into_any();
}

chrome::AnyElement render_about_value(pui::Hsla colour, std::string text) {
    return pui::div().text_size(12).text_color(colour).child(pui::text(std::move(text))).into_any();
}

}  // namespace ui
