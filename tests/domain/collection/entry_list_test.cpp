#include "domain/collection/entry_list.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace domain::collection {
namespace {

SavedRequest entry(std::string id, std::uint64_t at = 0) {
    request::RequestState r;
    r.url = "https://api.test/" + id;
    return SavedRequest::make(id, "Entry " + id, r, at);
}

std::vector<std::string> ids(EntryList const& list) {
    std::vector<std::string> out;
    for (auto const& e : list) out.push_back(e.id);
    return out;
}

// A save's copy holds the entries as they were when it was taken, whatever
// the application does to its list afterwards; entries neither side changed
// stay one record.
TEST(EntryList, ACopyKeepsItsEntriesWhileTheOriginalChanges) {
    EntryList app{entry("a"), entry("b"), entry("c")};
    auto const* b_record = app.entries()[1].get();
    EntryList const save = app;

    app.edit(0).name = "Renamed";
    app.set(2, entry("c2"));
    app.insert(app.begin(), entry("new"));
    app.erase_if([](SavedRequest const& e) { return e.id == "b"; });
    app.push_back(entry("z"));

    EXPECT_EQ(ids(save), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(save[0].name, "Entry a");
    EXPECT_EQ(ids(app), (std::vector<std::string>{"new", "a", "c2", "z"}));
    EXPECT_EQ(app[1].name, "Renamed");
    EXPECT_EQ(save.entries()[1].get(), b_record);
    // The renamed entry was copied, not changed under the save.
    EXPECT_NE(app.entries()[1], save.entries()[0]);
}

TEST(EntryList, AnEntryHeldOnlyByItsListIsChangedInPlace) {
    EntryList list{entry("a"), entry("b")};
    auto const* record = list.entries()[0].get();
    list.edit(0).name = "Once";
    EXPECT_EQ(list.entries()[0].get(), record);
    {
        EntryList const held = list;
        list.edit(0).name = "Twice";
        EXPECT_NE(list.entries()[0].get(), record);
        EXPECT_EQ(held[0].name, "Once");
    }
    // The copy is gone: the list's own record is changed again.
    auto const* own = list.entries()[0].get();
    list.edit(0).name = "Thrice";
    EXPECT_EQ(list.entries()[0].get(), own);

    // Taken from a shared record, the entry is copied and the other holder
    // keeps it whole.
    EntryList const other = list;
    EXPECT_EQ(list.take(1).request.url, "https://api.test/b");
    EXPECT_EQ(other[1].request.url, "https://api.test/b");
}

// Views keep pointers into the entries for as long as the stamp is the one
// they saw: every change must give a new one, never one another list has.
TEST(EntryList, EveryChangeGivesAStampNoOtherListHas) {
    struct Case {
        char const* name;
        void (*change)(EntryList&);
    } const cases[] = {
        {"edit", [](EntryList& l) { l.edit(0).name = "x"; }},
        {"set", [](EntryList& l) { l.set(1, entry("s")); }},
        {"take", [](EntryList& l) { (void)l.take(0); }},
        {"push_back", [](EntryList& l) { l.push_back(entry("p")); }},
        {"push_back shared", [](EntryList& l) { l.push_back(l.entries()[0]); }},
        {"insert", [](EntryList& l) { l.insert(l.begin() + 1, entry("i")); }},
        {"erase", [](EntryList& l) { l.erase(l.begin()); }},
        {"erase_if", [](EntryList& l) { l.erase_if([](SavedRequest const& e) { return e.id == "b"; }); }},
        {"stable_sort",
         [](EntryList& l) { l.stable_sort([](auto const& a, auto const& b) { return a.id > b.id; }); }},
        {"clear", [](EntryList& l) { l.clear(); }},
    };
    std::set<std::uint64_t> seen;
    for (auto const& c : cases) {
        EntryList list{entry("a"), entry("b")};
        EntryList const copy = list;
        EXPECT_EQ(copy.stamp(), list.stamp()) << c.name;
        EXPECT_TRUE(seen.insert(list.stamp()).second) << c.name;
        c.change(list);
        EXPECT_NE(list.stamp(), copy.stamp()) << c.name;
        EXPECT_TRUE(seen.insert(list.stamp()).second) << c.name;
    }
    // A list moved elsewhere keeps its entries and its stamp there.
    EntryList from{entry("a")};
    auto const stamp = from.stamp();
    EntryList to = std::move(from);
    EXPECT_EQ(to.stamp(), stamp);
    EXPECT_TRUE(from.empty());
    EXPECT_NE(from.stamp(), stamp);
}

TEST(EntryList, ReadsAsAVectorOfEntries) {
    EntryList const list = std::vector{entry("b", 2), entry("a", 1), entry("c", 3)};
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().id, "b");
    EXPECT_EQ(list.back().id, "c");
    auto it = std::find_if(list.begin(), list.end(), [](auto const& e) { return e.id == "a"; });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it - list.begin(), 1);
    EXPECT_EQ(it->timestamp, 1u);
    EXPECT_TRUE(std::ranges::is_sorted(EntryList{entry("a"), entry("b")}, {}, &SavedRequest::id));
    EXPECT_EQ(list.to_vector(), (std::vector{entry("b", 2), entry("a", 1), entry("c", 3)}));
    EXPECT_EQ(list, (EntryList{entry("b", 2), entry("a", 1), entry("c", 3)}));
    EXPECT_NE(list, (EntryList{entry("b", 2), entry("a", 1)}));
}

}  // namespace
}  // namespace domain::collection
