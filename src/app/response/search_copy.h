// The body viewer's text operations: the search's matches and stepping with
// wrap-around, the line of an offset, select-all, the selected and the whole
// text, and copying either (or the failure message) with the status line,
// the copy instant and the redraw that ends the copied look.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/dispatcher.h"

namespace app {
class VelmorApp;
}

namespace app::response {

inline constexpr std::string_view kNoResponseMatches = "No response matches";
inline constexpr std::string_view kResponseMatch = "Response match ";
inline constexpr std::string_view kCopiedSelection = "Copied response selection";
inline constexpr std::string_view kCopiedError = "Copied error message";
inline constexpr std::string_view kCopiedBody = "Copied response body";
inline constexpr std::string_view kCopiedVisible = "Copied visible response rows";
inline constexpr std::string_view kCopyFailed = "Could not copy to the clipboard";
inline constexpr std::string_view kRequestFailedPrefix = "Request failed: ";
inline constexpr std::string_view kSearchPlaceholder = "Search response...";
// The copied look lasts this long; the redraw comes a little after.
inline constexpr platform::ui::Duration kCopiedFor = std::chrono::milliseconds(2000);
inline constexpr platform::ui::Duration kCopiedRedraw = std::chrono::milliseconds(2050);

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;
// Shared, never null: a long text's list is not copied per frame.
using SharedMatches = std::shared_ptr<Matches const>;

// A longer text is searched on the background executor, so that typing a
// query never holds a frame.
inline constexpr std::size_t kForegroundSearchBytes = 4u << 20;

// Empty while the bar is closed or without a response.
SharedMatches response_search_matches(VelmorApp const& app);
// Whatever the bar's state. For a long text, empty until the background
// search for the current query has finished.
SharedMatches find_response_matches(VelmorApp const& app);
// While the bar is open: the long text's matches for the current query are
// still being searched.
bool response_search_pending(VelmorApp const& app);
// Starts that search when it is pending and not running yet; the result
// redraws. Called from the frame.
void start_background_response_search(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
std::optional<std::size_t> current_response_match(VelmorApp const& app, Matches const& matches);
// The count text of the bar: "0/0" or "<n>/<total>".
std::string search_count_text(std::optional<std::size_t> current, std::size_t total);

void open_response_search(VelmorApp& app);
// Escape in the query: a non-empty query is emptied, an empty one closes
// the bar.
void escape_response_search(VelmorApp& app);
void toggle_response_search_case(VelmorApp& app);
void toggle_response_search_word(VelmorApp& app);
// The line holding the chosen match.
std::optional<std::size_t> step_response_search(VelmorApp& app, bool backwards);
// After the query changed: the first match at the current one or after it
// becomes current and is scrolled into view; for a long text, once its
// matches have been found.
void follow_response_query(VelmorApp& app);
std::optional<std::size_t> response_line_of_offset(VelmorApp const& app, std::size_t offset);

bool select_all_response(VelmorApp& app);
std::optional<std::string> selected_response_text(VelmorApp const& app);
// "Request failed: " and the error, else the body's text; none for an
// empty body, whose placeholder is not copied.
std::optional<std::string> active_response_text(VelmorApp const& app);

// Whether the copied look shows at `now` for a copy at `at`.
bool recently_copied(std::optional<platform::ui::Duration> at, platform::ui::Duration now);

// Through the copy button or the copy command: sets the copy instant.
bool copy_response(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
// The body menu's copy: the same text and messages, no copy instant.
bool copy_response_from_menu(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// The body's visible lines, folded regions shown as their first line,
// " … " and their trimmed last line; empty lines before the first text are
// left out. Empty without a response or text.
std::string visible_response_text(VelmorApp const& app);
// The body menu's Copy Visible: copies that text (nothing when it is
// empty) and closes the menu.
void copy_visible_response(VelmorApp& app, platform::ui::App& ui);

// Asks for a redraw after `delay` while the app lives.
void redraw_after(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                  platform::ui::Duration delay);

}  // namespace app::response
