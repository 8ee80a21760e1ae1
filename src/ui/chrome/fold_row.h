// The window's rule for a row whose items may not fit (the request and
// response tabs, the page tabs of the title bar): the row records the room
// it was laid out with, `components::plan_fold` says which items stay, and
// the rest are listed in a menu behind a button at the row's end. Nothing
// is cut or drawn over a neighbour; every item stays one press away.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/fold_plan.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

inline constexpr float kFoldButtonWidth = 28;

struct FoldEntry {
    std::size_t index = 0;  // the item's place in the row
    std::string label;
    std::string method;    // a page tab's method, drawn before the label in its colour; may be empty
    std::string trailing;  // a count drawn after the label; may be empty
    // What tells alike labels apart (where a request lives, its host),
    // drawn muted at the row's end; may be empty.
    std::string detail;
    // The row's tooltip: a title and its lines; none when empty.
    std::vector<std::string> tooltip;
};

// An invisible box over the whole row (which must be positioned) that
// stores the width the row was given under its id, asking for a redraw
// when it changed.
AnyElement fold_room_probe(std::string row_id, ViewContext const& cx);
// That width; 0 until the row was laid out once.
float fold_room(app::VelmorApp const& app, std::string_view row_id);

// The width of one line of text as the row draws it.
float text_width(ViewContext const& cx, std::string_view text, float size,
                 platform::ui::FontWeight weight = platform::ui::FontWeight::Normal,
                 std::string family = "Inter");

using FoldPick =
    std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&, std::size_t index)>;

// The button "<row id>-more" (a chevron and the number of folded items)
// and, while it is open, the menu of the folded items, one row each
// (("<row id>-more-item", index)); a press on one runs `pick` with its index
// and closes the menu. Nothing when no item folded.
AnyElement render_fold_button(std::string row_id, std::vector<FoldEntry> entries, float height,
                              ViewContext const& cx, FoldPick pick);

}  // namespace ui::chrome
