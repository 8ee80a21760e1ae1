// Shared response bodies: copies hold one text, a change copies it only
// while someone else holds it, and every holder keeps the value it saw.
#include "domain/response/shared_body.h"

#include <gtest/gtest.h>

#include <thread>

namespace domain::response {
namespace {

// same_as asks whether two bodies hold the same text object, while == compares the characters. The
// equal data pointers show that copying did not duplicate the text.
TEST(ResponseSharedBody, CopiesShareOneTextAndChangesLeaveOtherHoldersAlone) {
    SharedBody tab(std::string(100000, 'a'));
    SharedBody view = tab;
    EXPECT_TRUE(view.same_as(tab));
    EXPECT_EQ(view.data(), tab.data()) << "a copy is not a second text";
    EXPECT_EQ(tab.shared().get(), view.shared().get());

    view += "b";
    EXPECT_FALSE(view.same_as(tab));
    EXPECT_EQ(tab.size(), 100000u);
    EXPECT_EQ(view.size(), 100001u);
    EXPECT_EQ(view.back(), 'b');

    // Alone, a change happens in place.
    view.reserve(view.size() + 16);
    // Taken after the reserve: without spare room the append could move the buffer even though
    // nobody shares it.
    char const* before = view.data();
    view += "c";
    EXPECT_EQ(view.data(), before);
}

TEST(ResponseSharedBody, ABackgroundReaderKeepsTheTextItWasGiven) {
    SharedBody body("first");
    SharedText held = body.shared();
    std::string seen;
    // The thread captures its own reference to the text. It writes seen, which is read only after
    // the join.
    std::thread reader([held, &seen] { seen = *held; });
    // held still refers to the old text, so the edit has to go to a new one, whether or not the
    // reader has run yet.
    body.edit() = "second";
    reader.join();
    EXPECT_EQ(seen, "first");
    EXPECT_EQ(*held, "first");
    EXPECT_EQ(body, "second");
}

TEST(ResponseSharedBody, ReleaseMovesATextNobodyElseHolds) {
    // Long enough to live on the heap, where a moved string keeps its buffer address. A short one
    // could be stored inside the object itself.
    SharedBody alone(std::string(5000, 'x'));
    char const* data = alone.data();
    std::string out = alone.release();
    EXPECT_EQ(out.data(), data);
    EXPECT_TRUE(alone.empty());

    SharedBody shared(std::string(5000, 'y'));
    SharedBody other = shared;
    std::string copy = shared.release();
    EXPECT_EQ(copy, std::string(5000, 'y'));
    EXPECT_EQ(other, std::string(5000, 'y')) << "the other holder keeps it";
}

TEST(ResponseSharedBody, EmptyBodiesAndComparisons) {
    SharedBody empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.str(), "");
    // A reader may dereference shared() without a null check, even for an empty body.
    ASSERT_NE(empty.shared(), nullptr);
    EXPECT_TRUE(empty.shared()->empty());
    EXPECT_EQ(SharedBody(std::string()), empty);
    EXPECT_TRUE(SharedBody("").same_as(empty)) << "no text is held for an empty body";

    // Built separately, so they are equal without sharing.
    SharedBody a("same"), b(std::string("same"));
    EXPECT_FALSE(a.same_as(b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "same");
    EXPECT_EQ(a, std::string("same"));
    EXPECT_EQ(a, std::string_view("same"));
    EXPECT_NE(a, "other");
    std::string_view const view = a;
    std::string const& text = a;
    EXPECT_EQ(view, text);

    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, "same");
    a.edit() = "refilled";
    EXPECT_EQ(a, "refilled");
}

}  // namespace
}  // namespace domain::response
