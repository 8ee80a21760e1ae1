// Start-up of the real program: build/velmor is spawned on a display (the
// benchmark runs itself under xvfb-run when there is none, so Mesa's software
// GL draws), five times on an empty profile and five times on one of 10,000
// requests whose local session names its workspace. Printed side by side,
// as medians: spawn to the "first frame" mark (the frame's build begins)
// and to the "first frame shown" mark (it is on the screen), the marks of
// the start-up trace, and the resident set 2 s after the collections were
// installed (on the empty profile 2 s after the first frame is shown), also
// split by kind of mapping. Then five starts on an empty profile with the GL
// driver's shader cache empty, as on the first start after an install or a
// driver update; the other runs share a cache of their own, which the first
// pair fills, as every later start finds it. Beside each pair, the GL
// driver's start alone (bench/startup_driver: SDL, the driver, a context and
// one clear of a window of the same size swapped, none of velmor's code or
// libraries), once more with velmor's GL programs linked and drawn once, and
// the time to the frame shown split by phase for all, so that velmor's share
// stands apart from the driver's. Targets, for the frame shown: under 60 ms
// empty and under 80 ms with 10,000 requests, all of them
// installed under 120 ms; the resident set without the GL driver's
// libraries under 60 MB empty and 120 MB with 10,000.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "platform/process/process.h"
#include "profile_fixture.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5;

// Resident MB by kind of mapping, from /proc/PID/smaps.
struct Mappings {
    double driver = 0;     // the software GL driver's own libraries
    double program = 0;    // build/velmor's code and data
    double libraries = 0;  // every other shared library
    double shared = 0;     // shared memory: the window image the X server reads, the shader cache index
    double anonymous = 0;  // heaps of every thread (ours and the driver's), stacks
};

struct RunFigures {
    double first_frame_ms = 0;
    double first_shown_ms = 0;
    double rss_mb = 0;
    Mappings mappings;
    // Mark label to its milliseconds in the trace.
    std::map<std::string, double> marks;
};

std::string read_text(fs::path const& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, double> parse_marks(std::string const& text) {
    std::map<std::string, double> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("[startup] ") || !line.ends_with(" ms")) continue;
        // "[startup] <label, padded> <number> ms"; a long label is not cut.
        auto number_at = line.rfind(' ', line.size() - 4);
        auto label = line.substr(10, number_at - 10);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        out.emplace(label, std::strtod(line.c_str() + number_at, nullptr));
    }
    return out;
}

double rss_mb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The resident set by mapping. The software GL driver's libraries (Mesa's
// DRI driver and the LLVM it compiles shaders with) are apart, since a
// hardware driver would not bring them; what the driver allocates is in
// the anonymous part with ours.
Mappings mappings_mb(pid_t pid, std::string const& program) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    double* into = nullptr;
    Mappings m;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            // "start-end perms offset dev inode   path"
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields >> std::ws, path);
            if (path.find("libLLVM") != std::string::npos || path.find("_dri.so") != std::string::npos)
                into = &m.driver;
            else if (path == program)
                into = &m.program;
            else if (perms.size() > 3 && perms[3] == 's')
                into = &m.shared;
            else if (path.find(".so") != std::string::npos)
                into = &m.libraries;
            else
                into = &m.anonymous;
        } else if (into && line.starts_with("Rss:")) {
            *into += std::strtod(line.c_str() + 4, nullptr) / 1024.0;
        }
    }
    return m;
}

