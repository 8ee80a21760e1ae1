// The Keymap page: the base keymap selector with its preset list, the
// reset block, the search box and one block per command group with a row
// per command (keycaps, the recording box, the modified badge and reset).
#include "app/settings/keymap_actions.h"
#include "ui/chrome/dropdown.h"
#include "ui/settings/settings_page.h"

namespace ui::settings {

namespace {

using Weight = pui::FontWeight;
using keymap::KeymapCommand;
using keymap::KeymapPreset;
namespace ks = app::settings;

// Returned as an open Div so that callers can add an id and put their control at the right. The
// title block is held to 66 percent of the width to leave room for that control.
pui::Div block_row(std::string_view title, std::string_view description, ViewContext const& cx) {
    return pui::div().flex_row().items_center().justify_between().gap(24).py(16).child(
        render_title_block(title, std::string(description), cx).max_w(pui::relative(0.66f)));
}

// One line of the preset menu. Clicking it hands the preset to choose_keymap_preset, with the
// preset captured by value because the handler runs after this render.
AnyElement preset_option(KeymapPreset preset, ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const chosen = cx.app.keymap.table.preset == preset;
    // The enum value is both the element id and the menu position: the preset with value 2 lights
    // up when the cursor is 3, and a cursor of 0 lights none. Moving the highlight follows the
    // visible order only while the values run from 0 in the order that base_keymap_block lists
    // them.
    auto n = static_cast<std::int64_t>(preset);
    // The shared menu highlight counts positions from 1.
    bool const active = chosen || cx.app.transient.menu_cursor == static_cast<std::uint32_t>(n) + 1;
    auto o = pui::div()
                 .id(pui::ElementId("keymap-preset-option", n))
                 .h(30)
                 .px(9)
                 .rounded(5)
                 .flex_row()
                 .items_center()
                 .cursor_pointer()
                 .font_family("JetBrains Mono")
                 .text_size(12.5f)
                 .font_weight(Weight::Semibold)
                 .text_color(active ? r.text_accent : r.text_muted)
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                 .on_click(click_action(
                     cx.entity,
                     [preset](app::VelmorApp& v, auto& c) { ks::choose_keymap_preset(v, preset, c.app()); }))
                 .child(pui::text(std::string(ks::preset_label(preset))).nowrap());
    // Only the preset in use gets a background. The cursor changes just the text colour, so the
    // two remain distinguishable while the menu is open.
    if (chosen) o.bg(r.element_selected);
    return std::move(o).into_any();
}

// Whether the menu is open lives in the app's transient state, not here: the toggle flips it
// through toggle_keymap_preset_menu and the next render adds or omits the list.
AnyElement base_keymap_block(ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const open = cx.app.transient.keymap_preset_menu;
    // These values are matched by position, several of them being colours of the same type, so a
    // swapped pair would still compile and only look wrong.
    chrome::DropdownToggleStyle style{
        r.text, r.border_variant, r.border_focused, r.text_accent, r.border, r.element_hover, 160, 28, 12};
    auto selector = pui::div().relative_position().flex_none().w(160).child(chrome::render_chevron_toggle(
        "keymap-preset-selector", open, style, std::string(ks::preset_label(cx.app.keymap.table.preset)), cx,
        [](app::VelmorApp& v, auto&) { ks::toggle_keymap_preset_menu(v); }));
    if (open) {
        auto list = chrome::render_dropdown_surface(34, r);
        // The presets are written out by hand. A new one has to be added here to be offered, in a
        // place that agrees with its enum value, since preset_option derives the highlight from
        // that.
        for (auto p : {KeymapPreset::Velmor, KeymapPreset::Bruno, KeymapPreset::Postman, KeymapPreset::Yaak})
            list.child(preset_option(p, cx));
        // Drawn over the rows below the selector.
        selector.child(pui::deferred(std::move(list)).priority(1));
    }
    return pui::div()
        .px(32)
        .flex_col()
        .child(block_row("Base Keymap", "The name of a base set of key bindings to use.", cx)
                   .id("settings-base-keymap")
                   .child(std::move(selector)))
        .child(pui::div().w_full().h(1).bg(r.border_variant))
        .into_any();
}

// Added by render_keymap_settings only while the table holds at least one override, so the button
// appears when there is something to restore.
AnyElement reset_block(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto button = render_bordered_button("keymap-reset-all-btn", cx)
                      .gap(5)
                      .on_click(click_action(
                          cx.entity, [](app::VelmorApp& v, auto& c) { ks::reset_all_shortcuts(v, c.app()); }))
                      .child(chrome::icon("icons/refresh-sync.svg", 12, r.text_placeholder))
                      .child(pui::div().text_size(12).text_color(r.text).child(pui::text("Reset Defaults")));
    return pui::div()
        .px(32)
        .flex_col()
        .child(block_row("Reset Keybindings", "Restore every shortcut to the active base keymap.", cx)
                   .child(std::move(button)))
        .child(pui::div().w_full().h(1).bg(r.border_variant))
        .into_any();
}

AnyElement search_block(ViewContext const& cx) {
    auto const& r = cx.roles;
    // The stored focus is compared with the search field's tag. The result affects only the border
    // colour; typing is handled by the field from the slots.
    bool const focused =
        cx.app.focus.focused_field == app::model::InputField(app::model::InputFieldTag::KeymapSearch);
    return pui::div()
        .px(32)
        .pt(16)
        .pb(4)
        .child(pui::div()
                   .id("keymap-search")
                   .w_full()
                   .h(28)
                   .pl(8)
                   .rounded(6)
                   .border(1)
                   .border_color(focused ? r.border_focused : r.border)
                   .bg(r.element_background)
                   .flex_row()
                   .items_center()
                   .on_mouse_down(pui::MouseButton::Left,
                                  [weak = cx.entity](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                                      // Pressing anywhere in the box, its icon and padding
                                      // included, ends a recording in progress, so that a row is
                                      // not left waiting for keys while the user turns to the
                                      // search. The handler keeps the entity handle, not the
                                      // context, which belongs to this render.
                                      chrome::update_app(
                                          weak, ui, [](app::VelmorApp& v, auto&) { ks::stop_recording(v); });
                                  })
                   .child(chrome::icon("icons/search.svg", 13, r.text_placeholder))
                   .child(pui::div()
                              .flex_grow()
                              .flex_shrink()
                              .flex_basis(pui::px(0))
                              .h_full()
                              .text_size(12.5f)
                              .child(cx.slots.template_field(cx, app::model::InputFieldTag::KeymapSearch,
                                                             cx.app.boxes.keymap_search,
                                                             "Search actions or keys"))))
        .into_any();
}

// Draws one keystroke: the labels Ctrl and G become a cap, a plus sign and a cap. An empty list
// gives an empty row. The minimum width equals the height, so a single letter gets a square cap
// and longer names widen theirs.
pui::Div keycap_group(std::vector<std::string> const& labels, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto group = pui::div().flex_row().items_center().gap(3);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto item = pui::div().flex_row().items_center().gap(3);
        // The plus sign belongs to the item of the cap that follows it, so there is none before
        // the first cap or after the last.
        if (i > 0)
            item.child(pui::div().text_size(9.5f).text_color(r.text_placeholder).child(pui::text("+")));
        item.child(pui::div()
                       .h(20)
                       .min_w(20)
                       .px(6)
                       .rounded(4)
                       .border(1)
                       .border_color(r.border_variant)
                       .bg(r.elevated_surface)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .font_family("JetBrains Mono")
                       .text_size(11)
                       .text_color(r.text)
                       .child(pui::text(labels[i]).nowrap()));
        group.child(std::move(item));
    }
    return group;
}

AnyElement keycaps(keymap::Shortcut const& s, ViewContext const& cx) {
    return keycap_group(s.labels(), cx).into_any();
}

// Cuts the text at every separator and keeps empty pieces, so the result has at least one entry
// even for empty text. The separator must not be empty, or the position would never advance and
// the loop would not end. The pieces are views into the text, which has to outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view by) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        auto const next = text.find(by, at);
        // With no separator left, npos as the length takes the rest of the text. For "Ctrl+G" cut
        // at "+", the first pass takes four characters and moves to 5, and the second takes "G"
        // and returns.
        out.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) return out;
        at = next + by.size();
    }
}

