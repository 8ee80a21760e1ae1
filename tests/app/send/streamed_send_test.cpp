// The streamed send's foreground task fed by hand: what each 40 ms tick
// shows on the tab, how the final event is recorded, and when the task
// stops its transfer; then one whole streamed send against a loopback peer.
#include <gtest/gtest.h>

#include "app/response/search_copy.h"
#include "app/send/app_fixture.h"
#include "app/send/send_flow.h"
#include "app/transport/execute_phases_double.h"
#include "platform/http/loopback_server.h"

namespace app::send {
namespace {

using namespace std::chrono_literals;
using app::testing::AppFixture;
using platform::ui::Context;
using transport::TransferEvent;

// The outer braces fill the event's variant, so each of these helpers picks its alternative by the
// type it constructs. Text and headers are taken by value and moved in, so a test may pass
// temporaries or shared constants.
TransferEvent head(std::uint16_t status, std::string text,
                   std::vector<domain::response::HeaderPair> headers = {}) {
    return {TransferEvent::Head{status, std::move(text), std::move(headers)}};
}
TransferEvent chunk(std::string bytes) { return {TransferEvent::Chunk{std::move(bytes)}}; }
// The ready field keeps its default here, which is enough wherever no after-response phase is
// under test. AfterResponsePhaseRunsOffTheUiThreadAsABufferedSendRunsIt fills it by hand before
// pushing the event.
TransferEvent done(std::uint64_t elapsed, bool skipped = false) {
    TransferEvent::Done d;
    d.elapsed_ms = elapsed;
    d.skipped = skipped;
    return {std::move(d)};
}
TransferEvent failed(std::string error, std::uint64_t elapsed) {
    return {TransferEvent::Failed{std::move(error), elapsed}};
}

// Plays the transfer's side of one streamed send. The test holds the sending end of the channel,
// the spawned task holds the receiving end, and the prepared send is shared by both so that a test
// can look at its cancel flag.
struct Streaming : AppFixture {
    std::optional<platform::thread::Sender<TransferEvent>> events;
    std::shared_ptr<PreparedSend> send;

    Streaming() {
        // Parked before the send is registered, so a test can tell "nothing shown yet" (the body
        // is still "old") from "the head has arrived" (the body is empty).
        with([](VelmorApp& v) {
            // An earlier answer that the stream replaces.
            v.tabs.tabs[0].response = domain::response::ParkedResponse{404, "Not Found", false, {}, "old"};
        });
        with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            send = std::make_shared<PreparedSend>();
            send->tab_id = "request-tab-1";
            send->final_url = "http://127.0.0.1:9/";
            send->run = domain::script::new_script_run_state();
            // Both halves of the registration go into the send: the sequence that marks it as the
            // tab's newest, and the cancel flag through which the app tells it to stop. The task
            // must not be spawned before they are set.
            std::tie(send->sequence, send->cancel) = v.register_send(send->tab_id);
            auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
            // The sender is optional because the channel does not exist until the constructor body
            // runs; emplace moves it in then.
            events.emplace(std::move(tx));
            // The receiver is shared with the task, which goes on reading after this lambda has
            // returned.
            auto receiver = std::make_shared<platform::thread::Receiver<TransferEvent>>(std::move(rx));
            // Detached because the fixture keeps no handle on the task; the tests observe it
            // through the app's state and the cancel flag.
            cx.app().spawn(follow_streamed_send(cx.weak_entity(), cx.app(), send, receiver)).detach();
        });
        settle();
    }
    // This puts the event in the channel and shows nothing by itself; a tick has to follow. The
    // result is dropped because some tests push on purpose after the send has been stopped.
    void push(TransferEvent e) { (void)events->send(std::move(e)); }
    void tick() { ui.advance_clock(kStreamTick); }
    std::string body() const { return tab().response ? tab().response->body : "<none>"; }
};

