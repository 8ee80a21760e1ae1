/*
 * Gives a menu keyboard navigation by rebuilding a list of its entries as it paints. begin_frame
 * empties the list, then each NavItem adds itself during its first paint, so the order of painting
 * is the order of the arrow keys. Key handling moves the highlight through that list and fetches
 * the action to run. The highlight is stored as an id outside the list, which lets it survive the
 * rebuild while navigation stays enabled.
 */
#include "app/collection_git/menu_nav.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace app::collection_git::menu_nav {

namespace {

struct Entry {
    std::string id;
    MenuAction action;
};

struct Registry {
    std::vector<Entry> entries;
    // Ids of the entries registered with `stay_open`, a subset of those in `entries`.
    std::vector<std::string> stay_open;
    std::optional<std::string> highlighted;
    bool enabled = false;
};

Registry& registry() {
    // Each thread gets its own registry, so painting and key handling must run on the same thread
    // to see the same entries.
    thread_local Registry r;
    return r;
}

// Looks the id up anew, because an entry's position can differ between frames. Gives nothing if
// the highlighted entry was not registered this time.
std::optional<std::size_t> highlighted_index() {
    auto& r = registry();
    if (!r.highlighted) return std::nullopt;
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        if (r.entries[i].id == *r.highlighted) return i;
    return std::nullopt;
}

// Registers its entry the first time it is painted, then paints its child.
class NavItem final : public platform::ui::Element {
public:
    NavItem(platform::ui::AnyElement child, std::string id, MenuAction action, bool stay_open)
        : child_(std::move(child)), id_(std::move(id)), action_(std::move(action)), stay_open_(stay_open) {}

    platform::ui::layout::NodeId request_layout(platform::ui::Window& w, platform::ui::App& app) override {
        return child_->request_layout(w, app);
    }
    void prepaint(platform::ui::Window& w, platform::ui::App& app, platform::ui::Bounds bounds) override {
        child_->prepaint(w, app, bounds);
    }
    void paint(platform::ui::Window& w, platform::ui::App& app, platform::ui::Bounds bounds) override {
        // Painting the same element again must not add a second entry, which would make the arrow
        // keys stop on it twice.
        if (!registered_) {
            registered_ = true;
            register_entry(id_, action_, stay_open_);
        }
        child_->paint(w, app, bounds);
    }

private:
    platform::ui::AnyElement child_;
    std::string id_;
    MenuAction action_;
    bool stay_open_ = false;
    bool registered_ = false;
};

}  // namespace

// Must run before the menu's items paint, or entries of the previous frame would stay in the list.
// Disabling also drops the highlight, and register_entry then ignores new entries.
void begin_frame(bool enabled) {
    auto& r = registry();
    r.entries.clear();
    r.stay_open.clear();
    r.enabled = enabled;
    if (!enabled) r.highlighted.reset();
}

void register_entry(std::string id, MenuAction action, bool stay_open) {
    auto& r = registry();
    if (!r.enabled) return;
    // Copies the id before the next line moves it away.
    if (stay_open) r.stay_open.push_back(id);
    r.entries.push_back({std::move(id), std::move(action)});
}

platform::ui::AnyElement nav_item(platform::ui::AnyElement element, std::string id, MenuAction action,
                                  bool stay_open) {
    return platform::ui::AnyElement(
        std::make_unique<NavItem>(std::move(element), std::move(id), std::move(action), stay_open));
}

bool highlight_edge(bool last) {
    auto& r = registry();
    if (r.entries.empty()) return false;
    r.highlighted = last ? r.entries.back().id : r.entries.front().id;
    return true;
}

bool move_highlight(int delta) {
    auto& r = registry();
    if (r.entries.empty()) return false;
    auto const n = static_cast<long long>(r.entries.size());
    long long next = 0;
    if (auto at = highlighted_index())
        next = ((static_cast<long long>(*at) + delta) % n + n) % n;
    else
        next = delta < 0 ? n - 1 : 0;
    r.highlighted = r.entries[static_cast<std::size_t>(next)].id;
    return true;
}

std::optional<std::string> highlighted_id() { return registry().highlighted; }

bool is_highlighted(std::string_view id) {
    auto const& h = registry().highlighted;
    return h && *h == id;
}

MenuAction highlighted_action() {
    auto at = highlighted_index();
    // Null when nothing is highlighted or the highlighted id is not in the list, so callers must
    // test the action before running it.
    return at ? registry().entries[*at].action : nullptr;
}

bool highlight_stays_open() {
    auto const& r = registry();
    return r.highlighted &&
           std::find(r.stay_open.begin(), r.stay_open.end(), *r.highlighted) != r.stay_open.end();
}

std::size_t entry_count() { return registry().entries.size(); }

}  // namespace app::collection_git::menu_nav
