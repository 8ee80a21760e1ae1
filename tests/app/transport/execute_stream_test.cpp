/*
 * Runs transfer_thread against local servers and checks the events it posts on its channel: a
 * head, body chunks and a closing done or failed, or silence once a cancel is set. Stream runs the
 * transfer on its own thread and keeps the receiving end, and summarise turns the events into a
 * short string of letters to compare. Where timing matters, a scripted peer waits at a gate the
 * test opens, so a cancel falls at a known point of the exchange. The pre-request tests put their
 * own function in place of that phase. The last test calls transfer_thread_body directly, without
 * a thread of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/transport/transfer_thread.h"
#include "execute_fixture.h"
#include "execute_peer.h"
#include "execute_phases_double.h"
#include "platform/http/holding_peer.h"
#include "platform/http/loopback_server.h"
#include "platform/url/percent.h"

namespace app::transport {
namespace {

using domain::request::RequestState;
using platform::http::testing::HoldingPeer;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using testing::get;
using testing::InstalledPhases;
using testing::PreRequestOutcome;
using testing::ScriptedPeer;
using testing::with_before_request_script;

// transfer_thread on a thread of its own, as the background executor runs it.
class Stream {
public:
    // The defaults give a plain run: no caller cookie lines, the real starter and a fresh flag. A
    // test passes its own flag when something other than the Stream has to set it, such as a
    // pre-request phase.
    explicit Stream(RequestState request, std::optional<CookieLines> lines = std::nullopt,
                    platform::thread::DetachedStarter starter = platform::thread::start_detached_thread,
                    send::CancelFlag cancel = {})
        : channel_(platform::thread::make_channel<TransferEvent>()), cancel_(std::move(cancel)) {
        // The closure owns all it uses, so the thread touches no member of this object. The sender
        // must leave channel_.first: if one stayed behind here, the channel would not close and
        // rest() would wait for ever. The flag is copied, and the copies share one state, or
        // cancel() would not reach the transfer.
        thread_ = std::thread([request = std::move(request), lines = std::move(lines),
                               tx = std::move(channel_.first), cancel = cancel_,
                               starter = std::move(starter)]() mutable {
            // The sender is moved on out of the closure, which is why the lambda is mutable.
            transfer_thread(request, lines, domain::script::new_script_run_state(), std::move(tx), cancel,
                            starter);
        });
    }
    // Destroying a std::thread that is still joinable ends the process, so this joins. It doesn't
    // cancel first: a test that leaves the transfer blocked must set the flag or open the peer's
    // gate, or the destructor waits with it.
    ~Stream() { join(); }

    // Sets the flag and returns at once; call join() to know that the transfer has ended.
    void cancel() { cancel_.set(); }
    void join() {
        // The check lets a test join early and the destructor join again without an error.
        if (thread_.joinable()) thread_.join();
    }
    // The next event; none once the channel has closed.
    std::optional<TransferEvent> next() { return channel_.second.recv(); }
    // The next event, or none when nothing comes within `wait`.
    std::optional<TransferEvent> next_within(std::chrono::milliseconds wait) {
        // An empty result doesn't tell a timeout from a closed channel.
        return channel_.second.recv_timeout(wait);
    }
    // Every event until the channel closes.
    std::vector<TransferEvent> rest() {
        // The chunks are kept until the caller lets go of the vector, and kept chunks count
        // against the transfer's bound. This therefore suits small bodies; with a very large one
        // the transfer would stop and this loop would never end.
        std::vector<TransferEvent> events;
        while (auto e = next()) events.push_back(std::move(*e));
        return events;
    }
    // The receiver moves into a local that dies at the closing brace, so it is gone while the
    // Stream lives on. Don't call next() or rest() afterwards.
    void drop_receiver() { auto gone = std::move(channel_.second); }

private:
    // The sending half is moved out by the constructor; the receiving half stays and is read on
    // the test's own thread.
    std::pair<platform::thread::Sender<TransferEvent>, platform::thread::Receiver<TransferEvent>> channel_;
    send::CancelFlag cancel_;
    // Assigned in the constructor's body, once channel_ and cancel_ exist, because its closure
    // takes from both.
    std::thread thread_;
};

// How many threads of this process carry the name.
int threads_named(std::string const& name) {
    int count = 0;
    // Linux lists the threads of a process here, one directory each, with the thread's name in
    // comm. The kernel keeps at most 15 characters of a name, so a longer one would not match.
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // A thread can end between the listing and this open. The read then fails and the thread
        // isn't counted.
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

// Null when the event holds another kind. The pointer looks into the event itself, so it is good
// only while that event stays alive and unmoved.
template <class T>
T const* as(TransferEvent const& e) {
    return std::get_if<T>(&e.value);
}

// "H", "C", "F" and "D" for the events in order, and the chunk bytes joined.
struct Summary {
    std::string kinds;
    std::string body;
    // Kept beside the body because joining the bytes loses where one chunk ended and the next
    // began.
    std::vector<std::size_t> chunk_sizes;
};
// An event holds one kind at a time, so it adds at most one letter. A head, chunks "ab" and "c"
// and a done give kinds "HCCD", body "abc" and sizes 2 and 1.
Summary summarise(std::vector<TransferEvent> const& events) {
    Summary s;
    for (auto const& e : events) {
        if (as<TransferEvent::Head>(e)) s.kinds += 'H';
        if (auto const* c = as<TransferEvent::Chunk>(e)) {
            s.kinds += 'C';
            s.body += c->bytes;
            s.chunk_sizes.push_back(c->bytes.size());
        }
        if (as<TransferEvent::Failed>(e)) s.kinds += 'F';
        if (as<TransferEvent::Done>(e)) s.kinds += 'D';
    }
    return s;
}

// How a body is cut into chunks depends on how the reads fall, so tests that can't fix the number
// compare one C per run. "HCCCD" becomes "HCD", while a C after another letter is kept, so "HCHCD"
// stays as it is.
std::string collapse_chunks(std::string kinds) {
    std::string out;
    for (char k : kinds)
        if (!(k == 'C' && !out.empty() && out.back() == 'C')) out += k;
    return out;
}

TEST(ExecuteStream, HeadThenChunksThenDone) {
    std::string body;
    // The rows are numbered, so a lost, repeated or swapped chunk changes the joined text. The
    // loop stops at the first row that reaches 300,000 bytes, so the body may be slightly longer.
    for (int i = 0; body.size() < 300'000; ++i) body += "{\"row\":" + std::to_string(i) + "},\n";
    LoopbackServer server([&](WireRequest const&) { return response(201, body, {{"X-A", "1"}}); });
    Stream stream(get(server.url("/")));
    auto events = stream.rest();
    auto s = summarise(events);
    EXPECT_EQ(collapse_chunks(s.kinds), "HCD");
    EXPECT_EQ(s.body, body);
    // With at most 65,536 bytes a chunk, this body needs at least five of them, and none may be
    // empty.
    for (auto n : s.chunk_sizes) {
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, 65536u);
    }
    auto const* head = as<TransferEvent::Head>(events.front());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 201);
    EXPECT_EQ(head->status_text, "Created");
    // The server wrote X-A; header names reach the head in lower case.
    EXPECT_EQ(head->headers[0], (domain::response::HeaderPair{"x-a", "1"}));
    auto const* done = as<TransferEvent::Done>(events.back());
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->skipped);
    // The caller gave no cookie lines, so done has no list at all rather than an empty one.
    EXPECT_FALSE(done->cookie_lines);
}

TEST(ExecuteStream, ReadsTheReaderKeepsHoldTheTransferBackUntilTheyGo) {
    // Taken from the channel but kept, reads count against the transfer's
    // bound as queued ones do: it waits rather than send the whole body,
    // and sends the rest once they are let go.
    std::string body(16 << 20, 'b');
    // A different ending makes the comparison notice if the last bytes are lost or out of place.
    body.replace(body.size() - 4, 4, "tail");
    LoopbackServer server([&](WireRequest const&) { return response(200, body); });
    Stream stream(get(server.url("/")));
    std::vector<TransferEvent> kept;
    std::size_t kept_bytes = 0;
    // Half a second without an event is taken to mean that the transfer is waiting for the kept
    // chunks to go.
    while (auto e = stream.next_within(std::chrono::milliseconds(500))) {
        if (auto const* c = as<TransferEvent::Chunk>(*e)) kept_bytes += c->bytes.size();
        kept.push_back(std::move(*e));
    }
    EXPECT_GT(kept_bytes, 0u);
    // Half of 16 MiB is a loose limit: it shows that there is a bound without tying the test to
    // its exact size.
    EXPECT_LT(kept_bytes, body.size() / 2);
    // The letters and bytes are copied out before the clear, since clearing destroys the chunks
    // and so lets the transfer go on.
    auto s = summarise(kept);
    kept.clear();
    // The rest is let go of as it comes: kept, it would hold the transfer.
    while (auto e = stream.next()) {
        // This vector ends with each round, and the chunk's hold on the bound ends with it; s
        // keeps a copy of the bytes.
        std::vector<TransferEvent> one;
        one.push_back(std::move(*e));
        auto const more = summarise(one);
        s.kinds += more.kinds;
        s.body += more.body;
    }
    // The run of chunks continues across the pause, so both halves together still collapse to a
    // single C.
    EXPECT_EQ(collapse_chunks(s.kinds), "HCD");
    EXPECT_EQ(s.body, body);
}

TEST(ExecuteStream, AnEmptyBodyGivesNoChunk) {
    // The head is followed directly by done; an empty body must not appear as a chunk of zero
    // bytes.
    LoopbackServer server([](WireRequest const&) { return response(200, ""); });
    Stream stream(get(server.url("/")));
    EXPECT_EQ(summarise(stream.rest()).kinds, "HD");
}

TEST(ExecuteStream, Utf8SplitAcrossChunksDecodesWholeInTheFinalText) {
    // "é" and "😀" each cut between two writes; the peer writes the next part
    // only once the test has seen the chunk before it.
    ScriptedPeer peer([](ScriptedPeer::Connection const& c) {
        // The nine bytes are A (1), é (2), B (1), the emoji (4) and C (1). This write stops after
        // the first byte of é.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nA\xC3");
        c.wait_for_gate(1);
        // The literal is split because B is a hex digit: written in one piece, the escape would
        // run on and take it in. The same goes for the C further down.
        c.send(
            "\xA9"
            "B\xF0\x9F");
        c.wait_for_gate(2);
        c.send(
            "\x98\x80"
            "C");
    });
    Stream stream(get(peer.url("/")));
    std::vector<TransferEvent> events;
    // Each chunk opens the gate once, which lets the peer write its next part. The last opening
    // finds nobody waiting.
    while (auto e = stream.next()) {
        if (as<TransferEvent::Chunk>(*e)) peer.open_gate();
        events.push_back(std::move(*e));
    }
    auto s = summarise(events);
    // The count is exact here, without collapsing, because no two writes can be in flight
    // together.
    EXPECT_EQ(s.kinds, "HCCCD");
    EXPECT_EQ(s.body,
              "A\xC3\xA9"
              "B\xF0\x9F\x98\x80"
              "C");
    // The joined bytes decode without replacement characters. Decoding chunk by chunk would have
    // put some where é and the emoji were cut.
    EXPECT_EQ(platform::url::utf8_decode_lossy(s.body),
              "A\xC3\xA9"
              "B\xF0\x9F\x98\x80"
              "C");
}

TEST(ExecuteStream, CancelBeforeTheHeadSendsNothing) {
    ScriptedPeer peer([](ScriptedPeer::Connection const& c) {
        c.wait_for_gate();
        c.send(response(200, "late"));
    });
    Stream stream(get(peer.url("/")));
    // Waiting for the request puts the cancel in the wait for the answer rather than before the
    // exchange has begun.
    peer.wait_for_requests(1);
    // The exchange waits on a worker of its own.
    EXPECT_GE(threads_named(std::string(kTransferThreadName)), 1);
    stream.cancel();
    // The join comes before the gate is opened, so it can return only if the cancel itself ended
    // the transfer. The other way round, the late answer could have ended it.
    stream.join();
    peer.open_gate();
    // The channel can still be read after the thread has gone, so anything posted before the end
    // would show up here.
    EXPECT_TRUE(stream.rest().empty());
}

TEST(ExecuteStream, CancelMidBodySendsNothingAfterIt) {
    ScriptedPeer peer([](ScriptedPeer::Connection const& c) {
        // The declared length is more than this write brings, so the transfer goes on reading
        // after the first chunk.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nfirst");
        c.wait_for_gate();
        c.send("rest of the body");
    });
    Stream stream(get(peer.url("/")));
    auto head = stream.next();
    ASSERT_TRUE(head && as<TransferEvent::Head>(*head));
    auto first = stream.next();
    ASSERT_TRUE(first);
    ASSERT_TRUE(as<TransferEvent::Chunk>(*first));
    // The flag is set before the gate opens, so the remaining bytes can only arrive once the
    // transfer is cancelled.
    stream.cancel();
    peer.open_gate();
    stream.join();
    // Nothing at all may follow, neither a chunk nor a closing done or failed.
    EXPECT_TRUE(stream.rest().empty());
}

// Without a time limit, only the cancel can end these exchanges; the peer
// notes whether the connection was closed by the client while it held it.
TEST(ExecuteStream, ACancelEndsTheWorkersSendAndClosesItsConnection) {
    // The empty answer leaves the client waiting for a head.
    HoldingPeer peer([](int, std::string const&) { return std::string(); });
    RequestState request = get(peer.url("/"));
    request.settings.timeout_secs = 0;
    Stream stream(request);
    // Without this wait the cancel could come before there is a connection to close.
    ASSERT_TRUE(peer.wait_for_heads(1));
    stream.cancel();
    stream.join();
    EXPECT_TRUE(stream.rest().empty());
    // The detached worker held that connection.
    EXPECT_TRUE(peer.closed_by_client(0));
}

TEST(ExecuteStream, ACancelWhileTheBodyStallsEndsTheReadAndClosesItsConnection) {
    HoldingPeer peer([](int, std::string const&) {
        // Five of the 100 declared bytes are sent, so the reader has to go on waiting for the
        // other 95.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    });
    RequestState request = get(peer.url("/"));
    request.settings.timeout_secs = 0;
    Stream stream(request);
    auto head = stream.next();
    ASSERT_TRUE(head && as<TransferEvent::Head>(*head));
    auto first = stream.next();
    ASSERT_TRUE(first && as<TransferEvent::Chunk>(*first));
    // The next read now waits on a body that never comes.
    stream.cancel();
    stream.join();
    EXPECT_TRUE(stream.rest().empty());
    // Ending the transfer thread isn't enough: the connection itself must be closed while the peer
    // still holds it.
    EXPECT_TRUE(peer.closed_by_client(0));
}

TEST(ExecuteStream, BrokenAnswersEndInFailed) {
    ScriptedPeer short_body([](ScriptedPeer::Connection const& c) {
        // Ten of the 100 declared bytes arrive, then the connection ends. By then the head and a
        // chunk have been posted, so the failure comes after them.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
    });
    ScriptedPeer silent([](ScriptedPeer::Connection const& c) { c.wait_for_gate(); });
    RequestState timing_out = get(silent.url("/"));
    timing_out.settings.timeout_secs = 1;
    struct Case {
        char const* name;
        RequestState request;
        // Compared without collapsing: the ten bytes go out in one write and are expected as one
        // chunk.
        char const* kinds;
    } const cases[] = {
        {"closed before the declared length", get(short_body.url("/")), "HCF"},
        {"silent server past the time limit", timing_out, "F"},
        {"bad URL", get("http://[::1/"), "F"},
    };
    for (auto const& c : cases) {
        Stream stream(c.request);
        auto events = stream.rest();
        EXPECT_EQ(summarise(events).kinds, c.kinds) << c.name;
        ASSERT_FALSE(events.empty()) << c.name;
        auto const* failed = as<TransferEvent::Failed>(events.back());
        ASSERT_TRUE(failed) << c.name;
        EXPECT_FALSE(failed->error.empty()) << c.name;
    }
    // The time limit ended only the client's side; the silent peer's handler is still at its gate.
    silent.open_gate();
}

TEST(ExecuteStream, AWorkerThatCannotStartOrGivesNoAnswerEndsInFailed) {
    LoopbackServer server([](WireRequest const&) { return response(200, "x"); });
    std::vector<std::string> names;
    struct Case {
        char const* name;
        platform::thread::DetachedStarter starter;
        char const* error;
    } const cases[] = {
        {"the system refuses the thread",
         [&](std::string_view name, std::function<void()>) -> platform::Result<void> {
             // Only this starter records the name it was given, so the check after the loop covers
             // this case alone.
             names.emplace_back(name);
             return platform::fail("Resource temporarily unavailable");
         },
         "Couldn't start the transfer thread: Resource temporarily unavailable"},
        {"no starter", nullptr, "Couldn't start the transfer thread: no thread starter"},
        // The body is dropped unrun: its sending side goes without a result.
        {"the worker ends without a result",
         [](std::string_view, std::function<void()> body) -> platform::Result<void> {
             { auto gone = std::move(body); }
             // Success is reported although the body never ran. The transfer then finds the result
             // channel closed and empty, and must fail rather than wait for ever.
             return {};
         },
         "the transfer thread stopped unexpectedly"},
    };
    for (auto const& c : cases) {
        Stream stream(get(server.url("/")), std::nullopt, c.starter);
        auto events = stream.rest();
        ASSERT_EQ(events.size(), 1u) << c.name;
        auto const* failed = as<TransferEvent::Failed>(events[0]);
        ASSERT_TRUE(failed) << c.name;
        EXPECT_EQ(failed->error, c.error) << c.name;
    }
    // One entry means that the thread was asked for once, under the expected name, and not tried
    // again after the refusal.
    EXPECT_EQ(names, std::vector<std::string>{std::string(kTransferThreadName)});
    EXPECT_TRUE(server.requests().empty());
}

TEST(ExecuteStream, BinaryAndRepeatedHeadersInTheHead) {
    // The answer is written out in full because the test needs a repeated name and a byte, 0xFF,
    // that is not valid UTF-8.
    std::string answer =
        "HTTP/1.1 200 OK\r\nSet-Thing: 1\r\nSet-Thing: 2\r\nSet-Thing: 3\r\nX-Bin: \xFF\r\nContent-Length: "
        "0\r\n\r\n";
    LoopbackServer server([&](WireRequest const&) { return answer; });
    Stream stream(get(server.url("/")));
    auto events = stream.rest();
    ASSERT_FALSE(events.empty());
    auto const* head = as<TransferEvent::Head>(events.front());
    ASSERT_TRUE(head);
    // Repeated headers stay separate, in the order they were sent, and the value that can't be
    // shown as text becomes "<binary>".
    std::vector<domain::response::HeaderPair> expected = {{"set-thing", "1"},
                                                          {"set-thing", "2"},
                                                          {"set-thing", "3"},
                                                          {"x-bin", "<binary>"},
                                                          {"content-length", "0"}};
    EXPECT_EQ(head->headers, expected);
}

TEST(ExecuteStream, DoneCarriesTheTransferJarLinesWhenCallerLinesWereGiven) {
    LoopbackServer server([](WireRequest const& r) {
        // The request's Cookie header comes back as the body, so the test can read what was sent.
        return response(200, r.header("Cookie"), {{"Set-Cookie", "got=1; Path=/"}});
    });
    // A Netscape cookie line with tab-separated fields: domain, subdomain flag, path, secure flag,
    // expiry, name and value. An expiry of 0 marks a session cookie.
    Stream stream(get(server.url("/")), CookieLines{"127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\ts"});
    auto events = stream.rest();
    auto s = summarise(events);
    EXPECT_EQ(s.kinds, "HCD");
    EXPECT_EQ(s.body, "sid=s");
    auto const* done = as<TransferEvent::Done>(events.back());
    ASSERT_TRUE(done && done->cookie_lines);
    // The caller's sid and the answer's got.
    EXPECT_EQ(done->cookie_lines->size(), 2u);
}

TEST(ExecuteStream, ThePreRequestPhaseCanFailOrSkip) {
    InstalledPhases phases;
    LoopbackServer server([](WireRequest const&) { return response(200, "x"); });
    RequestState request = get(server.url("/"));
    request.runtime = with_before_request_script();

    phases->pre = [](RequestState, auto const&, auto const&) -> platform::Result<PreRequestOutcome> {
        return platform::fail("before-request script: nope");
    };
    {
        // The block ends by joining this transfer, so the phase isn't replaced below while a
        // thread may still call it.
        Stream stream(request);
        auto events = stream.rest();
        ASSERT_EQ(events.size(), 1u);
        auto const* failed = as<TransferEvent::Failed>(events[0]);
        ASSERT_TRUE(failed);
        // The phase's error is passed on word for word, with no head before it.
        EXPECT_EQ(failed->error, "before-request script: nope");
    }

    phases->pre = [](RequestState r, auto const&, auto const&) -> platform::Result<PreRequestOutcome> {
        PreRequestOutcome outcome;
        outcome.request = std::move(r);
        outcome.skip = true;
        outcome.next_request = domain::response::NextRequestChoice::named("Other");
        domain::response::TestResult nested, own;
        nested.name = "nested";
        own.name = "own";
        // Nested results are to come before the request's own in done, which the check on the
        // first name relies on.
        outcome.nested_results = {nested};
        outcome.test_results = {own};
        return outcome;
    };
    {
        Stream stream(request, CookieLines{"127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\ts"});
        auto events = stream.rest();
        ASSERT_EQ(events.size(), 1u);
        auto const* done = as<TransferEvent::Done>(events[0]);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->skipped);
        ASSERT_EQ(done->test_results.size(), 2u);
        EXPECT_EQ(done->test_results[0].name, "nested");
        EXPECT_EQ(done->next_request, domain::response::NextRequestChoice::named("Other"));
        ASSERT_TRUE(done->cookie_lines);
        // The caller's cookie comes back even though no exchange took place.
        EXPECT_EQ(done->cookie_lines->size(), 1u);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(ExecuteStream, ThePreRequestOutcomeTravelsInDoneAndItsCookiesReachTheExchange) {
    InstalledPhases phases;
    struct Case {
        char const* name;
        bool stop;
        char const* kinds;
    } const cases[] = {{"sent", false, "HCD"}, {"stopped", true, "D"}};
    for (auto const& c : cases) {
        // The lambda refers to the loop's case, which works because the Stream is joined before
        // the round ends.
        phases->pre = [&](RequestState r, domain::script::ScriptRunState const& state,
                          auto const&) -> platform::Result<PreRequestOutcome> {
            {
                // The lock has a scope of its own, so it is released before the phase returns and
                // the transfer goes on to use the jar.
                std::lock_guard lock(state.cookie_jar->cookie_jar_lock);
                state.cookie_jar->jar.insert(
                    *domain::cookies::parse_netscape_cookie_line("127.0.0.1\tFALSE\t/\tFALSE\t0\tpre\tp", 1),
                    1);
            }
            PreRequestOutcome outcome;
            outcome.request = std::move(r);
            outcome.stop = c.stop;
            outcome.variable_changes.resize(1);
            outcome.variable_changes[0].name = "v";
            domain::response::TestResult own;
            own.name = "own";
            outcome.test_results = {own};
            return outcome;
        };
        LoopbackServer server([](WireRequest const& r) { return response(200, r.header("Cookie")); });
        RequestState request = get(server.url("/"));
        request.runtime = with_before_request_script();
        Stream stream(request, CookieLines{"127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\ts"});
        auto events = stream.rest();
        auto s = summarise(events);
        EXPECT_EQ(s.kinds, c.kinds) << c.name;
        ASSERT_FALSE(events.empty()) << c.name;
        auto const* done = as<TransferEvent::Done>(events.back());
        ASSERT_TRUE(done) << c.name;
        // A stop also counts as skipped, since the request isn't sent.
        EXPECT_EQ(done->skipped, c.stop) << c.name;
        EXPECT_EQ(done->stop_requested, c.stop) << c.name;
        ASSERT_EQ(done->variable_changes.size(), 1u) << c.name;
        ASSERT_EQ(done->test_results.size(), 1u) << c.name;
        EXPECT_EQ(done->test_results[0].name, "own") << c.name;
        ASSERT_TRUE(done->cookie_lines) << c.name;
        // Two in both cases: sid from the caller and pre from the phase. A stop doesn't lose what
        // the phase put in the jar.
        EXPECT_EQ(done->cookie_lines->size(), 2u) << c.name;
        if (!c.stop) {
            // Searched for rather than compared whole, so the order of the cookies in the header
            // doesn't matter.
            EXPECT_NE(s.body.find("sid=s"), std::string::npos) << c.name;
            EXPECT_NE(s.body.find("pre=p"), std::string::npos) << c.name;
        } else {
            EXPECT_TRUE(server.requests().empty()) << c.name;
        }
    }
}

TEST(ExecuteStream, ACancelDuringThePreRequestPhaseSendsNothingAfterIt) {
    InstalledPhases phases;
    LoopbackServer server([](WireRequest const&) { return response(200, "x"); });
    RequestState request = get(server.url("/"));
    request.runtime = with_before_request_script();
    struct Case {
        char const* name;
        bool fails;
        bool skips;
    } const cases[] = {
        {"then fails", true, false}, {"then skips", false, true}, {"then sends", false, false}};
    for (auto const& c : cases) {
        // Made outside the Stream so that the phase can set it; the Stream gets a copy, and both
        // see the change.
        send::CancelFlag cancel;
        phases->pre = [&](RequestState r, auto const&, auto const&) -> platform::Result<PreRequestOutcome> {
            cancel.set();  // the user cancels while the scripts run
            // Even this error isn't reported, because the flag was set before the phase returned.
            if (c.fails) return platform::fail("before-request script: late");
            PreRequestOutcome outcome;
            outcome.request = std::move(r);
            outcome.skip = c.skips;
            return outcome;
        };
        Stream stream(request, CookieLines{}, platform::thread::start_detached_thread, cancel);
        // Without the cancel these cases would end in failed, done, and a head with its body. With
        // it all three must stay silent.
        EXPECT_TRUE(stream.rest().empty()) << c.name;
    }
}

TEST(ExecuteStream, AGoneReceiverEndsTheTransferQuietly) {
    std::string body(1'000'000, 'z');
    LoopbackServer server([&](WireRequest const&) { return response(200, body); });
    {
        Stream stream(get(server.url("/")));
        // The transfer may already be running, so it can find the receiver gone at the head or at
        // a later chunk; either must end it.
        stream.drop_receiver();
        // Returning from this join is the check: a transfer stuck on posting would hang the test
        // here.
        stream.join();
    }
    {
        ScriptedPeer peer([](ScriptedPeer::Connection const& c) {
            c.wait_for_gate();
            c.send(response(200, "late"));
        });
        Stream stream(get(peer.url("/")));
        peer.wait_for_requests(1);
        stream.cancel();
        stream.join();
        // The worker still holds the exchange; its answer finds nobody.
        peer.open_gate();
    }
    // There is no value to compare; reaching this line is the result.
    SUCCEED();
}

}  // namespace
}  // namespace app::transport

namespace app::transport {
namespace {

TEST(TransferThreadBody, PostsTheResponseOrDropsItWhenNobodyWaits) {
    LoopbackServer server([](WireRequest const& r) { return response(200, "cookie=" + r.header("Cookie")); });
    auto jar = transfer_jar_from_lines(CookieLines{"127.0.0.1\tFALSE\t/\tFALSE\t0\tk\tv"});
    {
        auto [tx, rx] = platform::thread::make_channel<TransferResult>();
        // Called on the test's own thread. This works because the result is queued and waits there
        // until the recv below.
        transfer_thread_body(get(server.url("/")), jar, std::move(tx));
        auto result = rx.recv();
        // Two things are checked: that a result arrived at all, and that it holds a response
        // rather than an error.
        ASSERT_TRUE(result && *result);
        EXPECT_EQ((*result)->status(), 200);
        EXPECT_EQ(*(*result)->read_to_end(), "cookie=k=v");
        EXPECT_TRUE(rx.closed());  // the body released its sending side
    }
    {
        auto [tx, rx] = platform::thread::make_channel<TransferResult>();
        { auto gone = std::move(rx); }
        // Posting to a closed channel must return normally, and here there is no jar either.
        transfer_thread_body(get(server.url("/")), std::nullopt, std::move(tx));
    }
    // The second exchange was carried out too, though nobody was left to take its answer.
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace app::transport
