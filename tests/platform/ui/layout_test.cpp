/*
 * Lays out small flex trees and compares the boxes with results worked out by hand. A test builds
 * its nodes children first through LayoutTree, runs compute() on the root with the space on offer,
 * and only then reads bounds, since positions don't exist before. The engine holds pointers to the
 * styles, so a test may still change a style between adding the node and computing. The last tests
 * cover what the engine keeps: nothing may survive clear(), and answers kept during a layout must
 * save measuring without changing the result.
 */
#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

namespace platform::ui::layout {
namespace {

// Keeps styles alive for the engine and builds nodes bottom-up.
struct LayoutTree {
    LayoutEngine engine;
    // A deque, because the engine is given the address of each style. Growing a deque at its end
    // leaves the existing elements in place, where a vector would move them.
    std::deque<LayoutStyle> styles;

    // Children are passed as ids, so they must have been added before their parent.
    NodeId node(std::function<void(LayoutStyle&)> set, std::vector<NodeId> children = {}) {
        styles.emplace_back();
        if (set) set(styles.back());
        return engine.add(&styles.back(), children);
    }
    // `set` runs after the width and height are written, so it can add to them or replace them.
    // Capturing by reference is fine here because node() calls the lambda before it returns.
    NodeId box(float w, float h, std::function<void(LayoutStyle&)> set = {}) {
        return node([&](LayoutStyle& s) {
            s.width = px(w);
            s.height = px(h);
            if (set) set(s);
        });
    }
    // A leaf that reports w by h whatever space it is offered. Its own style stays at the
    // defaults; tests adjust it through styles.back() right after this call. The sizes are
    // captured by value, as the engine calls the lambda later, in compute().
    NodeId text(float w, float h) {
        styles.emplace_back();
        return engine.add_measured(&styles.back(), [=](auto, auto, Size) { return Size{w, h}; });
    }
    // Relative to the root's corner and not to the parent, so expected values include the padding,
    // borders and offsets of the ancestors.
    Bounds at(NodeId id) const { return engine.absolute_bounds(id); }
};

TEST(Layout, RowGrowSplitsFreeSpaceByFactor) {
    LayoutTree t;
    NodeId a = t.box(10, 10, [](auto& s) { s.grow = 1; });
    NodeId b = t.box(10, 10, [](auto& s) { s.grow = 3; });
    NodeId c = t.box(20, 10);
    // The boxes take 40 of 200 px, which leaves 160 for four shares of 40: a becomes 10 + 40 = 50
    // and b 10 + 120 = 130.
    NodeId root = t.node([](auto& s) { s.width = px(200); }, {a, b, c});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(a), bounds(0, 0, 50, 10));
    EXPECT_EQ(t.at(b), bounds(50, 0, 130, 10));
    EXPECT_EQ(t.at(c), bounds(180, 0, 20, 10));
}

TEST(Layout, ShrinkWeightsByBasisAndStopsAtMin) {
    LayoutTree t;
    NodeId a = t.box(100, 10);
    NodeId b = t.box(100, 10, [](auto& s) { s.min_width = px(90); });
    NodeId c = t.box(100, 10, [](auto& s) { s.shrink = 0; });
    // An even first split would take 25 from a and 25 from b, leaving b at 75, under its minimum
    // of 90. So b is fixed at 90 and the rest is shared out again without it.
    NodeId root = t.node([](auto& s) { s.width = px(250); }, {a, b, c});
    t.engine.compute(root, {800, 600});
    // 50 px too wide: b may give only 10, so a gives the other 40; c never shrinks.
    EXPECT_EQ(t.at(a).size.width, 60);
    EXPECT_EQ(t.at(b).size.width, 90);
    EXPECT_EQ(t.at(c), bounds(150, 0, 100, 10));
}

TEST(Layout, GrowStopsAtMaxAndGivesTheRestToOthers) {
    LayoutTree t;
    NodeId a = t.box(0, 10, [](auto& s) {
        s.grow = 1;
        s.max_width = px(30);
    });
    NodeId b = t.box(0, 10, [](auto& s) { s.grow = 1; });
    // Equal factors would give each box 50. The maximum holds a at 30, and the 20 it cannot use go
    // to b, which ends at 70.
    NodeId root = t.node([](auto& s) { s.width = px(100); }, {a, b});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(a).size.width, 30);
    EXPECT_EQ(t.at(b), bounds(30, 0, 70, 10));
}

