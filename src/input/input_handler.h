// The focused text input's side of the input-method conversation: ranges in
// UTF-16 code units, converted to and from the input's byte offsets. The
// element offers one for the frame while its input holds the window's focus.
#pragma once

#include "input/text_input.h"
#include "platform/ui/input.h"

namespace input {

class TextInputHandler : public ui::InputHandler {
public:
    TextInputHandler(ui::WeakEntity<TextInput> input, ui::Bounds text_area)
        : input_(std::move(input)), text_area_(text_area) {}

    std::optional<ui::Utf16Range> selected_text_range(ui::Window& w, ui::App& app) override;
    std::optional<ui::Utf16Range> marked_text_range(ui::Window& w, ui::App& app) override;
    std::optional<std::string> text_for_range(ui::Utf16Range range, ui::Window& w, ui::App& app) override;
    void replace_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text, ui::Window& w,
                               ui::App& app) override;
    void replace_and_mark_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                                        std::optional<ui::Utf16Range> selected_in_marked, ui::Window& w,
                                        ui::App& app) override;
    void unmark_text(ui::Window& w, ui::App& app) override;
    std::optional<ui::Bounds> bounds_for_range(ui::Utf16Range range, ui::Window& w, ui::App& app) override;

    // The rest of what the platform's text services ask.
    // The selection with its direction; none for a read-only input unless
    // `ignore_disabled`.
    std::optional<std::pair<ui::Utf16Range, bool>> selected_range(bool ignore_disabled, ui::App& app);
    std::optional<std::size_t> character_index_for_point(ui::Point p, ui::App& app);
    void select_utf16(std::size_t anchor, std::size_t head, ui::App& app);
    void insert_clipboard_text(std::optional<std::string> const& text, ui::App& app);
    std::size_t text_length(ui::App& app);
    bool accepts_text_input(ui::App& app);
    ui::Bounds element_bounds() const { return text_area_; }

private:
    ui::WeakEntity<TextInput> input_;
    ui::Bounds text_area_;
};

}  // namespace input
