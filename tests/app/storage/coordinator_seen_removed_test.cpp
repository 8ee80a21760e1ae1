// A request the user deleted in the app, whose file another program puts
// back after the save removed it (`git checkout -- b.yml`, an editor's undo)
// before the window read the folder again: the next save of another change
// keeps it, whatever bytes it came back with, and tells the window to read
// it.
#include <gtest/gtest.h>

#include <string>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(SeenFilesAfterRemoval, AFilePutBackAfterTheSaveThatRemovedItStays) {
    struct Case {
        char const* what;
        bool same_bytes;
    };
    Case const cases[] = {{"put back with its bytes", true}, {"put back changed", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), p.load()));
        auto s = p.load();
        auto const bytes = p.files().at("b.yml");
        delete_request(s, "b.yml");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        ASSERT_FALSE(p.files().contains("b.yml"));
        auto const back = c.same_bytes ? bytes : request_text("B", "https://x.test/b-other", 2);
        put(p.folder() / "b.yml", back);
        (void)coordinator::take_held_back(p.root.path());
        (void)coordinator::take_save_notice(p.root.path());
        set_url(s, "a.yml", "https://x.test/a-edited");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        auto const files = p.files();
        ASSERT_TRUE(files.contains("b.yml")) << "the file put back was removed";
        EXPECT_EQ(files.at("b.yml"), back);
        EXPECT_NE(files.at("a.yml").find("a-edited"), std::string::npos);
        EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector<fs::path>{p.folder() / "b.yml"});
        auto const notice = coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text,
                  "Kept 1 file that another program put back or added since Velmor last read the folder: "
                  "api/b.yml");
    }
}

}  // namespace
}  // namespace app::storage
