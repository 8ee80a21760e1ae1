// 1,000 sends of a request answered with a 1 MB JSON body, through the whole
// buffered execution (record built, pretty view prepared as a tab shows it),
// beside plain libcurl reusing one easy handle on the same loopback server,
// and the exchange alone, back to back as the libcurl loop runs, in five
// rounds with the median of their ratios.
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../tests/platform/http/loopback_server.h"
#include "app/transport/execute.h"
#include "app/transport/transfer.h"
#include "domain/response/body_view.h"
#include "domain/response/formatted_body.h"

#include "domain/response/line_index.h"
#include "domain/script/run_state.h"
#include "json_body.h"

namespace {

constexpr int kRequests = 1000;
constexpr std::size_t kBodyBytes = 1'000'000;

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
    return 0;
}
