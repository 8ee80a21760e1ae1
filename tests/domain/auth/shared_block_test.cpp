/*
 * Checks a copy-on-write holder: copies and default values point at one block until a write gives
 * the writer a block of its own. Comparing the addresses from &* tells real sharing from mere
 * equality of contents.
 */
#include "domain/auth/shared_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace domain::auth {
namespace {

struct Settings {
    std::string text;
    std::vector<int> list;

    bool operator==(Settings const&) const = default;
};

// Has its own defaults(), so its blank block must come from there: text reads "preset", where
// Settings, without one, reads "".
struct WithDefaults {
    std::string text;

    static WithDefaults defaults() { return {"preset"}; }
    bool operator==(WithDefaults const&) const = default;
};

TEST(SharedBlock, CopiesShareUntilOneIsWritten) {
    SharedBlock<Settings> a(Settings{"a", {1}});
    SharedBlock<Settings> b = a;
    // Reading through * must not detach even a non-const value, or the two addresses would already
    // differ here.
    EXPECT_EQ(&*a, &*b);
    b->text = "b";
    b.mut().list.push_back(2);
    EXPECT_EQ(a->text, "a");
    EXPECT_EQ(a->list, std::vector<int>{1});
    EXPECT_EQ(b->text, "b");
    EXPECT_EQ(b->list, (std::vector<int>{1, 2}));
    // A block held by one value alone is changed in place.
    auto const* before = &*b;
    b->text = "again";
    EXPECT_EQ(&*b, before);
}

TEST(SharedBlock, DefaultValuesShareOneBlankBlockThatWritesLeaveAlone) {
    SharedBlock<Settings> a, b;
    EXPECT_TRUE(a.is_blank());
    EXPECT_EQ(&*a, &*b);
    // The write gives a its own block; changing the blank one would also change b.
    a->text = "changed";
    EXPECT_FALSE(a.is_blank());
    EXPECT_TRUE(b.is_blank());
    EXPECT_EQ(SharedBlock<Settings>()->text, "");
    EXPECT_EQ(SharedBlock<WithDefaults>()->text, "preset");
    // Reads through a const value never take a block of their own.
    SharedBlock<Settings> const c;
    EXPECT_EQ(c->text, "");
    EXPECT_TRUE(c.is_blank());
}

TEST(SharedBlock, EqualityComparesContents) {
    SharedBlock<Settings> a(Settings{"x", {}});
    SharedBlock<Settings> b(Settings{"x", {}});
    EXPECT_NE(&*a, &*b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (Settings{"x", {}}));
    EXPECT_EQ(SharedBlock<Settings>(Settings{}), SharedBlock<Settings>());
    b->list.push_back(1);
    EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace domain::auth
