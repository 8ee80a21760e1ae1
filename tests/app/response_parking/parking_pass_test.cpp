// The parking pass on the model: which bodies of hidden tabs are parked, the
// restore of the active tab, the spill of closed tabs, and the checks each
// completion makes against a tab that changed meanwhile.
#include <gtest/gtest.h>

#include <filesystem>

#include "../shell/shell_support.h"
#include "app/response_parking/parking_pass.h"

namespace app::response_parking {
namespace {

using namespace app::shell::testing;
namespace fs = std::filesystem;

// Fixture for the parking tests: an app with two open tabs, whose spill folder is a temporary one,
// so that a test can count, delete or do without the files in it.
struct Parked : Shell {
    TempDir spill;
    Parked() {
        with([&](VelmorApp& a) {
            a.parking.spill_dir_override = std::optional<fs::path>(spill.path());
            open_tabs(a, 2);
        });
    }
    // Gives an open tab a fresh response, replacing the one it had. Closed tabs are not searched
    // and an unknown id changes nothing, so a body has to be set before its tab is closed. A test
    // that replaces a response passes another time_ms, so that old and new differ in more than
    // their text.
    void body(std::string const& id, std::string text, std::uint64_t time_ms = 7) {
        with([&](VelmorApp& a) {
            for (auto& t : a.tabs.tabs)
                if (t.id == id) {
                    auto& r = t.response.emplace();
                    r.status = 200;
                    r.body = std::move(text);
                    // Read from r.body, as text has been moved from by now.
                    r.size = r.body.size();
                    r.time_ms = time_ms;
                }
        });
    }
    // One frame's pass, then every task it started.
    void frame() {
        with([](VelmorApp& a, Context<VelmorApp>& cx) { run_parking_pass(a, cx); });
        ui.run_until_parked();
    }
    // Starts the pass's tasks but does not run them, so a test can change the model between the
    // start of a park or restore and its completion.
    void pass_only() {
        with([](VelmorApp& a, Context<VelmorApp>& cx) { run_parking_pass(a, cx); });
    }
    // Looks through the open tabs, then the closed ones. The tab must have a response, and the
    // reference reads the model's own text, so use it before the next change to the model.
    std::string const& body_of(std::string const& id) {
        for (auto const& t : get().tabs.tabs)
            if (t.id == id) return t.response->body;
        for (auto const& t : get().tabs.closed)
            if (t.id == id) return t.response->body;
        throw std::runtime_error("no tab " + id);
    }
    bool parked(std::string const& id) { return is_parked(get(), id); }
    std::size_t spill_files() {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(spill.path()), fs::directory_iterator()));
    }
    // Switches tabs without running a pass; a parked body stays parked until the next frame() or
    // pass_only().
    void activate(std::string const& id) {
        with([&](VelmorApp& a) { a.select_request_tab(id); });
    }
};

// The second tab the fixture opens. It starts hidden, since request-tab-1 is the active one.
std::string const kTab2 = "request-tab-2";