TEST(StreamedSend, SplitCharactersShowWhole) {
    Streaming s;
    EXPECT_EQ(s.body(), "old");  // nothing came yet: nothing changes
    // Each step is one read followed by one tick. "caf\xC3" is four bytes of which three are
    // shown: C3 opens a two-byte character and waits until A9 arrives. The four-byte character
    // then comes in as two, one and one bytes, so the shown text stands still for two steps and
    // grows by the whole character and "!" in the last.
    struct Step {
        std::string bytes;
        std::string shown;
    } const steps[] = {
        {"caf\xC3", "caf"},
        {"\xA9 ", "caf\xC3\xA9 "},
        {"\xF0\x9F", "caf\xC3\xA9 "},
        {"\x98", "caf\xC3\xA9 "},
        {"\x80!", "caf\xC3\xA9 \xF0\x9F\x98\x80!"},
    };
    for (auto const& step : steps) {
        s.push(chunk(step.bytes));
        s.tick();
        EXPECT_EQ(s.body(), step.shown);
        // An ASSERT, since the next line dereferences the view.
        ASSERT_TRUE(s.get().active_response_view);
        EXPECT_EQ(s.get().active_response_view->body, step.shown);
        // EF BF BD is the replacement character U+FFFD. It would turn up here if a character cut
        // by a read were converted before its remaining bytes came.
        EXPECT_EQ(s.body().find("\xEF\xBF\xBD"), std::string::npos);
    }
    s.push(chunk("\nline two"));
    s.tick();
    // One newline makes two rows, so the view's line index has to follow the text as it grows, not
    // just at the end.
    EXPECT_EQ(s.get().active_response_view->line_index.rows.size(), 2u);
}

TEST(StreamedSend, HeadShowsBeforeTheBodyEnds) {
    Streaming s;
    s.push(head(201, "Created", {{"location", "/items/9"}}));
    s.tick();
    // This reference is not used past the next tick: the final event sets a new response on the
    // tab, so the later checks fetch it again.
    auto const& shown = *s.tab().response;
    EXPECT_EQ(shown.status, 201);
    EXPECT_TRUE(shown.ok);
    EXPECT_EQ(shown.headers.size(), 1u);
    // The head alone already replaces the parked "old" body with an empty one.
    EXPECT_EQ(shown.body, "");
    // Showing the head does not end the send. It still counts as started, and history stays empty
    // until the final event is recorded.
    EXPECT_TRUE(s.get().sends.started_at.contains("request-tab-1"));
    EXPECT_TRUE(s.get().profile.history.empty());

    s.push(chunk("{\"id\":9}"));
    // Chunk and final event wait in the channel together, so a single tick has to take in both and
    // still record the whole body.
    s.push(done(7));
    s.tick();
    s.settle();
    auto const& v = s.get();
    EXPECT_FALSE(v.active_tab_sending());
    EXPECT_FALSE(v.sends.started_at.contains("request-tab-1"));
    // The 7 is the elapsed time carried by the final event, not a reading of the test's clock.
    EXPECT_EQ(v.status.text, "Response received: 201 Created in 7ms");
    EXPECT_EQ(s.tab().response->status, 201);
    // A small JSON body is pretty-printed once whole.
    EXPECT_EQ(s.body(), "{\n  \"id\": 9\n}");
    ASSERT_EQ(v.profile.history.size(), 1u);
    EXPECT_EQ(v.profile.history[0].name, "Sent");
    ASSERT_TRUE(v.send_flow.completed_send);
    EXPECT_TRUE(v.send_flow.completed_send->body_started);
    // The size counts the bytes received: {"id":9} is 8 bytes, while the pretty-printed text shown
    // on the tab is 13.
    EXPECT_EQ(v.send_flow.completed_send->size, 8u);
}

