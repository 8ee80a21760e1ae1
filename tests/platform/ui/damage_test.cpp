#include "platform/ui/gl/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::ui::gl {
namespace {

// Instances drawn from one number each, with the area they reach.
struct Frame {
    std::vector<float> numbers;
    std::vector<DrawRecord> drawn;
    Frame& add(float n, Bounds area, std::uint32_t kind = 0) {
        numbers.push_back(n);
        drawn.push_back({kind, nullptr, 1, area});
        return *this;
    }
    std::vector<DrawRecord> records() const {
        auto out = drawn;
        for (std::size_t i = 0; i < out.size(); ++i) out[i].data = &numbers[i];
        return out;
    }
};

Bounds box(float x, float y, float w, float h) { return bounds(x, y, w, h); }

TEST(Damage, ChangedAreaCoversWhatDiffersAndNothingElse) {
    // A header, three rows and a footer; each case changes the frame.
    auto base = [] {
        Frame f;
        f.add(1, box(0, 0, 100, 10));
        f.add(2, box(0, 10, 100, 10));
        f.add(3, box(0, 20, 100, 10));
        f.add(4, box(0, 30, 100, 10));
        f.add(5, box(0, 90, 100, 10));
        return f;
    };
    struct Case {
        std::string what;
        Frame after;
        std::optional<Bounds> want;
    };
    std::vector<Case> cases;
    cases.push_back({"the same frame", base(), std::nullopt});
    {
        // A row drawn from other numbers (its text changed).
        Frame f;
        f.add(1, box(0, 0, 100, 10)).add(2, box(0, 10, 100, 10)).add(30, box(0, 20, 100, 10));
        f.add(4, box(0, 30, 100, 10)).add(5, box(0, 90, 100, 10));
        cases.push_back({"one row changed", std::move(f), box(0, 20, 100, 10)});
    }
    {
        // Rows moved down: the old and the new places both change.
        Frame f;
        f.add(1, box(0, 0, 100, 10)).add(20, box(0, 40, 100, 10)).add(30, box(0, 50, 100, 10));
        f.add(40, box(0, 60, 100, 10)).add(5, box(0, 90, 100, 10));
        cases.push_back({"rows moved", std::move(f), box(0, 10, 100, 60)});
    }
    {
        // An overlay drawn last over the rows.
        Frame f = base();
        f.add(9, box(50, 15, 20, 20));
        cases.push_back({"overlay added", std::move(f), box(50, 15, 20, 20)});
    }
    {
        // Gone: where it was changes.
        Frame f;
        f.add(1, box(0, 0, 100, 10)).add(2, box(0, 10, 100, 10)).add(4, box(0, 30, 100, 10));
        f.add(5, box(0, 90, 100, 10));
        cases.push_back({"row removed", std::move(f), box(0, 20, 100, 10)});
    }
    {
        // The same instances in another order: the ones out of order change
        // (their pixels may blend the other way round).
        Frame f;
        f.add(1, box(0, 0, 100, 10)).add(3, box(0, 20, 100, 10)).add(2, box(0, 10, 100, 10));
        f.add(4, box(0, 30, 100, 10)).add(5, box(0, 90, 100, 10));
        auto got = changed_area(base().records(), f.records());
        ASSERT_TRUE(got) << "reordered";
        EXPECT_TRUE(*got == box(0, 10, 100, 10) || *got == box(0, 20, 100, 10)) << "reordered";
    }
    {
        // Same numbers, drawn by another program.
        Frame f;
        f.add(1, box(0, 0, 100, 10)).add(2, box(0, 10, 100, 10), 1).add(3, box(0, 20, 100, 10));
        f.add(4, box(0, 30, 100, 10)).add(5, box(0, 90, 100, 10));
        cases.push_back({"another kind", std::move(f), box(0, 10, 100, 10)});
    }
    {
        // An instance that reaches no pixel changes nothing.
        Frame f = base();
        f.add(7, box(10, 10, 0, 0));
        cases.push_back({"empty instance added", std::move(f), std::nullopt});
    }
    {
        Frame f;
        cases.push_back({"everything gone", std::move(f), box(0, 0, 100, 100)});
    }
    Frame const before = base();
    for (auto const& c : cases) {
        auto got = changed_area(before.records(), c.after.records());
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(*got, *c.want) << c.what;
        }
    }
}

TEST(Damage, RepeatedInstancesArePairedInOrder) {
    // Two alike separators; a row inserted between them.
    Frame before;
    before.add(1, box(0, 0, 100, 1)).add(1, box(0, 0, 100, 1));
    Frame after;
    after.add(1, box(0, 0, 100, 1)).add(2, box(0, 50, 100, 10)).add(1, box(0, 0, 100, 1));
    auto got = changed_area(before.records(), after.records());
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, box(0, 50, 100, 10));
}

}  // namespace
}  // namespace platform::ui::gl
