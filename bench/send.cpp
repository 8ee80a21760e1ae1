// 1,000 sends of a request answered with a 1 MB JSON body, through the whole
// buffered execution (record built, pretty view prepared as a tab shows it),
// beside plain libcurl reusing one easy handle on the same loopback server,
// and the exchange alone, back to back as the libcurl loop runs, in five
// rounds with the median of their ratios. Then where a send's time goes:
// the execution's phases one by one beside libcurl's own head and body
// (also reading the socket as much at a time as the client does), and the
// view's steps, with what belongs to the JSON writer said apart.
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "../tests/platform/http/loopback_server.h"
#include "app/transport/execute.h"
#include "app/transport/outgoing.h"
#include "app/transport/transfer.h"
#include "domain/response/body_view.h"
#include "domain/response/formatted_body.h"
#include "domain/response/line_index.h"
#include "domain/script/run_state.h"
#include "json_body.h"
#include "platform/json/reformat.h"

namespace {

constexpr int kRequests = 1000;
constexpr std::size_t kBodyBytes = 1'000'000;
// How much the client has libcurl read from the socket at a time.
constexpr long kClientReadBytes = 256 * 1024;

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// What a tab does with a finished record: rebuild the view, and for a body
// past the on-thread limit the formatting that runs in the background.
std::size_t prepare_view(domain::response::ResponseRecord& record) {
    record.view.rebuild();
    if (record.view.body.size() > domain::response::kMaxRebuildPrettyBytes) {
        if (auto formatted = domain::response::format_body_json(record.view.body))
            record.view.set_text(std::move(formatted->text), std::move(formatted->index));
    }
    return record.view.line_index.rows.size();
}

struct Figures {
    double exchange_ms = 0;
    double view_ms = 0;
    std::size_t rows = 0;
    // Per request, for medians that a busy machine disturbs less than sums.
    std::vector<double> exchanges;
    std::vector<double> views;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

Figures run_execution(std::string const& url, bool with_view) {
    domain::request::RequestState request;
    request.url = url;
    Figures f;
    std::size_t rows = 0;
    for (int i = 0; i < kRequests; ++i) {
        auto start = clock_type::now();
        auto record =
            app::transport::execute_request(request, std::nullopt, domain::script::new_script_run_state());
        f.exchanges.push_back(ms_since(start));
        f.exchange_ms += f.exchanges.back();
        if (record.error || record.size != kBodyBytes)
            platform::fatal("bench send: " + record.error.value_or("size"));
        if (!with_view) continue;
        start = clock_type::now();
        rows = prepare_view(record);
        f.views.push_back(ms_since(start));
        f.view_ms += f.views.back();
    }
    f.rows = rows;
    return f;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// With `with_view`, each body also goes through the same view pass after
// its send (not timed), so that libcurl meets the caches the exchange meets.
double run_curl(std::string const& url, double& median_ms, bool with_view = false) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    std::vector<double> each;
    auto start = clock_type::now();
    for (int i = 0; i < kRequests; ++i) {
        auto one = clock_type::now();
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBodyBytes)
            platform::fatal("bench send: curl");
        each.push_back(ms_since(one));
        if (with_view) {
            auto record = app::transport::received_record(200, {}, body);
            prepare_view(record);
        }
    }
    double total = ms_since(start);
    median_ms = median(std::move(each));
    curl_easy_cleanup(easy);
    return total;
}

double us_since(clock_type::time_point start) { return ms_since(start) * 1000; }

double us_between(clock_type::time_point a, clock_type::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// execute_request taken apart where its pieces meet, each timed: what comes
// before the exchange, the request out until the answer's head is in, the
// body read whole, the record built and the handle given back, what comes
// after the exchange, and the record freed.
struct Phases {
    std::vector<double> before, head, body, record, after, freed, whole;
};

void phased_send(domain::request::RequestState const& request, domain::script::ScriptRunState const& state,
                 Phases& p) {
    using namespace app::transport;
    auto const t0 = clock_type::now();
    auto before = before_exchange(request, std::nullopt, state, t0);
    auto& ready = std::get<ReadyExchange>(before);
    auto const t1 = clock_type::now();
    auto response = send_outgoing_request(ready.sending, std::nullopt, ready.state.stop);
    if (!response || !check_declared_length(*response, ready.sending.method, kMaxBufferedBodyBytes))
        platform::fatal("bench send: phases");
    auto headers = response_header_pairs(*response);
    auto const t2 = clock_type::now();
    auto body = read_whole_body(*response, kMaxBufferedBodyBytes);
    if (!body || body->size() != kBodyBytes) platform::fatal("bench send: phases body");
    auto const t3 = clock_type::now();
    auto record = received_record(response->status(), std::move(headers), std::move(*body));
    record.size = response->wire_bytes();
    record.final_url = response->url();
    record.sent_body_bytes = response->sent_body_bytes();
    { auto done = std::move(*response); }
    auto const t4 = clock_type::now();
    record = after_exchange(ready, std::move(record));
    auto const t5 = clock_type::now();
    { auto done = std::move(record); }
    auto const t6 = clock_type::now();
    p.before.push_back(us_between(t0, t1));
    p.head.push_back(us_between(t1, t2));
    p.body.push_back(us_between(t2, t3));
    p.record.push_back(us_between(t3, t4));
    p.after.push_back(us_between(t4, t5));
    p.freed.push_back(us_between(t5, t6));
    p.whole.push_back(us_between(t0, t6));
}

// Plain libcurl on one easy handle, its send split where its first body
// bytes arrive; `read_bytes` sets how much it reads at a time (0: its own).
class CurlLoop {
public:
    CurlLoop(std::string const& url, long read_bytes) : easy_(curl_easy_init()) {
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlLoop::collect_timed);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        if (read_bytes) curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, read_bytes);
    }
    CurlLoop(CurlLoop const&) = delete;
    CurlLoop& operator=(CurlLoop const&) = delete;
    ~CurlLoop() { curl_easy_cleanup(easy_); }

