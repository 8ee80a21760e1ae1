// The project picker: its rows, empty texts and the close button.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/root_handlers/app_host.h"
#include "root_support.h"
#include "ui/root/project_picker.h"

namespace ui::root {
namespace {

using testing::RootFixture;

// Two collections that can be opened as projects, of which only c2 has a folder. The host is
// needed because the picker's open flag lives in it.
struct Projects : RootFixture {
    Projects() {
        model().root_host = std::make_shared<app::root_handlers::AppRootHost>();
        for (auto [id, name] : {std::pair{"c1", "Orders"}, std::pair{"c2", "Billing"}}) {
            domain::collection::RequestCollection c;
            c.id = id;
            c.name = name;
            // id is deduced as a plain char pointer, so the string_view makes this compare the
            // text and not the addresses.
            if (std::string_view(id) == "c2") c.source_folder = "/home/me/billing-api";
            model().profile.collections_mut().push_back(c);
        }
    }
};

TEST(RootViewPickers, ProjectPickerRowsMarkTheCurrentProject) {
    Projects f;
    // Both collections exist already, but neither has been opened as a project, so the list of
    // recent ones is still empty.
    EXPECT_EQ(project_picker_empty_text(f.read()), "No recent projects \u2014 open a collection as project");
    // The order matters: opening c1 last makes it the current project and leaves c2 as a recent
    // one, which gives the row order checked below.
    app::library::open_as_project(f.model(), "c2");
    app::library::open_as_project(f.model(), "c1");
    app::library::open_project_picker(f.model());
    f.redraw();
    ASSERT_TRUE(f.has("project-picker-panel"));
    EXPECT_EQ(f.w.bounds("project-picker-panel")->size.width, 440);
    ASSERT_TRUE(f.has("project-picker-row-c1"));
    ASSERT_TRUE(f.has("project-picker-row-c2"));
    EXPECT_EQ(f.w.bounds("project-picker-row-c1")->size.height, 34);
    EXPECT_LT(f.w.bounds("project-picker-row-c1")->origin.y, f.w.bounds("project-picker-row-c2")->origin.y)
        << "the current project comes first";
    EXPECT_TRUE(f.has("project-picker-close-c1"));
    EXPECT_FALSE(f.has("project-picker-close-c2")) << "only the current project closes";

    // A filter on the folder's name keeps the row; one on nothing says so.
    f.model().boxes.project_picker_search = "billing-api";
    // c2 is named "Billing", so "billing-api" can match only through the last part of its folder
    // path. c1 has no folder and drops out.
    EXPECT_EQ(app::library::project_picker_entries(f.read()), std::vector<std::string>{"c2"});
    f.model().boxes.project_picker_search = "zzz";
    // The same function gives the other text once a search is typed, although recent projects
    // exist.
    EXPECT_EQ(project_picker_empty_text(f.read()), "No projects match your search");
    // The filter must be gone before the redraw, since "zzz" matches no row and the press below
    // needs c2's.
    f.model().boxes.project_picker_search.clear();
    f.redraw();

    // A row opens its collection as the project and closes the picker.
    EXPECT_TRUE(f.w.click_on("project-picker-row-c2"));
    EXPECT_FALSE(f.read().root_host->project_picker_open);
    // The current project changes from c1 to c2 without c1 being closed first.
    EXPECT_EQ(f.read().layout.project_collection_id, "c2");
}

TEST(RootViewPickers, TheCloseButtonClosesThePickerAndTheProject) {
    Projects f;
    app::library::open_as_project(f.model(), "c1");
    app::library::open_project_picker(f.model());
    f.redraw();
    // Only the current project's row has this button, so c1 has to be opened as the project before
    // the picker is drawn.
    EXPECT_TRUE(f.w.click_on("project-picker-close-c1"));
    EXPECT_FALSE(f.read().root_host->project_picker_open);
    // The id is optional, and closing empties it instead of moving on to another recent project.
    EXPECT_FALSE(f.read().layout.project_collection_id);
    EXPECT_EQ(f.read().status.text, "Project closed");
    EXPECT_FALSE(f.read().status.is_error);
}

}  // namespace
}  // namespace ui::root
