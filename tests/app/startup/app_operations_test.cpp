// The collection and scan operations of the application, and the small
// closures that carry decisions of their own.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/collection_git/changes_order.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/response_parking/response_parking.h"
#include "components/drag_preview.h"
#include "platform/ui/div.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using platform::ui::Context;

// The application is built in the constructor body because it needs the path of root and the
// writer, which must exist first. Being declared last, its handle is also released before them.
struct Ops {
    TempDir root;
    platform::ui::TestApp ui;
    CountingWriter writer;
    platform::ui::Entity<VelmorApp> app;

    explicit Ops(StartupState state) {
        app = make_app(ui, std::move(state), environment(root.path(), *writer.writer));
    }
    template <class F>
    decltype(auto) with(F&& f) {
        return app.update(*ui.app, [&](VelmorApp& v, Context<VelmorApp>&) { return f(v); });
    }
};

RequestCollection collection(std::string id, bool linked, std::vector<std::string> request_ids) {
    RequestCollection c;
    c.id = std::move(id);
    c.name = c.id;
    if (linked) c.source_folder = "/linked/" + c.id;
    for (auto& r : request_ids) c.items.push_back(CollectionItem(SavedRequest::make(r, r, {}, 0)));
    return c;
}

// The tab points at a saved request by collection id and request id, and its URL differs from the
// empty one that collection() gives. A save therefore shows up as a changed URL in the collection.
StartupState with_tab(std::vector<RequestCollection> collections, std::string collection_id,
                      std::string request_id) {
    StartupState s;
    s.profile.collections = storage::tree_read::share_collections(std::move(collections));
    model::RequestTab tab;
    tab.id = "request-tab-1";
    tab.collection_id = std::move(collection_id);
    tab.saved_request_id = std::move(request_id);
    tab.request.url = "https://example.com/changed";
    s.profile.tabs.push_back(tab);
    return s;
}

// Saving looks up the tab's request id in its collection. The first two cases find r1 and hand one
// write to the writer, with or without a source folder. In the third the collection holds other
// instead of r1, so the URL stays as it was, nothing is written and the status is an error.
TEST(startup_operations, SaveRequestToCollection) {
    struct Case {
        char const* name;
        bool linked;
        std::string request_in_collection;
        bool saved;
    } const cases[] = {
        {"a linked request", true, "r1", true},
        // Kept in the profile until a folder can be made: saved there.
        {"a collection kept in the profile", false, "r1", true},
        {"a request deleted from the folder", true, "other", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Ops ops(with_tab({collection("lc", c.linked, {c.request_in_collection})}, "lc", "r1"));
        ops.with([](VelmorApp& v) { v.save_request_to_collection(); });
        auto const& v = ops.app.read(*ops.ui.app);
        auto const& url = v.profile.collection_list()[0].items[0].request()->request.url;
        EXPECT_EQ(url == "https://example.com/changed", c.saved);
        // "Saved" once the writer has it; nothing found says why.
        if (c.saved)
            EXPECT_EQ(v.status.text, "Saving request to collection");
        else
            EXPECT_TRUE(v.status.is_error && v.status.text.starts_with("Could not save request: "))
                << v.status.text;
        EXPECT_EQ(ops.writer.count(), c.saved ? 1 : 0);
        if (!c.saved) continue;
        // The status has two stages. It says that the request is being saved until this poll takes
        // up the writer's result, and only then that it was saved.
        ops.with([](VelmorApp& a) { linked_watcher::poll_linked_changes(a); });
        EXPECT_EQ(ops.app.read(*ops.ui.app).status.text, "Saved request to collection");
    }
}

// Path ids repeat across linked collections: only the tab's own collection
// takes the request.
TEST(startup_operations, OnlyTheTabsCollectionIsUpdated) {
    // All three collections hold a request r1, so a search by request id alone could change the
    // wrong one.
    Ops ops(with_tab(
        {collection("lc", true, {"r1"}), collection("lc2", true, {"r1"}), collection("own", false, {"r1"})},
        "lc", "r1"));
    ops.with([](VelmorApp& v) { v.save_request_to_collection(); });
    auto const& list = ops.app.read(*ops.ui.app).profile.collection_list();
    EXPECT_EQ(list[0].items[0].request()->request.url, "https://example.com/changed");
    EXPECT_EQ(list[1].items[0].request()->request.url, "");
    EXPECT_EQ(list[2].items[0].request()->request.url, "");
}

TEST(startup_operations, NewCollectionsGetTheirOwnIds) {
    Ops ops(StartupState{});
    ops.with([](VelmorApp& v) {
        v.new_collection();
        v.new_collection();
    });
    auto const& v = ops.app.read(*ops.ui.app);
    ASSERT_EQ(v.profile.collection_list().size(), 2u);
    auto const& a = v.profile.collection_list()[0];
    auto const& b = v.profile.collection_list()[1];
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.name, "New Collection");
    EXPECT_EQ(b.name, "New Collection");
    // A UUID in text form has 32 hex digits and 4 hyphens, 36 characters. The first two groups and
    // their hyphens fill indexes 0 to 13, so index 14 is the version digit.
    EXPECT_EQ(a.id.size(), 36u);
    // Random (version 4) ids, not time-ordered ones.
    EXPECT_EQ(a.id[14], '4') << a.id;
    EXPECT_EQ(b.id[14], '4') << b.id;
    EXPECT_EQ(v.rename.collection_id, b.id);
    EXPECT_EQ(v.rename.text, "New Collection");

    // The set is both input and output: an id handed out is also entered in it, so two calls leave
    // two entries.
    std::set<std::string> ids;
    auto first = fresh_unique_id(ids);
    auto second = fresh_unique_id(ids);
    EXPECT_NE(first, second);
    EXPECT_EQ(first[14], '4') << first;
    EXPECT_EQ(ids.size(), 2u);
}