TEST(Layout, ColumnWithPaddingGapAndStretch) {
    LayoutTree t;
    NodeId a = t.node([](auto& s) { s.height = px(20); });
    NodeId b = t.node([](auto& s) {
        s.height = px(30);
        s.margin.left = px(5);
    });
    NodeId root = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.width = px(100);
            // In the order top, right, bottom, left. The content is thus 100 - 12 = 88 wide and
            // starts at (6, 4).
            s.padding = {px(4), px(6), px(4), px(6)};
            s.gap_row = px(8);
        },
        {a, b});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(a), bounds(6, 4, 88, 20));
    // y is 4 of padding + 20 for a + 8 of gap = 32. The left margin moves b by 5 and is also taken
    // off its stretched width, 88 - 5 = 83.
    EXPECT_EQ(t.at(b), bounds(11, 32, 83, 30));
    // The root has no height of its own and so fills the 600 it was offered, instead of shrinking
    // to its content.
    EXPECT_EQ(t.engine.bounds(root).size, (Size{100, 600}));
}

TEST(Layout, JustifyAndAlignTable) {
    struct Case {
        const char* name;
        Justify justify;
        Align align;
        float x0, x1, y1;
    };
    // The two boxes leave 60 of 100 px free. Space around gives each box 30, half on either side,
    // so they start at 15 and 15 + 20 + 30 = 65. Space evenly makes three gaps of 20, so they
    // start at 20 and 60. The second box is 20 high, so its y is 80 at the end and 40 in the
    // centre.
    Case cases[] = {
        {"start", Justify::Start, Align::Start, 0, 20, 0},
        {"end", Justify::End, Align::End, 60, 80, 80},
        {"center", Justify::Center, Align::Center, 30, 50, 40},
        {"space between", Justify::SpaceBetween, Align::Start, 0, 80, 0},
        {"space around", Justify::SpaceAround, Align::Start, 15, 65, 0},
        {"space evenly", Justify::SpaceEvenly, Align::Start, 20, 60, 0},
    };
    for (auto const& c : cases) {
        LayoutTree t;
        NodeId a = t.box(20, 10);
        NodeId b = t.box(20, 20);
        NodeId root = t.node(
            [&](auto& s) {
                s.width = px(100);
                s.height = px(100);
                s.justify = c.justify;
                s.align_items = c.align;
            },
            {a, b});
        t.engine.compute(root, {800, 600});
        EXPECT_EQ(t.at(a).origin.x, c.x0) << c.name;
        EXPECT_EQ(t.at(b).origin.x, c.x1) << c.name;
        EXPECT_EQ(t.at(b).origin.y, c.y1) << c.name;
    }
}

TEST(Layout, WrapMakesLinesAndAutoHeightHoldsThem) {
    LayoutTree t;
    std::vector<NodeId> kids;
    // Heights run from 10 to 14, so that the tallest box of a line shows in where the next line
    // starts.
    for (int i = 0; i < 5; ++i) kids.push_back(t.box(40, 10 + static_cast<float>(i)));
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(100);
            s.height = auto_length();
            s.wrap = FlexWrap::Wrap;
            s.gap_column = px(5);
            s.gap_row = px(2);
            s.align_items = Align::Start;
        },
        kids);
    // The wrapping box is put inside a column because a root of auto height would fill the 600 px
    // on offer; as a child it takes the height of its lines.
    NodeId outer = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.align_items = Align::Start;
        },
        {root});
    t.engine.compute(outer, {800, 600});
    EXPECT_EQ(t.at(kids[0]), bounds(0, 0, 40, 10));
    EXPECT_EQ(t.at(kids[1]), bounds(45, 0, 40, 11));
    // Two boxes and a gap take 85 px and a third would need 130, so each line holds two. The first
    // line is 11 high, the next starts at 11 + 2 = 13, and the last at 13 + 13 + 2 = 28.
    EXPECT_EQ(t.at(kids[2]), bounds(0, 13, 40, 12));
    EXPECT_EQ(t.at(kids[4]), bounds(0, 28, 40, 14));
    // The lines and gaps add up to 11 + 2 + 13 + 2 + 14 = 42.
    EXPECT_EQ(t.engine.bounds(root).size, (Size{100, 42}));
}

