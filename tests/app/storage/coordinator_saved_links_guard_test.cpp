/*
 * Saves an app state with two workspaces through a writer that stores nothing, then asks which
 * linked folders are expected for each workspace. The answer can only come from what the save was
 * given, since no profile is ever written.
 */
#include <gtest/gtest.h>

#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/coordinator/saved_links.h"
#include "app/storage/coordinator/storage_writer.h"
#include "save_source_support.h"
#include "write_support.h"

namespace app::storage::coordinator {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using save_testing::FixedSaveSource;

// A switch reads ahead the folders the target's newest save links; a
// workspace no save named yet (one just made) links none.
TEST(SavedLinksAtSwitch, EachWorkspaceExpectsTheFoldersItsNewestSaveLinks) {
    // Both actions just report success, so neither the root nor the linked folder has to exist.
    WriterActions actions;
    actions.save = [](fs::path const&, ProfileSnapshot const&) -> platform::Result<void> { return {}; };
    actions.write_file = [](fs::path const&, std::string_view, root::FileAccess) -> platform::Result<void> {
        return {};
    };
    auto writer = std::move(*StorageWriter::start(std::move(actions), "velmor-test-links"));
    fs::path const root = "/root-saved-links";

    FixedSaveSource app;
    app.state.workspaces = {{"w1", "One"}, {"w2", "Two"}};
    app.state.active_workspace = "w1";
    // The linked collection is saved while w1 is active, so the link is expected under w1 alone;
    // w2 is named by the same save and still has none.
    RequestCollection linked;
    linked.id = "c1";
    linked.name = "Api";
    linked.source_folder = fs::path("/projects/api");
    app.state.collections = shared_collections(std::vector{std::move(linked)});
    save_app_state(app, *writer, root);
    // Waits until the writer has run the save, so the answers below do not depend on its timing.
    writer->flush();

    struct Case {
        char const* workspace;
        std::vector<std::string> folders;
    } const cases[] = {
        {"w1", {"/projects/api"}},
        {"w2", {}},
        {"made-just-now", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.workspace);
        std::vector<std::string> folders;
        for (auto const& link : saved_links(root, c.workspace)) folders.push_back(link.path);
        EXPECT_EQ(folders, c.folders);
    }
}

}  // namespace
}  // namespace app::storage::coordinator
