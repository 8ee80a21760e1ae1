// The application's own editing of the focused field's model text: the
// state `VelmorApp` keeps for it (`FieldEditor`: whole-text undo snapshots,
// the layout facts the field views report, the pointer drag) and the
// position helpers over UTF-8 text. The operations themselves are
// `VelmorApp` methods (text_edit.cpp, pointer.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/model/input_field.h"
#include "platform/ui/geometry.h"

namespace app::editor {

struct InputFieldHash {
    std::size_t operator()(model::InputField const& f) const {
        return (static_cast<std::size_t>(f.tag_number()) << 56) ^ static_cast<std::size_t>(f.row());
    }
};

// Whether the field's text lives in the active request: its undo steps carry
// the tab id, and writing it opens a tab when none is open.
bool is_request_bound(model::InputField field);

enum class EditKind { Typing, Deleting };

// One undo or redo step: a whole copy of a field's text.
struct FieldSnapshot {
    std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
    std::uint64_t caret = 0;
    std::string text;
    std::optional<std::string> tab_id;
    model::InputField field = model::InputFieldTag::Url;
};

struct UndoGroup {
    std::optional<std::string> tab_id;
    model::InputField field = model::InputFieldTag::Url;
    EditKind kind = EditKind::Typing;
};

// A field's shaped text as its view laid it out (the UI framework's text, one
// logical line that may wrap into rows). Asking one that was not measured and
// painted is the caller's fault.
class LineLayout {
public:
    virtual ~LineLayout() = default;
    // The nearest byte index for a point relative to the layout.
    virtual std::size_t index_for_point(platform::ui::Point p) const = 0;
    // The x and row top for a byte index; none when the index is outside.
    virtual std::optional<platform::ui::Point> position_for_index(std::size_t index) const = 0;
    virtual float line_height() const = 0;
    virtual platform::ui::Bounds bounds() const = 0;
    virtual std::size_t text_length() const = 0;
};

struct FieldLine {
    std::size_t start = 0;
    // None for a line that was not laid out (outside the visible area).
    std::shared_ptr<LineLayout const> layout;
};

struct FieldBounds {
    float left = 0, width = 0;
};

struct FieldEditor {
    std::vector<FieldSnapshot> undo_stack, redo_stack;
    std::optional<UndoGroup> undo_group;

    std::unordered_map<model::InputField, std::vector<FieldLine>, InputFieldHash> field_lines;
    std::unordered_map<model::InputField, FieldBounds, InputFieldHash> field_bounds;
    std::unordered_map<model::InputField, float, InputFieldHash> field_scroll_x;
    std::optional<model::InputField> line_layout_field;
    std::shared_ptr<LineLayout const> line_layout;
    std::optional<model::InputField> drag_field;
    std::uint64_t drag_anchor = 0;
};

// Offsets are UTF-8 bytes; snapping clamps to the length and steps back off
// continuation bytes.
std::size_t snap_offset(std::string_view text, std::uint64_t offset);
std::size_t char_end_after(std::string_view text, std::uint64_t offset);
std::size_t char_start_before(std::string_view text, std::uint64_t offset);
// Back over white space, then over one run of word or other characters.
std::size_t word_start_before(std::string_view text, std::uint64_t offset);
// Over white space, then to the end of the run that follows.
std::size_t word_end_after(std::string_view text, std::uint64_t offset);
// Whether the text's first word, after its last "/", is exactly "curl".
bool looks_like_curl_command(std::string_view text);
// Word characters for word selection: alphabetic or numeric, and "_".
bool is_word_char(char32_t c);

}  // namespace app::editor