// Each case gets a fresh fixture, shows the events in "before" with one tick, and then pushes the
// final event alone. What the tab holds afterwards must come from the final record and not from
// what was on screen.
TEST(StreamedSend, FinalEvents) {
    struct Case {
        char const* name;
        std::vector<TransferEvent> before;  // shown first
        TransferEvent last;
        std::optional<std::uint16_t> status;
        std::string body;
        std::optional<std::string> error;
        std::string history;
        bool skipped;
    };
    std::vector<Case> cases;
    cases.push_back({"a skipped request shows no status and no body",
                     {},
                     done(3, true),
                     std::nullopt,
                     "",
                     std::nullopt,
                     "Sent",
                     true});
    // The status 200 and the text "partial" are already shown when the failure arrives. Neither
    // may survive it: the status becomes empty, the body becomes empty and the error takes their
    // place.
    cases.push_back({"Failed replaces the head and body shown",
                     {},
                     failed("connection reset", 12),
                     std::nullopt,
                     "",
                     "connection reset",
                     "Failed",
                     false});
    // The earlier events are added after push_back, through cases.back(), so these lines must stay
    // directly behind the case they belong to.
    cases.back().before.push_back(head(200, "OK"));
    cases.back().before.push_back(chunk("partial"));
    // The byte FF cannot occur in UTF-8. The expected text has U+FFFD in its place, which is why
    // the body is compared through body_text further down and not byte for byte.
    cases.push_back(
        {"bytes that are not UTF-8", {}, done(2), 200, "a\xEF\xBF\xBD", std::nullopt, "Sent", false});
    cases.back().before.push_back(head(200, "OK"));
    cases.back().before.push_back(chunk("a\xFF"));
    // Taken by non-const reference because the events are moved out of the case into the channel;
    // a case can be run once.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Streaming s;
        for (auto& e : c.before) s.push(std::move(e));
        // The skipped request has no earlier events, so the tab still shows the parked 404 at this
        // point and a check for 200 would fail.
        if (!c.before.empty()) {
            s.tick();
            EXPECT_EQ(s.tab().response->status, 200);
        }
        s.push(std::move(c.last));
        s.tick();
        s.settle();
        auto const& shown = *s.tab().response;
        EXPECT_EQ(shown.status, c.status);
        EXPECT_EQ(domain::response::body_text(shown.body), c.body);
        EXPECT_EQ(shown.error, c.error);
        if (c.error) {
            EXPECT_TRUE(shown.headers.empty());
        }
        ASSERT_EQ(s.get().profile.history.size(), 1u);
        EXPECT_EQ(s.get().profile.history[0].name, c.history);
        EXPECT_FALSE(s.get().active_tab_sending());
    }
}

