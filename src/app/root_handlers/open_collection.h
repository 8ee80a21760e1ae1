// The open-collection chooser's model side: which candidates the filter
// shows, the names and paths it shows for them, the tick presses and the
// two closing buttons. The chooser view is ui/dialogs/open_collection_select.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::root_handlers {

inline constexpr std::string_view kSelectAtLeastOne = "Select at least one collection to open";
inline constexpr std::string_view kOpenCollectionCancelled = "Open collection cancelled";

// A Windows verbatim drive path ("\\?\C:\...") without its prefix when the
// plain form names the same file; every other path as it is.
std::string display_path(std::string_view path);
// The last component of the path, else the whole path.
std::string path_display_name(std::string_view path);
// The display name, else the last component of the path.
std::string candidate_name(OpenCollectionCandidate const& c);
// The path relative to the root: "." for the root itself, the full path for
// one outside it.
std::string candidate_path_line(std::string_view root, std::string_view path);
// Indexes of the candidates whose name, else path, holds the trimmed and
// lower-cased filter; all of them for an empty filter.
std::vector<std::size_t> filter_open_collection_entries(OpenCollectionPicker const& picker,
                                                        std::string_view filter);
std::size_t ticked_count(OpenCollectionPicker const& picker);
std::string open_collection_filter(VelmorApp const& app);

void toggle_open_collection_tick(VelmorApp& app, std::size_t index, AppContext& cx);
// Tick or untick every candidate the filter shows; hidden ones keep theirs.
void tick_visible_candidates(VelmorApp& app, bool ticked, AppContext& cx);
// Backdrop, "Cancel" and Escape.
void close_open_collection(VelmorApp& app, AppContext& cx);
// "Open Selected" and Enter: refused while nothing is ticked.
void confirm_open_collection(VelmorApp& app, AppContext& cx);

}  // namespace app::root_handlers
