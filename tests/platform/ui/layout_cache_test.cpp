// A box keeps the answers it gave and hands them out again for later queries
// that differ only in what it never read: within one layout and across
// layouts of the same nodes at other window sizes. Whatever was asked before,
// every box must end where a fresh layout puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/layout.h"

namespace platform::ui::layout {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Equal as laid out, bit for bit (NaN included).
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(Bounds a, Bounds b) {
    return same(a.origin.x, b.origin.x) && same(a.origin.y, b.origin.y) && same(a.size.width, b.size.width) &&
           same(a.size.height, b.size.height);
}
bool same(Size a, Size b) { return same(a.width, b.width) && same(a.height, b.height); }

// 300 px of text on 20 px lines, wrapped to the width it is given.
Size wrap_text(std::optional<float> known_w, Size avail) {
    float const w = known_w.value_or(avail.width);
    if (w >= 300) return {300, 20};
    return {w, 20 * std::ceil(300 / std::max(w, 1.f))};
}

// A canvas that fills the height it is offered, up to 90 px.
Size fill_height(std::optional<float>, std::optional<float> known_h, Size avail) {
    return {40, known_h.value_or(std::min(avail.height, 90.f))};
}

// Builds one tree into an engine; the same builder makes the fresh and the
// reused trees.
struct Tree {
    LayoutEngine engine;
    std::deque<LayoutStyle> styles;
    std::vector<NodeId> all;

    NodeId node(std::function<void(LayoutStyle&)> const& set, std::vector<NodeId> children = {}) {
        styles.emplace_back();
        if (set) set(styles.back());
        all.push_back(engine.add(&styles.back(), children));
        return all.back();
    }
    NodeId measured(std::function<void(LayoutStyle&)> const& set, MeasureFn fn) {
        styles.emplace_back();
        if (set) set(styles.back());
        all.push_back(engine.add_measured(&styles.back(), std::move(fn)));
        return all.back();
    }
    NodeId text(std::function<void(LayoutStyle&)> const& set = {}) {
        return measured(
            set, MeasureFn::width_only([](auto kw, auto, Size avail) { return wrap_text(kw, avail); }));
    }
    NodeId canvas(std::function<void(LayoutStyle&)> const& set = {}) { return measured(set, fill_height); }
};

using Build = std::function<NodeId(Tree&)>;

// A small generator of mixed trees, the same for the same seed.
struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool chance(int one_in) { return pick(one_in) == 0; }
    Length length(bool allow_percent) {
        switch (pick(allow_percent ? 4 : 3)) {
            case 0: return px(static_cast<float>(20 + pick(200)));
            case 1: return px(static_cast<float>(pick(60)));
            case 2: return auto_length();
            default: return relative(static_cast<float>(3 + pick(8)) / 10.f);
        }
    }
    void style(LayoutStyle& s) {
        s.direction = static_cast<FlexDirection>(pick(4));
        if (chance(4)) s.wrap = FlexWrap::Wrap;
        s.justify = static_cast<Justify>(pick(6));
        Align const aligns[] = {Align::Start, Align::End, Align::Center, Align::Stretch};
        s.align_items = aligns[pick(4)];
        if (chance(3)) s.align_self = aligns[pick(4)];
        s.grow = static_cast<float>(pick(3));
        s.shrink = static_cast<float>(pick(2));
        if (chance(3)) s.basis = chance(2) ? px(0) : px(static_cast<float>(pick(120)));
        if (chance(2)) s.width = length(true);
        if (chance(2)) s.height = length(true);
        if (chance(4)) s.min_width = length(true);
        if (chance(4)) s.max_width = length(false);
        if (chance(5)) s.min_height = length(false);
        if (chance(5)) s.max_height = length(false);
        if (chance(2)) s.padding = {px(static_cast<float>(pick(8))), relative(0.05f), px(3), px(0)};
        if (chance(3))
            s.margin = {px(static_cast<float>(pick(6))), px(2), px(0), px(static_cast<float>(pick(6)))};
        if (chance(4)) s.border = {1, 1, 1, 1};
        if (chance(3)) s.gap_column = s.gap_row = px(static_cast<float>(pick(5)));
        if (chance(4)) s.overflow_x = s.overflow_y = Overflow::Hidden;
        if (chance(10)) {
            s.position = Position::Absolute;
            s.inset = {px(4), auto_length(), auto_length(), px(static_cast<float>(pick(30)))};
        }
        if (chance(25)) s.display = Display::None;
    }
    NodeId build(Tree& t, int depth) {
        auto set = [this](LayoutStyle& s) { style(s); };
        if (depth == 0 || chance(4)) {
            switch (pick(4)) {
                case 0: return t.text(set);
                case 1: return t.canvas(set);
                default: return t.node(set);
            }
        }
        std::vector<NodeId> kids;
        int const count = 1 + pick(4);
        for (int i = 0; i < count; ++i) kids.push_back(build(t, depth - 1));
        return t.node(set, kids);
    }
};

