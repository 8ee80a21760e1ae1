// Sequential GETs over one client against a loopback server, beside libcurl's
// own easy interface reusing one handle for the same requests.
#include <curl/curl.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "../tests/platform/http/loopback_server.h"
#include "platform/http/client.h"

namespace {

constexpr int kRequests = 2000;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::size_t discard(char*, std::size_t size, std::size_t count, void* user) {
    *static_cast<std::size_t*>(user) += size * count;
    return size * count;
}

double run_client(std::string const& url) {
    auto client = platform::http::ClientBuilder().no_overall_timeout().build();
    if (!client) platform::fatal(client.error().message);
    platform::http::Request request{"GET", url, {{"Accept", "*/*"}}, {}, {}};
    std::size_t bytes = 0;
    auto start = clock_type::now();
    for (int i = 0; i < kRequests; ++i) {
        auto res = (*client)->send(request);
        if (!res) platform::fatal(res.error().message);
        bytes += res->read_to_end()->size();
    }
    double elapsed = seconds_since(start);
    if (bytes != static_cast<std::size_t>(kRequests) * 2) platform::fatal("short bodies");
    return kRequests / elapsed;
}

double run_curl(std::string const& url) {
    CURL* easy = curl_easy_init();
    std::size_t bytes = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    auto start = clock_type::now();
    for (int i = 0; i < kRequests; ++i)
        if (curl_easy_perform(easy) != CURLE_OK) platform::fatal("curl_easy_perform");
    double elapsed = seconds_since(start);
    curl_easy_cleanup(easy);
    if (bytes != static_cast<std::size_t>(kRequests) * 2) platform::fatal("short bodies");
    return kRequests / elapsed;
}

}  // namespace

int main() {
    using platform::http::testing::LoopbackServer;
    LoopbackServer server([](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, "ok");
    });
    std::string const url = server.url("/bench");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    run_client(url);  // warm up both paths once
    run_curl(url);
    double const ours = run_client(url);
    double const theirs = run_curl(url);
    fmt::print("{} sequential GETs over a loopback keep-alive connection\n", kRequests);
    fmt::print("  platform::http client : {:9.0f} requests/s ({:6.1f} us per request)\n", ours, 1e6 / ours);
    fmt::print("  libcurl easy, reused  : {:9.0f} requests/s ({:6.1f} us per request)\n", theirs,
               1e6 / theirs);
    fmt::print("  per-request cost ratio: {:.2f}x (target: at most 1.50x)\n", theirs / ours);
    return 0;
}
