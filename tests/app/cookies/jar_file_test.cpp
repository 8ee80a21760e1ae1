#include "app/cookies/jar_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/data_root.h"
#include "app/storage/root_temp_dir.h"

namespace app::cookies {
namespace {

namespace fs = std::filesystem;
using storage::testing::file_text;
using storage::testing::put_file;
using storage::testing::TempDir;

unsigned mode_of(fs::path const& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777u;
}

Cookie sample() {
    return {"sid", "a\"b", "example.com", "/app", true, true, false, "Lax", 1'700'000'000'123, 42};
}

TEST(CookieJarFile, PathIsLocalCookiesJsonUnderTheRoot) {
    EXPECT_EQ(cookie_jar_path("/data/velmor"), fs::path("/data/velmor/local/cookies.json"));
    EXPECT_EQ(cookie_jar_path(), storage::root::data_root() / "local" / "cookies.json");
}

TEST(CookieJarFile, WrittenForm) {
    EXPECT_EQ(serialize_cookie_jar({}).value(), "{\n  \"cookies\": []\n}\n");
    EXPECT_EQ(serialize_cookie_jar({sample()}).value(),
              "{\n"
              "  \"cookies\": [\n"
              "    {\n"
              "      \"name\": \"sid\",\n"
              "      \"value\": \"a\\\"b\",\n"
              "      \"domain\": \"example.com\",\n"
              "      \"path\": \"/app\",\n"
              "      \"host_only\": true,\n"
              "      \"secure\": true,\n"
              "      \"http_only\": false,\n"
              "      \"same_site\": \"Lax\",\n"
              "      \"expires_at\": 1700000000123,\n"
              "      \"created_at\": 42\n"
              "    }\n"
              "  ]\n"
              "}\n");
    // A session cookie without SameSite still writes both keys.
    Cookie session{"b", "", "x.org", "/", false, false, true, "", std::nullopt, 0};
    auto text = serialize_cookie_jar({sample(), session}).value();
    EXPECT_NE(text.find("    },\n    {\n      \"name\": \"b\",\n"), std::string::npos);
    EXPECT_NE(text.find("      \"same_site\": \"\",\n      \"expires_at\": null,\n      \"created_at\": 0\n"),
              std::string::npos);
}

TEST(CookieJarFile, CookieWithTextThatIsNotUtf8IsLeftOut) {
    auto other = sample();
    other.name = "other";
    for (auto field : {&Cookie::name, &Cookie::value, &Cookie::domain, &Cookie::path, &Cookie::same_site}) {
        auto c = sample();
        c.*field += "\xff";
        EXPECT_EQ(serialize_cookie_jar({sample(), c, other}).value(),
                  serialize_cookie_jar({sample(), other}).value());
        EXPECT_EQ(serialize_cookie_jar({c}).value(), serialize_cookie_jar({}).value());
    }
}

TEST(CookieJarFile, ReadForm) {
    constexpr char const* one = R"({"name":"a","value":"1","domain":"d","path":"/"})";
    struct Case {
        char const* name;
        std::string bytes;
        std::size_t count;
    };
    std::vector<Case> const cases = {
        {"only the required keys", std::string(R"({"cookies":[)") + one + "]}", 1},
        {"no cookies key", R"({"other":[1]})", 0},
        {"other outer and cookie keys ignored",
         std::string(R"({"v":2,"cookies":[{"x":{},"name":"a","value":"1","domain":"d","path":"/"}]})"), 1},
        {"second cookie lacks path",
         std::string(R"({"cookies":[)") + one + R"(,{"name":"b","value":"1","domain":"d"}]})", 0},
        {"white space after the value", std::string(R"({"cookies":[)") + one + "]}\n \t\r\n", 1},
        {"garbage after the value", std::string(R"({"cookies":[)") + one + "]}x", 0},
        {"second value after it", std::string(R"({"cookies":[)") + one + "]} {}", 0},
        {"stray byte after it", std::string(R"({"cookies":[)") + one + "]}\xff", 0},
        {"not UTF-8", std::string(R"({"cookies":[{"name":"a","value":"\xff","domain":"d","path":"/"}]})"), 0},
        {"wrong type", R"({"cookies":[{"name":"a","value":"1","domain":"d","path":"/","secure":1}]})", 0},
        {"negative created_at",
         R"({"cookies":[{"name":"a","value":"1","domain":"d","path":"/","created_at":-1}]})", 0},
        {"not JSON", "cookies", 0},
        {"empty file", "", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(read_cookie_jar(c.bytes, 0).size(), c.count) << c.name;

    auto defaults = read_cookie_jar(std::string(R"({"cookies":[)") + one + "]}", 0);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0], (Cookie{"a", "1", "d", "/", false, false, false, "", std::nullopt, 0}));
}

TEST(CookieJarFile, WrittenFormReadsBackEqual) {
    std::vector<Cookie> jar = {sample(), {"b", "", "x.org", "/", false, false, true, "", std::nullopt, 0}};
    EXPECT_EQ(read_cookie_jar(serialize_cookie_jar(jar).value(), 0), jar);
}

TEST(CookieJarFile, LoadDropsCookiesExpiredAtNow) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    auto gone = sample();
    gone.name = "gone";
    auto kept = sample();
    kept.expires_at = *gone.expires_at + 1;
    auto session = sample();
    session.name = "session";
    session.expires_at.reset();
    put_file(file, serialize_cookie_jar({kept, gone, session}).value());
    EXPECT_EQ(load_cookie_jar(file, *gone.expires_at), (std::vector<Cookie>{kept, session}));
    EXPECT_EQ(load_cookie_jar(file, 0).size(), 3u);