// "Ctrl+G Shift+↑, F7": the alternatives side by side, each a sequence of
// keystrokes drawn as keycaps.
AnyElement fixed_keycaps(std::string_view keys, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto row = pui::div().flex_row().items_center().gap(6);
    bool first = true;
    // The comma and space must be split first. Cutting at single spaces before that would leave
    // the comma stuck to the key in front of it. The example above yields two alternatives: one of
    // two strokes, then F7 alone.
    for (auto alternative : split(keys, ", ")) {
        if (!first)
            row.child(pui::div().text_size(10.5f).text_color(r.text_placeholder).child(pui::text("or")));
        first = false;
        auto sequence = pui::div().flex_row().items_center().gap(4);
        for (auto stroke : split(alternative, " ")) {
            // keycap_group takes strings, so the views are copied here.
            std::vector<std::string> labels;
            // A lone "+" would be the separator; no built-in key uses it.
            for (auto part : split(stroke, "+")) labels.emplace_back(part);
            sequence.child(keycap_group(labels, cx));
        }
        row.child(std::move(sequence));
    }
    return std::move(row).into_any();
}

// A row of the page: a title at the left, keys at the right.
pui::Div page_row(pui::ElementId id) {
    // Left as an open Div because the two row builders go on to add borders, backgrounds and click
    // handlers of their own.
    return pui::div().id(std::move(id)).h(34).flex_row().items_center().justify_between().gap(16).px(6);
}