struct Case {
    std::string name;
    Build build;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    // Text in a column that is measured under the window's height and an
    // unbounded one before it is placed.
    out.push_back({"column of wrapping text", [](Tree& t) {
                       NodeId a = t.text();
                       NodeId b = t.text([](auto& s) { s.margin.top = px(4); });
                       NodeId col = t.node([](auto& s) { s.direction = FlexDirection::Column; }, {a, b});
                       return t.node({}, {col, t.text([](auto& s) { s.grow = 1; })});
                   }});
    // A canvas reads the height it is offered: its answers hold only for that height.
    out.push_back({"canvas that fills the offered height", [](Tree& t) {
                       NodeId c = t.canvas();
                       NodeId inner = t.node([](auto& s) { s.direction = FlexDirection::Column; },
                                             {c, t.text(), t.canvas([](auto& s) { s.padding.top = px(5); })});
                       NodeId side = t.node([](auto& s) { s.max_height = px(70); }, {t.canvas()});
                       return t.node({}, {inner, side});
                   }});
    // Wrapping rows read their available width through the line breaks.
    out.push_back({"wrapping row of auto width", [](Tree& t) {
                       std::vector<NodeId> kids;
                       for (int i = 0; i < 6; ++i)
                           kids.push_back(t.text([](auto& s) { s.max_width = px(120); }));
                       NodeId wrap = t.node(
                           [](auto& s) {
                               s.wrap = FlexWrap::Wrap;
                               s.gap_column = px(3);
                           },
                           kids);
                       NodeId col = t.node(
                           [](auto& s) {
                               s.direction = FlexDirection::Column;
                               s.align_items = Align::Start;
                           },
                           {wrap});
                       return t.node([](auto& s) { s.direction = FlexDirection::Column; }, {col});
                   }});
    // Percentages, minimums and an overlay at its minimum width.
    out.push_back({"percentages, minimums and an overlay", [](Tree& t) {
                       NodeId half = t.node([](auto& s) { s.width = relative(0.5f); }, {t.text()});
                       NodeId popup = t.node(
                           [](auto& s) {
                               s.position = Position::Absolute;
                               s.inset.top = px(0);
                               s.min_width = px(180);
                               s.direction = FlexDirection::Column;
                           },
                           {t.text(), t.canvas()});
                       NodeId host = t.node([](auto& s) { s.padding.left = relative(0.1f); }, {half, popup});
                       NodeId shrinking = t.node({}, {t.text([](auto& s) { s.width = px(400); }), t.text()});
                       return t.node([](auto& s) { s.direction = FlexDirection::Column; }, {host, shrinking});
                   }});
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        out.push_back({"generated tree " + std::to_string(seed), [seed](Tree& t) {
                           Random r{seed * 2654435761u};
                           return r.build(t, 4);
                       }});
    return out;
}

// Each size in turn, on the one engine; an unbounded height is a list row's.
std::vector<Size> const kSizes = {{800, 600}, {320, 240}, {1200, 900}, {500, kInf},
                                  {90, 60},   {320, 240}, {800, kInf}, {800, 600}};

TEST(LayoutCache, LaterLayoutsMatchAFreshOne) {
    for (Case const& c : cases()) {
        for (bool fitted : {false, true}) {
            Tree reused;
            NodeId root = c.build(reused);
            for (Size size : kSizes) {
                Tree fresh;
                NodeId want = c.build(fresh);
                ASSERT_EQ(fresh.all, reused.all) << c.name;
                if (fitted) {
                    fresh.engine.compute_fitted(want, size);
                    reused.engine.compute_fitted(root, size);
                } else {
                    fresh.engine.compute(want, size);
                    reused.engine.compute(root, size);
                }
                for (NodeId id : reused.all) {
                    EXPECT_TRUE(same(reused.engine.absolute_bounds(id), fresh.engine.absolute_bounds(id)))
                        << c.name << (fitted ? ", fitted" : "") << ", " << size.width << "x" << size.height
                        << ", node " << id;
                    EXPECT_TRUE(same(reused.engine.content_size(id), fresh.engine.content_size(id)))
                        << c.name << (fitted ? ", fitted" : "") << ", " << size.width << "x" << size.height
                        << ", node " << id;
                }
            }
        }
    }
}

// Text gives the same answer for any height it is offered, so boxes of auto
// height around it are not measured again for each height an outer pass
// offers (4 calls here); a callback that may read the height is asked
// again for each (17).
TEST(LayoutCache, WidthOnlyTextIsNotMeasuredAgainForEachHeight) {
    auto count_calls = [](bool width_only) {
        Tree t;
        int calls = 0;
        auto fn = [&calls](auto kw, auto, Size avail) {
            ++calls;
            return wrap_text(kw, avail);
        };
        NodeId n = t.measured({}, width_only ? MeasureFn::width_only(fn) : MeasureFn(fn));
        for (int level = 0; level < 6; ++level)
            n = t.node(
                [](auto& s) {
                    s.direction = FlexDirection::Column;
                    s.margin.bottom = px(2);
                },
                {n, t.node([](auto& s) { s.height = px(5); })});
        t.engine.compute(t.node({}, {n}), {400, 600});
        EXPECT_EQ(t.engine.bounds(t.all.front()).size, (Size{300, 20}));
        return calls;
    };
    int const width_only = count_calls(true), any = count_calls(false);
    EXPECT_LE(width_only, 4);
    EXPECT_LT(width_only, any);
}

}  // namespace
}  // namespace platform::ui::layout
