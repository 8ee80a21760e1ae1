// A collection folder with one damaged request file: the window says which
// file could not be read, the rest of the collection opens and works, and
// no file of the folder is written, the damaged one least of all.
#include <algorithm>

#include "journey_steps.h"

namespace journeys {
namespace {

TEST(journeys, ACollectionFileWithAYamlErrorIsReportedAndTheRestOpens) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    TempDir root;
    auto const folder = root.path() / "user" / "mixed-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Mixed API\n");
    put_file(folder / "good.yml",
             "info:\n  name: Good\n  type: http\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/good\n");
    // An unclosed flow sequence.
    put_file(folder / "broken.yml",
             "info:\n  name: Broken\n  type: http\nhttp:\n  method: GET\n  url: [http://127.0.0.1:9/b\n");
    put_file(folder / "admin" / "folder.yml", "info:\n  name: Admin\n");
    put_file(folder / "admin" / "users.yml",
             "info:\n  name: Users\n  type: http\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/users\n");
    put_profile(root.path(), folder);
    auto const before = folder_files(folder);
    auto const broken_time = fs::last_write_time(folder / "broken.yml");

    {
        JourneyWindow j(root.path());
        if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
        ASSERT_TRUE(j.loaded());
        autosave_off(j);
        ASSERT_TRUE(j.click("segment-1"));
        // The status line names the file; the other requests are listed.
        ASSERT_TRUE(j.wait_for([&] {
            return j.model().status.is_error && j.shows_text("broken.yml") && j.shows_text("Mixed API");
        })) << "status: "
            << j.model().status.text;
        EXPECT_NE(j.model().status.text.find((folder / "broken.yml").string()), std::string::npos)
            << j.model().status.text;
        auto const& collections = j.model().profile.collection_list();
        auto mixed = std::ranges::find_if(collections, [](auto const& c) { return c.name == "Mixed API"; });
        ASSERT_NE(mixed, collections.end());
        std::string const collection_id = mixed->id;
        EXPECT_EQ(find_request(j, "Broken"), nullptr);
        ASSERT_NE(find_request(j, "Users"), nullptr);
        auto const* good = find_request(j, "Good");
        ASSERT_NE(good, nullptr);
        ASSERT_TRUE(j.shoot("root-journey-bad-file"));

        // The good request opens from the sidebar.
        std::string const row = "collection-item-main-" + good->id;
        if (!j.centre_of(row)) {
            ASSERT_TRUE(j.click("collection-header-" + j.model().profile.collection_list()[0].id));
        }
        ASSERT_TRUE(j.wait_for([&] { return j.centre_of(row).has_value(); }))
            << "the good request is not listed";
        ASSERT_TRUE(j.click(row));
        ASSERT_TRUE(
            j.wait_for([&] { return j.model().active_tab().request.url == "http://127.0.0.1:9/good"; }));
        ASSERT_TRUE(j.shoot("root-journey-bad-file-rest-opens"));
        j.ui->quit();
        ASSERT_TRUE(j.wait_for([&] { return j.ui->has_quit(); }));
    }
    EXPECT_EQ(folder_files(folder), before) << "a file of the collection was written";
    EXPECT_EQ(fs::last_write_time(folder / "broken.yml"), broken_time);
}

}  // namespace
}  // namespace journeys
