// The body search's stepping and counts, select-all, the selected and whole
// texts, copying with its messages and copied look, a refused clipboard, and
// long match lists freed off the UI thread.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "app/response/search_copy.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

namespace ar = app::response;
using testing::ResponseFixture;
using Range = std::pair<std::size_t, std::size_t>;

// The search runs in two stages. A query on a body over the foreground limit only becomes pending,
// and matches appear once the background search is started and its result has landed. The test
// checks what the search reports before, between and after those steps.
TEST(ResponseSearch, ALongTextIsSearchedInTheBackground) {
    ResponseFixture f;
    std::string body(ar::kForegroundSearchBytes + 100, 'x');
    // Each replace swaps six bytes for six, so the body stays 100 bytes over the limit. The last
    // needle ends one byte before the end of the text. The middle one starts at 2 MiB, and
    // std::string::replace throws if that offset lies past the end, so the limit must stay large
    // enough for it.
    for (std::size_t at : {std::size_t{10}, std::size_t{2} << 20, body.size() - 7})
        body.replace(at, 6, "needle");
    f.respond(body, {{"Content-Type", "text/plain"}});
    auto& m = f.model();
    ar::open_response_search(m);
    m.boxes.response_search = "needle";
    m.set_status("Ready");
    // The match list is empty both while a search is pending and when nothing matches. Only
    // response_search_pending tells the two apart.
    EXPECT_TRUE(ar::find_response_matches(f.read())->empty());
    EXPECT_TRUE(ar::response_search_pending(f.read()));
    // Nothing to step to yet, and no claim that nothing matches.
    EXPECT_FALSE(ar::step_response_search(m, false));
    EXPECT_EQ(f.read().status.text, "Ready");

    // Starting the search takes a Context, which is at hand only inside an update of the app
    // entity.
    f.t.app->update(f.app, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        ar::start_background_response_search(v, cx);
    });
    f.t.run_until_parked();
    EXPECT_FALSE(ar::response_search_pending(f.read()));
    EXPECT_EQ(ar::find_response_matches(f.read())->size(), 3u);
    ASSERT_TRUE(ar::step_response_search(f.model(), false));
    // With no selection, a forward step takes the first match. The range is half open in bytes:
    // the needle at 10 is six bytes long, so it ends at 16. The status counts from one.
    EXPECT_EQ(f.read().response_ui.selection, (Range{10, 16}));
    EXPECT_EQ(f.read().status.text, "Response match 1/3");

    // A new query is searched again; a short text never waits.
    f.model().boxes.response_search = "needles";
    // Changing the query is enough to make the long body pending again, as the finished result
    // belongs to "needle". No search is started for "needles" before the body is replaced.
    EXPECT_TRUE(ar::response_search_pending(f.read()));
    f.respond("a needle", {{"Content-Type", "text/plain"}});
    f.model().boxes.response_search = "needle";
    EXPECT_FALSE(ar::response_search_pending(f.read()));
    EXPECT_EQ(ar::find_response_matches(f.read())->size(), 1u);
}

