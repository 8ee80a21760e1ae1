// What the shell asks of the hosted inputs: the environment switcher's
// placeholder while it waits for a new name, and a press in the code area
// that starts an edit of the generated code before the input takes it.
#include <gtest/gtest.h>

#include <functional>

#include "app/workspaces/workspace_ops.h"
#include "platform/ui/div.h"
#include "shell_support.h"

namespace app::shell::testing {
namespace {

using platform::ui::App;
using platform::ui::Window;

// Shell with a test window whose root view runs sync_hosted_inputs. State changed through with()
// therefore reaches the hosted inputs only when a frame is drawn.
struct Windowed : Shell {
    std::optional<platform::ui::TestWindow> win;

    Windowed() {
        // The view captures this, so a Windowed has to stay at the address it was built at.
        win.emplace(ui.open_window({600, 300}, [this](Window& w, App& a) {
            app.update(a, [&](VelmorApp& v, Context<VelmorApp>& cx) { v.sync_hosted_inputs(w, cx); });
            return platform::ui::div().size_full().track_focus(app.read(a).root_focus).into_any();
        }));
    }
    // Call it after each state change that a hosted input should show: the draw runs the view
    // above, and the last step lets the work queued by it finish.
    void frame() {
        win->window().refresh();
        win->draw();
        ui.run_until_parked();
    }
    // Reads the hosted input itself, not the app's state, so a frame must have created that input
    // first.
    std::string placeholder(InputField f) { return get().hosted_input(f)->read(*ui.app).placeholder(); }
};

TEST(ShellHostedFields, TheSwitchersAskForANameWhileNaming) {
    struct Case {
        Tag field;
        std::function<void(VelmorApp&)> open, name;
        char const *listing, *naming;
    };
    Case const cases[] = {
        {Tag::EnvironmentSearch, [](VelmorApp& app) { app.open_environment_switcher(); },
         [](VelmorApp& app) {
             // Applying the Create row with no name yet is what puts this switcher into naming;
             // the workspace case sets its flag directly.
             app.apply_environment_row({model::EnvironmentRow::Kind::Create, {}});
         },
         "Switch environment, or type a name to create one", "Type to create environment..."},
        {Tag::WorkspaceSearch, [](VelmorApp& app) { workspaces::open_workspace_switcher(app); },
         [](VelmorApp& app) { app.workspace_switcher.naming = true; },
         "Switch workspace, or type a name to create one", "Type to create workspace..."},
    };
    for (auto const& c : cases) {
        Windowed w;
        w.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            c.open(app);
        });
        w.frame();
        EXPECT_EQ(w.placeholder(c.field), c.listing);
        // Only app state changes here; the open input keeps the listing text until the next frame.
        w.with([&](VelmorApp& app) { c.name(app); });
        w.frame();
        EXPECT_EQ(w.placeholder(c.field), c.naming);
    }
}

TEST(ShellHostedFields, APressInTheCodeAreaStartsAnEdit) {
    Windowed w;
    w.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.url = "https://example.com/a";
        app.layout.code_panel_open = true;
        // The generated code has to be there before the press, because the edit starts from it.
        app.refresh_code_cache();
    });
    w.frame();
    bool const taken = w.with([&](VelmorApp& app, Context<VelmorApp>& cx) {
        return app.place_caret_at_pointer(Tag::CodeEditor, {10, 10}, 1, w.win->window(), cx);
    });
    w.frame();
    EXPECT_TRUE(taken);
    auto const& app = w.get();
    EXPECT_EQ(app.focus.focused_field, InputField(Tag::CodeEditor));
    ASSERT_TRUE(app.field_text(Tag::CodeEditor));
    // Finding the URL shows that the edit began with the generated code and not with an empty box.
    EXPECT_NE(app.field_text(Tag::CodeEditor)->find("example.com/a"), std::string::npos);
    ASSERT_TRUE(app.hosted_input(Tag::CodeEditor));
    EXPECT_EQ(app.hosted_input(Tag::CodeEditor)->read(*w.ui.app).text(), *app.field_text(Tag::CodeEditor));
}

}  // namespace
}  // namespace app::shell::testing
