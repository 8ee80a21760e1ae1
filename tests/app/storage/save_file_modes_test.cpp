// The permissions of a linked collection's request file through a save of an
// edit to it: a private file stays private, a group-writable or executable
// one (as git may keep it) stays so, and a read-only one is not written
// over; the save says so, naming the file, and nothing of the edit is lost
// for the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

std::string request_text(std::string const& name, std::string const& url) {
    return "info:\n  name: " + name + "\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + url + "\n";
}

mode_t mode_of(fs::path const& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

void set_url(ProfileSnapshot& s, std::string const& url) {
    auto list = *s.collections;
    for (auto& item : list.front().items)
        if (auto* r = item.request(); r && r->name == "A") r->request.url = url;
    s.collections = shared_collections(std::move(list));
}

TEST(SavedFileModes, AnEditedRequestFileKeepsItsModeAndAReadOnlyOneIsRefused) {
    struct Case {
        mode_t mode;
        bool written;
    } const cases[] = {{0600, true}, {0664, true}, {0755, true}, {0444, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode);
        LinkedFolderProfile p;
        auto const file = p.folder() / "a.yml";
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(file, request_text("A", "https://x.test/a"));
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        set_url(loaded, "https://x.test/a-edited");
        (void)coordinator::take_save_notice(p.root.path());
        auto const saved = coordinator::save_profile(p.root.path(), loaded);
        EXPECT_EQ(saved.has_value(), c.written);
        EXPECT_EQ(mode_of(file), c.mode);
        EXPECT_EQ(text_of(file).find("a-edited") != std::string::npos, c.written) << text_of(file);
        auto const notice = coordinator::take_save_notice(p.root.path());
        if (c.written) {
            EXPECT_FALSE(notice) << notice->text;
            continue;
        }
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->failed);
        EXPECT_NE(notice->text.find(file.string() + ": " + std::string(root::kReadOnlyFile)),
                  std::string::npos)
            << notice->text;
        // Made writable again, the next save of the same edit writes it, and
        // the file keeps the mode it has then.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_NE(text_of(file).find("a-edited"), std::string::npos) << text_of(file);
        EXPECT_EQ(mode_of(file), 0644u);
    }
}

}  // namespace
}  // namespace app::storage