// Bytes the heap holds for the program.
std::size_t heap_in_use() {
    // uordblks counts allocated bytes in the arenas and hblkhd those in blocks malloc mapped on
    // their own. A long match list may sit in either place, so both are added.
    auto const info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A long list of matches that a newer search replaces, or that comes back
// after a newer search started, is freed by a background job, not on the UI
// thread where the result lands.
TEST(ResponseSearch, ReplacedAndStaleMatchesAreFreedInTheBackground) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks, so the heap's size says nothing here";
#endif
    ResponseFixture f;
    std::string body;
    while (body.size() <= ar::kForegroundSearchBytes) body += "ab";
    f.respond(body, {{"Content-Type", "text/plain"}});
    ar::open_response_search(f.model());
    // Starts a search for each query in turn, then steps until the last
    // one's result has landed, with no background job run after it.
    auto search = [&](std::vector<std::string> const& queries) {
        // Nothing ticks between the starts, so with {"a", "zz"} the search for "zz" begins before
        // the result for "a" can land.
        for (auto const& q : queries) {
            f.model().boxes.response_search = q;
            f.t.app->update(f.app, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
                ar::start_background_response_search(v, cx);
            });
        }
        // Single ticks stop as soon as the result is in, which leaves any freeing job queued
        // behind it still to run. run_until_parked here would free the lists before they could be
        // measured. The bound of 20 keeps a lost result from hanging the test.
        for (int i = 0; i < 20 && ar::response_search_pending(f.read()); ++i) f.t.dispatcher->tick();
        // A failed ASSERT leaves only this lambda, not the test that calls it.
        ASSERT_FALSE(ar::response_search_pending(f.read()));
    };
    search({"ab"});
    f.t.run_until_parked();
    // The body is "ab" over and over, so "ab", "a" and "b" have the same number of matches, one
    // for every two bytes. Their lists are therefore equally long.
    std::size_t const count = body.size() / 2;
    ASSERT_EQ(ar::find_response_matches(f.read())->size(), count);
    std::size_t const list_bytes = count * sizeof(ar::Matches::value_type);

    struct Case {
        char const* what;
        std::vector<std::string> queries;
        std::size_t matches_after;
    };
    // "b" replaces the list for "ab"; the list for "a" lands after "zz" was
    // started, and the one for "zz" (none) replaces the list for "b".
    for (auto const& c : {Case{"replaced", {"b"}, count}, Case{"stale", {"a", "zz"}, 0}}) {
        // The cases build on each other: the first starts with the list for "ab" in place, and the
        // second with the list for "b" that the first left.
        auto const before = heap_in_use();
        search(c.queries);
        auto const landed = heap_in_use();
        // Once the result lands, the old list and the new or stale one should both still be
        // allocated, so the heap grows by about a whole list. Half a list is the threshold, which
        // leaves room for unrelated allocations.
        EXPECT_GT(landed, before + list_bytes / 2) << c.what << ": a list was freed where the result landed";
        f.t.run_until_parked();
        EXPECT_LT(heap_in_use() + list_bytes / 2, landed) << c.what << ": the background jobs freed nothing";
        EXPECT_EQ(ar::find_response_matches(f.read())->size(), c.matches_after) << c.what;
    }
}

// The letter "a" stands at 1, 3 and 5 in "banana", so three steps visit the matches in order and
// the fourth wraps to {1, 2}. The returned line is 0 throughout because the body has a single
// line.
TEST(ResponseSearch, BananaStepsForwardAndWraps) {
    ResponseFixture f;
    f.respond("banana");
    auto& m = f.model();
    m.boxes.response_search = "a";
    std::vector<Range> const want = {{1, 2}, {3, 4}, {5, 6}, {1, 2}};
    std::vector<std::string> const status = {"1/3", "2/3", "3/3", "1/3"};
    for (std::size_t i = 0; i < want.size(); ++i) {
        auto line = ar::step_response_search(m, false);
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, 0u);
        EXPECT_EQ(m.response_ui.selection, want[i]);
        EXPECT_EQ(m.status.text, "Response match " + status[i]);
        EXPECT_FALSE(m.status.is_error);
    }
}

TEST(ResponseSearch, BackwardsFromNothingTakesTheLast) {
    ResponseFixture f;
    f.respond("banana");
    auto& m = f.model();
    m.boxes.response_search = "a";
    ar::step_response_search(m, true);
    EXPECT_EQ(m.response_ui.selection, (Range{5, 6}));
    ar::step_response_search(m, true);
    EXPECT_EQ(m.response_ui.selection, (Range{3, 4}));
    // The selection {0, 1} is not a match and no match comes before it, so stepping back wraps to
    // the last one at {5, 6}.
    m.response_ui.selection = Range{0, 1};
    ar::step_response_search(m, true);
    EXPECT_EQ(m.response_ui.selection, (Range{5, 6}));
}

