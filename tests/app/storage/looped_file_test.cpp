// A request file of a linked folder that another program turns into a link
// to itself (stat cannot look through it) or removes, while the user's edit
// of that request waits: each save keeps what is on disk and holds the edit
// back, and tells the window to read the folder again each time the file
// changed since the last save told it, the link and the absence being two
// different states of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "app/storage/coordinator/seen_files.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

void loop(fs::path const& file) {
    fs::remove(file);
    fs::create_symlink(file.filename(), file);
}

TEST(LoopedFiles, AHeldBackFileIsToldAgainWhenItTurnsFromALinkToItselfToGoneOrBack) {
    struct Case {
        char const* what;
        std::function<void(fs::path const&)> first, then;
    };
    Case const cases[] = {
        {"a link to itself, then removed", loop, [](fs::path const& f) { fs::remove(f); }},
        {"removed, then a link to itself", [](fs::path const& f) { fs::remove(f); }, loop},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        auto s = p.load();
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        (void)coordinator::take_held_back(p.root.path());
        auto const b = p.folder() / "b.yml";
        set_url(s, "b.yml", "https://x.test/b-mine");
        auto save = [&](std::vector<fs::path> const& told) {
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
            EXPECT_EQ(coordinator::take_held_back(p.root.path()), told);
            EXPECT_EQ(coordinator::take_held_back_changes(p.root.path()), std::vector{b});
        };
        auto const on_disk = [&] {
            std::error_code ec;
            return fs::is_symlink(b, ec) ? "link " + fs::read_symlink(b).string()
                                         : (fs::exists(b, ec) ? text_of(b) : "");
        };
        c.first(b);
        auto const first = on_disk();
        save({b});
        EXPECT_EQ(on_disk(), first);
        c.then(b);
        auto const then = on_disk();
        ASSERT_NE(then, first);
        save({b});
        EXPECT_EQ(on_disk(), then);
        // Nothing changed since: held back again, not told again.
        save({});
        EXPECT_EQ(on_disk(), then);
    }
}

}  // namespace
}  // namespace app::storage
