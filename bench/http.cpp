// Sequential GETs over one client against a loopback server, beside libcurl's
// own easy interface reusing one handle for the same requests; and a server's
// flood of distinct header names: 100,000 of them into a header map, and one
// answer whose header lines run into the client's header cap.
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/platform/http/loopback_server.h"
#include "platform/http/client.h"

namespace {

constexpr int kRequests = 2000;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// libcurl takes any return value other than the size it passed in as a write error and ends the
// transfer, so the full size is returned although the bytes are only counted.
std::size_t discard(char*, std::size_t size, std::size_t count, void* user) {
    *static_cast<std::size_t*>(user) += size * count;
    return size * count;
}

double run_client(std::string const& url) {
    auto client = platform::http::ClientBuilder().no_overall_timeout().build();
    if (!client) platform::fatal(client.error().message);
    // One request object and one client serve the whole loop, so connections can be reused and
    // setup stays outside the clock.
    platform::http::Request request{"GET", url, {{"Accept", "*/*"}}, {}, {}};
    std::size_t bytes = 0;
    auto start = clock_type::now();
    for (int i = 0; i < kRequests; ++i) {
        auto res = (*client)->send(request);
        if (!res) platform::fatal(res.error().message);
        // The body is read to its end before the next send, so its cost is part of each request's
        // time.
        bytes += res->read_to_end()->size();
    }
    double elapsed = seconds_since(start);
    // The server answers "ok", 2 bytes, so 2,000 requests must add up to 4,000. Anything else
    // means the speed was measured on incomplete answers.
    if (bytes != static_cast<std::size_t>(kRequests) * 2) platform::fatal("short bodies");
    return kRequests / elapsed;
}

double run_curl(std::string const& url) {
    CURL* easy = curl_easy_init();
    std::size_t bytes = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    // Pins the version for the comparison. The option is read as a long through a variadic call,
    // so the cast is required.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    auto start = clock_type::now();
    for (int i = 0; i < kRequests; ++i)
        if (curl_easy_perform(easy) != CURLE_OK) platform::fatal("curl_easy_perform");
    double elapsed = seconds_since(start);
    curl_easy_cleanup(easy);
    if (bytes != static_cast<std::size_t>(kRequests) * 2) platform::fatal("short bodies");
    return kRequests / elapsed;
}

constexpr int kHeaderNames = 100'000;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Adds every name, then looks each one up again as a reader of the head would.
double fill_header_map() {
    // The names are formatted before the clock starts, leaving only the adds and lookups in the
    // figure.
    std::vector<std::string> names;
    names.reserve(kHeaderNames);
    for (int i = 0; i < kHeaderNames; ++i) names.push_back(fmt::format("X-Flood-{}", i));
    auto start = clock_type::now();
    platform::http::HeaderMap map;
    for (auto const& name : names) map.add(name, "v");
    std::size_t found = 0;
    for (auto const& name : names) found += map.find(name) != nullptr;
    double const ms = ms_since(start);
    // Two separate checks: each name must be found again, and the map must hold exactly 100,000
    // entries, so names merged or added twice are noticed as well.
    if (found != names.size() || map.entries().size() != names.size())
        platform::fatal("header map lost names");
    return ms;
}

// One answer of distinct header lines, far more than the header cap allows.
double flood_until_the_cap(std::string const& url) {
    auto client = platform::http::ClientBuilder().no_overall_timeout().build();
    if (!client) platform::fatal(client.error().message);
    auto start = clock_type::now();
    auto res = (*client)->send(platform::http::Request{"GET", url, {}, {}, {}});
    // Taken before the outcome is examined, so only the send is timed.
    double const ms = ms_since(start);
    // Here the refusal is the expected outcome: an answer that gets through means the cap did not
    // stop it, and the time would say nothing.
    if (res) platform::fatal("the header flood was accepted");
    return ms;
}

}  // namespace

int main() {
    using platform::http::testing::LoopbackServer;
    LoopbackServer server([](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, "ok");
    });
    std::string const url = server.url("/bench");
    // libcurl's global setup comes before the first easy handle is made, in the warm-up.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    run_client(url);  // warm up both paths once
    run_curl(url);
    // Measured after both warm-up runs, whose results are dropped, so first-use costs fall on
    // neither side.
    double const ours = run_client(url);
    double const theirs = run_curl(url);
    fmt::print("{} sequential GETs over a loopback keep-alive connection\n", kRequests);
    fmt::print("  platform::http client : {:9.0f} requests/s ({:6.1f} us per request)\n", ours, 1e6 / ours);
    fmt::print("  libcurl easy, reused  : {:9.0f} requests/s ({:6.1f} us per request)\n", theirs,
               1e6 / theirs);
    // Cost is the inverse of speed, so the client's cost over libcurl's is theirs / ours. At
    // 10,000 against 12,000 requests/s it is 1.20x, within the target.
    fmt::print("  per-request cost ratio: {:.2f}x (target: at most 1.50x)\n", theirs / ours);

    // Each line takes 13 bytes plus the digits of its number, so the 100,000 lines come to about
    // 1.79 MB of header.
    std::string flood = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < kHeaderNames; ++i) flood += fmt::format("X-Flood-{}: v\r\n", i);
    flood += "Content-Length: 0\r\n\r\n";
    // The handler captures the text by reference, so the string must be complete before the server
    // starts and must outlive it. Being declared first, it is destroyed last.
    LoopbackServer flooding([&](platform::http::testing::WireRequest const&) { return flood; });
    std::vector<double> fills;
    for (int i = 0; i < 5; ++i) fills.push_back(fill_header_map());
    std::sort(fills.begin(), fills.end());
    // Index 2 of the five sorted times is the median.
    double const map_ms = fills[2];
    double const cap_ms = flood_until_the_cap(flooding.url("/flood"));
    fmt::print("{} distinct header names\n", kHeaderNames);
    fmt::print("  into a header map and found again: {:7.1f} ms, median of 5 (target: under 50 ms)\n",
               map_ms);
    fmt::print("  one answer, until the header cap : {:7.1f} ms\n", cap_ms);
    return 0;
}
