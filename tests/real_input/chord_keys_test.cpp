// Chords pressed in text fields under a real keyboard, with the default
// keymap and with the Postman preset: a chord with Ctrl, Alt or Super types
// nothing into the field it is pressed in, whether the field is the URL's
// input or a value cell of the variables panel; a chord the keymap binds
// runs its command from there, and the quit chord of each keymap quits.
#include "real_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

// What a chord does besides typing nothing.
enum class Effect { nothing, layout };

struct Chord {
    char const* keys;
    Effect effect;
};

struct Preset {
    char const* name;  // as the settings document spells it
    std::vector<Chord> chords;
    char const* quit;
};

std::vector<Preset> const kPresets = {
    {"Velmor",
     {{"ctrl+j", Effect::layout},
      {"alt+q", Effect::nothing},
      {"super+q", Effect::nothing},
      {"ctrl+shift+e", Effect::nothing}},
     "ctrl+q"},
    // The preset moves the layout switch and the quit command elsewhere.
    {"Postman",
     {{"ctrl+q", Effect::nothing},
      {"ctrl+j", Effect::nothing},
      {"alt+q", Effect::nothing},
      {"ctrl+alt+v", Effect::layout}},
     "ctrl+shift+w"},
};

class RealInputChordKeys : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        put_file(orders() / "environments" / "local-dev.yml",
                 "name: Local Dev\nvariables:\n  - name: host\n    value: localhost\n");
        put_file(app::storage::root::session_file_path(root.path(), "w1"),
                 "{" + app::storage::load_testing::header("velmor-session") +
                     R"(, "collection_environment_ids": {"orders": "orders/oc-env-local-dev"}})");
    }
    void start_with(std::string const& preset) {
        put_file(app::storage::root::settings_file(root.path()),
                 "{" + app::storage::load_testing::header("velmor-settings") +
                     R"(, "onboarding_done": true, "starter_collection_seeded": true, "keymap_preset": ")" +
                     preset + R"("})");
        start();
        ASSERT_TRUE(click_list_orders(*w));
    }
    fs::path orders() { return root.path() / "user" / "orders-api"; }
    std::string env_file() { return journeys::file_text(orders() / "environments" / "local-dev.yml"); }

    // A click on a cell of the host's row in the variables panel.
    void click_cell(InputField field) {
        if (!w->bounds("env-side-panel")) {
            ASSERT_TRUE(w->click("env-manager-button"));
            ASSERT_TRUE(w->wait_for([&] { return w->bounds("env-side-panel").has_value(); }));
            ASSERT_TRUE(w->click("env-tab-1"));
        }
        platform::ui::ElementId const cell("field", static_cast<std::int64_t>(field.element_number()));
        ASSERT_TRUE(w->wait_for([&] { return w->window().bounds_of(cell).has_value(); }, 5s));
        auto const b = *w->window().bounds_of(cell);
        w->click_at({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
        ASSERT_EQ(w->model().focus.focused_field, field);
    }
    // The caret at the end of the host's value.
    void into_value() {
        click_cell(InputField(Tag::EnvVarValue, 0));
        ASSERT_TRUE(w->tap("End"));
    }
    // The same, from its name by Tab.
    void into_value_by_tab() {
        click_cell(InputField(Tag::EnvVarKey, 0));
        ASSERT_TRUE(w->tap("Tab"));
        ASSERT_EQ(w->model().focus.focused_field, InputField(Tag::EnvVarValue, 0));
        ASSERT_TRUE(w->tap("End"));
    }
    std::string value() {
        auto const* vars = w->model().selected_variables();
        return vars && !vars->empty() ? (*vars)[0].value : "<none>";
    }

    // Each chord pressed after typed letters, in both fields: only the
    // letters arrive.
    void chords_type_nothing(Preset const& preset) {
        struct Field {
            char const* name;
            std::function<void()> focus;
            std::function<std::string()> text;
            std::string start;
        } const fields[] = {
            {"variable value", [&] { into_value(); }, [&] { return value(); }, "localhost"},
            {"variable value reached by Tab", [&] { into_value_by_tab(); }, [&] { return value(); },
             "localhost"},
            {"URL",
             [&] {
                 ASSERT_TRUE(retype_url(*w, "http://127.0.0.1:9/orders"));
                 ASSERT_TRUE(w->tap("End"));
             },
             [&] { return w->model().active_tab().request.url; }, "http://127.0.0.1:9/orders"},
        };
        for (auto const& f : fields) {
            for (auto const& c : preset.chords) {
                SCOPED_TRACE(std::string(preset.name) + ", " + c.keys + " in the " + f.name);
                f.focus();
                if (HasFatalFailure()) return;
                auto const before = f.text();
                bool const beside = w->model().layout.response_beside_request;
                ASSERT_TRUE(w->type("ws"));
                // The next key comes before the window took the chord.
                ASSERT_TRUE(w->x->tap(c.keys));
                ASSERT_TRUE(w->type("z"));
                EXPECT_EQ(f.text(), before + "wsz") << "the chord typed into the field";
                EXPECT_FALSE(w->app.ui->has_quit());
                EXPECT_EQ(w->model().layout.response_beside_request,
                          c.effect == Effect::layout ? !beside : beside);
                // Back to the text it had.
                for (int i = 0; i < 3; ++i) w->tap("BackSpace");
            }
            EXPECT_EQ(f.text(), f.start);
        }
    }
};

TEST_F(RealInputChordKeys, ChordsTypeNothingAndTheKeymapsQuitChordQuits) {
    for (auto const& preset : kPresets) {
        SCOPED_TRACE(preset.name);
        start_with(preset.name);
        if (HasFatalFailure()) return;
        chords_type_nothing(preset);
        if (HasFatalFailure()) return;
        into_value();
        if (HasFatalFailure()) return;
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-chords-") + preset.name, *img);
        ASSERT_TRUE(w->x->tap(preset.quit));
        EXPECT_TRUE(w->wait_for([&] { return w->app.ui->has_quit(); }, 30s))
            << preset.quit << " did not quit";
        EXPECT_NE(env_file().find("value: localhost\n"), std::string::npos) << env_file();
    }
}

}  // namespace
}  // namespace real_input
