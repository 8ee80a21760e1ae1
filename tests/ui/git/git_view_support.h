// The git views' test bench: the chrome fixture with a status builder, and
// readers of what a drawn scene holds (texts, icons inside a box, fills).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/collection_git/panel/panel_state.h"
#include "ui/chrome/chrome_support.h"

namespace ui::git::testing {

namespace pui = platform::ui;
namespace cg = app::collection_git;

// ChromeFixture with a git status builder. The two steps are separate: status() changes the model
// and draws nothing, so a window already open needs redraw() before its scene shows the new
// entries.
struct GitViews : chrome::testing::ChromeFixture {
    // Entries as (path, two status letters).
    void status(std::vector<std::pair<std::string, std::string>> const& entries) {
        cg::GitStatus s;
        s.folder = "/nonexistent/velmor-git-views";
        // Each status string must hold both letters, since xy[0] and xy[1] are read without a
        // length check.
        for (auto const& [path, xy] : entries) s.entries.push_back({path, std::nullopt, xy[0], xy[1]});
        model().git.status = std::move(s);
    }
    void redraw(pui::TestWindow& w) {
        // The notify comes first, so the draw that follows takes in what the test changed in the
        // model.
        t.app->notify(app.id());
        w.draw();
    }
    chrome::Roles roles() { return chrome::Roles::from(read().themes.active_palette()); }
};

inline std::vector<std::string> texts(pui::Scene const& s) {
    std::vector<std::string> out;
    for (auto const* t : s.all<pui::TextPrimitive>()) out.push_back(t->text);
    return out;
}

// The first text equal to the whole of the given one, or null. The pointer leads into the scene,
// so use it before the next draw.
inline pui::TextPrimitive const* text_named(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return t;
    return nullptr;
}

// Touching edges count as inside, and 0.01 px of slack on each side absorbs float rounding.
inline bool inside(pui::Bounds outer, pui::Bounds inner) {
    return inner.left() >= outer.left() - 0.01f && inner.right() <= outer.right() + 0.01f &&
           inner.top() >= outer.top() - 0.01f && inner.bottom() <= outer.bottom() + 0.01f;
}

inline std::vector<pui::SvgPrimitive const*> svgs_in(pui::Scene const& s, pui::Bounds b) {
    std::vector<pui::SvgPrimitive const*> out;
    for (auto const* p : s.all<pui::SvgPrimitive>())
        if (inside(b, p->bounds)) out.push_back(p);
    return out;
}

// Bounds must match exactly, without the slack of inside(). Transparent quads are passed over, so
// one that has just a border cannot hide the fill at the same place.
inline std::optional<pui::Hsla> quad_at(pui::Scene const& s, pui::Bounds b) {
    for (auto const* q : s.all<pui::QuadPrimitive>())
        if (q->bounds == b && !q->background.is_transparent()) return q->background;
    return std::nullopt;
}

// Sets LANG for one test and puts it back.
struct ScopedLang {
    // Empty means LANG was not set at all, which the destructor restores by unsetting it rather
    // than by setting an empty value.
    std::optional<std::string> old;
    explicit ScopedLang(char const* value) {
        // Copied into a string before setenv runs, because setenv may invalidate the pointer that
        // getenv returned.
        if (char const* v = std::getenv("LANG")) old = v;
        setenv("LANG", value, 1);
    }
    ~ScopedLang() {
        if (old)
            setenv("LANG", old->c_str(), 1);
        else
            unsetenv("LANG");
    }
};

}  // namespace ui::git::testing
