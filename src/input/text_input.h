// `TextInput`, the entity behind every text field and code editor: one UTF-8
// text with its selection and grouped undo history, the input-method state,
// the highlight layers and display options its host sets, and a caret
// blinker. Hosts push their model's text, placeholder, colours and highlights
// into it on every render (every setter compares first) and listen to its
// `TextInputEvent`s to copy edits back. Its element (element.h) lays it out
// and paints it; the `text_input::` actions (actions.h) drive it from keys.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/blink.h"
#include "input/buffer.h"
#include "input/layout.h"
#include "platform/ui/app.h"
#include "platform/ui/color.h"
#include "platform/ui/element.h"
#include "platform/ui/input.h"
#include "platform/ui/style.h"

namespace platform::ui {
class Window;
class AnyElement;
}  // namespace platform::ui

namespace input {

namespace ui = platform::ui;

struct TextInputMode {
    enum class Kind { SingleLine, AutoHeight, Full };
    Kind kind = Kind::SingleLine;
    std::optional<std::size_t> max_lines;  // AutoHeight only

    static TextInputMode single_line() { return {}; }
    static TextInputMode auto_height(std::optional<std::size_t> max_lines = std::nullopt) {
        return {Kind::AutoHeight, max_lines};
    }
    static TextInputMode full() { return {Kind::Full, std::nullopt}; }
    bool is_single_line() const { return kind == Kind::SingleLine; }
    // The value of the key context's "mode" entry.
    std::string_view context_value() const;
    friend bool operator==(TextInputMode const&, TextInputMode const&) = default;
};

// How a highlighted range is drawn; unset members keep the run's own.
struct HighlightStyle {
    std::optional<ui::Hsla> color;
    std::optional<ui::FontWeight> font_weight;
    std::optional<bool> italic;
    std::optional<ui::Hsla> background;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<float> fade_out;  // 0..1: multiplies the alpha by 1 - fade
    friend bool operator==(HighlightStyle const&, HighlightStyle const&) = default;
};

struct HighlightRange {
    std::size_t start = 0, end = 0;
    HighlightStyle style;
    friend bool operator==(HighlightRange const&, HighlightRange const&) = default;
};

// Layer 0 is syntax colouring, 1 template-variable references, 2 search matches.
inline constexpr int kHighlightLayers = 4;

struct TextInputColors {
    std::optional<ui::Hsla> text;
    std::optional<ui::Hsla> caret;
    ui::Hsla placeholder;
    ui::Hsla selection;
    friend bool operator==(TextInputColors const&, TextInputColors const&) = default;
};

struct LineMarker {
    std::uint64_t line = 0;
    ui::Hsla color;
    friend bool operator==(LineMarker const&, LineMarker const&) = default;
};

struct TextInputEvent {
    enum class Kind { Edited, Focused, Blurred, SelectionChanged, PasteRequested };
    Kind kind = Kind::Edited;
    std::string text;  // the pasted text of `PasteRequested`
};

enum class ClickGranularity { Char, Word, Line, All };

// What a new input starts with (the rest takes the defaults).
struct TextInputOptions {
    TextInputMode mode;
    TextInputColors colors;
    std::string placeholder;
    std::string text;
};

class TextInput {
public:
    static constexpr std::string_view kTypeName = "velmor::input::TextInput";

    // Creates the input with its own focus handle and blinker, its focus and
    // blur handlers on `window`, and `options.text` set as its text.
    static ui::Entity<TextInput> create(ui::Window& window, ui::App& app, TextInputOptions options);
    // The view function: the root element with the key context, focus, the
    // action listeners and the text element.
    static ui::AnyElement render(ui::Entity<TextInput> const& self, ui::Window& window, ui::App& app);

    using Cx = ui::Context<TextInput>;