// Three ways in which a send stops being the one its tab waits for. In each the task must drop
// what arrives later, including a successful final event.
TEST(StreamedSend, StopsWhenNoLongerTheNewestSend) {
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> change;
    } const cases[] = {
        {"a newer send of the tab", [](VelmorApp& v) { (void)v.register_send("request-tab-1"); }},
        {"a cancel", [](VelmorApp& v) { v.cancel_request(); }},
        {"the tab closed", [](VelmorApp& v) { v.close_request_tab("request-tab-1"); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Streaming s;
        s.push(head(200, "OK"));
        s.tick();
        s.with([&](VelmorApp& v) { c.change(v); });
        // Checked before the next tick: the change itself sets the flag, so the transfer does not
        // depend on another event to learn that it should stop.
        EXPECT_TRUE(s.send->cancel.is_set());
        // A late chunk and a late final event together test both leaks: text growing on the tab,
        // and a history entry for a send that was given up.
        s.push(chunk("late"));
        s.push(done(5));
        s.tick();
        s.settle();
        EXPECT_TRUE(s.get().profile.history.empty());
        // Closing the tab can leave no tab to read a body from. In the other cases the body is the
        // empty one set by the head, so "late" would show up here.
        if (!s.get().tabs.tabs.empty()) {
            EXPECT_EQ(s.body(), "");
        }
    }
}

TEST(StreamedSend, ATickMayLeaveBytesForTheNext) {
    Streaming s;
    // A hundred bytes more than one tick may show, so the first tick is bound to leave some over.
    std::string const big(kShowBytesPerTick + 100, 'x');
    for (std::size_t at = 0; at < big.size(); at += 65536) s.push(chunk(big.substr(at, 65536)));
    s.tick();
    auto const first = s.body().size();
    EXPECT_GT(first, 0u);
    // The first tick must show something, but no more than its limit. The exact size is left open,
    // since a tick may stop short of the limit.
    EXPECT_LE(first, kShowBytesPerTick);
    // The count bounds the loop, so a stalled stream fails the size check below instead of hanging
    // the test.
    for (int i = 0; i < 100 && s.body().size() < big.size(); ++i) s.tick();
    EXPECT_EQ(s.body().size(), big.size());
    // The final record is built from every byte, shown or not.
    s.push(chunk("tail"));
    // The tail and the final event arrive in the same tick, so the tail may never have been shown
    // as a partial text; it must be in the record all the same.
    s.push(done(1));
    s.tick();
    s.settle();
    EXPECT_EQ(s.body(), big + "tail");
    EXPECT_EQ(s.get().active_response_view->body, big + "tail");
}

TEST(StreamedSend, TheTabAndItsViewShareOneTextThatGrowsInPlace) {
    // Bytes that are not UTF-8 are shown as they came, and the room for the
    // announced length is taken once: no tick copies the text.
    Streaming s;
    std::string const parts[] = {"ab\xFF", "cd\n\xFE", "ef\xFFgh"};
    std::size_t total = 0;
    for (auto const& p : parts) total += p.size();
    // The three parts are 3, 4 and 5 bytes, so the announced length is 12. With room for 12 taken
    // at the head, none of the later appends needs a new buffer.
    s.push(head(200, "OK", {{"Content-Length", std::to_string(total)}}));
    s.tick();
    std::string sent;
    char const* buffer = nullptr;
    for (auto const& p : parts) {
        s.push(chunk(p));
        s.tick();
        sent += p;
        SCOPED_TRACE(sent);
        auto const& shown = s.tab().response->body;
        ASSERT_TRUE(s.get().active_response_view);
        auto const& view = *s.get().active_response_view;
        EXPECT_EQ(shown, sent);
        // same_as asks whether both hold one and the same text. Equal contents would not be
        // enough, since two copies would compare equal as well.
        EXPECT_TRUE(shown.same_as(view.body)) << "one text for the tab and its view";
        // Remembered after the first chunk. A different address on a later tick means the text was
        // moved to a new buffer, and thus copied.
        if (!buffer) buffer = shown.data();
        EXPECT_EQ(shown.data(), buffer) << "grown in place";
    }
    EXPECT_EQ(s.get().active_response_view->line_index.rows.size(), 2u);
    // Replacement happens when the text is read out, not in the stored body: the three invalid
    // bytes each become U+FFFD here, while the body still holds the 12 bytes as they came.
    EXPECT_EQ(domain::response::body_text(s.tab().response->body),
              "ab\xEF\xBF\xBD"
              "cd\n\xEF\xBF\xBD"
              "ef\xEF\xBF\xBDgh");
}

// However the body is coded, the shown text never copies a large body to
// grow: a Content-Length makes room once only for a body that arrives as
// long as sent (a decoded one is longer), and past a small size the room is
// made once for the largest body.
TEST(StreamedSend, ALargeBodyIsNeverCopiedWholeToGrow) {
    // 80 MiB, which is 1280 pieces of 65536 bytes.
    std::size_t const total = 80 << 20;
    struct Case {
        char const* name;
        std::vector<domain::response::HeaderPair> headers;
    } const cases[] = {
        {"gzip", {{"Content-Encoding", "gzip"}, {"Content-Length", "100000"}}},
        {"deflate", {{"Content-Encoding", "deflate"}, {"Content-Length", "100000"}}},
        {"brotli", {{"Content-Encoding", "br"}, {"Content-Length", "100000"}}},
        {"plain, chunked", {}},
        {"plain with its length", {{"Content-Length", std::to_string(total)}}},
    };
    std::string const piece(65536, 'z');
    for (auto const& c : cases) {
        Streaming s;
        s.push(head(200, "OK", c.headers));
        s.tick();
        for (std::size_t sent = 0; sent < total; sent += piece.size()) s.push(chunk(piece));
        char const* buffer = nullptr;
        std::size_t largest_copied = 0;
        for (int i = 0; i < 400 && s.tab().response->body.size() < total; ++i) {
            std::size_t const before = s.tab().response->body.size();
            s.tick();
            char const* now = s.tab().response->body.data();
            // When the address changes, the text shown before the tick had to be copied, so its
            // size is what the move cost. The first pass has no earlier address to compare with
            // and is left out.
            if (buffer && now != buffer) largest_copied = std::max(largest_copied, before);
            buffer = now;
        }
        EXPECT_EQ(s.tab().response->body.size(), total) << c.name;
        // Small copies are allowed while the text is short; the limit is on the largest one.
        // Growth by repeated doubling would fail here, as it copies ever larger texts.
        EXPECT_LE(largest_copied, kGrowByCopyBytes) << c.name;
    }
}

// Works on the drain and show steps directly, without an app or a clock, so the amount waiting
// between them can be measured on each pass.
TEST(StreamedSend, ADrainStopsAtATicksWorthOfBytesNotShownYet) {
    // Bytes not shown yet are held beside the shown text; past a tick's worth
    // they stay in the channel, where the transfer waits for room. After the
    // last byte a character cut short is shown as it is.
    auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
    std::size_t const chunk_bytes = 65536;
    // Three ticks' worth is queued up front, so the first drain meets more than it may take.
    std::size_t const sent = 3 * kDrainBytesPerTick;
    for (std::size_t at = 0; at < sent; at += chunk_bytes)
        (void)tx.send(chunk(std::string(chunk_bytes, 'x')));
    (void)tx.send(chunk("tail\xC3"));
    (void)tx.send(done(1));
    StreamProgress progress;
    std::string shown;
    for (int tick = 0; tick < 1000; ++tick) {
        drain_events(rx, progress, 2 * sent);
        // The limit may be passed by one chunk, because a chunk is taken whole: a drain that is
        // just below the limit still accepts the next 65536 bytes.
        EXPECT_LE(progress.unshown(), kDrainBytesPerTick + chunk_bytes);
        // The final event ends the loop before its pass shows anything; what is still waiting is
        // emptied by the loop below.
        if (progress.final_event) break;
        // What the tick shows.
        auto const part = bytes_to_show(progress, kShowBytesPerTick);
        shown += part;
        // bytes_to_show merely offers the next bytes; they count as shown once mark_shown is told
        // how many were used. Without this call the same bytes would be offered again.
        mark_shown(progress, part.size());
        // C3 opens a two-byte character, so as long as the final event has not come its second
        // byte might, and it has to wait.
        EXPECT_FALSE(shown.ends_with("\xC3"));
    }
    ASSERT_TRUE(progress.final_event);
    for (auto part = bytes_to_show(progress, 2 * sent); !part.empty();
         part = bytes_to_show(progress, 2 * sent)) {
        shown += part;
        mark_shown(progress, part.size());
    }
    // The 5 is "tail" plus the lone C3, which is let out now that no continuation can follow.
    EXPECT_EQ(shown.size(), sent + 5);
    EXPECT_TRUE(shown.ends_with("xtail\xC3"));
}

TEST(StreamedSend, ReadsCutInsideCharactersShowWholeCharacters) {
    // Every way of cutting the text into three reads, shown at most four
    // bytes at a time: until the end each step stops at a character border,
    // and what was shown and what waits add up to what came. The last
    // character is cut short for good.
    std::string const text = "a\xC3\xA9z\xE2\x82\xAC\xF0\x9F\x98\x80!\xC3";
    // The text is 13 bytes long, so the pairs i <= j give 105 ways to cut it. Equal cuts and cuts
    // at the ends produce empty reads, which must do no harm.
    for (std::size_t i = 0; i <= text.size(); ++i)
        for (std::size_t j = i; j <= text.size(); ++j) {
            SCOPED_TRACE(::testing::Message() << "cut at " << i << " and " << j);
            auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
            StreamProgress progress;
            std::string shown;
            auto show = [&] {
                for (;;) {
                    // Four is the length of the longest UTF-8 character. A smaller limit could
                    // never let that character through whole. An empty part means that nothing
                    // waits, or just the start of a character.
                    auto const part = bytes_to_show(progress, 4);
                    if (part.empty()) break;
                    shown += part;
                    mark_shown(progress, part.size());
                }
            };
            std::size_t sent = 0;
            for (auto const& read : {text.substr(0, i), text.substr(i, j - i), text.substr(j)}) {
                (void)tx.send(chunk(read));
                sent += read.size();
                drain_events(rx, progress);
                show();
                // No byte may be lost or counted twice. Cut after "a\xC3", for example, the first
                // read brings 2 bytes: 1 is shown and 1 waits.
                EXPECT_EQ(shown.size() + progress.unshown(), sent);
                EXPECT_EQ(complete_utf8_length(shown), shown.size());
            }
            (void)tx.send(done(1));
            drain_events(rx, progress);
            show();
            EXPECT_EQ(shown, text);
            EXPECT_EQ(progress.unshown(), 0u);
            // Once everything is shown, no used-up read may stay behind in the progress.
            EXPECT_TRUE(progress.reads.empty());
        }
}

TEST(StreamedSend, BytesThatAreNoUtf8ShowWholeHoweverTheyAreRead) {
    // An image's bytes: lead bytes without their continuation bytes, and
    // continuation bytes without a lead, which a read may end on. Every way
    // of cutting them into three reads, shown after each read or only once
    // a tick has drained them all.
    std::string const bytes = std::string("\x89PNG\xE0\xF0\x80\x80", 8) + "ab\xC3\xE2\x82" + "\xFF\x80zz\xF0";
    for (bool const each_read : {true, false})
        for (std::size_t i = 0; i <= bytes.size(); ++i)
            for (std::size_t j = i; j <= bytes.size(); ++j) {
                SCOPED_TRACE(::testing::Message() << "cut at " << i << " and " << j
                                                  << (each_read ? ", shown per read" : ", shown per tick"));
                auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
                StreamProgress progress;
                std::string shown;
                auto show = [&] {
                    // The limit of 64 exceeds the 18 bytes there are, so if a part ends early it
                    // is the rule about unfinished characters that stopped it, not the size.
                    for (auto part = bytes_to_show(progress, 64); !part.empty();
                         part = bytes_to_show(progress, 64)) {
                        shown += part;
                        mark_shown(progress, part.size());
                    }
                };
                for (auto const& read : {bytes.substr(0, i), bytes.substr(i, j - i), bytes.substr(j)}) {
                    (void)tx.send(chunk(read));
                    // In this mode the three reads pile up in the channel and the drain below
                    // takes them in one go, so the joins between reads are met together.
                    if (!each_read) continue;
                    drain_events(rx, progress);
                    show();
                }
                drain_events(rx, progress);
                show();
                (void)tx.send(done(1));
                // The last byte, F0, could still open a character, so it can be held until the
                // final event says that nothing follows.
                drain_events(rx, progress);
                show();
                EXPECT_EQ(shown, bytes);
                EXPECT_EQ(progress.unshown(), 0u);
            }
}

TEST(StreamedSend, TheRecordIsTheShownTextAndASearchDoesNotCopyIt) {
    // A body past the foreground search size, searched while it streams:
    // the search waits for the whole body rather than holding the growing
    // text, which would make every tick copy it.
    Streaming s;
    // Long enough to pass the foreground search size and to need several ticks to show.
    std::string body(app::response::kForegroundSearchBytes + 2 * kShowBytesPerTick + 1000, 'x');
    // The needles go near the start, 3 MiB in and 10 bytes from the end. Each replaces six bytes
    // by six, so the length stays as announced; the last one can be found only in the complete
    // body.
    for (std::size_t at : {std::size_t{100}, std::size_t{3} << 20, body.size() - 10})
        body.replace(at, 6, "needle");
    s.push(
        head(200, "OK", {{"Content-Type", "text/plain"}, {"Content-Length", std::to_string(body.size())}}));
    s.tick();
    s.with([](VelmorApp& v) {
        app::response::open_response_search(v);
        v.boxes.response_search = "needle";
    });
    for (std::size_t at = 0; at < body.size(); at += 65536) s.push(chunk(body.substr(at, 65536)));
    char const* buffer = nullptr;
    for (int i = 0; i < 200 && s.tab().response->body.size() < body.size(); ++i) {
        s.tick();
        // The search is asked for again after each tick. If it kept hold of the partial text, the
        // next tick would have to copy that text to grow it, and the address check below would
        // fail.
        s.with([](VelmorApp& v, Context<VelmorApp>& cx) {
            app::response::start_background_response_search(v, cx);
        });
        s.settle();
        auto const& shown = s.tab().response->body;
        if (!buffer) buffer = shown.data();
        ASSERT_EQ(shown.data(), buffer) << "grown in place at " << shown.size() << " bytes";
    }
    ASSERT_EQ(s.tab().response->body, body);
    s.push(done(9));
    s.tick();
    s.settle();
    auto const& v = s.get();
    ASSERT_FALSE(v.active_tab_sending());
    // Compared with the address seen while streaming, this shows that finishing the send did not
    // build a second copy; the view and the history entry are then checked to share it too.
    EXPECT_EQ(s.tab().response->body.data(), buffer) << "the record took the shown text";
    ASSERT_TRUE(v.active_response_view);
    EXPECT_TRUE(v.active_response_view->body.same_as(s.tab().response->body));
    ASSERT_EQ(v.profile.history.size(), 1u);
    EXPECT_TRUE(v.profile.history[0].response &&
                v.profile.history[0].response->body.same_as(s.tab().response->body));
    // The whole body is searched once it is complete.
    s.with(
        [](VelmorApp& v, Context<VelmorApp>& cx) { app::response::start_background_response_search(v, cx); });
    s.settle();
    EXPECT_FALSE(app::response::response_search_pending(s.get()));
    EXPECT_EQ(app::response::find_response_matches(s.get())->size(), 3u);
}

TEST(StreamedSend, AfterResponsePhaseRunsOffTheUiThreadAsABufferedSendRunsIt) {
    // Declared ahead of the fixture, so the double is in place before the send starts and is
    // removed after the fixture is gone.
    transport::testing::InstalledPhases phases;
    std::string seen_body;
    bool had_callback = false;
    phases->after = [&](domain::response::ResponseRecord const& record,
                        domain::script::ScriptRunState const& run, domain::script::SendCallback const* send) {
        seen_body = record.view.body;
        had_callback = send != nullptr;
        // The request as this send took it, not the tab's later edit.
        EXPECT_EQ(run.sent_request->url, "http://sent/");
        transport::testing::AfterResponseOutcome out;
        out.test_results.push_back({});
        out.test_results.back().name = "status is 200";
        out.stop = true;
        return out;
    };
    Streaming s;
    // The execution up to its exchange, as the transfer hands it on.
    domain::request::RequestState request;
    request.url = "http://sent/";
    auto before = transport::before_exchange(request, std::nullopt, domain::script::new_script_run_state(),
                                             transport::MonotonicClock::now());
    ASSERT_TRUE(std::holds_alternative<transport::ReadyExchange>(before));
    auto last = done(4);
    // The final event carries the prepared execution, and with it the request as sent, to the
    // after-response phase.
    std::get<TransferEvent::Done>(last.value).ready = std::make_shared<transport::ReadyExchange const>(
        std::get<transport::ReadyExchange>(std::move(before)));
    s.with([](VelmorApp& v) { v.tabs.tabs[0].request.url = "http://edited/"; });
    s.push(head(200, "OK"));
    s.push(chunk("body"));
    s.push(std::move(last));
    s.tick();
    s.settle();
    EXPECT_EQ(phases->after_calls, 1);
    EXPECT_EQ(seen_body, "body");
    // A script's own sends work as in a buffered send.
    EXPECT_TRUE(had_callback);
    ASSERT_EQ(s.tab().response->test_results.size(), 1u);
    EXPECT_EQ(s.tab().response->test_results[0].name, "status is 200");
}

TEST(StreamedSend, WholeSendAgainstAPeer) {
    std::string const body(300000, 'z');
    // The handler captures body by reference and may run as long as the peer lives, so body has to
    // be declared before it.
    platform::http::testing::LoopbackServer peer([&](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, body, {{"Content-Type", "text/plain"}});
    });
    AppFixture f;
    f.with([&](VelmorApp& v) {
        v.settings.stream_responses = true;
        v.tabs.tabs[0].request.url = peer.url("/big");
    });
    f.with([](VelmorApp& v, auto& cx) { v.send_active_request(cx, false); });
    EXPECT_EQ(f.get().status.text, "Sending request");
    // At most 50 ticks, so a transfer that never ends shows up as a failed check on the next line.
    for (int i = 0; i < 50 && f.get().active_tab_sending(); ++i) f.ui.advance_clock(kStreamTick);
    EXPECT_FALSE(f.get().active_tab_sending());
    EXPECT_EQ(f.tab().response->body, body);
    EXPECT_EQ(f.tab().response->size, body.size());
    // Just the beginning is compared, because the elapsed time that follows depends on the run.
    EXPECT_TRUE(f.get().status.text.starts_with("Response received: 200 ")) << f.get().status.text;
    // The body has no newline, so a row ends after 512 bytes: 300000 bytes fill 585 rows and leave
    // 480, which makes 586 after rounding up.
    EXPECT_EQ(f.get().active_response_view->line_index.rows.size(), (body.size() + 511) / 512);
}

}  // namespace
}  // namespace app::send
