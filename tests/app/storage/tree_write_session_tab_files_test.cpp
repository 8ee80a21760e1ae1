// A request tab whose body is a file of this device: the file's path is
// kept out of the session and comes back with the tab after a restart.
#include <gtest/gtest.h>

#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

domain::request::RequestState with_file(std::string const& file) {
    domain::request::RequestState r;
    r.url = "https://api.example.com/upload";
    r.body_mode = domain::request::BodyMode::binary_file;
    r.binary_file = file;
    return r;
}

TEST(SessionTabFiles, ATabsBodyFileComesBackAfterARestart) {
    DataRoot root;
    auto s = workspaces_snapshot({{"w1", "Work"}});
    model::RequestTab tab;
    tab.id = "t1";
    tab.request = with_file("/home/me/edited.bin");
    // What the tab last agreed with has a file of its own.
    tab.saved_base = with_file("/home/me/saved.bin");
    s.tabs = {tab};
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));

    tree_read::LoadErrors errors;
    auto const loaded = load_testing::load_for_save(root.path(), errors);
    ASSERT_EQ(loaded.tabs.size(), 1u);
    EXPECT_EQ(loaded.tabs[0].request.binary_file, "/home/me/edited.bin");
    ASSERT_TRUE(loaded.tabs[0].saved_base);
    EXPECT_EQ(loaded.tabs[0].saved_base->binary_file, "/home/me/saved.bin");
    EXPECT_EQ(text_of(root::session_file_path(root.path(), "w1")).find("/home/me/"), std::string::npos);
}

}  // namespace
}  // namespace app::storage