    // ---- host-facing setters: each compares first ----
    void set_text(std::string_view text, Cx& cx);
    // Takes in a new text as one undoable edit; emits nothing.
    void sync_text(std::string_view text, Cx& cx);
    void set_placeholder(std::string_view text, Cx& cx);
    void set_highlights(int layer, std::vector<HighlightRange> ranges, Cx& cx);
    // What the host computed a layer from, so that it can skip recomputing it.
    void set_layer_stamp(int layer, std::uint64_t stamp) { layer_stamps_[layer] = stamp; }
    std::optional<std::uint64_t> layer_stamp(int layer) const {
        auto it = layer_stamps_.find(layer);
        return it == layer_stamps_.end() ? std::nullopt : std::optional(it->second);
    }
    void set_line_markers(std::vector<LineMarker> markers, Cx& cx);
    void set_colors(TextInputColors const& colors, Cx& cx);
    void set_line_number_color(std::optional<ui::Hsla> color, Cx& cx);
    void set_masked(bool on, Cx& cx);
    void set_soft_wrap(bool on, Cx& cx);
    void set_showing_completions(bool on, Cx& cx);
    void set_read_only(bool on, Cx& cx);
    void set_intercept_paste(bool on, Cx& cx);
    void set_no_line_breaks(bool on, Cx& cx);
    void set_passes_tab(bool on, Cx& cx);
    void set_indent_unit(std::string unit, Cx& cx);
    void set_comment_token(std::optional<std::string> token, Cx& cx);

    // ---- editing ----
    void replace_text_in_range(std::size_t start, std::size_t end, std::string_view text, Cx& cx);
    struct Edit {
        std::size_t start = 0, end = 0;
        std::string text;
    };
    // Several edits as one closed undo step, then `selection` installed.
    void apply_edits(std::vector<Edit> edits, SelectionState selection, Cx& cx);
    void paste_text(std::string_view text, Cx& cx);
    // Inserts `text` for the host in place of the selection (a caret after it).
    void insert_text(std::string_view text, Cx& cx);
    void indent_lines(Cx& cx);
    void outdent_lines(Cx& cx);
    void undo(Cx& cx);
    void redo(Cx& cx);

    // ---- caret and selection ----
    void move_to(std::size_t offset, Cx& cx);
    void select_to(std::size_t offset, Cx& cx);
    // Collapses at `offset` or installs `sel`, then announces (also when nothing changed).
    void set_selection_and_announce(SelectionState sel, Cx& cx);
    void move_vertically(int direction, bool extend, Cx& cx);
    std::size_t line_start_for(std::size_t offset, Cx& cx);
    std::size_t line_end_for(std::size_t offset, Cx& cx);
    void select_range(std::size_t anchor, std::size_t head, Cx& cx);
    // A mouse-down: focuses the input and places the caret or selects by click count.
    void select_at(ui::Window& w, ui::Point position, int click_count, bool extend, Cx& cx);
    void drag_select_to(ui::Point position, Cx& cx);
    void end_selecting(Cx& cx);
    bool scroll_by(float dx, float dy, Cx& cx);
    float gutter_width() const;
    void pause_blink(Cx& cx);
    // The focus handlers: the blinker starts or stops, the event goes out.
    void focus_gained(Cx& cx);
    void focus_lost(Cx& cx);
    void remap_highlights(std::size_t start, std::size_t old_end, std::size_t inserted_len);

    // ---- input-method composition ----
    // Opens one undo step for the whole composition.
    void begin_composition();
    void end_composition();
    void mark_range(std::size_t start, std::size_t end);
    void clear_marked_range() { marked_.reset(); }
    void set_selection_quietly(SelectionState sel) { selection_ = clamped(sel); }
    // UTF-16 offsets through a remembered position, so that input methods
    // asking about the caret again and again cost only the distance moved.
    std::size_t to_utf16(std::size_t offset) const;
    std::size_t from_utf16(std::size_t units) const;
    // Where a UTF-16 range is painted, in window coordinates; none before the first layout.
    std::optional<ui::Bounds> bounds_for_utf16(ui::Utf16Range range);

    // ---- for hosts: a click honoured after the next paint ----
    void request_click(ui::Point position, int click_count, Cx& cx);
    void set_scroll_offset(ui::Point offset, Cx& cx);

