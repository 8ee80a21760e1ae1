// Keyboard navigation of the git and sync menus: while a menu is drawn its
// entries register themselves (`nav_item`, once per frame when painted);
// the arrow keys move a highlight over them, wrapping at both ends, and
// Enter runs the highlighted entry. One registry per UI thread, emptied at
// the start of every frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/element.h"

namespace app {
class VelmorApp;
}

namespace app::collection_git::menu_nav {

using MenuAction = std::shared_ptr<std::function<void(VelmorApp&, platform::ui::Context<VelmorApp>&)>>;

// Empties the entries and the stay-open ids; entries register only while
// enabled; disabling also drops the highlight.
void begin_frame(bool enabled);
// Adds an entry (nothing while disabled).
void register_entry(std::string id, MenuAction action, bool stay_open = false);
// The element with its entry hook: painting it registers the entry.
platform::ui::AnyElement nav_item(platform::ui::AnyElement element, std::string id, MenuAction action,
                                  bool stay_open = false);

// Highlights the first (or the last) entry; false without entries.
bool highlight_edge(bool last);
// Moves the highlight by `delta`, wrapping; a missing highlight starts at
// the last entry for a negative delta, else at the first. False without
// entries.
bool move_highlight(int delta);
std::optional<std::string> highlighted_id();
bool is_highlighted(std::string_view id);
MenuAction highlighted_action();
bool highlight_stays_open();
std::size_t entry_count();

}  // namespace app::collection_git::menu_nav
