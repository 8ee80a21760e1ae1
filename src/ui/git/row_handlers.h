// What presses on the graph and history rows do: the "Load more commits"
// rows grow their page and ask for a full read; a graph row selects its
// commit and loads its details (a double press opens its diff); a history
// row opens its diff at once; right presses open the commit menu, with the
// tags the pressed element offers. And `row_press`, the listener the rows
// and the diff page's buttons register: it runs one of these in an update of
// the application and redraws, or does nothing once the application is gone;
// it keeps the press from the elements below unless told to let it through.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/velmor_app.h"
#include "platform/ui/window.h"

namespace ui::git {

using GitCx = platform::ui::Context<app::VelmorApp>;

inline constexpr std::size_t kGraphPageStep = 400;
inline constexpr std::size_t kHistoryPageStep = 500;

// A commit as a row's handlers capture it.
struct RowCommit {
    std::size_t row = 0;
    std::string sha;
    std::string subject;
};

void graph_load_more(app::VelmorApp& v);
void history_load_more(app::VelmorApp& v);
void press_graph_row(app::VelmorApp& v, GitCx& cx, RowCommit const& c, int click_count);
// Also for a chip: `tags` then holds the chip's own tag, or nothing, and
// `ref` its name.
void open_graph_row_menu(app::VelmorApp& v, GitCx& cx, RowCommit const& c, std::vector<std::string> tags,
                         platform::ui::Point at, std::optional<std::string> ref = std::nullopt);
void press_history_row(app::VelmorApp& v, GitCx& cx, RowCommit const& c);
void open_history_row_menu(app::VelmorApp& v, RowCommit const& c, std::vector<std::string> tags,
                           platform::ui::Point at);
// A tag badge: the menu offers all the commit's tags; the selection stays.
void open_history_tag_menu(app::VelmorApp& v, RowCommit const& c, std::vector<std::string> tags,
                           platform::ui::Point at);

using RowPress = std::function<void(app::VelmorApp&, GitCx&, platform::ui::MouseDownEvent const&)>;
platform::ui::Handler<platform::ui::MouseDownEvent> row_press(platform::ui::WeakEntity<app::VelmorApp> weak,
                                                              RowPress fn, bool stop = true);

}  // namespace ui::git