TEST(Layout, AbsoluteWithInsetsIgnoresFlowAndStretchesBetweenInsets) {
    LayoutTree t;
    NodeId flow = t.box(50, 50);
    NodeId pinned = t.box(20, 10, [](auto& s) {
        s.position = Position::Absolute;
        s.inset.right = px(5);
        s.inset.bottom = px(5);
    });
    NodeId spread = t.node([](auto& s) {
        s.position = Position::Absolute;
        s.inset = {px(10), px(10), auto_length(), px(10)};
        s.height = relative(0.5f);
    });
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(200);
            s.height = px(100);
            s.border = {1, 1, 1, 1};
        },
        {pinned, flow, spread});
    t.engine.compute(root, {800, 600});
    // Starts right inside the border, although the pinned box comes before it in the child list:
    // absolute boxes take no room in the flow.
    EXPECT_EQ(t.at(flow), bounds(1, 1, 50, 50));
    // Insets count from the inner edge of the border: x is 200 - 1 - 5 - 20 = 174 and y is 100 - 1
    // - 5 - 10 = 84.
    EXPECT_EQ(t.at(pinned), bounds(174, 84, 20, 10));
    // With left and right both set and no width, the box spans what is between them, 198 - 20 =
    // 178. Its height is half of the 98 px inside the borders, not of the full 100.
    EXPECT_EQ(t.at(spread), bounds(11, 11, 178, 49));
}

// An overlay in an empty container is at least its minimum width, and its
// text is laid out in that width: it does not wrap at every word.
TEST(Layout, AbsoluteBoxInAnEmptyContainerLaysOutAtItsMinWidth) {
    LayoutTree t;
    // 300 px of text, on 20 px lines, wrapped to the width it is given.
    auto wrapping = [&] {
        t.styles.emplace_back();
        return t.engine.add_measured(&t.styles.back(), [](auto known_w, auto, Size avail) {
            // A width already decided by the parent goes before the space on offer.
            float const w = known_w ? *known_w : avail.width;
            if (w >= 300) return Size{300, 20};
            // The lower bound of 1 keeps the division defined at width 0, where the text would
            // come out as 300 lines, 6000 px high.
            return Size{w, 20 * std::ceil(300 / std::max(w, 1.f))};
        });
    };
    NodeId text = wrapping();
    NodeId popup = t.node(
        [](auto& s) {
            s.position = Position::Absolute;
            s.inset.top = relative(1);
            s.inset.left = px(0);
            s.min_width = px(380);
            s.direction = FlexDirection::Column;
        },
        {text});
    // Its one child is absolute and adds nothing to its size, so the host is 0 wide, and that is
    // the width the popup gets offered.
    NodeId host = t.node([](auto& s) { s.position = Position::Absolute; }, {popup});
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(800);
            s.height = px(600);
        },
        {host});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(host).size.width, 0);
    EXPECT_EQ(t.at(popup).size.width, 380);
    // One line: the text was measured at the popup's 380 px, which is over the 300 it needs, and
    // not at the host's 0.
    EXPECT_EQ(t.at(text).size.height, 20);
}

TEST(Layout, PercentRemAndMinMax) {
    LayoutTree t;
    NodeId a = t.node([](auto& s) {
        s.width = relative(0.25f);
        s.height = rems(2);
    });
    NodeId b = t.node([](auto& s) {
        s.width = percent(90);
        s.max_width = px(100);
        s.height = px(5);
    });
    NodeId c = t.node([](auto& s) {
        s.width = px(1);
        s.min_width = rems(1);
        s.height = px(5);
    });
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(400);
            s.height = px(100);
            s.wrap = FlexWrap::Wrap;
        },
        {a, b, c});
    // Set after the nodes were added and before compute(), which is when rems turn into pixels: 2
    // rems give a its height of 20.
    t.engine.rem_size = 10;
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(a).size, (Size{100, 20}));
    EXPECT_EQ(t.at(b).size.width, 100);
    // b asks for 90% of 400 = 360 and is capped at 100. Line breaking has to use the capped width,
    // as 100 + 360 would push b to a second line; instead c follows at x = 200 on the first,
    // raised from 1 px to its minimum of 1 rem = 10.
    EXPECT_EQ(t.at(c), bounds(200, 0, 10, 5));
}

