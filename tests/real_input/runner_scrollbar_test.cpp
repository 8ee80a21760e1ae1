// The runner's run order of a collection too long for the page, by real X
// input: its scrollbar's thumb, taken well below its top, stays under the
// pointer at the point it was taken from the first move on, down and up.
#include "components/scrollbars.h"
#include "real_steps.h"

namespace real_input {
namespace {

// "Long API" with sixty requests, more than the runner page shows at once.
class RealInputRunnerScrollbar : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        auto const folder = root.path() / "user" / "long-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Long API\n");
        for (int i = 1; i <= 60; ++i) {
            auto const n = std::to_string(i);
            put_request(folder, "item-" + n + ".yml", "Item " + n, "http://127.0.0.1:9/items/" + n, i);
        }
        journeys::put_profile(root.path(), folder);
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
    }
    TempDir root;
    std::unique_ptr<RealWindow> w;
};

// The run order's scroll state of the runner tab shown.
platform::ui::UniformListScrollHandle const* setup_list(RealWindow& w) {
    auto const& runners = w.model().runners;
    for (auto const& t : runners.tabs)
        if (runners.active_id == t.id) return &t.setup_list;
    return nullptr;
}

// The thumb as the last frame laid it out over the scrollbar's bounds.
std::optional<components::ScrollbarGeometry> thumb(RealWindow& w) {
    auto const* list = setup_list(w);
    if (!list) return std::nullopt;
    return list_thumb(w, "runner-request-select-scrollbar", *list);
}

TEST_F(RealInputRunnerScrollbar, TheThumbStaysWhereItWasTaken) {
    auto& v = *this->w;
    auto const* collection = collections_view_of(v, "Long API");
    ASSERT_TRUE(collection);
    auto const id = collection->id;
    auto const header = v.centre("collection-header-" + id);
    ASSERT_TRUE(header);
    v.hover(*header);
    ASSERT_TRUE(v.click("run-collection-" + id));
    ASSERT_TRUE(v.wait_for([&] { return v.bounds("runner-start").has_value(); })) << "no runner page";
    auto const area = v.centre("runner-request-select-scroll-area");
    ASSERT_TRUE(area);
    v.hover(*area);
    ASSERT_TRUE(v.wait_for([&] { return thumb(v).has_value(); }, 5s)) << "the run order shows no thumb";

    auto const bar = *v.bounds("runner-request-select-scrollbar");
    auto const g = *thumb(v);
    ASSERT_GT(g.thumb_length, 20);
    // Near the thumb's bottom: a thumb that jumped its top to the pointer
    // would go most of its length.
    float const grab = g.thumb_length - 6;
    platform::ui::Point at{bar.right() - 7, bar.top() + g.thumb_offset + grab};
    v.x->move_to(at);
    v.x->sync();
    v.x->press(1);
    ASSERT_TRUE(v.settle());
    ASSERT_TRUE(v.model().runners.scrollbar.drag.dragging) << "the press on the thumb started no drag";
    for (float const step : {12.f, 30.f, -20.f}) {
        at.y += step;
        v.x->move_to(at);
        ASSERT_TRUE(v.settle());
        auto const now = thumb(v);
        ASSERT_TRUE(now);
        EXPECT_NEAR(at.y - (bar.top() + now->thumb_offset), grab, 1.5f)
            << "after a move of " << step << " px the thumb is not where it was taken";
    }
    EXPECT_GT(setup_list(v)->offset(), 0) << "the drag did not scroll the run order";
    if (auto shot = v.read_back()) RealWindow::save_png("real-input-runner-thumb-drag", *shot);
    v.x->release(1);
    ASSERT_TRUE(v.settle());
    EXPECT_FALSE(v.model().runners.scrollbar.drag.dragging);
}

}  // namespace
}  // namespace real_input
