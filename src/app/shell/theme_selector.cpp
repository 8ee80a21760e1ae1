// Theme choice: the settings page's direct choice, and the theme selector
// with its filter, its live preview while the selection moves, picking and
// reverting.
#include <algorithm>

#include "app/velmor_app.h"
#include "platform/rhai/std_string_text.h"
#include "platform/text/white_space.h"

namespace app {

namespace {

using Tag = model::InputFieldTag;

std::string theme_status(VelmorApp const& app) { return "Theme: " + app.themes.active_name(); }

}  // namespace

// The status reads the active name back after `select`, so it reports the theme in force and not
// the name asked for.
void VelmorApp::set_theme(std::string_view name) {
    themes.select(name);
    set_status(theme_status(*this));
    save();
}

// Without `allow` every theme is offered; an empty list offers none.
void VelmorApp::open_theme_selector(std::optional<std::vector<std::string>> allow) {
    auto& sel = theme_selector;
    sel.allow = std::move(allow);
    sel.open = true;
    boxes.theme_selector_search.clear();
    // Taken before any preview can change the active theme, since `revert_theme_preview` goes back
    // to this name.
    sel.remembered = themes.active_name();
    sel.selected = themes.active;
    // Filtered with the new `allow` and an empty search. If the active theme is not offered, the
    // first one offered is selected, but it is not previewed until the selection moves.
    auto filtered = filtered_theme_indices();
    if (!filtered.empty() && std::find(filtered.begin(), filtered.end(), sel.selected) == filtered.end())
        sel.selected = filtered.front();
    sel.scroll = platform::ui::UniformListScrollHandle();
    // The list scrolls by row, not by theme index: theme 7 among {2, 7, 9} is row 1.
    if (auto at = std::find(filtered.begin(), filtered.end(), sel.selected); at != filtered.end())
        sel.scroll.scroll_to_item(static_cast<std::size_t>(at - filtered.begin()));
    focus_field(Tag::ThemeSelectorSearch);
}

void VelmorApp::open_theme_selector(std::vector<std::string> names) {
    open_theme_selector(std::optional<std::vector<std::string>>(std::move(names)));
}

// Returns indices into `themes.themes` in rising order. A name must be in `allow`, if there is
// one, and contain the trimmed query, ignoring case.
std::vector<std::size_t> VelmorApp::filtered_theme_indices() const {
    using platform::rhai::string_text::to_lower;
    auto const query = to_lower(platform::text::trim(boxes.theme_selector_search));
    auto const& allow = theme_selector.allow;
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < themes.themes.size(); ++i) {
        auto const& name = themes.themes[i].name;
        if (allow && std::find(allow->begin(), allow->end(), name) == allow->end()) continue;
        if (!query.empty() && to_lower(name).find(query) == std::string::npos) continue;
        out.push_back(i);
    }
    return out;
}

void VelmorApp::move_theme_selection(int offset) {
    auto filtered = filtered_theme_indices();
    if (filtered.empty()) return;
    auto const n = static_cast<long long>(filtered.size());
    auto at = std::find(filtered.begin(), filtered.end(), theme_selector.selected);
    long long p = at == filtered.end() ? 0 : at - filtered.begin();
    // Wraps at both ends. `%` keeps the sign of the left side, so `n` is added before the second
    // one: with 5 rows, row 0 and offset -1, -1 becomes 4, the last row.
    auto const next = static_cast<std::size_t>(((p + offset) % n + n) % n);
    theme_selector.selected = filtered[next];
    // This is the live preview; it is not saved until the theme is picked.
    if (theme_selector.selected < themes.themes.size()) themes.active = theme_selector.selected;
    theme_selector.scroll.scroll_to_item(next);
}

void VelmorApp::pick_selected_theme() {
    if (theme_selector.selected < themes.themes.size()) themes.active = theme_selector.selected;
    set_status(theme_status(*this));
    close_theme_selector();
    save();
}

void VelmorApp::revert_theme_preview() {
    // Must come before the close, which drops the remembered name.
    if (theme_selector.remembered) themes.select(*theme_selector.remembered);
    close_theme_selector();
}

void VelmorApp::close_theme_selector() {
    theme_selector.open = false;
    boxes.theme_selector_search.clear();
    theme_selector.allow.reset();
    theme_selector.remembered.reset();
    clear_focus_in({Tag::ThemeSelectorSearch});
}

}  // namespace app