// Minified JSON of more than `bytes` bytes.
std::string minified_json(std::size_t bytes) {
    // The size is checked before the closing bracket goes on, so the result is longer than asked.
    // For 10 bytes: "[" is 1, the first object makes it 9, the second with its comma 18, and the
    // bracket 19.
    std::string s = "[";
    for (int i = 0; s.size() < bytes; ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
    return s + "]";
}

// The two sizes sit on either side of the limit: 32767 stays in the tab, 32768 is parked and
// leaves the tab's body empty. The active tab's 40000 bytes are over the limit too, so it is being
// active that keeps them.
TEST(ResponseParkingPass, OnlyBodiesOfAtLeast32768BytesOfHiddenTabsArePark) {
    for (std::size_t size : {32767u, 32768u}) {
        SCOPED_TRACE(size);
        Parked p;
        p.body(kTab2, std::string(size, 'x'));
        p.body("request-tab-1", std::string(40000, 'a'));
        p.frame();
        EXPECT_EQ(p.parked(kTab2), size == 32768);
        EXPECT_EQ(p.body_of(kTab2).empty(), size == 32768);
        EXPECT_FALSE(p.parked("request-tab-1")) << "the active tab stays";
        EXPECT_EQ(p.spill_files(), 0u) << "open tabs stay in memory";
    }
}

TEST(ResponseParkingPass, SwitchingBackRestoresOnceAndShowsTheBody) {
    Parked p;
    std::string const text(50000, 'y');
    p.body(kTab2, text);
    p.frame();
    ASSERT_TRUE(p.parked(kTab2));

    p.activate(kTab2);
    p.pass_only();
    // The restore has been started and is still pending, which the entry under the tab's id
    // records.
    EXPECT_TRUE(p.get().parking.jobs.contains(kTab2));
    // Away and back while the restore runs: no second restore.
    p.activate("request-tab-1");
    p.activate(kTab2);
    p.pass_only();
    // request-tab-1 has no response here, so the job left is the restore of the second tab.
    EXPECT_EQ(p.get().parking.jobs.size(), 1u);
    p.ui.run_until_parked();
    EXPECT_FALSE(p.parked(kTab2));
    EXPECT_EQ(p.body_of(kTab2), text);
    ASSERT_TRUE(p.get().active_response_view);
    EXPECT_EQ(p.get().active_response_view->body, text);
}

TEST(ResponseParkingPass, ASendDuringTheParkKeepsTheNewResponse) {
    Parked p;
    p.body(kTab2, std::string(40000, 'o'));
    p.pass_only();
    // The park of the first body is still pending. The new one has the same status and length, so
    // a completion that compared just those would take it for the body it parked and empty the
    // tab.
    p.body(kTab2, std::string(40000, 'n'), 9);
    p.ui.run_until_parked();
    EXPECT_FALSE(p.parked(kTab2));
    EXPECT_EQ(p.body_of(kTab2), std::string(40000, 'n'));

    // A send in flight is never parked.
    p.with([&](VelmorApp& a) { a.sends.in_flight[kTab2] = 1; });
    // The body is hidden and over the limit, so the send in flight is all that keeps it from being
    // parked.
    p.frame();
    EXPECT_FALSE(p.parked(kTab2));
}

TEST(ResponseParkingPass, ARestoreGoesOnlyIntoTheResponseItParked) {
    // A re-send that came back empty (a 204) while the tab was parked keeps
    // its empty body; the stale parked body is dropped.
    Parked p;
    p.body(kTab2, std::string(40000, 'o'));
    p.frame();
    ASSERT_TRUE(p.parked(kTab2));
    // The entry parked from the first response is still there; an empty body alone therefore does
    // not show that the parked text belongs to this response.
    p.body(kTab2, "", 3);
    p.activate(kTab2);
    p.frame();
    EXPECT_FALSE(p.parked(kTab2));
    EXPECT_EQ(p.body_of(kTab2), "");
}

TEST(ResponseParkingPass, LargeOneLineJsonComesBackPrettyPrintedUnlessItHasEarlyLines) {
    for (bool early_line_feed : {false, true}) {
        SCOPED_TRACE(early_line_feed);
        Parked p;
        std::string json = minified_json(131073);
        // Puts the line feed right after the opening bracket, which leaves the text valid JSON but
        // no longer a single line.
        if (early_line_feed) json.insert(1, "\n");
        p.body(kTab2, json);
        p.frame();
        ASSERT_TRUE(p.parked(kTab2));
        p.activate(kTab2);
        p.frame();
        EXPECT_EQ(p.body_of(kTab2), json) << "the tab keeps the body as received";
        ASSERT_TRUE(p.get().active_response_view);
        auto const shown = p.get().active_response_view->shown_text();
        if (early_line_feed)
            EXPECT_EQ(shown, json);
        else
            EXPECT_EQ(shown.substr(0, 14), "[\n  {\n    \"id\"");
    }
}

TEST(ResponseParkingPass, ClosedTabsSpillToDiskAndComeBackWhenReopened) {
    Parked p;
    std::string const text(60000, 'z');
    p.body(kTab2, text);
    p.frame();
    p.with([&](VelmorApp& a) { a.close_request_tab(kTab2); });
    // The body was already parked in memory while the tab was open; this pass moves it to a file
    // now that the tab is closed.
    p.frame();
    EXPECT_TRUE(p.parked(kTab2));
    EXPECT_EQ(p.spill_files(), 1u);

    // The reopened tab takes a new id; its parked body goes with it.
    p.with([&](VelmorApp& a) { a.reopen_closed_tab(); });
    // Taken from the active tab, as kTab2 no longer names the reopened one.
    std::string const reopened = *p.get().tabs.active_id;
    EXPECT_TRUE(p.parked(reopened));
    p.frame();
    EXPECT_FALSE(p.parked(reopened));
    EXPECT_EQ(p.body_of(reopened), text);
    EXPECT_EQ(p.spill_files(), 0u) << "the file goes with its last reference";
}

TEST(ResponseParkingPass, ATabClosedWithALargeBodyIsParkedStraightToDisk) {
    Parked p;
    p.body(kTab2, std::string(60000, 'z'));
    // No pass has run since the body was set, so the next one finds a closed tab with its body
    // still in place and must both park and spill it.
    p.with([&](VelmorApp& a) { a.close_request_tab(kTab2); });
    p.frame();
    EXPECT_TRUE(p.parked(kTab2));
    EXPECT_EQ(p.spill_files(), 1u);
}

TEST(ResponseParkingPass, WithoutASpillFolderBodiesStayInMemory) {
    Parked p;
    // An empty path here means there is no folder to spill to, in place of the one the fixture
    // set.
    p.with([](VelmorApp& a) { a.parking.spill_dir_override = std::optional<fs::path>(); });
    p.body(kTab2, std::string(60000, 'z'));
    p.with([&](VelmorApp& a) { a.close_request_tab(kTab2); });
    p.frame();
    // A second pass, as the first may just park the body and leave the spill to a later one.
    p.frame();
    EXPECT_TRUE(p.parked(kTab2));
    EXPECT_FALSE(p.get().parking.parked.at(kTab2).body.text->is_spilled());
    EXPECT_EQ(p.spill_files(), 0u);
}

TEST(ResponseParkingPass, AnUnreadableSpillFileDropsTheEntryWithAMessage) {
    Parked p;
    p.body(kTab2, std::string(60000, 'z'));
    p.with([&](VelmorApp& a) { a.close_request_tab(kTab2); });
    p.frame();
    // Removes the file behind the parked entry, so that the restore has nothing to read.
    for (auto const& f : fs::directory_iterator(p.spill.path())) fs::remove(f.path());
    p.with([&](VelmorApp& a) { a.reopen_closed_tab(); });
    std::string const reopened = *p.get().tabs.active_id;
    p.frame();
    EXPECT_FALSE(p.parked(reopened));
    EXPECT_EQ(p.body_of(reopened), "") << "no empty body passed off as the response";
    EXPECT_TRUE(p.get().status.is_error);
    // Compares the start of the message, so further detail may follow the fixed text.
    EXPECT_EQ(p.get().status.text.rfind(std::string(kRestoreFailed), 0), 0u) << p.get().status.text;
}

TEST(ResponseParkingPass, EntriesOfTabsThatAreGoneAreDropped) {
    Parked p;
    p.body(kTab2, std::string(40000, 'q'));
    p.frame();
    ASSERT_TRUE(p.parked(kTab2));
    // Takes the tab out directly, not through close_request_tab, so it is not among the closed
    // tabs either. The new tab keeps the number of open tabs at two, so a check by count would
    // miss the change.
    p.with([&](VelmorApp& a) {
        a.tabs.tabs.pop_back();
        a.tabs.tabs.push_back(tab("request-tab-3"));
    });
    p.frame();
    EXPECT_FALSE(p.parked(kTab2));
    EXPECT_TRUE(p.get().parking.parked.empty());
}

TEST(ResponseParkingPass, AGoneModelDropsTheResult) {
    Parked p;
    p.body(kTab2, std::string(40000, 'q'));
    p.pass_only();
    // Lets go of the model while the park is pending. Nothing can be read from it afterwards, so
    // the test passes if the task finishes without touching it.
    p.app = {};
    p.ui.run_until_parked();
    SUCCEED();
}

TEST(ResponseParkingPass, TheTabAndItsViewShareOneBodyAndParkingLeavesOtherHoldersWhole) {
    for (std::size_t size : {50000u, 131073u}) {
        SCOPED_TRACE(size);
        Parked p;
        std::string const json = minified_json(size);
        p.body(kTab2, json);
        // Another holder of the same text, as the history entry of a send is.
        domain::response::SharedBody held;
        p.with([&](VelmorApp& a) { held = a.tabs.tabs[1].response->body; });
        p.frame();
        ASSERT_TRUE(p.parked(kTab2));
        EXPECT_TRUE(p.body_of(kTab2).empty());
        EXPECT_EQ(held, json) << "parking takes the tab's hold only";

        p.activate(kTab2);
        p.frame();
        auto const& tab_body = p.get().tabs.tabs[1].response->body;
        auto const& view = *p.get().active_response_view;
        EXPECT_EQ(tab_body, json);
        // The restored text is held once: the view reads the tab's body, or
        // keeps it as its raw bytes beside the pretty form.
        if (size <= domain::response::kMaxRebuildPrettyBytes) {
            // Equal text is not enough here: the view and the tab must hold the same storage, or a
            // large body would be in memory twice.
            EXPECT_TRUE(view.body.same_as(tab_body));
        } else {
            ASSERT_TRUE(view.raw_bytes());
            // Comparing addresses shows that the raw bytes are the tab's own text and not a copy
            // of it.
            EXPECT_EQ(view.raw_bytes()->data(), tab_body.data());
            EXPECT_EQ(view.shown_text().substr(0, 2), "[\n");
        }
    }
}

}  // namespace
}  // namespace app::response_parking
