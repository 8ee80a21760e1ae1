// The element that draws a `TextInput`: it shapes the text into lines
// (only those in view), sizes itself after the input's mode, scrolls the
// caret into view, paints line markers, line numbers, highlight backgrounds,
// the selection, the text and the caret, registers the pointer listeners and
// the input-method handler, and hands its geometry back to the entity.
#pragma once

#include <memory>

#include "input/text_input.h"
#include "platform/ui/element.h"
#include "platform/ui/style.h"
#include "platform/ui/window.h"

namespace input {

class TextInputElement : public ui::Element {
public:
    explicit TextInputElement(ui::Entity<TextInput> input) : input_(std::move(input)) {}
    ui::layout::NodeId request_layout(ui::Window& w, ui::App& app) override;
    void prepaint(ui::Window& w, ui::App& app, ui::Bounds bounds) override;
    void paint(ui::Window& w, ui::App& app, ui::Bounds bounds) override;

    // Sizes an auto-height input: its wrapped rows at the width it gets,
    // capped at its line limit (0 counts as 1).
    static ui::Size measure_auto_height(TextInput const& t, float gutter, std::optional<float> known_width,
                                        ui::Size available);

private:
    // The layout that shows: the text's, or the placeholder's while it is empty.
    static TextLayout& shown_layout(TextInput const& t);
    void scroll_into_view(TextInput const& t, TextLayout& l, LineSource const& src);
    void paint_selection(TextInput const& t, TextLayout& l, LineSource const& src, ui::Window& w);
    // The highlight backgrounds of the lines in view, or their text.
    void paint_lines(TextLayout& l, LineSource const& src, ui::Window& w, bool backgrounds,
                     ui::Point text_at);
    void paint_line_numbers(TextInput const& t, TextLayout& l, ui::Window& w, ui::App& app,
                            ui::Bounds bounds);
    void register_listeners(ui::Window& w, bool wheel);
    void autoscroll(ui::Window& w, ui::App& app, ui::Bounds bounds);

    ui::Entity<TextInput> input_;
    ui::LayoutStyle layout_style_;
    ui::ResolvedTextStyle style_;
    float font_size_ = 14, line_height_ = 18, gutter_ = 0;
    bool wraps_ = false;

    // Prepaint to paint.
    ui::Point origin_;
    ui::Size area_;
    ui::Point scroll_;
    ui::HitboxId hitbox_ = 0;
    std::size_t first_line_ = 0, end_line_ = 0;  // the lines in view
};

}  // namespace input
