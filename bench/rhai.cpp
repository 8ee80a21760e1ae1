// Processor time of the Rhai engine on five workloads (recursive fib(25), a
// 1,000,000 iteration arithmetic loop, string building, map and array work,
// and a map of 200,000 keys built, looked up and half removed),
// each beside python3 running the same algorithm on this machine, and again
// under a 512 MB memory limit (what the limit's counting costs).
//
//     rhai [--runs N] [--no-python] [--only WORKLOAD]
//
// Each figure is the best of N runs (7). For a load-independent figure,
// count the instructions of one workload run once under callgrind:
//     valgrind --tool=callgrind --toggle-collect='*eval_ast*' rhai --runs 1 --no-python --only 'fib(25)'
// (an engine and its limited copy each run it once).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/rhai/engine.h"

namespace rhai = platform::rhai;

namespace {

struct Workload {
    char const* name;
    char const* script;
    char const* python;  // prints its own elapsed seconds
};

constexpr Workload kWorkloads[] = {
    {"fib(25)", "fn fib(n) { if n < 2 { n } else { fib(n - 1) + fib(n - 2) } } fib(25)",
     "def fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\nr = fib(25)"},
    {"loop 1e6", "let s = 0; let i = 0; while i < 1000000 { s += i * 2 % 7; i += 1; } s",
     "s = 0\ni = 0\nwhile i < 1000000:\n    s += i * 2 % 7\n    i += 1\nr = s"},
    {"string build", "let s = \"\"; for i in 0..200000 { s += \"ab\"; s += i; } s.len()",
     "s = ''\nfor i in range(200000):\n    s += 'ab'\n    s += str(i)\nr = len(s)"},
    {"map/array",
     "let a = []; for i in 0..100000 { a.push(i * 2); } let m = #{}; "
     "for i in 0..100000 { m[\"k\" + (i % 1000)] = a[i]; } let t = 0; for v in a { t += v; } t + m.len()",
     "a = []\nfor i in range(100000):\n    a.append(i * 2)\nm = {}\nfor i in range(100000):\n    m['k' + "
     "str(i % "
     "1000)] = a[i]\nt = 0\nfor v in a:\n    t += v\nr = t + len(m)"},
    {"map 200k keys",
     "let m = #{}; for i in 0..200000 { m[\"k\" + i] = i; } let t = 0; "
     "for i in 0..200000 { t += m[\"k\" + i]; } for i in range(0, 200000, 2) { m.remove(\"k\" + i); } "
     "t + m.len()",
     "m = {}\nfor i in range(200000):\n    m['k' + str(i)] = i\nt = 0\nfor i in range(200000):\n    t += "
     "m['k' + str(i)]\nfor i in range(0, 200000, 2):\n    m.pop('k' + str(i))\nr = t + len(m)"},
};

double python_seconds(char const* code) {
    // Inside a function, as python runs its fastest there.
    std::string body = "import time\ndef work():\n";
    std::string line;
    for (char const* c = code;; ++c) {
        if (*c == '\n' || *c == '\0') {
            body += "    " + line + "\n";
            line.clear();
            if (!*c) break;
        } else {
            line += *c;
        }
    }
    body += "    return r\nt0 = time.process_time()\nwork()\nprint(time.process_time() - t0)\n";
    std::string cmd = "python3 -c '";
    for (char c : body) {
        if (c == '\'')
            cmd += "'\\''";
        else
            cmd += c;
    }
    cmd += "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double s = -1;
    if (std::fscanf(p, "%lf", &s) != 1) s = -1;
    pclose(p);
    return s;
}

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    bool python = true;
    char const* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-python") == 0)
            python = false;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
    }
    std::printf("%-14s %12s %12s %12s %8s\n", "workload", "rhai ms", "limited ms", "python3 ms", "ratio");
    for (auto const& w : kWorkloads) {
        if (only && std::strcmp(only, w.name) != 0) continue;
        rhai::Engine engine;
        auto ast = engine.compile(w.script);
        if (!ast) {
            std::printf("%s: %s\n", w.name, ast.error().to_string().c_str());
            continue;
        }
        // Runs alternate between the two and count processor time, so other
        // load on the machine skews both alike.
        rhai::Engine limited = engine;
        limited.limits.max_memory = std::size_t{512} << 20;
        double best = 1e9, capped = 1e9, py = 1e9;
        std::string result;
        for (int run = 0; run < runs; ++run) {
            double t0 = cpu_seconds();
            auto r = engine.eval_ast(*ast);
            best = std::min(best, cpu_seconds() - t0);
            result = r ? engine.display(*r) : r.error().to_string();
            t0 = cpu_seconds();
            auto held = limited.eval_ast(*ast);
            capped = std::min(capped, cpu_seconds() - t0);
            if (!held) result += "; limited: " + held.error().to_string();
            double s = python ? python_seconds(w.python) : -1;
            if (s >= 0) py = std::min(py, s);
        }
        if (py == 1e9)
            std::printf("%-14s %12.2f %12.2f %12s %8s  (%s)\n", w.name, best * 1e3, capped * 1e3, "n/a", "",
                        result.c_str());
        else
            std::printf("%-14s %12.2f %12.2f %12.2f %7.2fx  (%s)\n", w.name, best * 1e3, capped * 1e3,
                        py * 1e3, best / py, result.c_str());
        std::fflush(stdout);
    }
}
