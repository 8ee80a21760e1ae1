// The drop-downs' chevrons as the main window draws them with the product's
// views: one 12 px icon in each trigger, tinted (and turned) as its menu is
// open or closed.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "root_support.h"
#include "ui/chrome/roles.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"

namespace ui::root {
namespace {

namespace pui = platform::ui;
using chrome::Roles;
using domain::persistence::EnvPanelTab;
using domain::persistence::RequestPanel;
using testing::RootFixture;

// Draws the whole main window from a fixture's model and reads the chevron icons back out of the
// painted scene. Each row of the test's table names a trigger, a function that brings it on
// screen, one that opens its menu, and the tints expected in both states. A row gets its own
// fixture, drawn closed and then open in the same window. The rows write straight to the model, so
// show() has to run after a change and before chevrons_in(), which reads a window that must
// already exist.
struct MainWindow : RootFixture {
    std::optional<pui::TestWindow> main;

    MainWindow() {
        install_view_services(model());
        model().settings.onboarding_done = true;
        // The method selector's row expects the colour of "POST", so this method and that row have
        // to change together.
        open_tab("POST");
        model().profile.workspaces = {{"w1", "Work"}};
        model().profile.active_workspace = "w1";
    }
    void show() {
        // The window is opened once and later calls redraw it. Its builder captures this, so the
        // fixture must stay where it is from then on.
        if (!main)
            main.emplace(t.open_window({1280, 800}, [this](pui::Window& win, pui::App& ui) {
                return chrome::with_view_context(
                    ui.read(app), app.downgrade(), win, ui, product_slots(),
                    [](chrome::ViewContext const& cx) { return render_root_with(cx, 255); });
            }));
        t.app->notify(app.id());
        main->window().refresh();
        // The scene read afterwards is that of the second draw, so a size the first one measured
        // can already take effect.
        main->draw();
        main->draw();
    }
    // The chevrons drawn inside the element.
    std::vector<pui::SvgPrimitive const*> chevrons_in(pui::ElementId const& id) {
        std::vector<pui::SvgPrimitive const*> out;
        auto box = main->bounds(id);
        // A trigger that was not drawn yields an empty list, which the test reports as a wrong
        // count.
        if (!box) return out;
        // The pointers belong to the current scene, so use them before the next show().
        for (auto const* s : main->scene().all<pui::SvgPrimitive>())
            if (s->path == "icons/chevron-down.svg" && box->contains(s->bounds.center())) out.push_back(s);
        return out;
    }
};

void one_collection(app::VelmorApp& v) {
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    v.profile.collections_mut().push_back(c);
}

TEST(MainWindowChevrons, EachTriggerTintsAndTurnsTheOneChevron) {
    using Tone = pui::Hsla (*)(app::theme::Theme const&, Roles const&);
    constexpr Tone placeholder = [](app::theme::Theme const&, Roles const& r) { return r.text_placeholder; };
    // Taken from the palette rather than the roles, hence the conversion to the type the icon's
    // colour is compared in.
    constexpr Tone accent = [](app::theme::Theme const& p, Roles const&) { return pui::from_rgba(p.accent); };
    constexpr Tone text_accent = [](app::theme::Theme const&, Roles const& r) { return r.text_accent; };
    struct Case {
        char const* name;
        pui::ElementId trigger;
        void (*show)(app::VelmorApp&);
        void (*open)(app::VelmorApp&);
        Tone closed;
        Tone opened;
        bool turns;
    } const cases[] = {
        {"body tab's raw format", pui::ElementId("body-mode", 4),
         [](app::VelmorApp& v) {
             v.layout.request_panel = RequestPanel::body;
             v.active_tab_mut().request.body_mode = domain::request::BodyMode::raw;
         },
         [](app::VelmorApp& v) { v.transient.body_mode_menu = true; }, placeholder, accent, true},
        {"auth tab's scheme picker", pui::ElementId("auth-type-select", 0),
         [](app::VelmorApp& v) {
             v.layout.request_panel = RequestPanel::auth;
             v.active_tab_mut().request.auth.kind = domain::auth::AuthKind::bearer;
         },
         [](app::VelmorApp& v) { v.transient.auth_kind_menu = true; }, placeholder, accent, true},
        {"sync panel's push menu", pui::ElementId("sync-push-menu"),
         [](app::VelmorApp& v) {
             // Opening this menu must change neither tint nor angle: both tones are the
             // placeholder and turns is false.
             v.sync.remote = domain::sync::SyncRemote{"https://git.example/me/sync.git", {}};
             v.layout.sync_panel_open = true;
         },
         [](app::VelmorApp& v) { v.transient.sync_push_menu = true; }, placeholder, placeholder, false},
        {"environment panel's collection picker", pui::ElementId("env-collection-picker"),
         [](app::VelmorApp& v) {
             one_collection(v);
             v.layout.env_panel_open = true;
             v.layout.env_panel_tab = EnvPanelTab::collection;
         },
         [](app::VelmorApp& v) { v.transient.env_collection_picker = true; }, placeholder, text_accent, true},
        {"environment switcher", pui::ElementId("env-switcher-button"),
         [](app::VelmorApp& v) { v.layout.env_panel_open = true; },
         [](app::VelmorApp& v) { v.open_environment_switcher(); }, placeholder, text_accent, true},
        {"method selector", pui::ElementId("method-selector"), [](app::VelmorApp&) {},
         [](app::VelmorApp& v) { v.transient.method_menu = true; }, placeholder,
         [](app::theme::Theme const&, Roles const& r) { return chrome::method_colour(r, "POST"); }, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow f;
        c.show(f.model());
        auto const palette = f.read().themes.active_palette();
        auto const roles = Roles::from(palette);
        // Closed comes first because nothing in the loop closes a menu again.
        for (bool const open : {false, true}) {
            if (open) c.open(f.model());
            f.show();
            auto const found = f.chevrons_in(c.trigger);
            // Stops the test here, since front() on an empty list is undefined; the remaining rows
            // are then not run.
            ASSERT_EQ(found.size(), 1u) << (open ? "open" : "closed");
            auto const& icon = *found.front();
            EXPECT_EQ(icon.color, (open ? c.opened : c.closed)(palette, roles)) << (open ? "open" : "closed");
            EXPECT_FLOAT_EQ(icon.bounds.size.width, 12);
            EXPECT_FLOAT_EQ(icon.bounds.size.height, 12);
            // An open menu that turns expects pi, a half turn; the open push menu and every closed
            // one expect 0.
            float const turned = open && c.turns ? std::numbers::pi_v<float> : 0.f;
            // The turn must be complete in the frame drawn right after opening, as an angle
            // partway there falls outside the tolerance.
            EXPECT_NEAR(icon.rotation, turned, 1e-4) << (open ? "open" : "closed");
        }
    }
}

}  // namespace
}  // namespace ui::root
