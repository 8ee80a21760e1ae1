/*
 * Draws one hunk stage button by itself in a small window and presses it against a real
 * repository. The fixture commits a file, changes its line and opens the project diff, so the
 * button has a loaded hunk to act on. The tests change the fixture's icon and hunk reference,
 * draw, and then check the layout or ask git what the index holds. Jobs started by a press must be
 * settled before git is asked.
 */
#include "ui/git/project_diff/hunk_stage_button.h"

#include <gtest/gtest.h>

#include "app/collection_git/panel/panel_ops.h"
#include "diff_support.h"

namespace ui::git::project_diff::testing {
namespace {

struct ButtonView : Panel {
    TempDir repo;
    chrome::EmptySlots slots;
    std::optional<ButtonIcon> icon;
    // The default names hunk 0 of file 0 with `stage` set, so its element is ("stage", 0).
    HunkRef ref;
    ButtonView() {
        init_local_repo(repo.path);
        write_file(repo / "a.txt", "one\n");
        commit_all(repo.path, "first");
        link("c1", repo.path);
        // Replacing the only line gives a single hunk: "one" removed, "two" added.
        write_file(repo / "a.txt", "two\n");
        read();
        run([](::app::VelmorApp& v, Context<::app::VelmorApp>& cx) {
            app::collection_git::panel::open_project_diff(v, cg::ProjectDiffRequest{}, std::nullopt, cx);
        });
        settle();
    }
    pui::TestWindow window() {
        return ui.open_window({300, 100}, [this](pui::Window&, pui::App& a) {
            // Reads `ref` and `icon` through `this` at draw time, so a test sets them before it
            // draws.
            return render_hunk_stage_button(ref.stage ? "stage" : "unstage",
                                            hunk_id_number(ref.file, ref.hunk),
                                            ref.stage ? "Stage" : "Unstage", icon,
                                            a.read(app).themes.active_palette(), app.downgrade(), ref);
        });
    }
};

TEST(hunk_button, IdsDoNotCollide) {
    // The file index sits above the low 32 bits. A scheme such as file * 10000 + hunk would give
    // both of these pairs 10000.
    EXPECT_NE(hunk_id_number(1, 0), hunk_id_number(0, 10000));
    EXPECT_EQ(hunk_id_number(1, 2), (std::int64_t{1} << 32) + 2);
}

TEST(hunk_button, LabelAloneOrWithItsIcon) {
    ButtonView f;
    for (auto place :
         {std::optional<IconPlace>{}, std::optional{IconPlace::Before}, std::optional{IconPlace::After}}) {
        // Without a place there is no icon at all, and the label must stand alone.
        f.icon = place ? std::optional{ButtonIcon{"icons/zed/plus.svg", *place}} : std::nullopt;
        auto w = f.window();
        draw(w);
        auto const& s = w.scene();
        auto const* label = find_text(s, "Stage");
        ASSERT_NE(label, nullptr);
        auto svgs = s.all<pui::SvgPrimitive>();
        EXPECT_EQ(svgs.size(), place ? 1u : 0u);
        if (place == IconPlace::Before) {
            EXPECT_LT(svgs[0]->bounds.origin.x, label->origin.x);
        }
        if (place == IconPlace::After) {
            EXPECT_GT(svgs[0]->bounds.origin.x, label->origin.x);
        }
        auto b = *w.bounds(pui::ElementId("stage", 0));
        EXPECT_FLOAT_EQ(b.size.height, 22);
    }
}

TEST(hunk_button, StagesWithTheFlagUnstagesWithoutAndIgnoresTheRightButton) {
    ButtonView f;
    auto w = f.window();
    draw(w);
    // The right click does hit the button, so the empty index below shows that the press was
    // ignored, not missed.
    ASSERT_TRUE(w.click_on(pui::ElementId("stage", 0), pui::MouseButton::Right));
    f.settle();
    EXPECT_EQ(git(f.repo.path, {"diff", "--cached"}), "");
    ASSERT_TRUE(w.click_on(pui::ElementId("stage", 0)));
    f.settle();
    EXPECT_NE(git(f.repo.path, {"diff", "--cached"}).find("+two"), std::string::npos);
    f.read();
    f.with([](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
        app::collection_git::panel::refresh_staged_hunks(v, cx);
    });
    f.settle();
    // Clearing the flag changes the id, the label and the action together, hence the new window
    // and the new id below.
    f.ref.stage = false;
    auto w2 = f.window();
    draw(w2);
    ASSERT_TRUE(w2.click_on(pui::ElementId("unstage", 0)));
    f.settle();
    EXPECT_EQ(git(f.repo.path, {"diff", "--cached"}), "");
}

}  // namespace
}  // namespace ui::git::project_diff::testing
