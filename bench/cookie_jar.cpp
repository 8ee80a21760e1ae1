// Cost of one exchange's cookie round on the UI thread (lines handed over,
// lines merged back) and of writing and reading the jar file, for jars of
// growing size.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cookies/jar_file.h"
#include "domain/cookies/jar.h"

namespace cookies = domain::cookies;

namespace {

// Stands in for the current time throughout, so which cookies count as live does not depend on the
// day the bench runs.
constexpr std::uint64_t kNow = 1'700'000'000'000;

// Names are unique by index while hosts repeat every 50 cookies, so a jar of 100 has two cookies
// per host and one of 10,000 has 200.
cookies::CookieJar make_jar(std::size_t n) {
    cookies::CookieJar jar;
    for (std::size_t i = 0; i < n; ++i) {
        auto id = std::to_string(i);
        jar.cookies.push_back({"session_" + id, "v" + id + "-0123456789abcdef",
                               "host" + std::to_string(i % 50) + ".test", "/", true, false, i % 2 == 0, "Lax",
                               kNow + 3'600'000, kNow - 1000});
    }
    return jar;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    std::printf("%8s %12s %12s %12s %12s\n", "cookies", "hand-over ms", "merge ms", "write ms", "read ms");
    for (std::size_t n : {100u, 1000u, 3000u, 10000u}) {
        auto jar = make_jar(n);

        auto t = std::chrono::steady_clock::now();
        auto handed = jar.live_cookies(kNow);
        // Turning the cookies into lines is part of the hand-over cost, so the clock stops only
        // after this loop.
        std::vector<std::string> lines;
        for (auto const& c : handed) lines.push_back(c.netscape_line());
        double const hand_over = ms_since(t);

        // The exchange changed one cookie and dropped another.
        lines[0] = cookies::Cookie{"session_0", "changed", "host0.test", "/",          true,
                                   false,       false,     "",           std::nullopt, 0}
                       .netscape_line();
        lines.pop_back();
        t = std::chrono::steady_clock::now();
        std::vector<cookies::Cookie> returned;
        for (auto const& line : lines)
            if (auto c = cookies::parse_netscape_cookie_line(line, kNow)) returned.push_back(std::move(*c));
        // The merge gets both what was handed over and what came back, as the line dropped above
        // shows only by comparing the two.
        bool const changed = jar.merge_changes(handed, returned, kNow);
        double const merge = ms_since(t);

        t = std::chrono::steady_clock::now();
        auto text = app::cookies::serialize_cookie_jar(jar.cookies).value();
        double const write = ms_since(t);
        t = std::chrono::steady_clock::now();
        auto back = app::cookies::read_cookie_jar(text, kNow);
        double const read = ms_since(t);

        // A merge that changed nothing, a failed read or a different cookie count marks the row,
        // and the remaining sizes still run.
        std::printf("%8zu %12.2f %12.2f %12.2f %12.2f%s\n", n, hand_over, merge, write, read,
                    changed && back && back->size() == jar.cookies.size() ? "" : "  (unexpected result)");
    }
}