// The row has no click handler, as these keys cannot be rebound. A long title is cut with an
// ellipsis while the keys keep their full width. The number n must be unique across all fixed
// groups, because it forms the element id.
AnyElement fixed_key_row(keymap::FixedKey const& key, std::int64_t n, bool last, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto row = page_row(pui::ElementId("fixed-key", n))
                   .child(pui::div()
                              .min_w_0()
                              .overflow_hidden()
                              .text_size(12.5f)
                              .text_color(r.text_muted)
                              .child(pui::text(std::string(key.title)).nowrap().ellipsis()))
                   .child(pui::div().flex_none().child(fixed_keycaps(key.keys, cx)));
    if (!last) row.border_b(1).border_color(r.border_variant);
    return std::move(row).into_any();
}

// The count is the number of rows the search left, not the size of the group. The caller appends
// the rows to the returned column, below this heading.
pui::Div section_block(std::string_view title, std::size_t count, ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div().px(32).pt(16).flex_col().child(
        pui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .pb(6)
            .child(pui::div()
                       .font_family("JetBrains Mono")
                       .text_size(11)
                       .font_weight(Weight::Medium)
                       .text_color(r.text_muted)
                       .child(pui::text(std::string(title))))
            .child(pui::div()
                       .text_size(10.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text(std::to_string(count) + " shortcuts"))));
}

AnyElement recording_box(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& message = cx.app.settings_window.recorder_message;
    auto box = pui::div()
                   .id("keymap-recording")
                   .h(24)
                   .px(8)
                   .rounded(4)
                   .border(1)
                   .bg(r.editor_background)
                   .flex_row()
                   .items_center()
                   .gap(6);
    // A recorder message takes the place of the prompt and the Esc hint, and turns the border to
    // the error colour. Without one the box invites a key press.
    if (message) {
        box.border_color(r.error).child(
            pui::div().text_size(11).text_color(r.error).child(pui::text(*message)));
    } else {
        box.border_color(r.text_accent)
            .child(pui::div()
                       .text_size(11)
                       .text_color(r.text_accent)
                       .child(pui::text("Press keys to bind\u2026")))
            .child(
                pui::div().text_size(10).text_color(r.text_placeholder).child(pui::text("(Esc to cancel)")));
    }
    return std::move(box).into_any();
}

