// The animation state the views read each frame: named one-shot animations,
// hover highlights, the row switches, the tab underlines and the panel
// fades, with the predicates that keep frames coming while one runs.
#include <chrono>

#include "app/velmor_app.h"

namespace app {

using platform::ui::Duration;

namespace {

constexpr float kPanelFadeSeconds = 0.4f;

// Looks a name up without inserting it, so that reading a frame leaves the map as it was. The
// pointer refers to the map's own entry and is null when there is none.
template <class Map>
auto* entry_of(Map const& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

// Ends a tween on the spot: with `from` equal to `to` and no start time it rests on its target,
// and the target itself stays unchanged.
template <class Tween>
void settle(Tween& t) {
    t.from = t.to;
    t.start.reset();
}

}  // namespace

// The tab's id comes first so that two tabs can animate the same name apart: tab "a1" and name "x"
// give "a1:x". Without an active tab the key is ":x".
std::string VelmorApp::tab_animation_key(std::string_view name) const {
    return tabs.active_id.value_or("") + ":" + std::string(name);
}

// Rows are keyed by position, not by what they hold: row 2 of kind "k" in tab "a1" is "a1:k:2",
// whichever item stands there.
std::string VelmorApp::row_animation_key(std::string_view kind, std::size_t row) const {
    return tabs.active_id.value_or("") + ":" + std::string(kind) + ":" + std::to_string(row);
}

// The target is 0 or 1, so comparing it with 0.5 reads it as off or on. A tween is used only when
// it heads for the state asked for; otherwise the resting value is returned at once.
float VelmorApp::named_animation_progress(std::string_view name, bool on, Duration now) const {
    // A tween left heading for the other state (an undo, a reload, another
    // request in the tab) would draw a state the setting is not in.
    if (auto const* t = entry_of(animations.named, name); t && (t->to.scalar >= 0.5f) == on)
        return t->value_at(now).scalar;
    return on ? 1 : 0;
}

void VelmorApp::start_named_animation(std::string_view name, bool on, Duration now) {
    auto it = animations.named.find(name);
    if (it == animations.named.end()) {
        // At rest on the other end, so that the first run shows.
        it = animations.named.emplace(std::string(name), shell::BackTween{}).first;
        // Turning on a name with no tween yet targets 0 here and 1 below; an existing tween skips
        // this step and gets only its new target.
        it->second.retarget({0, 0, on ? 0.0f : 1.0f}, now);
    }
    it->second.retarget({0, 0, on ? 1.0f : 0.0f}, now);
}

bool VelmorApp::named_animation_running(Duration now) const {
    for (auto const& [_, t] : animations.named)
        if (t.running(now)) return true;
    return false;
}

void VelmorApp::set_hover(std::string_view name, bool shown, Duration now) {
    auto& map = animations.hover;
    // Forgets the entries that have faded out completely, which keeps the map from growing with
    // each name hovered. An entry resting at 1 is still hovered and stays, and `name` is spared as
    // it is used next.
    std::erase_if(
        map, [&](auto const& e) { return e.first != name && e.second.to == 0 && !e.second.running(now); });
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), shell::QuickTween{}).first;
    auto& t = it->second;
    auto& window = animations.window_hover;
    if (shown) {
        // Restarts only on a change of target, so repeated calls with the same state let the
        // running fade go on.
        if (t.to != 1) t.restart_toward(1, now);
        animations.hovered = std::string(name);
        if (window.to != 1) window.restart_toward(1, now);
    } else {
        if (t.to != 0) t.restart_toward(0, now);
        // When the pointer goes from A to B and B's entry is reported first, `hovered` is already
        // B, so A's leaving does not fade the window's highlight.
        if (animations.hovered == name && window.to != 0) window.restart_toward(0, now);
    }
}

// An absent name reads as 0, the value at which `set_hover` drops entries, so dropping one changes
// nothing on screen.
float VelmorApp::hover_progress(std::string_view name, Duration now) const {
    auto const* t = entry_of(animations.hover, name);
    return t ? t->value_at(now) : 0;
}

bool VelmorApp::hover_animation_running(Duration now) const {
    if (animations.window_hover.running(now)) return true;
    for (auto const& [_, t] : animations.hover)
        if (t.running(now)) return true;
    return false;
}

// Follows the rule of `named_animation_progress`: a tween heading for the other state is ignored
// and the resting value drawn.
float VelmorApp::row_animation_progress(std::string_view kind, std::size_t row, bool on, Duration now) const {
    if (auto const* t = entry_of(animations.rows, row_animation_key(kind, row)); t && (t->to >= 0.5f) == on)
        return t->value_at(now);
    return on ? 1 : 0;
}

void VelmorApp::move_response_tab_indicator(std::size_t tab, Duration now) {
    model::retarget_to_slot(animations.response_tab_bounds, animations.response_tab_indicator, tab, now);
}

bool VelmorApp::panel_fade_running(Duration now) const {
    auto const span = std::chrono::round<Duration>(std::chrono::duration<double>(kPanelFadeSeconds));
    // The end is exclusive: a fade started at 10 s runs until just before 10.4 s. One without a
    // start time is at rest.
    for (auto const& f : animations.panel_fades)
        if (f.start && now < *f.start + span) return true;
    return false;
}

void VelmorApp::settle_animations() {
    auto& a = animations;
    settle(a.window_hover);
    settle(a.response_tab_indicator);
    settle(a.sidebar_view_indicator);
    settle(a.sync_form_indicator);
    for (auto& f : a.panel_fades) settle(f);
    for (auto& f : a.scrollbar_fades) settle(f);
    for (auto& [_, t] : a.hover) settle(t);
    for (auto& [_, t] : a.rows) settle(t);
    for (auto& [_, t] : a.named) settle(t);
    auto& e = request_editor;
    settle(e.tab_hover);
    settle(e.tab_selection);
    // The grids' tweens are reset to their default state instead of being moved to their targets.
    for (auto* grid : {&e.params_layout, &e.headers_layout})
        for (auto& t : grid->tweens) t = {};
}

}  // namespace app
