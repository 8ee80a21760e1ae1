// Profile files a person formatted by hand between two runs (a setting of
// another tool, no final line end, a comment in the globals, a compacted
// workspace document) are left as they are, bytes and times, by a run that
// edits and saves a request and quits.
#include <sys/stat.h>

#include "send_steps.h"

namespace real_input {
namespace {

struct Stamp {
    std::string bytes;
    timespec modified{};
};

Stamp stamp_of(fs::path const& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return {journeys::file_text(file), st.st_mtim};
}

bool operator==(Stamp const& a, Stamp const& b) {
    return a.bytes == b.bytes && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

class RealInputHandFormatted : public RealInput {};

TEST_F(RealInputHandFormatted, ARunThatSavesARequestLeavesTheProfileFilesAsWritten) {
    autosave_off();
    ASSERT_TRUE(quit_by_keys());
    w.reset();
    auto const settings = app::storage::root::settings_file(root.path());
    auto const globals = app::storage::root::globals_file(root.path(), "w1");
    auto const workspace = app::storage::root::workspace_document_file(root.path(), "w1");
    ASSERT_TRUE(fs::exists(globals) && fs::exists(workspace));
    put_file(settings, "{\"x-editor\": \"vim\", " + app::storage::load_testing::header("velmor-settings") +
                           R"(, "onboarding_done": true, "starter_collection_seeded": true,)"
                           R"( "autosave_requests": false})");
    put_file(globals, "# shared by the team\n" + journeys::file_text(globals));
    std::string flat;
    for (char c : journeys::file_text(workspace))
        if (c != '\n') flat += c;
    put_file(workspace, flat);
    std::vector<std::pair<fs::path, Stamp>> before;
    for (auto const& f : {settings, globals, workspace}) before.emplace_back(f, stamp_of(f));

    start();
    ASSERT_TRUE(click_list_orders(*w));
    auto const url = std::string("http://127.0.0.1:9/orders/all");
    ASSERT_TRUE(retype_url(*w, url));
    w->tap("ctrl+s");
    auto const file = root.path() / "user" / "orders-api" / "list-orders.yml";
    ASSERT_TRUE(w->wait_for([&] { return file_has_url(file, url); }, 30s)) << journeys::file_text(file);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-hand-formatted-saved", *img);
    ASSERT_TRUE(quit_by_keys());
    w.reset();
    for (auto const& [f, stamp] : before)
        EXPECT_TRUE(stamp_of(f) == stamp) << f << "\n" << journeys::file_text(f);
}

}  // namespace
}  // namespace real_input
