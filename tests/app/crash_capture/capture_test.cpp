// Crash capture end to end in child processes: an application child arms
// capture with a sidecar of its own (a forked grandchild running the real
// sidecar), crashes, and leaves a dump and a record that read back.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/crash_capture.h"
#include "app/crash_capture/minidump.h"
#include "app/crash_capture/monitor.h"
#include "app/crash_capture/sidecar.h"
#include "app/crash_reports/records.h"

namespace {

namespace fs = std::filesystem;
using namespace app::crash_capture;

std::string slurp(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Crashes {
    fs::path dir;
    Crashes() {
        dir = fs::temp_directory_path() / ("velmor-crashes-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    ~Crashes() { fs::remove_all(dir); }
    std::vector<fs::path> files(std::string const& ext) const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (auto const& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ext) out.push_back(e.path());
        return out;
    }
};

// In the child: arms capture with a forked sidecar writing into `dir`.
void arm_in_child(fs::path const& dir) {
    auto folder = private_socket_folder();
    if (!folder) ::_exit(90);
    auto path = socket_path(*folder, ::getpid());
    install_alternate_stack();
    std::thread([path, dir] {
        run_crash_monitor(new_session(), path, [dir](std::string const& sock) -> platform::Result<pid_t> {
            pid_t p = ::fork();
            if (p == 0) {
                run_crash_sidecar(sock, dir);
                ::_exit(0);
            }
            return p;
        });
    }).detach();
    for (int i = 0; i < 500 && !capture_armed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!capture_armed()) ::_exit(91);
}

constexpr char kSecret[] = "VELMOR-SECRET-hunter2-on-the-stack";

// An unmapped low address, not null: the sanitizers stop a null store before
// the handler would see it.
std::uintptr_t volatile kFaultAddress = 16;

[[gnu::noinline]] void crash_with_secret_on_stack() {
    char volatile secret[sizeof kSecret];
    for (std::size_t i = 0; i < sizeof kSecret; ++i) secret[i] = kSecret[i];
    *reinterpret_cast<int volatile*>(kFaultAddress) = secret[0];
}

int run_child(std::function<void()> const& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The minidump as far as the tests read it.
struct Dump {
    std::string bytes;
    std::uint32_t u32(std::size_t at) const {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    std::uint64_t u64(std::size_t at) const {
        std::uint64_t v = 0;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    }
    // (size, rva) of a stream, or none.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> stream(std::uint32_t type) const {
        for (std::uint32_t i = 0; i < u32(8); ++i) {
            auto const e = u32(12) + i * 12;
            if (u32(e) == type) return std::pair{u32(e + 4), u32(e + 8)};
        }
        return std::nullopt;
    }
};

TEST(crash_capture, SegfaultLeavesAPairThatReadsBack) {
    Crashes c;
    int const status = run_child([&] {
        arm_in_child(c.dir);
        crash_with_secret_on_stack();
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    auto const dumps = c.files(".dmp");
    ASSERT_EQ(dumps.size(), 1u);
    auto const record = app::crash_reports::read_record(slurp(fs::path(dumps[0]).replace_extension(".json")));
    ASSERT_TRUE(record) << record.error().message;
    EXPECT_EQ(record->session.session_id + ".dmp", dumps[0].filename().string());
    EXPECT_EQ(record->os, "linux");
    EXPECT_FALSE(record->panic);
    ASSERT_FALSE(record->minidump_error) << *record->minidump_error;

    Dump d{slurp(dumps[0])};
    ASSERT_GE(d.bytes.size(), 32u);
    EXPECT_EQ(d.u32(0), kMinidumpSignature);
    auto const exc = d.stream(6);
    auto const threads = d.stream(3);
    auto const modules = d.stream(4);
    ASSERT_TRUE(exc && threads && modules && d.stream(7) && d.stream(kLinuxMapsStream));
    auto const crashed_tid = d.u32(exc->second);
    EXPECT_EQ(d.u32(exc->second + 8), static_cast<std::uint32_t>(SIGSEGV));
    EXPECT_EQ(d.u64(exc->second + 24), std::uint64_t{kFaultAddress});  // the fault address
    bool found = false;
    for (std::uint32_t i = 0; i < d.u32(threads->second); ++i) {
        auto const t = threads->second + 4 + i * 48;
        if (d.u32(t) != crashed_tid) continue;
        found = true;
        EXPECT_GT(d.u32(t + 32), 0u);  // stack bytes
        // The context's rip is inside the crashing function's module.
        auto const ctx = d.u32(t + 44);
        EXPECT_NE(d.u64(ctx + 248), 0u);
    }
    EXPECT_TRUE(found);
    // The test program itself is a module with its build id.
    auto const own_id = elf_build_id("/proc/self/exe");
    ASSERT_FALSE(own_id.empty());
    std::string const id_bytes(own_id.begin(), own_id.end());
    EXPECT_NE(d.bytes.find(id_bytes), std::string::npos);
    EXPECT_EQ(d.bytes.find("SECRET-hunter2"), std::string::npos);
}

// Crash files go into the data root's "local/crashes": a profile that a
// newer build wrote is read-only here and takes none.
TEST(crash_capture, AProfileANewerBuildWroteTakesNoCrashFiles) {
    Crashes c;
    auto const root = c.dir / "root";
    fs::create_directories(root / "profile");
    std::ofstream(root / "profile/velmor.json")
        << R"({"kind": "velmor-profile", "schema_version": 2, "profile_id": "0190a000-0000-7000-8000-000000000000"})";
    auto const crashes = root / "local/crashes";
    int const status = run_child([&] {
        arm_in_child(crashes);
        crash_with_secret_on_stack();
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(crashes, ec) || fs::is_empty(crashes, ec));
}

TEST(crash_capture, FatalErrorSendsItsMessageAndEndsWithSeven) {
    Crashes c;
    int const status = run_child([&] {
        arm_in_child(c.dir);
        platform::fatal("byte index 9 is out of range of `my password`");
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kFastFailExit);
    auto const records = c.files(".json");
    ASSERT_EQ(records.size(), 1u);
    auto const record = app::crash_reports::read_record(slurp(records[0]));
    ASSERT_TRUE(record && record->panic);
    EXPECT_EQ(record->panic->message, "byte index 9 is out of range of `<redacted>`");
    EXPECT_NE(record->panic->location.find("capture_test.cpp:"), std::string::npos);
    EXPECT_EQ(c.files(".dmp").size(), 1u);
}

TEST(crash_capture, TwoCrashingThreadsGiveOneDump) {
    Crashes c;
    int const status = run_child([&] {
        arm_in_child(c.dir);
        pthread_barrier_t barrier;
        pthread_barrier_init(&barrier, nullptr, 2);
        auto crash = [&] {
            pthread_barrier_wait(&barrier);
            *reinterpret_cast<int volatile*>(kFaultAddress) = 1;
        };
        std::thread a(crash), b(crash);
        a.join();
        b.join();
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(c.files(".dmp").size(), 1u);
    EXPECT_EQ(c.files(".json").size(), 1u);
}

TEST(crash_capture, SidecarNobodyReachesEndsAfterTenSeconds) {
    Crashes c;
    auto folder = private_socket_folder();
    ASSERT_TRUE(folder);
    auto const sock = socket_path(*folder, 1);
    auto const start = std::chrono::steady_clock::now();
    run_crash_sidecar(sock, c.dir);
    // It ended by itself, and not before the wait; the wait's length is the
    // connect watch's own test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    EXPECT_FALSE(fs::exists(sock));
    EXPECT_FALSE(fs::exists(c.dir));
}

TEST(crash_capture, SocketFolderIsPrivate) {
    auto folder = private_socket_folder();
    ASSERT_TRUE(folder);
    auto const perms = fs::status(*folder).permissions();
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all);
    if (folder->filename().string().starts_with("velmor-crash-")) fs::remove(*folder);
}

TEST(crash_capture, HandlerSwitchAndFallbackSession) {
    char const* last[] = {"velmor", "--crash-handler"};
    EXPECT_TRUE(crash_handler_entry(last));
    char const* joined[] = {"velmor", "--crash-handler=x"};
    EXPECT_FALSE(crash_handler_entry(joined));

    Crashes c;
    auto connected = std::make_shared<std::atomic<bool>>(false);
    CrashSidecarHandler h(c.dir, connected);
    auto const first = h.current_session();
    EXPECT_EQ(first.commit_sha, "no sha");
    EXPECT_EQ(h.current_session().session_id, first.session_id);
    h.on_client_message(kSessionMessage, "{broken");
    EXPECT_EQ(h.current_session().session_id, first.session_id);
    h.on_client_message(kSessionMessage, app::crash_reports::to_json(new_session()));
    EXPECT_NE(h.current_session().session_id, first.session_id);
}

TEST(crash_capture, StackWordsAreMasked) {
    auto const maps = parse_maps(
        "00400000-00452000 r-xp 00000000 08:02 173521 /usr/bin/dbus-daemon\n"
        "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 [stack]\n");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].path, "/usr/bin/dbus-daemon");
    EXPECT_EQ(maps[1].path, "[stack]");
    EXPECT_EQ(mask_stack_word(42, maps), 42u);
    EXPECT_EQ(mask_stack_word(static_cast<std::uint64_t>(-22), maps), static_cast<std::uint64_t>(-22));
    EXPECT_EQ(mask_stack_word(0x401000, maps), 0x401000u);
    EXPECT_EQ(mask_stack_word(0x7ffd00000100, maps), 0x7ffd00000100u);
    EXPECT_EQ(mask_stack_word(0x3274656e72756800, maps), kMaskedWord);  // text bytes
}

}  // namespace