TEST(startup_operations, GitChangesOrder) {
    using collection_git::ChangesSortKey;
    std::vector<ChangesSortKey> keys = {
        {"b", {"x"}, "", 0}, {"a", {"x", "y"}, "", 1}, {"a", {"x"}, "z", 2}, {"a", {"x"}, "", 3},
        {"a", {"x"}, "", 4}, {"A", {"x"}, "", 5},      {"ab", {}, "", 6},
    };
    std::vector<std::size_t> positions;
    for (auto const& k : keys) positions.push_back(k.position);
    // The callback gets an element and its index, and the index becomes the last tie-break. The
    // fields compare in order: A (5) sorts before a; among the a keys the list x comes before x,
    // y; within x the empty third field (3, 4) comes before z (2); then 1 follows, and ab (6) and
    // b (0) end the list.
    collection_git::sort_changes(positions, [&](std::size_t p, std::size_t i) {
        auto k = keys[p];
        k.position = i;
        return k;
    });
    // Upper case first (byte order), a prefix first, equal keys in their order.
    EXPECT_EQ(positions, (std::vector<std::size_t>{5, 3, 4, 2, 1, 6, 0}));
}

TEST(startup_operations, ParkingCandidates) {
    std::map<std::string, int> sending = {{"t2", 1}};
    std::set<std::string> streaming = {"t3"};
    std::vector<std::string> kept = {"t4"};
    // A tab that is sending, streaming or in the kept list is refused. The exempt id counts only
    // while the flag is on: t1 is refused as exempt with the flag on and accepted with it off.
    auto candidate = [&](std::string id, std::optional<std::string_view> exempt, bool on) {
        model::RequestTab tab;
        tab.id = std::move(id);
        return response_parking::is_parking_candidate(tab, exempt, on, kept, sending, streaming);
    };
    EXPECT_TRUE(candidate("t1", std::nullopt, false));
    EXPECT_FALSE(candidate("t1", "t1", true));
    EXPECT_TRUE(candidate("t1", "t1", false));
    EXPECT_FALSE(candidate("t2", std::nullopt, false));
    EXPECT_FALSE(candidate("t3", std::nullopt, false));
    EXPECT_FALSE(candidate("t4", std::nullopt, false));
}

TEST(startup_operations, DragPreviewLines) {
    platform::ui::TestApp ui;
    std::vector<std::string> const labels = {"Orders", "GET /orders"};
    auto w = ui.open_window({300, 200}, [&](platform::ui::Window&, platform::ui::App&) {
        return platform::ui::div()
            .flex_col()
            .children(components::drag_preview_lines(labels, 13, platform::ui::Rgba{1, 0, 0, 1}))
            .into_any();
    });
    // Each label becomes one text primitive, in the order given. The runs are checked for being
    // empty before the first is read for its colour.
    std::vector<std::string> texts;
    for (auto const* t : w.scene().all<platform::ui::TextPrimitive>()) {
        texts.push_back(t->text);
        ASSERT_FALSE(t->runs.empty());
        EXPECT_EQ(t->runs[0].color, platform::ui::from_rgba({1, 0, 0, 1}));
        EXPECT_FLOAT_EQ(t->line.font_size, 13);
    }
    EXPECT_EQ(texts, labels);
}

}  // namespace
}  // namespace app::startup
