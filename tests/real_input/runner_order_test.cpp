// A collection with a folder, opened in the sidebar and in the runner by
// its run button: both list the folder where the other does, and the run
// goes in that order.
#include "app/runner/run_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

// The ids of the elements, top to bottom as the window laid them out;
// those not drawn are left out.
std::vector<std::string> drawn_top_down(RealWindow& w,
                                        std::vector<std::pair<std::string, std::string>> const& ids) {
    std::vector<std::pair<float, std::string>> drawn;
    for (auto const& [element, name] : ids)
        if (auto b = w.bounds(element)) drawn.emplace_back(b->top(), name);
    std::ranges::sort(drawn);
    std::vector<std::string> out;
    for (auto& [top, name] : drawn) out.push_back(name);
    return out;
}

// "Orders API" with a folder beside its two requests.
class RealInputRunner : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        auto const folder = put_orders_collection(root.path());
        put_file(folder / "reports" / "folder.yml", "info:\n  name: Reports\n  type: folder\n");
        put_request(folder / "reports", "daily.yml", "Daily report", "http://127.0.0.1:9/reports/daily", 1);
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
    }
    TempDir root;
    std::unique_ptr<RealWindow> w;
};

TEST_F(RealInputRunner, ListsAFolderWhereTheSidebarDoesAndRunsInThatOrder) {
    auto& v = *this->w;
    ASSERT_FALSE(request_row(v, "List orders").empty());
    std::string collection_id, folder_id;
    for (auto const& c : v.model().profile.collection_list())
        if (c.name == "Orders API") {
            collection_id = c.id;
            for (auto const& item : c.items)
                if (item.is_folder()) folder_id = item.id();
        }
    ASSERT_FALSE(folder_id.empty());
    ASSERT_TRUE(v.click("folder-header-" + folder_id));
    std::map<std::string, std::string> names;  // request id to name
    for (auto const* name : {"Daily report", "List orders", "Get order"}) {
        auto const* r = find_request(v.app, name);
        ASSERT_TRUE(r) << name;
        names[r->id] = name;
    }
    std::vector<std::pair<std::string, std::string>> rows{{"folder-header-" + folder_id, "Reports"}};
    for (auto const& [id, name] : names) rows.push_back({"collection-item-main-" + id, name});
    auto const sidebar = drawn_top_down(v, rows);
    ASSERT_EQ(sidebar.size(), 4u) << "the sidebar does not show the whole collection";

    v.hover(*v.centre("collection-header-" + collection_id));
    ASSERT_TRUE(v.click("run-collection-" + collection_id));
    ASSERT_TRUE(v.wait_for([&] { return v.bounds("runner-start").has_value(); })) << "no runner page";
    rows = {{"runner-row-" + folder_id, "Reports"}};
    for (auto const& [id, name] : names) rows.push_back({"runner-row-" + id, name});
    EXPECT_EQ(drawn_top_down(v, rows), sidebar);

    // The run goes down the same list.
    ASSERT_TRUE(v.click("runner-start"));
    auto const done = [&]() -> app::runner::RunState const* {
        for (auto const& t : v.model().runners.tabs)
            if (t.run && !t.run->in_progress()) return &*t.run;
        return nullptr;
    };
    ASSERT_TRUE(v.wait_for([&] { return done() != nullptr; }, 60s)) << "the run did not end";
    std::vector<std::string> ran, listed;
    for (auto const& r : done()->results) ran.push_back(names[r.request_id]);
    for (auto const& name : sidebar)
        if (name != "Reports") listed.push_back(name);
    EXPECT_EQ(ran, listed);
}

}  // namespace
}  // namespace real_input
