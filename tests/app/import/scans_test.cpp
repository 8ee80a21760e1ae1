/*
 * Runs the scans of the four import sources against fake readers and checks what each one leaves
 * in the host's state. A test sets up readers or state first, starts scans inside fx.run and lets
 * them end with fx.finish, so an expectation placed between the two sees a scan still in progress.
 * Several tests scan twice on the same fixture, where the second result has to replace the first
 * instead of adding to it.
 */
#include "app/import/scans.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "fake_host.h"

namespace app::import {
namespace {

using namespace testing;

// Counts the finder runs.
class CountingReaders : public FakeReaders {
public:
    // Mutable because the overridden finder is const, yet each call has to be counted.
    mutable int postman_runs = 0;
    PostmanScan find_postman_data() const override {
        ++postman_runs;
        return FakeReaders::find_postman_data();
    }
};

// A scan asked for while the same source is still being scanned is dropped, not queued: two calls
// in one run give one finder run. Another source is not held back, and once the first scan has
// ended a new call runs the finder again, which makes two.
TEST(ImportScans, ASecondScanOfASourceWaitsForTheFirst) {
    HostFixture fx;
    auto readers = std::make_shared<CountingReaders>();
    readers->postman.items = {{PostmanItemKind::Collection, "a"}};
    fx.edit([&](FakeHost& h) { h.readers = readers; });
    fx.run([](FakeHost& h, ImportContext const& cx) {
        scan_postman_sources(h, cx);
        scan_postman_sources(h, cx);
        scan_bruno_sources(h, cx);
    });
    EXPECT_TRUE(fx.host().state.postman_scanning);
    EXPECT_TRUE(fx.host().state.bruno_scanning);
    // The places searched are recorded when a scan ends, so the slot is still empty while the scan
    // is running.
    EXPECT_FALSE(fx.host().state.searched[0]);
    fx.finish();
    EXPECT_EQ(readers->postman_runs, 1);
    EXPECT_FALSE(fx.host().state.postman_scanning);
    EXPECT_FALSE(fx.host().state.bruno_scanning);
    // Each ended scan notes where it looked, for an empty list to say.
    using Places = domain::onboarding::SearchPlaces;
    EXPECT_EQ(fx.host().state.searched[0], (Places{{"/looked/0"}, {}}));
    EXPECT_EQ(fx.host().state.searched[1], (Places{{"/looked/1"}, {}}));
    // Sources that were not scanned keep an empty slot, which differs from a scan that ended and
    // found nothing.
    EXPECT_FALSE(fx.host().state.searched[2]);
    EXPECT_FALSE(fx.host().state.searched[3]);
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_postman_sources(h, cx); });
    fx.finish();
    EXPECT_EQ(readers->postman_runs, 2);
}

TEST(ImportScans, PostmanAndBrunoFindingsTickWhatIsWorthImporting) {
    using P = PostmanItemKind;
    using B = BrunoFolderKind;
    HostFixture fx;
    auto& r = fx.readers();
    r.postman = {{{P::Collection, "c1"},
                  {P::Environment, "e"},
                  {P::History, "h"},
                  {P::BackupSnapshot, "b"},
                  {P::Collection, "c2"}},
                 "Found Postman",
                 true};
    r.bruno_search = {true, "Found Bruno"};
    r.bruno_data = "/bruno-data";
    // Only rows 1 and 2 should end up ticked. Row 0 is of an importable kind, but the library
    // already has a collection linked to that folder; rows 3 and 4 are of kinds that cannot be
    // imported.
    r.bruno_folders = {{B::OpenCollection, "linked", "/linked", "recently opened in Bruno"},
                       {B::OpenCollection, "oc", "/oc", "in Bruno workspace"},
                       {B::NativeBruno, "native", "/native", "in Bruno workspace"},
                       {B::Missing, "gone", "/gone", "in Bruno workspace"},
                       {B::Unrecognized, "odd", "/odd", "in Bruno's default folder"}};
    fx.edit([](FakeHost& h) {
        auto c = collection("Linked");
        c.source_folder = "/linked";
        h.library.push_back(std::move(c));
        // A leftover selection that fits none of the five items, to show that the scan replaces
        // the old ticks.
        h.state.postman_selection = {7};
        h.state.collapsed_bruno_groups = {};
    });
    fx.run([](FakeHost& h, ImportContext const& cx) {
        scan_postman_sources(h, cx);
        scan_bruno_sources(h, cx);
    });
    fx.finish();
    auto const& s = fx.host().state;
    EXPECT_EQ(s.postman_items.size(), 5u);
    EXPECT_TRUE(s.postman_app_found);
    EXPECT_EQ(s.postman_app_note, "Found Postman");
    // Collections are ticked, at rows 0 and 4. The environment, history and backup rows are listed
    // but left for the user to choose.
    EXPECT_EQ(s.postman_selection, (Selection{0, 4}));
    // Each group that has a row starts collapsed, whether or not anything in it is ticked.
    EXPECT_EQ(s.collapsed_postman_groups,
              (std::set<P>{P::Collection, P::Environment, P::History, P::BackupSnapshot}));
    EXPECT_EQ(s.bruno_folders.size(), 5u);
    EXPECT_EQ(s.bruno_app_note, "Found Bruno");
    EXPECT_EQ(s.bruno_selection, (Selection{1, 2}));
    EXPECT_EQ(s.collapsed_bruno_groups,
              (std::set<B>{B::OpenCollection, B::NativeBruno, B::Missing, B::Unrecognized}));

    // Without Bruno's data folder nothing is listed.
    fx.readers().bruno_data.reset();
    // The fake's folder list is left as it was, so the empty result comes from the absent data
    // folder alone. It also shows that a rescan drops the rows of the one before.
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_bruno_sources(h, cx); });
    fx.finish();
    EXPECT_TRUE(fx.host().state.bruno_folders.empty());
}