    // ---- state ----
    std::string const& text() const { return text_; }
    SelectionState const& selection() const { return selection_; }
    std::size_t caret() const { return selection_.head(); }
    EditHistory const& history() const { return history_; }
    std::optional<std::pair<std::size_t, std::size_t>> marked_range() const { return marked_; }
    std::uint64_t edit_version() const { return edit_version_; }
    TextInputMode const& mode() const { return mode_; }
    std::string const& placeholder() const { return *placeholder_; }
    std::string const& indent_unit() const { return *indent_unit_; }
    std::optional<std::string> const& comment_token() const { return comment_token_; }
    std::map<int, std::vector<HighlightRange>> const& highlights() const { return highlights_; }
    std::vector<LineMarker> const& line_markers() const { return line_markers_; }
    TextInputColors const& colors() const { return colors_; }
    std::optional<ui::Hsla> line_number_color() const { return line_number_color_; }
    ui::Point scroll_offset() const { return scroll_offset_; }
    bool read_only() const { return read_only_; }
    bool masked() const { return masked_; }
    bool intercept_paste() const { return intercept_paste_; }
    bool soft_wrap() const { return soft_wrap_; }
    bool no_line_breaks() const { return no_line_breaks_; }
    bool passes_tab() const { return passes_tab_; }
    bool showing_completions() const { return showing_completions_; }
    bool reveal_caret() const { return reveal_caret_; }
    bool selecting() const { return selecting_; }
    ClickGranularity click_granularity() const { return click_granularity_; }
    ui::FocusHandle const& focus_handle() const { return focus_; }
    ui::Entity<BlinkManager> const& blinker() const { return blinker_; }
    bool caret_shown(ui::Window const& w, ui::App const& app) const;

    // ---- element data, written after every paint ----
    std::shared_ptr<TextLayout> const& layout() const { return layout_; }
    ui::Point text_origin() const { return text_origin_; }
    ui::Size text_area() const { return text_area_; }
    // Where the source text of the layout comes from.
    LineSource line_source(ui::ResolvedTextStyle const& base) const;
    // The runs of [start, end) of the source text over `base`.
    std::vector<ui::TextRun> runs_for(std::size_t start, std::size_t end,
                                      ui::ResolvedTextStyle const& base) const;
    bool layout_valid() const { return layout_->valid; }
    // The offset under a window point, floored to a grapheme; the text
    // length before the first layout.
    std::size_t offset_for_position(ui::Point position);

    struct PendingClick {
        ui::Point position;
        int click_count = 1;
    };

private:
    friend class TextInputElement;
    friend class TextInputHandler;

    // The one place text changes: the layout's line index follows.
    void splice(std::size_t start, std::size_t end, std::string_view with);
    Splice splicer();
    void announce_edit(Cx& cx);
    void announce_selection(Cx& cx);
    std::size_t clamp_offset(std::size_t offset) const { return normalize_offset(text_, offset); }
    SelectionState clamped(SelectionState s) const;
    void relayout_source();
    Clock now(Cx& cx) const;
    std::size_t display_length() const;

    std::string text_;
    SelectionState selection_;
    EditHistory history_;
    std::optional<std::pair<std::size_t, std::size_t>> marked_;
    std::uint64_t edit_version_ = 0;
    struct Utf16Mark {
        std::size_t byte = 0, units = 0;
    };
    mutable Utf16Mark utf16_mark_;
    TextInputMode mode_;
    std::shared_ptr<std::string const> placeholder_ = std::make_shared<std::string const>();
    std::shared_ptr<std::string const> indent_unit_ = std::make_shared<std::string const>("  ");
    std::optional<std::string> comment_token_;
    std::map<int, std::vector<HighlightRange>> highlights_;
    std::map<int, std::uint64_t> layer_stamps_;
    std::vector<LineMarker> line_markers_;
    TextInputColors colors_;
    std::optional<ui::Hsla> line_number_color_;
    ui::Point scroll_offset_;
    bool read_only_ = false, masked_ = false, intercept_paste_ = false, soft_wrap_ = true;
    bool no_line_breaks_ = false, passes_tab_ = false, showing_completions_ = false, reveal_caret_ = false;

    ClickGranularity click_granularity_ = ClickGranularity::Char;
    std::pair<std::size_t, std::size_t> click_origin_{0, 0};
    bool selecting_ = false;
    ui::Point last_pointer_;

    ui::Entity<BlinkManager> blinker_;
    ui::FocusHandle focus_;
    std::vector<ui::Subscription> subscriptions_;

    // Element data.
    std::shared_ptr<TextLayout> layout_;
    // The placeholder's own lines, laid out while the text is empty.
    std::shared_ptr<TextLayout> placeholder_layout_;
    mutable std::shared_ptr<std::string const> placeholder_in_layout_;
    ui::Point text_origin_;
    ui::Size text_area_;
    ui::Bounds bounds_;
    // The text style of the last frame: what entity-side queries shape with.
    mutable ui::ResolvedTextStyle style_;
    std::optional<PendingClick> pending_click_;
    bool focus_requested_ = false;
};

}  // namespace input