// A query without matches says so in the status, while an empty query leaves the status alone.
// Both drop the selection, which is set again before the second step so that its clearing can be
// seen.
TEST(ResponseSearch, NoMatchesAndEmptyQuery) {
    ResponseFixture f;
    f.respond("banana");
    auto& m = f.model();
    m.response_ui.selection = Range{0, 2};
    m.boxes.response_search = "zz";
    EXPECT_FALSE(ar::step_response_search(m, false));
    EXPECT_EQ(m.status.text, "No response matches");
    EXPECT_FALSE(m.response_ui.selection);
    m.set_status("before");
    m.boxes.response_search.clear();
    m.response_ui.selection = Range{0, 2};
    EXPECT_FALSE(ar::step_response_search(m, false));
    EXPECT_EQ(m.status.text, "before");
    EXPECT_FALSE(m.response_ui.selection);
}

TEST(ResponseSearch, CountTextsAndMatchesOnlyWhileOpen) {
    EXPECT_EQ(ar::search_count_text(std::nullopt, 0), "0/0");
    // Without a current match the count shows the first as current. A given index counts from
    // zero, so 2 of 12 reads "3/12", and a total of zero gives "0/0".
    EXPECT_EQ(ar::search_count_text(std::nullopt, 12), "1/12");
    EXPECT_EQ(ar::search_count_text(2, 12), "3/12");
    ResponseFixture f;
    f.respond("id idx _id id");
    auto& m = f.model();
    m.boxes.response_search = "id";
    EXPECT_TRUE(ar::response_search_matches(m)->empty());
    m.response_ui.search_open = true;
    // Plain search finds "id" at 0, 3, 8 and 11. Whole-word search drops the one in "idx" and the
    // one in "_id", as an underscore counts as part of a word.
    EXPECT_EQ(ar::response_search_matches(m)->size(), 4u);
    ar::toggle_response_search_word(m);
    EXPECT_EQ(*ar::response_search_matches(m), (ar::Matches{{0, 2}, {11, 13}}));
}

TEST(ResponseSearch, LineOfOffsetAndEscape) {
    ResponseFixture f;
    f.respond("ab\ncd\nef");
    auto& m = f.model();
    EXPECT_EQ(ar::response_line_of_offset(m, 0), 0u);
    EXPECT_EQ(ar::response_line_of_offset(m, 2), 0u);
    EXPECT_EQ(ar::response_line_of_offset(m, 4), 1u);
    EXPECT_EQ(ar::response_line_of_offset(m, 7), 2u);
    m.boxes.response_search = "cd";
    ar::open_response_search(m);
    EXPECT_TRUE(m.response_ui.search_open);
    // Opening the search with a query already in the box selects its whole text, here the two
    // bytes of "cd".
    EXPECT_EQ(m.focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{0, 2}));
    // The first escape only empties the query. With the query empty, the second closes the search
    // and gives up the focus.
    ar::escape_response_search(m);
    EXPECT_TRUE(m.boxes.response_search.empty());
    EXPECT_TRUE(m.response_ui.search_open);
    ar::escape_response_search(m);
    EXPECT_FALSE(m.response_ui.search_open);
    EXPECT_FALSE(m.focus.focused_field);
}

// Runs `fn(app, context)` in an update of the fixture's entity.
template <class F>
auto with_cx(ResponseFixture& f, F&& fn) {
    // The result type comes from calling `fn` in an unevaluated decltype, so nothing runs here. It
    // must be default constructible and assignable, since the update's lambda fills `out` by
    // reference; a void `fn` does not compile.
    decltype(fn(f.model(), std::declval<platform::ui::Context<app::VelmorApp>&>())) out{};
    f.t.app->update(f.app,
                    [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) { out = fn(v, c); });
    return out;
}

bool copy(ResponseFixture& f) {
    return with_cx(f, [](app::VelmorApp& v, auto& c) { return ar::copy_response(v, c); });
}