    // A clock before 1970 reads as 0: only a cookie already expired at the
    // epoch (as Max-Age=0 leaves it) goes.
    auto at_epoch = sample();
    at_epoch.name = "epoch";
    at_epoch.expires_at = 0;
    put_file(file, serialize_cookie_jar({at_epoch, kept, session}).value());
    EXPECT_EQ(load_cookie_jar(file, 0), (std::vector<Cookie>{kept, session}));
}

TEST(CookieJarFile, MissingOrUnreadableFileLoadsEmpty) {
    TempDir dir;
    EXPECT_TRUE(load_cookie_jar(cookie_jar_path(dir.path()), 0).empty());
    // A folder where the file should be.
    fs::create_directories(cookie_jar_path(dir.path()));
    EXPECT_TRUE(load_cookie_jar(cookie_jar_path(dir.path()), 0).empty());
}

TEST(CookieJarFile, WhatIsNoJarFileLoadsEmptyWithoutReadingIt) {
    struct Case {
        char const* name;
        void (*make)(fs::path const& file);
    };
    std::vector<Case> const cases = {
        // A pipe has no writer: reading it would block the start-up.
        {"pipe", [](fs::path const& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"device", [](fs::path const& file) { fs::create_symlink("/dev/zero", file); }},
        {"symlink loop", [](fs::path const& file) { fs::create_symlink(file.filename(), file); }},
        // Sparse, so it costs no disk; read whole it would not fit in memory.
        {"huge file",
         [](fs::path const& file) {
             put_file(file, serialize_cookie_jar({sample()}).value());
             fs::resize_file(file, std::uintmax_t{1} << 40);
         }},
    };
    for (auto const& c : cases) {
        TempDir dir;
        auto const file = cookie_jar_path(dir.path());
        fs::create_directories(file.parent_path());
        c.make(file);
        EXPECT_TRUE(load_cookie_jar(file, 0).empty()) << c.name;
    }
}

TEST(CookieJarFile, ADamagedJarIsKeptAsideAndNeverOverwritten) {
    struct Case {
        char const* name;
        std::string (*damage)(std::string const& good);
    };
    Case const cases[] = {
        {"one changed byte", [](std::string const& good) { return "[" + good.substr(1); }},
        {"truncated", [](std::string const& good) { return good.substr(0, good.size() / 2); }},
        {"garbage", [](std::string const&) { return std::string("\x01\xfe garbage \x7f", 13); }},
        {"one cookie broken",
         [](std::string const&) { return std::string(R"({"cookies":[{"name":"a"}]})"); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto const file = cookie_jar_path(dir.path());
        auto const damaged = c.damage(serialize_cookie_jar({sample()}).value());
        put_file(file, damaged);
        storage::tree_read::LoadErrors errors;
        EXPECT_TRUE(load_cookie_jar(file, 0, errors).empty());
        auto aside = file;
        aside += ".unreadable";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].path, file);
        EXPECT_NE(errors[0].message.find("kept as " + aside.string()), std::string::npos)
            << errors[0].message;
        EXPECT_EQ(errors[0].message.find(sample().value), std::string::npos) << errors[0].message;

        save_cookie_jar({}, file);
        storage::coordinator::flush_storage();
        EXPECT_EQ(file_text(aside), damaged);
        EXPECT_TRUE(load_cookie_jar(file, 0).empty());
    }
    // What is no jar at all, or a jar that reads, stays where it is.
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    storage::tree_read::LoadErrors errors;
    EXPECT_TRUE(load_cookie_jar(file, 0, errors).empty());
    fs::create_directories(file);
    EXPECT_TRUE(load_cookie_jar(file, 0, errors).empty());
    EXPECT_EQ(errors.size(), 1u);
    fs::remove(file);
    put_file(file, serialize_cookie_jar({sample()}).value());
    EXPECT_EQ(load_cookie_jar(file, 0, errors), std::vector<Cookie>{sample()});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable"));
}

TEST(CookieJarFile, SizeCap) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    // White space after the value reads; only the size decides.
    auto text = serialize_cookie_jar({sample()}).value();
    text.resize(domain::cookies::kMaxJarFileBytes, ' ');
    put_file(file, text);
    EXPECT_EQ(load_cookie_jar(file, 0), std::vector<Cookie>{sample()});
    put_file(file, text + " ");
    EXPECT_TRUE(load_cookie_jar(file, 0).empty());
}

TEST(CookieJarFile, SavedThroughTheWriterOwnerOnlyAndReadBack) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    auto older = sample();
    older.value = "old";
    save_cookie_jar({older}, file);
    save_cookie_jar({sample()}, file);
    storage::coordinator::flush_storage();
    EXPECT_EQ(load_cookie_jar(file, 0), std::vector<Cookie>{sample()});
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);

    save_cookie_jar({}, file);
    storage::coordinator::flush_storage();
    EXPECT_EQ(file_text(file), "{\n  \"cookies\": []\n}\n");
}

TEST(CookieJarFile, ListWithAnUnwritableCookieSavesTheRest) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    put_file(file, serialize_cookie_jar({sample()}).value());
    auto bad = sample();
    bad.name = "bad";
    bad.value = "\xc3";
    auto fresh = sample();
    fresh.value = "fresh";
    ::testing::internal::CaptureStderr();
    save_cookie_jar({bad, fresh}, file);
    storage::coordinator::flush_storage();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(load_cookie_jar(file, 0), std::vector<Cookie>{fresh});
}

}  // namespace
}  // namespace app::cookies