TEST(ImportScans, YaakFindingsErrorsAndKeys) {
    HostFixture fx;
    // Nothing found.
    fx.edit([](FakeHost& h) {
        // Leftovers of an earlier visit: an open key prompt and a typed key, both of which a new
        // scan must discard.
        h.state.yaak_key_prompt_open = true;
        h.state.yaak_workspace_keys = {"old"};
    });
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_yaak_sources(h, cx); });
    // Checked before finish: the prompt closes when the scan starts, not when its results arrive.
    EXPECT_FALSE(fx.host().state.yaak_key_prompt_open);
    fx.finish();
    {
        auto const& s = fx.host().state;
        EXPECT_TRUE(s.yaak_workspaces.empty());
        EXPECT_FALSE(s.yaak_database);
        EXPECT_FALSE(s.yaak_scan_error);
        EXPECT_FALSE(s.yaak_app_found);
        EXPECT_TRUE(s.yaak_workspace_keys.empty());
    }
    // A database that cannot be listed, then one that can.
    fx.readers().yaak_search = {true, "Found Yaak data at /y"};
    fx.readers().yaak_database = "/y/db.sqlite";
    fx.readers().yaak_workspaces = platform::fail("database is locked");
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_yaak_sources(h, cx); });
    fx.finish();
    EXPECT_EQ(fx.host().state.yaak_scan_error, "database is locked");
    EXPECT_TRUE(fx.host().state.yaak_workspaces.empty());
    // The database path is kept although listing failed, so finding the database and reading it
    // are reported separately.
    EXPECT_EQ(fx.host().state.yaak_database, "/y/db.sqlite");
    // The fourth value decides the tick: 5 and 2 select rows 0 and 2, while 0 leaves row 1 out
    // even though its fifth value is 3. The flag set on the last row does not keep it from being
    // ticked.
    fx.readers().yaak_workspaces =
        std::vector<YaakWorkspaceEntry>{{"a", "A", "", 5}, {"b", "B", "", 0, 3}, {"c", "C", "", 2, 0, true}};
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_yaak_sources(h, cx); });
    fx.finish();
    auto const& s = fx.host().state;
    EXPECT_FALSE(s.yaak_scan_error);
    EXPECT_EQ(s.yaak_selection, (Selection{0, 2}));
    // Keys are matched to workspaces by index, so the scan makes one empty entry for each of the
    // three.
    EXPECT_EQ(s.yaak_workspace_keys, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(s.yaak_app_note, "Found Yaak data at /y");
}

TEST(ImportScans, InsomniaScanCompletesEvenWithoutData) {
    HostFixture fx;
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_insomnia_sources(h, cx); });
    fx.finish();
    // The scan counts as done even with nothing found; only the data folder stays unset.
    EXPECT_TRUE(fx.host().state.insomnia_scanned);
    EXPECT_FALSE(fx.host().state.insomnia_data_folder);
    // The workspace with 4 as its last value is ticked and the one with 0 is not, so an empty
    // workspace is listed but not preselected.
    fx.readers().insomnia = {{{"w1", "Api", "", std::nullopt, 4}, {"w2", "Empty", "", "Designs", 0}},
                             "Found Insomnia",
                             "/insomnia",
                             std::nullopt,
                             true};
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_insomnia_sources(h, cx); });
    fx.finish();
    auto const& s = fx.host().state;
    EXPECT_EQ(s.insomnia_selection, (Selection{0}));
    EXPECT_EQ(s.insomnia_data_folder, "/insomnia");
    // Only the error changes; the fake still holds both workspaces. The state must come out empty
    // all the same, since an error wins over whatever was read with it.
    fx.readers().insomnia.error = "unreadable";
    fx.run([](FakeHost& h, ImportContext const& cx) { scan_insomnia_sources(h, cx); });
    fx.finish();
    EXPECT_EQ(fx.host().state.insomnia_scan_error, "unreadable");
    EXPECT_TRUE(fx.host().state.insomnia_workspaces.empty());
}

}  // namespace
}  // namespace app::import