    void send() {
        body_.clear();
        auto const start = clock_type::now();
        if (curl_easy_perform(easy_) != CURLE_OK || body_.size() != kBodyBytes)
            platform::fatal("bench send: curl phases");
        auto const end = clock_type::now();
        head.push_back(us_between(start, first_));
        body.push_back(us_between(first_, end));
        whole.push_back(us_between(start, end));
    }

    std::vector<double> head, body, whole;

private:
    static std::size_t collect_timed(char* data, std::size_t size, std::size_t count, void* user) {
        auto& loop = *static_cast<CurlLoop*>(user);
        if (loop.body_.empty()) loop.first_ = clock_type::now();
        loop.body_.append(data, size * count);
        return size * count;
    }

    CURL* easy_;
    std::string body_;
    clock_type::time_point first_{};
};

// prepare_view's steps one by one on a fresh record each time: the rebuild
// (the index of the text as received), the JSON writer's pretty print, the
// index from the lines it reported, and the text installed.
struct ViewSteps {
    std::vector<double> rebuild, print, index, install;
};

ViewSteps run_view_steps(std::string const& body, int times) {
    ViewSteps v;
    for (int i = 0; i < times; ++i) {
        auto record = app::transport::received_record(200, {}, body);
        auto t = clock_type::now();
        record.view.rebuild();
        v.rebuild.push_back(us_since(t));
        t = clock_type::now();
        platform::json::PrettyLines lines;
        auto pretty = platform::json::reformat_pretty(domain::response::body_json_text(record.view.body),
                                                      platform::json::Numbers::AsWritten, lines);
        v.print.push_back(us_since(t));
        if (!pretty || lines.starts.empty()) platform::fatal("bench send: pretty print");
        t = clock_type::now();
        auto index =
            domain::response::build_pretty_line_index(*pretty, std::move(lines.starts), lines.depths);
        v.index.push_back(us_since(t));
        t = clock_type::now();
        record.view.set_text(std::move(*pretty), std::move(index));
        v.install.push_back(us_since(t));
    }
    return v;
}

// One copy of the body, warm, as a measure of what a copy costs here.
double copy_us(std::string const& body) {
    std::string to(body.size(), '\0');
    std::vector<double> each;
    for (int i = 0; i < 200; ++i) {
        auto const t = clock_type::now();
        std::memcpy(to.data(), body.data(), body.size());
        each.push_back(us_since(t));
        if (to[i] != body[i]) platform::fatal("bench send: copy");
    }
    return median(std::move(each));
}

