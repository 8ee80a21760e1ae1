// Another program that rewrites a file of a linked folder in place (the
// same file, opened for writing) while a save removes it, for a request
// deleted or a folder renamed in the app: whatever it writes after the
// removal looked at the file is still on disk once it is done, in the file
// at its old place, and the save says it kept that file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/root/atomic_write.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(InPlaceRewrite, AWriteIntoAFileTheRemovalTakesLandsInAFileThatStays) {
    struct Case {
        char const* what;
        std::function<void(ProfileSnapshot&)> in_app;
        // The file the other program holds open for writing, below the
        // linked folder.
        std::string held;
        // The files below the linked folder once it wrote and closed it.
        std::vector<std::string> after;
    };
    std::vector<Case> const cases = {
        {"a request deleted",
         [](auto& s) { delete_request(s, "b.yml"); },
         "b.yml",
         {"a.yml", "b.yml", "items/folder.yml", "items/r1.yml", "items/r2.yml", "items/r3.yml",
          "other/folder.yml", "other/o1.yml"}},
        {"a folder renamed",
         [](auto& s) { rename_folder(s, "items", "things", "Things"); },
         "items/r2.yml",
         // The old folder keeps its folder file for the file it still holds.
         {"a.yml", "b.yml", "items/folder.yml", "items/r2.yml", "other/folder.yml", "other/o1.yml",
          "things/folder.yml", "things/r1.yml", "things/r2.yml", "things/r3.yml"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        c.in_app(loaded);
        auto const held = p.folder() / c.held;
        int fd = -1;
        // It opens the file just before the removal comes to it and writes
        // only once the removal has looked.
        root::set_before_removal_hook([&](fs::path const& path) {
            if (path == held && fd < 0) fd = ::open(held.c_str(), O_WRONLY | O_CLOEXEC);
        });
        (void)coordinator::take_save_notice(p.root.path());
        auto const saved = coordinator::save_profile(p.root.path(), loaded);
        root::set_before_removal_hook({});
        ASSERT_TRUE(saved) << saved.error().message;
        ASSERT_GE(fd, 0) << "the removal never came to " << c.held;
        std::string const rewritten = request_text("Rewritten", "https://x.test/rewritten", 2);
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        ASSERT_EQ(::pwrite(fd, rewritten.data(), rewritten.size(), 0),
                  static_cast<ssize_t>(rewritten.size()));
        ::close(fd);
        std::vector<std::string> paths;
        for (auto const& [path, text] : p.files()) paths.push_back(path);
        EXPECT_EQ(paths, c.after);
        EXPECT_EQ(text_of(held), rewritten);
        EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
        auto const notice = coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(notice);
        EXPECT_FALSE(notice->failed);
        EXPECT_TRUE(notice->text.starts_with("Kept 1 file")) << notice->text;
        EXPECT_NE(notice->text.find(c.held), std::string::npos) << notice->text;
    }
}

}  // namespace
}  // namespace app::storage