// Combines three independent states: recording, flashing and modified. The click handler captures
// the command by value and leaves it to press_keymap_row to decide what a press means, so the row
// itself changes no state.
AnyElement command_row(KeymapCommand command, bool last, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    auto const& info = keymap::command_info(command);
    bool const recording = app.settings_window.recording == command;
    // Judged against the dispatcher's clock at render time, so the flash disappears only when the
    // page is rendered again after it has run out.
    bool const flashing = ks::row_flashing(app, command, cx.ui.dispatcher().now());
    bool const modified = ks::shortcut_modified(app, command);
    auto row = page_row(pui::ElementId("keybinding-row-" + std::string(info.shown_id)))
                   .rounded(5)
                   .cursor_pointer()
                   .on_click(click_action(
                       cx.entity, [command](app::VelmorApp& v, auto&) { ks::press_keymap_row(v, command); }));
    if (flashing) row.bg(with_alpha(pui::from_rgba(cx.palette.created), 0.15f));
    // Set after the flash tint, so the recording background prevails if both apply. A recording
    // row is outlined and has no hover colour.
    if (recording)
        row.bg(r.elevated_surface).border(1).border_color(r.border_focused);
    else
        row.hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; });
    // The line divides neighbouring rows, so the last one needs none, and a recording row already
    // has a border on all sides.
    if (!last && !recording) row.border_b(1).border_color(r.border_variant);

    auto left = pui::div().flex_row().items_center().gap(8).child(
        pui::div()
            .text_size(12.5f)
            .font_weight(recording ? Weight::Medium : Weight::Normal)
            .text_color(recording ? r.text : r.text_muted)
            .child(pui::text(std::string(info.title)).nowrap()));
    if (modified)
        left.child(pui::div()
                       .px(4)
                       .py(1)
                       .rounded(3)
                       .bg(with_alpha(r.warning, 0.15f))
                       .text_size(9.5f)
                       .text_color(r.warning)
                       .child(pui::text("modified")));

    auto right = pui::div().flex_row().items_center().gap(8);
    // The recording box replaces the keys while they are being captured. The tab group command
    // shows a fixed label instead of a single shortcut from the table, so its case must come
    // before the general lookup.
    if (recording) {
        right.child(recording_box(cx));
    } else if (command == KeymapCommand::SwitchToTabGroup) {
        right.child(pui::div()
                        .h(20)
                        .px(6)
                        .rounded(4)
                        .border(1)
                        .border_color(r.border_variant)
                        .bg(r.editor_background)
                        .flex_row()
                        .items_center()
                        .justify_center()
                        .font_family("JetBrains Mono")
                        .text_size(11)
                        .text_color(r.text_placeholder)
                        .child(pui::text(std::string(keymap::kTabGroupLabel)).nowrap()));
    } else {
        right.child(keycaps(app.keymap.table.shortcut_for(command), cx));
    }
    if (flashing) right.child(chrome::icon("icons/check.svg", 13, pui::from_rgba(cx.palette.created)));
    // Hidden during recording, so the row offers either capturing new keys or going back to the
    // preset's, not both at once.
    if (modified && !recording)
        right.child(pui::div()
                        .id(pui::ElementId("reset-row", static_cast<std::int64_t>(command)))
                        .w(20)
                        .h(20)
                        .rounded(4)
                        .flex_row()
                        .items_center()
                        .justify_center()
                        .cursor_pointer()
                        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                        .on_click(click_action(cx.entity,
                                               [command](app::VelmorApp& v, auto& c) {
                                                   ks::reset_shortcut(v, command, c.app());
                                               }))
                        .child(chrome::icon("icons/refresh-sync.svg", 12, r.text_placeholder)));
    return std::move(row).child(std::move(left)).child(std::move(right)).into_any();
}

}  // namespace

// Assembles the page from the app state on each render: preset selector, optional reset block,
// search box, command groups, then fixed keys. One query filters both kinds of rows, and a group
// without a match loses its heading too.
AnyElement render_keymap_settings(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const query = ks::keymap_query(cx.app.boxes.keymap_search);
    auto page = pui::div().id("settings-keymap").flex_col().child(base_keymap_block(cx));
    if (!cx.app.keymap.table.overrides.empty()) page.child(reset_block(cx));
    page.child(search_block(cx));
    // Counts the rows shown in both lists; it serves only to tell at the end whether the search
    // found anything.
    std::size_t total = 0;
    for (auto const& group : keymap::keymap_command_groups()) {
        auto const commands = ks::matching_commands(cx.app, group, query);
        if (commands.empty()) continue;
        total += commands.size();
        auto block = section_block(group.title, commands.size(), cx);
        // Being last is judged within the filtered list, so the bottom row on screen goes without
        // a divider even when the group has further commands that did not match.
        for (std::size_t i = 0; i < commands.size(); ++i)
            block.child(command_row(commands[i], i + 1 == commands.size(), cx));
        page.child(std::move(block));
    }
    // The keys the window answers in code, after the commands: listed so
    // that each one can be looked up here, but not rebound.
    std::int64_t first = 0;  // rows are numbered across the groups
    for (auto const& group : keymap::fixed_key_groups()) {
        auto const keys = ks::matching_fixed_keys(group, query);
        // Not a continue as in the loop above: the numbering below has to advance even for a group
        // with no match.
        if (!keys.empty()) {
            total += keys.size();
            auto block = section_block(group.title, keys.size(), cx);
            // The matches are pointers into the group's own array, so subtracting its start gives
            // the key's place in the full group. After a first group of five, the third key of the
            // second is always 5 + 2 = 7, whatever the search hides. Using i instead would give a
            // key a different id as the query changes. The filter must therefore return pointers
            // to the originals, not to copies.
            for (std::size_t i = 0; i < keys.size(); ++i)
                block.child(
                    fixed_key_row(*keys[i], first + (keys[i] - group.keys.data()), i + 1 == keys.size(), cx));
            page.child(std::move(block));
        }
        first += static_cast<std::int64_t>(group.keys.size());
    }
    // Shown only for a real search; with an empty query there is nothing to quote in the message.
    if (total == 0 && !query.empty())
        page.child(pui::div()
                       .px(32)
                       .py(24)
                       .flex_row()
                       .justify_center()
                       .text_size(13)
                       .text_color(r.text_placeholder)
                       .child(pui::text("No shortcuts matching \"" + query + "\"")));
    page.child(pui::div().h(24));
    return std::move(page).into_any();
}

}  // namespace ui::settings
