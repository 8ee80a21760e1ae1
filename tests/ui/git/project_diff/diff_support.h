// The project diff view tests' fixture: the git panel tests' application
// (virtual clock, optional real repository) with a window that draws the
// project diff page, plus builders of hand-made file diffs and scene look-ups.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_support.h"
#include "platform/ui/div.h"
#include "platform/ui/scene.h"
#include "ui/chrome/view_context.h"
#include "ui/git/project_diff/hunk_stage_button.h"
#include "ui/git/project_diff/page.h"

namespace ui::git::project_diff::testing {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using namespace app::collection_git::panel_testing;
// Not the namespace ui::git.
using ::app::collection_git::testing::git;

// Each number is left unset on the side where the line does not exist: ctx sets both, add only the
// new one, del only the old one.
inline cg::DiffLine line(cg::DiffLineKind kind, std::string text, std::optional<std::uint64_t> old_n,
                         std::optional<std::uint64_t> new_n) {
    cg::DiffLine l;
    l.kind = kind;
    l.text = std::move(text);
    l.old_line = old_n;
    l.new_line = new_n;
    return l;
}
inline cg::DiffLine ctx(std::string t, std::uint64_t o, std::uint64_t n) {
    return line(cg::DiffLineKind::Context, std::move(t), o, n);
}
inline cg::DiffLine add(std::string t, std::uint64_t n) {
    return line(cg::DiffLineKind::Added, std::move(t), std::nullopt, n);
}
inline cg::DiffLine del(std::string t, std::uint64_t o) {
    return line(cg::DiffLineKind::Removed, std::move(t), o, std::nullopt);
}

// The file's totals come from the line kinds, so they match the hunks. An empty `hunks` gives a
// file with a path, no hunks and totals of zero. Every hunk gets the same header text, whatever
// numbers its lines carry.
inline cg::FileDiff file(std::string path, std::vector<std::vector<cg::DiffLine>> hunks) {
    cg::FileDiff f;
    f.path = std::move(path);
    for (auto& lines : hunks) {
        cg::DiffHunk h;
        h.header = "@@ -1 +1 @@";
        // Counting comes before the move below, which leaves `lines` without its content.
        for (auto const& l : lines) {
            if (l.kind == cg::DiffLineKind::Added) ++f.added;
            if (l.kind == cg::DiffLineKind::Removed) ++f.removed;
        }
        h.lines = std::move(lines);
        f.hunks.push_back(std::move(h));
    }
    return f;
}

// Two frames: the list measures its rows in the first.
inline void draw(pui::TestWindow& w) {
    for (int i = 0; i < 2; ++i) {
        w.window().refresh();
        w.draw();
    }
}

// Holds the app state, the slots and the views that a window reads while it draws.
struct DiffView : Panel {
    // Every change redraws the window.
    template <class F>
    decltype(auto) with(F&& f) {
        // The return type is decltype(auto) all the way through, so a callable's pointer or
        // reference reaches the caller as it is.
        return app.update(*ui.app, [&](::app::VelmorApp& v, Context<::app::VelmorApp>& cx) -> decltype(auto) {
            cx.notify();
            // Lets a test pass a callable that takes the state alone, or one that also needs the
            // context to start a job.
            if constexpr (std::is_invocable_v<F&, ::app::VelmorApp&, Context<::app::VelmorApp>&>)
                return f(v, cx);
            else
                return f(v);
        });
    }

    chrome::EmptySlots slots;
    // Stands in for the remote status element; tests look for its id to learn whether the page
    // drew that slot.
    ProjectDiffViews views{[](chrome::ViewContext const&) {
        return pui::div().id("remote-status-double").w(80).h(22).into_any();
    }};

    // A page on the working tree with `files` loaded (none: still loading).
    cg::ProjectDiffState& page(std::optional<std::vector<cg::FileDiff>> files, bool split = false) {
        // Replaces any earlier page. The returned reference points into the app's state, so it
        // ends when project_diff is reset or replaced.
        return *with([&](::app::VelmorApp& v) {
            v.git.project_diff.emplace();
            auto& p = *v.git.project_diff;
            p.split = split;
            if (files) p.set_files(std::move(*files));
            v.pages.project_diff_open = true;
            v.pages.project_diff_page_active = true;
            return &p;
        });
    }
    // The draw callback captures `this` and reads the fixture on each frame, so the fixture must
    // stay in place and outlive the window.
    pui::TestWindow window(pui::Size size = {1040, 720}) {
        return ui.open_window(size, [this](pui::Window& w, pui::App& a) {
            return chrome::with_view_context(
                a.read(app), app.downgrade(), w, a, slots,
                [this](chrome::ViewContext const& cx) { return render_project_diff(cx, views); });
        });
    }
};

inline bool has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

// Gives the first match, or null. The pointer belongs to the scene, so use it before the next
// draw.
inline pui::TextPrimitive const* find_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return t;
    return nullptr;
}

}  // namespace ui::git::project_diff::testing
