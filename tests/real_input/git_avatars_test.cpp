// Show Avatars in the settings, in the real window: on, a History row shows
// its author's picture; switched off, the row shows the placeholder again
// and no address is asked for any more.
#include <cstdlib>

#include "app/collection_git/avatar/avatar_store.h"
#include "app/collection_git/avatar_switch.h"
#include "platform/ui/image/image.h"
#include "send_steps.h"

namespace real_input {
namespace {

namespace avatar = app::collection_git::avatar;

bool avatar_git(std::string const& line) { return std::system(line.c_str()) == 0; }

// A picture of one strong red, which nothing else in the panel is drawn in.
std::string red_png() {
    RgbaImage img{4, 4, {}};
    for (int i = 0; i < 16; ++i) img.pixels.insert(img.pixels.end(), {230, 20, 20, 255});
    auto bytes = platform::ui::image::encode_png(img);
    return std::string(bytes->begin(), bytes->end());
}

// The store of the window's thread answers from a fetcher that counts
// what it is asked and never reaches the network; put back afterwards.
struct CountingAvatars {
    std::vector<std::string> asked;
    avatar::FetcherHandle real = avatar::ui_avatar_store().fetcher();
    CountingAvatars() {
        avatar::ui_avatar_store() = avatar::AvatarStore(std::make_shared<avatar::AvatarFetcher const>(
            [this, png = red_png()](std::string_view url, std::uint64_t,
                                    bool) -> app::avatar::AvatarFetchResult {
                asked.emplace_back(url);
                return png;
            }));
    }
    ~CountingAvatars() {
        avatar::ui_avatar_store() = avatar::AvatarStore(real);
        avatar::set_avatars_enabled(true);
    }
};

// Whether the middle of the first History row's avatar is the picture's red.
std::optional<bool> avatar_is_red(RealWindow& w) {
    auto shown = w.read_back();
    auto box = w.bounds("git-commit-avatar-0");
    if (!shown || !box) return std::nullopt;
    auto const scale = static_cast<float>(shown->width) / w.window().viewport_size().width;
    auto const* px = shown->at(static_cast<int>((box->origin.x + box->size.width / 2) * scale),
                               static_cast<int>((box->origin.y + box->size.height / 2) * scale));
    return px[0] > 180 && px[1] < 80 && px[2] < 80;
}

TEST(RealInputGitAvatars, SwitchedOffTheRowShowsNoPictureAndNothingIsAsked) {
    TempDir root;
    auto const folder = put_orders_collection(root.path());
    std::string const q = "git -C '" + folder.string() + "' -c user.name=Ann -c user.email=ann@example.com ";
    ASSERT_TRUE(avatar_git(q + "init -q -b main && " + q + "add -A && " + q + "commit -q -m first && " + q +
                           "remote add origin https://github.com/octo/orders.git"));
    SEND_WINDOW(w, root.path());
    CountingAvatars avatars;

    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().git.status.has_value(); }, 20s)) << "no status read";
    ASSERT_TRUE(w.click("git-tab-history")) << "no History tab";
    ASSERT_TRUE(w.wait_for(
        [&] { return w.model().git.history_loaded && w.bounds("git-commit-avatar-0").has_value(); }, 20s))
        << "the commit is not listed";
    ASSERT_TRUE(w.wait_for([&] { return avatar::ui_avatar_store().image_count() == 1; }, 20s))
        << "the author's picture was not fetched";
    ASSERT_TRUE(w.wait_for([&] { return avatar_is_red(w) == true; }, 10s)) << "the picture is not drawn";
    ASSERT_EQ(avatars.asked.size(), 1u);
    if (auto img = w.read_back()) RealWindow::save_png("real-input-git-avatar-on", *img);

    ASSERT_TRUE(w.tap("ctrl+comma"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("settings-page").has_value(); }));
    ASSERT_TRUE(w.click("settings-nav-page-5")) << "no Git page";
    // The switch at the row's end.
    platform::ui::ElementId const toggle("settings-git-avatars-toggle", 1);
    ASSERT_TRUE(w.wait_for([&] { return w.window().bounds_of(toggle).has_value(); })) << "no Show Avatars";
    // Below the fold: the wheel brings it up.
    auto const page = w.bounds("settings-page");
    ASSERT_TRUE(page);
    auto shown = [&] {
        auto b = w.window().bounds_of(toggle);
        return b && b->origin.y >= page->origin.y &&
               b->origin.y + b->size.height <= page->origin.y + page->size.height;
    };
    for (int turn = 0; turn < 40 && !shown(); ++turn) w.click_at(*w.centre("settings-page"), 5);
    ASSERT_TRUE(shown()) << "Show Avatars cannot be scrolled into the window";
    auto const at = *w.window().bounds_of(toggle);
    w.click_at({at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2});
    ASSERT_TRUE(w.wait_for([&] { return !w.model().settings.git_panel.show_avatars; }));
    ASSERT_TRUE(w.tap("ctrl+comma"));
    ASSERT_TRUE(w.wait_for([&] { return !w.model().settings_window.open; }));

    EXPECT_TRUE(w.wait_for([&] { return avatar_is_red(w) == false; }, 10s))
        << "the picture is still shown with Show Avatars off";
    if (auto img = w.read_back()) RealWindow::save_png("real-input-git-avatar-off", *img);
    EXPECT_EQ(avatars.asked.size(), 1u);
    EXPECT_EQ(avatar::ui_avatar_store().jobs_in_flight(), 0u);
}

}  // namespace
}  // namespace real_input
