#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "app/crash_reports/records.h"
#include "app/crash_reports/upload.h"
#include "platform/http/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using namespace app::crash_reports;
using platform::http::testing::LoopbackServer;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("velmor-crash-upload-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

void write(fs::path const& p, std::string const& text) { std::ofstream(p, std::ios::binary) << text; }

std::string record_json(std::string const& sha = "abc", bool panic = true) {
    CrashRecord r;
    r.session = {"id", "0.1.1", "velmor", "stable", sha};
    if (panic) r.panic = PanicInfo{"failed for me@example.org", "src/x.cpp:3"};
    r.os = "linux";
    r.arch = "x86_64";
    return to_json(r);
}

void age(fs::path const& p, std::chrono::seconds by) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - by);
}

TEST(crash_upload, PendingPairsAgeAndOrder) {
    TempDir d;
    write(d.path / "b.dmp", "B");
    write(d.path / "b.json", record_json());
    write(d.path / "a.dmp", "A");
    write(d.path / "a.json", record_json());
    write(d.path / "lonely.dmp", "L");             // no record: not listed, kept
    write(d.path / "orphan.json", record_json());  // no dump: never listed
    write(d.path / "old.dmp", "O");
    write(d.path / "old.json", record_json());
    age(d.path / "old.dmp", kMaxReportAge + std::chrono::seconds(5));
    write(d.path / "edge.dmp", "E");
    write(d.path / "edge.json", record_json());
    age(d.path / "edge.dmp", kMaxReportAge - std::chrono::seconds(5));

    auto const pairs = pending_crashes(d.path);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].dump.filename(), "a.dmp");
    EXPECT_EQ(pairs[1].dump.filename(), "b.dmp");
    EXPECT_EQ(pairs[2].dump.filename(), "edge.dmp");
    EXPECT_FALSE(fs::exists(d.path / "old.dmp"));
    EXPECT_FALSE(fs::exists(d.path / "old.json"));
    EXPECT_TRUE(fs::exists(d.path / "lonely.dmp"));
    EXPECT_TRUE(fs::exists(d.path / "orphan.json"));
    EXPECT_TRUE(pending_crashes(d.path / "missing").empty());
}

TEST(crash_upload, FormFields) {
    auto r = *read_record(record_json());
    r.minidump_error = "ptrace refused at /home/alice";
    auto const form = crash_upload_form(r);
    std::vector<std::string> names;
    for (auto const& [n, v] : form) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"sentry[tags][channel]", "sentry[tags][version]",
                                               "sentry[tags][binary]", "sentry[release]", "platform",
                                               "sentry[logentry][formatted]", "sentry[tags][panic_location]",
                                               "sentry[extra][minidump_error]"}));
    EXPECT_EQ(form[5].second, "failed for <email>");
    EXPECT_EQ(form[6].second, "src/x.cpp:3");
    EXPECT_EQ(form[7].second, "ptrace refused at /home/<user>");
    r.panic.reset();
    r.minidump_error.reset();
    EXPECT_EQ(crash_upload_form(r).size(), 5u);
}

TEST(crash_upload, NoPlantedSecretReachesTheForm) {
    // Where a request's secret can end up in a fatal error's text.
    constexpr char kToken[] = "s3cr3tT0kenValue42";
    char const* const shapes[] = {
        "send failed: Authorization: Bearer {}",
        "header Authorization: Basic {}",
        "GET https://api.example.com/me?access_token={} timed out",
        "cannot reach https://me:{}@example.com/repo.git",
        "bad body {{\"password\": \"{}\"}}",
        "token={}&next=1",
        "Cookie: sid={}; theme=dark",
        "x-api-key: {}",
        "client_secret={}",
        "refresh_token: {}",
    };
    for (auto const* shape : shapes) {
        auto const text = fmt::format(fmt::runtime(shape), kToken);
        auto r = *read_record(record_json());
        r.panic->message = text;
        r.minidump_error = text;
        for (auto const& [name, value] : crash_upload_form(r))
            EXPECT_EQ(value.find(kToken), std::string::npos) << text << " -> " << name << ": " << value;
    }
}

TEST(crash_upload, StopsAtTheFirstRejectionAndKeepsTheRest) {
    TempDir d;
    for (auto n : {"1", "2", "3"}) {
        write(d.path / (std::string(n) + ".dmp"), std::string("DUMP") + n);
        write(d.path / (std::string(n) + ".json"), record_json());
    }
    write(d.path / "0.dmp", "bad");
    write(d.path / "0.json", "{not json");  // deleted silently
    write(d.path / "00.dmp", "nosha");
    write(d.path / "00.json", record_json(std::string(kNoSha)));  // stays, not sent

    SSL_CTX* tls = platform::http::testing::make_self_signed_context();
    int calls = 0;
    std::vector<std::string> bodies;
    LoopbackServer server(
        [&](platform::http::testing::WireRequest const& r) {
            bodies.push_back(r.body);
            return platform::http::testing::response(++calls == 2 ? 500 : 200, "{}");
        },
        tls);
    UploadOptions opts{platform::http::testing::certificate_pem(tls)};
    auto const sent = upload_pending_crashes(d.path, server.url("/api/1/minidump/?sentry_key=k"), opts);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, "upload rejected with 500 Internal Server Error");
    EXPECT_FALSE(fs::exists(d.path / "0.json"));
    EXPECT_TRUE(fs::exists(d.path / "00.json"));
    EXPECT_FALSE(fs::exists(d.path / "1.dmp"));
    EXPECT_TRUE(fs::exists(d.path / "2.dmp"));
    EXPECT_TRUE(fs::exists(d.path / "3.dmp"));
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[0].find("name=\"upload_file_minidump\"; filename=\"minidump.dmp\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\nDUMP1\r\n"),
              std::string::npos);
    EXPECT_NE(bodies[0].find("name=\"sentry[logentry][formatted]\"\r\n\r\nfailed for <email>\r\n"),
              std::string::npos);
    EXPECT_EQ(bodies[0].find("me@example.org"), std::string::npos);
    SSL_CTX_free(tls);
}

TEST(crash_upload, OnlyOverHttps) {
    TempDir d;
    write(d.path / "1.dmp", "D");
    write(d.path / "1.json", record_json());
    LoopbackServer server([](auto const&) { return platform::http::testing::response(200, ""); });
    auto const sent = upload_pending_crashes(d.path, server.url("/"));
    EXPECT_FALSE(sent);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(fs::exists(d.path / "1.dmp"));
}

}  // namespace
