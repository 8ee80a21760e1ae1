// The new-tab chord under a real keyboard, with the default keymap and each
// preset: pressed from the URL field of an open request, or after a click on
// a sidebar row, it opens one new tab, and the letters typed next go into
// that tab's URL field, as after a press on the "+" button. Ctrl+T is no
// new-tab chord here: the default keymap opens the theme selector with it,
// the presets their terminal shortcut.
#include "real_steps.h"

namespace real_input {
namespace {

using Tag = app::model::InputFieldTag;

struct KeymapChoice {
    char const* name;  // as the settings document spells it
    char const* new_tab;
    bool ctrl_t_picks_theme;  // else it is the terminal shortcut
};

// No preset moves the new-tab chord off the base keymap's.
KeymapChoice const kKeymapChoices[] = {{"Velmor", "ctrl+n", true},
                                       {"Bruno", "ctrl+n", false},
                                       {"Postman", "ctrl+n", false},
                                       {"Yaak", "ctrl+n", false}};

class RealInputNewTabKeys : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
    }
    void start_with(std::string const& preset) {
        w.reset();  // its settings are written as it closes
        put_file(app::storage::root::settings_file(root.path()),
                 "{" + app::storage::load_testing::header("velmor-settings") +
                     R"(, "onboarding_done": true, "starter_collection_seeded": true, "keymap_preset": ")" +
                     preset + R"("})");
        start();
        auto const& names = platform::records::Enum<keymap::KeymapPreset>::names;
        ASSERT_EQ(names[static_cast<std::size_t>(w->model().settings.keymap_preset)], preset);
        ASSERT_TRUE(click_list_orders(*w));
    }

    // The chord pressed from where `from` leaves the focus, then letters
    // typed: a new tab, active, with the letters as its URL; the tab it
    // was pressed on keeps its URL.
    void new_tab_takes_typing(KeymapChoice const& preset, std::function<void()> const& from) {
        from();
        if (HasFatalFailure()) return;
        auto const before = w->model().tabs.tabs.size();
        auto const was_active = w->model().tabs.active_id;
        auto const was_url = w->model().active_tab().request.url;
        ASSERT_TRUE(w->tap(preset.new_tab));
        ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == before + 1; }, 5s))
            << preset.new_tab << " opened no tab";
        EXPECT_NE(w->model().tabs.active_id, was_active);
        EXPECT_EQ(w->model().tabs.active_id, w->model().tabs.tabs.back().id);
        EXPECT_EQ(w->model().focus.focused_field, app::model::InputField(Tag::Url));
        ASSERT_TRUE(w->type("abc"));
        EXPECT_EQ(w->model().active_tab().request.url, "abc")
            << "the letters did not reach the new tab's URL";
        auto const old =
            std::ranges::find_if(w->model().tabs.tabs, [&](auto const& t) { return t.id == was_active; });
        ASSERT_NE(old, w->model().tabs.tabs.end());
        EXPECT_EQ(old->request.url, was_url);
    }
};

TEST_F(RealInputNewTabKeys, TheNewTabChordOpensATabThatTypingGoesInto) {
    for (auto const& preset : kKeymapChoices) {
        SCOPED_TRACE(preset.name);
        start_with(preset.name);
        if (HasFatalFailure()) return;
        {
            SCOPED_TRACE("from the URL field");
            new_tab_takes_typing(preset, [&] {
                ASSERT_TRUE(click_list_orders(*w));
                ASSERT_TRUE(type_at_url_end(*w, ""));
                ASSERT_EQ(w->model().focus.focused_field, app::model::InputField(Tag::Url));
            });
            if (HasFatalFailure()) return;
        }
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-new-tab-") + preset.name, *img);
        {
            SCOPED_TRACE("after a click on a sidebar row");
            new_tab_takes_typing(preset, [&] { ASSERT_TRUE(click_list_orders(*w)); });
            if (HasFatalFailure()) return;
        }
        {
            SCOPED_TRACE("ctrl+t in the URL field");
            auto const tabs = w->model().tabs.tabs.size();
            auto const url = w->model().active_tab().request.url;
            ASSERT_TRUE(w->tap("ctrl+t"));
            EXPECT_EQ(w->model().tabs.tabs.size(), tabs);
            EXPECT_EQ(w->model().active_tab().request.url, url);
            if (preset.ctrl_t_picks_theme) {
                EXPECT_TRUE(w->wait_for([&] { return w->model().theme_selector.open; }, 5s));
                ASSERT_TRUE(w->tap("ctrl+t"));
                EXPECT_TRUE(w->wait_for([&] { return !w->model().theme_selector.open; }, 5s));
            } else {
                EXPECT_TRUE(w->wait_for(
                    [&] { return w->model().status.text.starts_with("Terminal shortcut triggered"); }, 5s))
                    << w->model().status.text;
            }
        }
    }
}

}  // namespace
}  // namespace real_input