void print_breakdown(std::string const& body, std::string const& url) {
    // libcurl as it comes, libcurl reading as the client does, and the
    // execution's phases, one send each in turn, so that a busy machine
    // disturbs all three alike.
    CurlLoop plain(url, 0);
    CurlLoop same_reads(url, kClientReadBytes);
    Phases ours;
    domain::request::RequestState request;
    request.url = url;
    auto const state = domain::script::new_script_run_state();
    for (int i = 0; i < kRequests; ++i) {
        plain.send();
        same_reads.send();
        phased_send(request, state, ours);
    }
    double const before = median(ours.before), head = median(ours.head), read = median(ours.body);
    double const record = median(ours.record), after = median(ours.after), freed = median(ours.freed);
    double const sum = before + head + read + record + after + freed;
    fmt::print(
        "where a send goes, medians per request in us (libcurl as it comes / reading {} KB at a time "
        "as the client does):\n",
        kClientReadBytes / 1024);
    fmt::print("  before the exchange (run state, placeholders, checks): {:8.1f}\n", before);
    // The head's phase also takes in the body bytes of the head's read;
    // libcurl's ends at its first body bytes.
    fmt::print("  request out until the head is in:                      {:8.1f}   libcurl {:.1f} / {:.1f}\n",
               head, median(plain.head), median(same_reads.head));
    fmt::print("  body read whole into the record's block:               {:8.1f}   libcurl {:.1f} / {:.1f}\n",
               read, median(plain.body), median(same_reads.body));
    fmt::print("  record built, handle back to the pool:                 {:8.1f}\n", record);
    fmt::print("  after the exchange (variables, request as sent):       {:8.1f}\n", after);
    fmt::print("  record freed:                                          {:8.1f}\n", freed);
    fmt::print(
        "  sum of the phases {:.1f}, median of whole sends {:.1f}; libcurl whole {:.1f} / {:.1f} "
        "({:.2f}x / {:.2f}x)\n",
        sum, median(ours.whole), median(plain.whole), median(same_reads.whole),
        median(ours.whole) / median(plain.whole), median(ours.whole) / median(same_reads.whole));
    double const own = before + record + after + freed;
    fmt::print(
        "  around the exchange (before, record, after, freed): {:.1f} us ({:.1f}% of a send); beyond "
        "libcurl reading as the client does: head {:+.1f}, body {:+.1f} us\n",
        own, 100 * own / sum, head - median(same_reads.head), read - median(same_reads.body));
    fmt::print(
        "  the rest is libcurl, the kernel's loopback and the test server's thread (which copies "
        "the answer each time); one warm copy of the body here: {:.1f} us\n",
        copy_us(body));

    auto const steps = run_view_steps(body, 50);
    double const rebuild = median(steps.rebuild), print = median(steps.print);
    double const index = median(steps.index), install = median(steps.install);
    fmt::print(
        "the view, medians per body in us: rebuild (index of the text as received) {:.1f}, "
        "pretty print {:.1f} (the JSON writer), index from its lines {:.1f}, install {:.1f}; "
        "the writer's share {:.0f}%\n",
        rebuild, print, index, install, 100 * print / (rebuild + print + index + install));
}

}  // namespace

// "exchange" as the argument runs only the exchange, for profiling it.
int main(int argc, char** argv) {
    bool const only_exchange = argc > 1 && std::string_view(argv[1]) == "exchange";
    for (char const* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    std::string body = json_body(kBodyBytes);
    std::string answer = platform::http::testing::response(200, body, {{"Content-Type", "application/json"}});
    platform::http::testing::LoopbackServer server(
        [&](platform::http::testing::WireRequest const&) { return answer; });
    std::string url = server.url("/data.json");

    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The exchange back to back, as the libcurl loop runs, five times over:
    // the ratio swings between runs on a shared machine.
    constexpr int kRounds = 5;
    double curl_median = 0;
    double curl_ms = 0;
    Figures alone;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        curl_ms = run_curl(url, curl_median);
        alone = run_execution(url, false);
        ratios.push_back(median(alone.exchanges) / curl_median);
        fmt::print("round {}: exchange median {:.3f} ms, plain libcurl {:.3f} ms ({:.2f}x)\n", round + 1,
                   median(alone.exchanges), curl_median, ratios.back());
    }
    // Then with the view between sends, as a tab does it (its pass leaves
    // the caches cold for the next exchange).
    Figures f = only_exchange ? Figures{} : run_execution(url, true);
    double curl_view_median = 0;
    if (!only_exchange) run_curl(url, curl_view_median, true);

    fmt::print("{} sends of a {} byte JSON body\n", kRequests, kBodyBytes);
    fmt::print("execute_request + view:  {:.3f} ms per request (exchange {:.3f}, view {:.3f})\n",
               (f.exchange_ms + f.view_ms) / kRequests, f.exchange_ms / kRequests, f.view_ms / kRequests);
    fmt::print("plain libcurl:           {:.3f} ms per request\n", curl_ms / kRequests);
    fmt::print("medians per request:     exchange {:.3f}, view {:.3f}, plain libcurl {:.3f} ms\n",
               median(f.exchanges), median(f.views), curl_median);
    fmt::print("exchange alone:          {:.3f} ms per request, median {:.3f} ms ({:.2f}x plain libcurl)\n",
               alone.exchange_ms / kRequests, median(alone.exchanges), median(alone.exchanges) / curl_median);
    std::sort(ratios.begin(), ratios.end());
    fmt::print("exchange / plain libcurl over {} rounds: median {:.2f}x (from {:.2f}x to {:.2f}x)\n", kRounds,
               median(ratios), ratios.front(), ratios.back());
    if (!only_exchange)
        fmt::print("with the view between:   exchange median {:.3f}, plain libcurl {:.3f} ms ({:.2f}x)\n",
                   median(f.exchanges), curl_view_median, median(f.exchanges) / curl_view_median);
    fmt::print("rows in the pretty view: {}\n", f.rows);
    if (!only_exchange) print_breakdown(body, url);
    return 0;
}