TEST(Layout, MeasuredLeavesSizeAutoBoxesAndResistShrinking) {
    LayoutTree t;
    NodeId label = t.text(120, 16);
    NodeId squeezable = t.text(120, 16);
    // Applies to the node just added, whose style is the last one. An explicit minimum of 0
    // replaces the automatic one, which is the content's width.
    t.styles.back().min_width = px(0);
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(150);
            s.align_items = Align::Start;
        },
        {label, squeezable});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(label).size, (Size{120, 16}));
    // The two texts are 240 - 150 = 90 px too wide. The label can't go under its content, so this
    // one gives up all 90.
    EXPECT_EQ(t.at(squeezable), bounds(120, 0, 30, 16));
}

TEST(Layout, ReverseDirectionAndHiddenNodes) {
    LayoutTree t;
    NodeId a = t.box(10, 10);
    NodeId gone = t.box(30, 10, [](auto& s) { s.display = Display::None; });
    NodeId b = t.box(20, 10);
    NodeId root = t.node(
        [](auto& s) {
            s.width = px(100);
            s.direction = FlexDirection::RowReverse;
        },
        {a, gone, b});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(a).origin.x, 90);
    // The row fills from the right edge: a takes 90 to 100 and b ends at 90. The hidden box
    // between them uses no space, or b would start at 40.
    EXPECT_EQ(t.at(b).origin.x, 70);
    EXPECT_EQ(t.at(gone).size, (Size{0, 0}));
}

TEST(Layout, ScrollingBoxReportsContentBeyondItsSize) {
    LayoutTree t;
    std::vector<NodeId> rows;
    // Without shrinking, the rows keep their 30 px and run past the 100 px list instead of being
    // squeezed into it.
    for (int i = 0; i < 10; ++i) rows.push_back(t.box(50, 30, [](auto& s) { s.shrink = 0; }));
    NodeId list = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.height = px(100);
            s.overflow_y = Overflow::Scroll;
            s.padding.bottom = px(4);
        },
        rows);
    t.engine.compute(list, {200, 600});
    EXPECT_EQ(t.engine.bounds(list).size.height, 100);
    // Ten rows of 30 and the bottom padding of 4, so that scrolling to the end shows the padding
    // too.
    EXPECT_EQ(t.engine.content_size(list).height, 304);
    EXPECT_EQ(t.at(rows[9]).origin.y, 270);
}

TEST(Layout, AutoWidthChildStretchesInColumnAndRowFitsContent) {
    LayoutTree t;
    NodeId leaf = t.box(30, 10);
    NodeId inner = t.node([](auto& s) { s.padding = {px(2), px(2), px(2), px(2)}; }, {leaf});
    NodeId row = t.node({}, {inner});
    NodeId col = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.width = px(300);
        },
        {row});
    t.engine.compute(col, {800, 600});
    // Stretched across the column to 300, while its height comes from the content, 10 + 2 + 2 =
    // 14. The child inside the row lies along the main axis and doesn't grow, so it stays at 30 +
    // 4 = 34.
    EXPECT_EQ(t.at(row).size, (Size{300, 14}));
    EXPECT_EQ(t.at(inner).size, (Size{34, 14}));
    EXPECT_EQ(t.at(leaf), bounds(2, 2, 30, 10));
}

}  // namespace
}  // namespace platform::ui::layout

namespace platform::ui::layout {
namespace {

TEST(Layout, AutoHeightColumnGrowsToContentWhileAutoWidthRowFitsItsSpace) {
    LayoutTree t;
    std::vector<NodeId> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(t.box(16, 16));
    NodeId column = t.node([](auto& s) { s.direction = FlexDirection::Column; }, cells);
    NodeId row = t.node(
        [](auto& s) {
            s.height = px(24);
            s.align_items = Align::Center;
        },
        {column});
    std::vector<NodeId> words;
    for (int i = 0; i < 4; ++i) {
        words.push_back(t.text(40, 10));
        // Lets the word get narrower than its text, which the automatic minimum would prevent.
        t.styles.back().min_width = px(0);
    }
    NodeId line = t.node({}, words);
    NodeId narrow = t.node(
        [](auto& s) {
            s.width = px(100);
            s.direction = FlexDirection::Column;
            s.align_items = Align::Start;
        },
        {line});
    NodeId root = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.align_items = Align::Start;
        },
        {row, narrow});
    t.engine.compute(root, {800, 600});
    // The column overflows its 24 px row, centred on it.
    EXPECT_EQ(t.at(column), bounds(0, -28, 16, 80));
    // The row of squeezable words gets at most its parent's width.
    EXPECT_EQ(t.at(line).size.width, 100);
    EXPECT_EQ(t.at(words[3]), bounds(75, 24, 25, 10));
}