TEST(ResponseCopy, TextsAndMessages) {
    ResponseFixture f;
    f.respond("h\xC3\xA9llo");
    auto& m = f.model();
    auto& ui = *f.t.app;
    // A selection end inside a character is cut at its start.
    m.response_ui.selection = Range{0, 2};
    EXPECT_EQ(ar::selected_response_text(m), "h");
    EXPECT_TRUE(copy(f));
    EXPECT_EQ(f.t.platform->clipboard, "h");
    EXPECT_EQ(m.status.text, "Copied response selection");
    EXPECT_TRUE(ar::recently_copied(m.response_ui.copied_at, ui.dispatcher().now()));
    // Without a selection the whole body is copied, and the status message names the body instead.
    m.response_ui.selection.reset();
    EXPECT_TRUE(copy(f));
    EXPECT_EQ(f.t.platform->clipboard, "h\xC3\xA9llo");
    EXPECT_EQ(m.status.text, "Copied response body");
    f.fail("connection refused");
    EXPECT_TRUE(copy(f));
    EXPECT_EQ(f.t.platform->clipboard, "Request failed: connection refused");
    EXPECT_EQ(f.read().status.text, "Copied error message");
}

TEST(ResponseCopy, CopiedLookLastsTwoSecondsAndRedraws) {
    ResponseFixture f;
    f.respond("x");
    ASSERT_TRUE(copy(f));
    auto const at = *f.read().response_ui.copied_at;
    EXPECT_TRUE(ar::recently_copied(at, at + std::chrono::milliseconds(1999)));
    // The two seconds exclude their end: 1999 ms still counts as copied and 2000 ms does not. A
    // clock reading slightly before the copy also counts as recent.
    EXPECT_FALSE(ar::recently_copied(at, at + std::chrono::milliseconds(2000)));
    EXPECT_TRUE(ar::recently_copied(at, at - std::chrono::milliseconds(5)));
    f.t.advance_clock(std::chrono::milliseconds(2100));
    f.t.run_until_parked();
}

TEST(ResponseCopy, RefusedClipboardIsAnErrorWithoutMark) {
    ResponseFixture f;
    f.respond("body");
    f.t.platform->clipboard_fails = true;
    auto& m = f.model();
    EXPECT_FALSE(copy(f));
    EXPECT_EQ(m.status.text, "Could not copy to the clipboard");
    EXPECT_TRUE(m.status.is_error);
    // No copy time is recorded on a refusal, so the copied look does not appear beside the error.
    EXPECT_FALSE(m.response_ui.copied_at);
}

TEST(ResponseCopy, NothingToCopyAndSelectAll) {
    ResponseFixture f;
    auto& m = f.model();
    // A tab without a response has no text at all, so both copy and select-all refuse. The later
    // respond("") reuses this tab.
    m.open_request_tab();
    EXPECT_FALSE(copy(f));
    EXPECT_FALSE(ar::select_all_response(m));
    // An empty body shows "(empty body)"; neither the button nor the menu
    // copies it or says so.
    f.respond("");
    // The clipboard and status get known values first, so that a copy that wrongly went ahead
    // would show in either one.
    f.t.platform->clipboard = "before";
    f.model().set_status("Ready");
    EXPECT_FALSE(ar::active_response_text(f.read()));
    EXPECT_FALSE(copy(f));
    EXPECT_FALSE(with_cx(f, [](app::VelmorApp& v, auto& c) { return ar::copy_response_from_menu(v, c); }));
    EXPECT_EQ(f.t.platform->clipboard, "before");
    EXPECT_EQ(f.read().status.text, "Ready");
    EXPECT_FALSE(f.read().response_ui.copied_at);
    // Select-all works on the text shown, not on the body, so it covers the 12 bytes of the
    // placeholder even though copying refuses them.
    EXPECT_TRUE(ar::select_all_response(f.model()));
    EXPECT_EQ(f.read().response_ui.selection, (Range{0, 12}));  // "(empty body)"
}

}  // namespace
}  // namespace ui::response
