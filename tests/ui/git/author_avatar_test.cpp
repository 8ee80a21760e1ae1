/*
 * Draws author avatars in a test window and runs the fetch jobs behind them, with a counting
 * fetcher in place of the network. The fixture replaces the shared avatar store with one built on
 * that fetcher and tells it which host "/repo" belongs to, so lookups for that folder can start
 * jobs. The tests draw or look up, let the test executor run until it is parked, then read the
 * fetch count, the jobs in flight and the stored images. A last test covers the remote and view
 * option menus, which need none of this.
 */
#include "ui/git/author_avatar.h"

#include <gtest/gtest.h>

#include "platform/ui/image/image.h"
#include "ui/chrome/chrome_support.h"
#include "ui/git/remote_menus.h"

namespace ui::git {
namespace {

namespace pui = platform::ui;
namespace avatar = app::collection_git::avatar;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;

std::string png() {
    pui::image::RgbaImage img{4, 4, std::vector<std::uint8_t>(64, 90)};
    auto bytes = pui::image::encode_png(img);
    return std::string(bytes->begin(), bytes->end());
}

// The fetcher's lambda holds a raw pointer to this fixture, so the store must let go of it before
// the fixture dies.
struct AvatarView : ChromeFixture {
    int fetches = 0;
    AvatarView() {
        avatar::ui_avatar_store() = avatar::AvatarStore(std::make_shared<avatar::AvatarFetcher const>(
            [this](std::string_view, std::uint64_t, bool) -> app::avatar::AvatarFetchResult {
                ++fetches;
                return png();
            }));
        // The repository is known to live on GitHub.
        avatar::ui_avatar_store().store(
            pui::Duration(0),
            avatar::job_result::HostDetected{
                "/repo", avatar::RepoHost{"github.com", "o", "r", avatar::HostKind::GitHub}});
    }
    // Runs before the ChromeFixture base is torn down, and leaves a store without a fetcher for
    // whichever test comes next.
    ~AvatarView() { avatar::ui_avatar_store() = avatar::AvatarStore(nullptr); }
};

TEST(GitAvatarView, PlaceholderThenOneFetchThenThePicture) {
    AvatarView f;
    auto w = f.open({200, 100}, [](ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .child(render_author_avatar("av", "/repo", "abc", "dev@example.com", 32, cx))
            .child(render_avatar_placeholder("small", false, 0, cx))
            .child(render_author_avatar("none", std::nullopt, "abc", "dev@example.com", 32, cx))
            .into_any();
    });
    w.draw();
    auto box = w.bounds("av");
    ASSERT_TRUE(box);
    // Asked for 32, the avatar measures 34, with or without a repository; the placeholder given 0
    // still measures 14.
    EXPECT_FLOAT_EQ(box->size.width, 34);
    EXPECT_FLOAT_EQ(w.bounds("small")->size.width, 14);
    EXPECT_FLOAT_EQ(w.bounds("none")->size.width, 34);
    // A placeholder holds the person glyph, not initials.
    auto const svgs = w.scene().all<pui::SvgPrimitive>();
    for (auto const* id : {"av", "small"}) {
        auto const b = *w.bounds(id);
        // Counting only glyphs that start inside this box keeps the neighbours' glyphs out of the
        // sum.
        auto const glyphs = std::count_if(svgs.begin(), svgs.end(), [&](auto const* p) {
            return p->path == "icons/zed/person.svg" && b.contains(p->bounds.origin);
        });
        EXPECT_EQ(glyphs, 1) << id;
    }
    // Drawing only starts the job. It finishes here, so the count is read after this call.
    f.t.run_until_parked();
    EXPECT_EQ(f.fetches, 1);
    w.draw();
    w.draw();
    EXPECT_EQ(f.fetches, 1);  // stored: no second fetch
    EXPECT_EQ(avatar::ui_avatar_store().image_count(), 1u);
    EXPECT_FLOAT_EQ(w.bounds("av")->size.width, 34);
}

TEST(GitAvatarView, AvatarJobsThatThrowOrOutliveTheAppGiveBackTheirPlace) {
    AvatarView f;
    auto& store = avatar::ui_avatar_store();
    auto throwing = std::make_shared<avatar::AvatarFetcher const>(
        [](std::string_view, std::uint64_t, bool) -> app::avatar::AvatarFetchResult {
            throw std::runtime_error("no memory");
        });
    // A Start answer carries the job and counts it as in flight at once, before anything is
    // spawned.
    auto answer = store.lookup(pui::Duration(0), "/repo", "abc", "dev@example.com");
    ASSERT_EQ(answer.kind, avatar::AvatarLookup::Kind::Start);
    EXPECT_EQ(store.jobs_in_flight(), 1u);
    spawn_avatar_fetch(std::move(*answer.job), throwing, *f.t.app, f.app.downgrade());
    f.t.run_until_parked();
    EXPECT_EQ(store.jobs_in_flight(), 0u);
    // The failure is remembered: no new job at once.
    EXPECT_EQ(store.lookup(f.t.dispatcher->now(), "/repo", "abc", "dev@example.com").kind,
              avatar::AvatarLookup::Kind::Nothing);

    // The application goes while the job runs: the result is stored anyway.
    auto second = store.lookup(pui::Duration(0), "/repo", "def", "other@example.com");
    // Another commit and address, so the failure remembered above does not stand in the way.
    ASSERT_EQ(second.kind, avatar::AvatarLookup::Kind::Start);
    spawn_avatar_fetch(std::move(*second.job), store.fetcher(), *f.t.app, f.app.downgrade());
    // Dropped before the executor runs, so the weak handle given to the job can no longer lead to
    // the app through this fixture.
    f.app = {};
    f.t.run_until_parked();
    EXPECT_EQ(store.jobs_in_flight(), 0u);
    // The throwing fetcher never touches the counter, so only the second job shows.
    EXPECT_EQ(f.fetches, 1);
}

TEST(RemoteMenuView, PickersAndViewOptionsAct) {
    ChromeFixture f;
    // With a single remote the picker has row 0 and no row for all remotes.
    f.model().git.remote_names = {"origin"};
    auto w = f.open({400, 500}, [](ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .child(render_git_remote_menu(cx))
            .child(render_git_view_options_menu(cx))
            .into_any();
    });
    w.draw();
    EXPECT_TRUE(w.bounds("git-remote-menu"));
    EXPECT_TRUE(w.bounds("git-view-list-check"));
    EXPECT_TRUE(w.click_on("git-menu-fetch-from-inner"));
    EXPECT_EQ(f.read().git.remote_pick_operation, "fetch");
    EXPECT_TRUE(f.read().git.remote_menu_open);
    // The click changed only the model; the picker's rows get bounds with this draw.
    w.draw();
    EXPECT_TRUE(w.bounds("git-remote-pick-0"));
    EXPECT_FALSE(w.bounds("git-remote-pick-all"));
    EXPECT_TRUE(w.click_on("git-view-tree-inner"));
    EXPECT_TRUE(f.read().settings.git_panel.tree_view);
    EXPECT_TRUE(f.read().git.refresh_requested);
}

}  // namespace
}  // namespace ui::git