// An engine is reused every frame: nothing from one tree may leak into the next.
TEST(Layout, ReusedEngineLaysOutLikeAFreshOne) {
    auto wide = [](LayoutTree& t) {
        std::vector<NodeId> kids;
        for (int i = 0; i < 6; ++i)
            kids.push_back(t.box(30, 10, [&](auto& s) {
                s.grow = static_cast<float>(i % 2);
                s.margin.left = px(static_cast<float>(i));
            }));
        kids.push_back(t.box(10, 10, [](auto& s) {
            s.position = Position::Absolute;
            s.inset.right = px(4);
        }));
        NodeId row = t.node([](auto& s) { s.width = px(400); }, kids);
        return t.node([](auto& s) { s.direction = FlexDirection::Column; }, {row});
    };
    auto narrow = [](LayoutTree& t, std::vector<NodeId>& out) {
        out.push_back(t.box(150, 10));
        out.push_back(t.box(150, 10, [](auto& s) { s.min_width = px(120); }));
        NodeId inner = t.node([](auto& s) { s.direction = FlexDirection::Column; }, {t.text(20, 30)});
        out.push_back(inner);
        NodeId row = t.node([](auto& s) { s.align_items = Align::Center; }, {out[0], out[1], inner});
        out.push_back(row);
        return t.node([](auto& s) { s.width = px(200); }, {row});
    };
    LayoutTree fresh;
    std::vector<NodeId> want_ids;
    fresh.engine.compute(narrow(fresh, want_ids), {800, 600});

    LayoutTree reused;
    reused.engine.compute(wide(reused), {800, 600});
    reused.engine.clear();
    std::vector<NodeId> ids;
    reused.engine.compute(narrow(reused, ids), {800, 600});
    ASSERT_EQ(ids, want_ids);
    for (NodeId id : ids) {
        EXPECT_EQ(reused.at(id), fresh.at(id)) << "node " << id;
        EXPECT_EQ(reused.engine.content_size(id), fresh.engine.content_size(id)) << "node " << id;
    }
    EXPECT_EQ(fresh.at(want_ids[0]).size.width, 60);
}

// Rows and columns of auto size inside each other ask their content for its
// size under several constraints before placing it; each level keeps
// several answers, so the leaf at the bottom of eight levels is measured
// fewer times than with one answer kept per box (143 then).
TEST(Layout, NestedAutoBoxesKeepSeveralMeasuresEach) {
    LayoutTree t;
    int calls = 0;
    t.styles.emplace_back();
    NodeId n = t.engine.add_measured(&t.styles.back(), [&](auto, auto, Size) {
        ++calls;
        return Size{40, 10};
    });
    for (int level = 0; level < 8; ++level)
        n = t.node(
            [&](auto& s) {
                s.direction = level % 2 ? FlexDirection::Column : FlexDirection::Row;
                s.padding.left = px(1);
            },
            {n, t.box(5, 5, [](auto& s) { s.shrink = 1; })});
    NodeId root = t.node([](auto& s) { s.width = px(30); }, {n});
    t.engine.compute(root, {800, 600});
    EXPECT_LE(calls, 100);
    EXPECT_EQ(t.at(root).size.width, 30);
}

// Queries that differ only in the parent's size are one for a box without
// percentages; a box with a percentage padding still sees the parent's size.
TEST(Layout, PercentPaddingFollowsTheParentThroughCachedMeasures) {
    LayoutTree t;
    NodeId fixed = t.node([](auto& s) { s.padding.left = px(10); }, {t.text(50, 10)});
    NodeId scaled = t.node([](auto& s) { s.padding.left = relative(0.1f); }, {t.text(50, 10)});
    NodeId col = t.node(
        [](auto& s) {
            s.direction = FlexDirection::Column;
            s.align_items = Align::Start;
        },
        {fixed, scaled});
    NodeId root = t.node([](auto& s) { s.width = px(300); }, {col});
    t.engine.compute(root, {800, 600});
    EXPECT_EQ(t.at(fixed).size.width, 60);
    float inner = t.at(col).size.width;
    EXPECT_EQ(t.at(scaled).size.width, 50 + 0.1f * inner);
}

}  // namespace
}  // namespace platform::ui::layout