// `shader_cache` is the folder Mesa keeps compiled shaders in for the run.
std::optional<RunFigures> run_once(std::string const& binary, fs::path const& data_home,
                                   fs::path const& shader_cache, bool collections_load, bool measure_memory,
                                   std::string flag = {}) {
    fs::path const trace = data_home / "trace.txt";
    fs::remove(trace);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        std::string_view v = *e;
        if (v.starts_with("XDG_DATA_HOME=") || v.starts_with("VELMOR_STARTUP_TRACE=") ||
            v.starts_with("MESA_SHADER_CACHE_DIR=") || v.starts_with("MESA_SHADER_CACHE_DISABLE="))
            continue;
        env_text.emplace_back(v);
    }
    env_text.push_back("XDG_DATA_HOME=" + data_home.string());
    env_text.push_back("VELMOR_STARTUP_TRACE=" + trace.string());
    env_text.push_back("MESA_SHADER_CACHE_DIR=" + shader_cache.string());
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = binary;
    char* argv[] = {arg0.data(), flag.empty() ? nullptr : flag.data(), nullptr};

    auto const spawned = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return std::nullopt;

    RunFigures f;
    std::string const anchor = collections_load ? "collections installed" : "first frame shown";
    auto const deadline = spawned + 30s;
    std::optional<Clock::time_point> anchored;
    while (Clock::now() < deadline) {
        auto text = read_text(trace);
        auto const since = [&] {
            return std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
        };
        // "first frame " is a prefix of "first frame shown ": the padded form tells them apart.
        if (f.first_frame_ms == 0 && text.find("[startup] first frame    ") != std::string::npos)
            f.first_frame_ms = since();
        if (f.first_shown_ms == 0 && text.find("[startup] first frame shown ") != std::string::npos)
            f.first_shown_ms = since();
        if (f.first_shown_ms != 0 && text.find("[startup] " + anchor + " ") != std::string::npos) {
            anchored = Clock::now();
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    if (anchored && measure_memory) {
        std::this_thread::sleep_until(*anchored + 2s);
        f.rss_mb = rss_mb(pid);
        f.mappings = mappings_mb(pid, binary);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    f.marks = parse_marks(read_text(trace));
    if (!anchored || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup: a run did not finish cleanly (status %d)\n", status);
        return std::nullopt;
    }
    return f;
}

void settle() {
    ::sync();
    std::this_thread::sleep_for(500ms);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Series {
    std::vector<RunFigures> runs;
    double first_frame() const {
        std::vector<double> v;
        for (auto const& r : runs) v.push_back(r.first_frame_ms);
        return median(v);
    }
    double first_shown() const {
        std::vector<double> v;
        for (auto const& r : runs) v.push_back(r.first_shown_ms);
        return median(v);
    }
    double rss() const {
        std::vector<double> v;
        for (auto const& r : runs) v.push_back(r.rss_mb);
        return median(v);
    }
    double rss_without_driver() const {
        std::vector<double> v;
        for (auto const& r : runs) v.push_back(r.rss_mb - r.mappings.driver);
        return median(v);
    }
    double mapping(double Mappings::*part) const {
        std::vector<double> v;
        for (auto const& r : runs) v.push_back(r.mappings.*part);
        return median(v);
    }
    // The median over runs of the time between two marks; "" is the entry.
    std::optional<double> span(std::string const& from, std::string const& to) const {
        std::vector<double> v;
        for (auto const& r : runs) {
            auto f = r.marks.find(from);
            auto t = r.marks.find(to);
            if ((from.empty() || f != r.marks.end()) && t != r.marks.end())
                v.push_back(t->second - (from.empty() ? 0 : f->second));
        }
        if (v.empty()) return std::nullopt;
        return median(v);
    }
    // Spawn to the program's entry: the frame shown as the bench saw it less
    // its mark (which counts from the entry), so exec and the dynamic linker
    // with a millisecond of polling.
    std::optional<double> before_entry() const {
        std::vector<double> v;
        for (auto const& r : runs)
            if (auto it = r.marks.find("first frame shown"); it != r.marks.end())
                v.push_back(r.first_shown_ms - it->second);
        if (v.empty()) return std::nullopt;
        return median(v);
    }
    std::optional<double> mark(std::string const& label) const {
        std::vector<double> v;
        for (auto const& r : runs)
            if (auto it = r.marks.find(label); it != r.marks.end()) v.push_back(it->second);
        if (v.empty()) return std::nullopt;
        return median(v);
    }
};

std::string cell(std::optional<double> v) {
    if (!v) return "        -";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.1f", *v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    auto self = platform::process::current_executable();
    if (!self) return 1;
    if (!std::getenv("DISPLAY") && (argc < 2 || std::string_view(argv[1]) != "--on-display")) {
        std::vector<char*> args = {const_cast<char*>("xvfb-run"),
                                   const_cast<char*>("-a"),
                                   const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x1024x24"),
                                   self->data(),
                                   const_cast<char*>("--on-display"),
                                   nullptr};
        ::execvp("xvfb-run", args.data());
        std::perror("startup: xvfb-run");
        return 1;
    }
    std::string const binary = (fs::path(*self).parent_path().parent_path() / "velmor").string();
    if (!fs::exists(binary)) {
        std::fprintf(stderr, "startup: %s is missing; build the velmor target first\n", binary.c_str());
        return 1;
    }
    std::string const driver = (fs::path(*self).parent_path() / "startup_driver").string();
    if (!fs::exists(driver)) {
        std::fprintf(stderr, "startup: %s is missing; build bench_startup_driver\n", driver.c_str());
        return 1;
    }

    std::string pattern = (fs::temp_directory_path() / "velmor-bench-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const base = pattern;
    fs::path const empty_home = base / "empty";
    fs::path const large_home = base / "large";
    fs::path const warm_cache = base / "shader-cache";
    fs::path const cold_cache = base / "shader-cache-cold";
    fs::create_directories(empty_home);
    fs::create_directories(warm_cache);
    if (auto saved = app::storage::coordinator::save_profile(large_home / "velmor", bench_fixture::profile());
        !saved) {
        std::fprintf(stderr, "startup: writing the profile failed: %s\n", saved.error().message.c_str());
        return 1;
    }

    // The runs alternate, so that a machine that gets busier or quieter
    // meanwhile weighs on both series alike; the first pair is not counted.
    // The empty profile starts afresh every time.
    // The GL driver's start alone takes its turn with them.
    Series empty, large, alone, programs;
    for (int i = 0; i <= kRuns; ++i) {
        fs::remove_all(empty_home / "velmor");
        // The last run's files reach the disk and the display server lets go
        // of the closed client before the next run starts.
        settle();
        auto e = run_once(binary, empty_home, warm_cache, false, true);
        settle();
        auto l = run_once(binary, large_home, warm_cache, true, true);
        settle();
        auto d = run_once(driver, empty_home, warm_cache, false, false);
        settle();
        auto dp = run_once(driver, empty_home, warm_cache, false, false, "--programs");
        if (i == 0) continue;
        if (e) empty.runs.push_back(std::move(*e));
        if (l) large.runs.push_back(std::move(*l));
        if (d) alone.runs.push_back(std::move(*d));
        if (dp) programs.runs.push_back(std::move(*dp));
    }

    Series cold;
    for (int i = 0; i < kRuns; ++i) {
        fs::remove_all(empty_home / "velmor");
        fs::remove_all(cold_cache);
        fs::create_directories(cold_cache);
        settle();
        if (auto c = run_once(binary, empty_home, cold_cache, false, false))
            cold.runs.push_back(std::move(*c));
    }

    std::printf("startup: build/velmor on a display, medians of %d runs\n", kRuns);
    std::printf("  %-34s %9s %9s\n", "", "empty", "10,000");
    std::printf("  %-34s %s %s\n", "spawn to first frame built (ms)", cell(empty.first_frame()).c_str(),
                cell(large.first_frame()).c_str());
    std::printf("  %-34s %s %s\n", "spawn to first frame shown (ms)", cell(empty.first_shown()).c_str(),
                cell(large.first_shown()).c_str());
    for (char const* m : {"ui run", "storage sanitized", "side files ready", "themes ready", "display ready",
                          "essential loaded", "window opened", "first frame", "first frame to driver",
                          "first frame shown", "collection headers loaded", "collection headers installed",
                          "collections loaded", "collections installed", "themes merged"})
        std::printf("  mark %-29s %s %s\n", m, cell(empty.mark(m)).c_str(), cell(large.mark(m)).c_str());
    // Velmor's start beside the driver's alone: the same display, shader
    // cache and window size, one clear swapped instead of velmor's frame;
    // in the last column the driver also compiles velmor's programs, drawing
    // each once, so that the GL part of velmor's first frame splits into the
    // driver's compiling and the rest.
    using Cell = std::optional<double>;
    std::printf("  where the time to the first frame shown goes (ms)\n");
    std::printf("  %-44s %9s %9s %9s %9s\n", "", "empty", "10,000", "driver", "+programs");
    auto row = [](char const* label, Cell a, Cell b, Cell c, Cell d) {
        std::printf("  %-44s %s %s %s %s\n", label, cell(a).c_str(), cell(b).c_str(), cell(c).c_str(),
                    cell(d).c_str());
    };
    auto both = [&](char const* label, auto const& velmor, auto const& driver) {
        row(label, velmor(empty), velmor(large), driver(alone), driver(programs));
    };
    auto none = [](Series const&) { return Cell(); };
    auto span = [](char const* from, char const* to) {
        return [=](Series const& s) { return s.span(from, to); };
    };
    both(
        "spawn to entry: exec, dynamic linking", [](Series const& s) { return s.before_entry(); },
        [](Series const& s) { return s.before_entry(); });
    both("entry to display ready: SDL, GL driver", span("", "display ready"), span("", "context made"));
    both("  of it the profile read beside it (loader)", span("", "themes ready"), none);
    both("  of it entry to driver loaded (beside SDL)", none, span("", "driver loaded"));
    both("  of it entry to SDL started", none, span("", "sdl started"));
    both("to window opened: profile, window, app", span("display ready", "window opened"),
         span("context made", "window opened"));
    both("to first frame built: velmor's layout", span("window opened", "first frame to driver"), none);
    both("to first frame shown: GL draw and swap", span("first frame to driver", "first frame shown"),
         span("window opened", "first frame shown"));
    both("  of it the programs linked", none, span("window opened", "programs linked"));
    both("  of it the programs drawn once (compiled)", none, span("programs linked", "programs drawn"));
    both(
        "spawn to first frame shown", [](Series const& s) { return Cell(s.first_shown()); },
        [](Series const& s) { return Cell(s.first_shown()); });
    std::printf("  %-44s %s %s\n", "velmor beyond the driver alone",
                cell(empty.first_shown() - alone.first_shown()).c_str(),
                cell(large.first_shown() - alone.first_shown()).c_str());
    std::printf("  %-44s %s %s\n", "velmor beyond the driver with its programs",
                cell(empty.first_shown() - programs.first_shown()).c_str(),
                cell(large.first_shown() - programs.first_shown()).c_str());
    std::printf("  %-34s %s\n", "shader cache empty: frame built", cell(cold.first_frame()).c_str());
    std::printf("  %-34s %s\n", "shader cache empty: frame shown", cell(cold.first_shown()).c_str());
    std::printf("  %-34s %s %s\n", "resident set 2 s after (MB)", cell(empty.rss()).c_str(),
                cell(large.rss()).c_str());
    std::printf("  %-34s %s %s\n", "  without the GL driver's libraries",
                cell(empty.rss_without_driver()).c_str(), cell(large.rss_without_driver()).c_str());
    for (auto [label, part] : {std::pair{"    GL driver's libraries", &Mappings::driver},
                               {"    velmor's code and data", &Mappings::program},
                               {"    other shared libraries", &Mappings::libraries},
                               {"    shared memory", &Mappings::shared},
                               {"    anonymous (heaps, stacks)", &Mappings::anonymous}})
        std::printf("  %-34s %s %s\n", label, cell(empty.mapping(part)).c_str(),
                    cell(large.mapping(part)).c_str());
    std::printf("  target: first frame shown under 60 ms empty: %s\n",
                empty.first_shown() < 60 ? "met" : "NOT met");
    std::printf("  target: first frame shown under 80 ms with 10,000 requests: %s\n",
                large.first_shown() < 80 ? "met" : "NOT met");
    std::printf("  target: collections installed under 120 ms with 10,000 requests: %s\n",
                large.mark("collections installed").value_or(1e9) < 120 ? "met" : "NOT met");
    std::printf("  target: resident set without the GL driver's libraries under 60 MB empty: %s\n",
                empty.rss_without_driver() < 60 ? "met" : "NOT met");
    std::printf("  target: the same under 120 MB with 10,000 requests: %s\n",
                large.rss_without_driver() < 120 ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}
