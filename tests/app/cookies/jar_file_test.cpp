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

// What the start reads from a file of these bytes at `now_ms`, with what it
// recorded against the file.
struct Loaded {
    std::vector<Cookie> cookies;
    storage::tree_read::LoadErrors errors;
    bool set_aside = false;
};

Loaded load_bytes(std::string const& bytes, std::uint64_t now_ms = 0) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    put_file(file, bytes);
    Loaded out;
    out.cookies = load_cookie_jar(file, now_ms, out.errors);
    out.set_aside = fs::exists(file.string() + ".unreadable");
    return out;
}

TEST(CookieJarFile, ReadForm) {
    constexpr char const* one = R"({"name":"a","value":"1","domain":"d","path":"/"})";
    auto jar_of = [](std::string cookies) { return R"({"cookies":[)" + cookies + "]}"; };
    struct Case {
        char const* name;
        std::string bytes;
        std::size_t count;
        bool reads;  // else it is broken: recorded and set aside
    };
    std::vector<Case> const cases = {
        {"only the required keys", jar_of(one), 1, true},
        {"no cookies key", R"({"other":[1]})", 0, true},
        {"an empty object", "{}", 0, true},
        {"an empty jar", R"({"cookies":[]})", 0, true},
        {"other outer and cookie keys ignored",
         R"({"v":2,"cookies":[{"x":{},"name":"a","value":"1","domain":"d","path":"/"}]})", 1, true},
        {"a cookie as the array of its fields", R"({"other":1,"cookies":[["a","1","d","/"]]})", 1, true},
        {"second cookie lacks path", jar_of(std::string(one) + R"(,{"name":"b","value":"1","domain":"d"})"),
         0, false},
        {"a cookie without its value", jar_of(R"({"name":"a","domain":"d","path":"/"})"), 0, false},
        {"a name that is no text", R"({"cookies":[{"name":1}]})", 0, false},
        {"the cookies key twice", R"({"cookies":[],"cookies":[]})", 0, false},
        {"white space after the value", jar_of(one) + "\n \t\r\n", 1, true},
        {"garbage after the value", jar_of(one) + "x", 0, false},
        {"second value after it", jar_of(one) + " {}", 0, false},
        {"stray byte after it", jar_of(one) + "\xff", 0, false},
        {"not UTF-8", jar_of(R"({"name":"a","value":"\xff","domain":"d","path":"/"})"), 0, false},
        {"wrong type", jar_of(R"({"name":"a","value":"1","domain":"d","path":"/","secure":1})"), 0, false},
        {"negative created_at", jar_of(R"({"name":"a","value":"1","domain":"d","path":"/","created_at":-1})"),
         0, false},
        {"not JSON", "cookies", 0, false},
        {"empty file", "", 0, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const loaded = load_bytes(c.bytes);
        EXPECT_EQ(loaded.cookies.size(), c.count);
        EXPECT_EQ(loaded.errors.empty(), c.reads);
        EXPECT_EQ(loaded.set_aside, !c.reads);
        // The bytes alone read alike.
        auto read = read_cookie_jar(c.bytes, 0);
        EXPECT_EQ(read.has_value(), c.reads);
        if (read) {
            EXPECT_EQ(*read, loaded.cookies);
        }
    }

    // Keys left out take their defaults.
    auto defaults = load_bytes(jar_of(one));
    ASSERT_EQ(defaults.cookies.size(), 1u);
    EXPECT_EQ(defaults.cookies[0], (Cookie{"a", "1", "d", "/", false, false, false, "", std::nullopt, 0}));
}

TEST(CookieJarFile, WrittenFormReadsBackEqual) {
    std::vector<Cookie> jar = {sample(), {"b", "", "x.org", "/", false, false, true, "", std::nullopt, 0}};
    auto const loaded = load_bytes(serialize_cookie_jar(jar).value());
    EXPECT_EQ(loaded.cookies, jar);
    EXPECT_TRUE(loaded.errors.empty());
}

TEST(CookieJarFile, LoadDropsCookiesExpiredAtNow) {
    auto gone = sample();
    gone.name = "gone";
    auto kept = sample();
    kept.expires_at = *gone.expires_at + 1;
    auto session = sample();
    session.name = "session";
    session.expires_at.reset();
    auto at_epoch = sample();
    at_epoch.name = "epoch";
    at_epoch.expires_at = 0;
    struct Case {
        char const* name;
        std::vector<Cookie> file;
        std::uint64_t now;
        std::vector<Cookie> loaded;
    } const cases[] = {
        {"expiring at the instant of the start", {kept, gone, session}, *gone.expires_at, {kept, session}},
        {"all live a millisecond before", {kept, gone, session}, *gone.expires_at - 1, {kept, gone, session}},
        {"all expired but the session cookie", {kept, gone, session}, *kept.expires_at, {session}},
        {"a clock before 1970, read as 0: only what expired at the epoch goes",
         {at_epoch, kept, session},
         0,
         {kept, session}},
        {"file order kept", {session, kept, at_epoch, gone}, 1, {session, kept, gone}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const loaded = load_bytes(serialize_cookie_jar(c.file).value(), c.now);
        EXPECT_EQ(loaded.cookies, c.loaded);
        // An expired cookie is no damage.
        EXPECT_TRUE(loaded.errors.empty());
        EXPECT_FALSE(loaded.set_aside);
    }
}

TEST(CookieJarFile, MissingOrUnreadableFileLoadsEmpty) {
    TempDir dir;
    storage::tree_read::LoadErrors errors;
    EXPECT_TRUE(load_cookie_jar(cookie_jar_path(dir.path()), 0, errors).empty());
    EXPECT_TRUE(errors.empty()) << "no file is no failure";
    // A folder where the file should be.
    fs::create_directories(cookie_jar_path(dir.path()));
    EXPECT_TRUE(load_cookie_jar(cookie_jar_path(dir.path()), 0, errors).empty());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(fs::is_directory(cookie_jar_path(dir.path())));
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
        storage::tree_read::LoadErrors errors;
        EXPECT_TRUE(load_cookie_jar(file, 0, errors).empty()) << c.name;
        EXPECT_EQ(errors.size(), 1u) << c.name;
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
        storage::tree_read::LoadErrors again;
        EXPECT_TRUE(load_cookie_jar(file, 0, again).empty());
        EXPECT_TRUE(again.empty());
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
    // White space after the value reads; only the size decides.
    auto text = serialize_cookie_jar({sample()}).value();
    text.resize(domain::cookies::kMaxJarFileBytes, ' ');
    auto const at_cap = load_bytes(text);
    EXPECT_EQ(at_cap.cookies, std::vector<Cookie>{sample()});
    EXPECT_TRUE(at_cap.errors.empty());
    // One byte over is damage: kept aside, never read.
    auto const over = load_bytes(text + " ");
    EXPECT_TRUE(over.cookies.empty());
    EXPECT_EQ(over.errors.size(), 1u);
    EXPECT_TRUE(over.set_aside);
}

TEST(CookieJarFile, SavedThroughTheWriterOwnerOnlyAndReadBack) {
    TempDir dir;
    auto const file = cookie_jar_path(dir.path());
    auto older = sample();
    older.value = "old";
    save_cookie_jar({older}, file);
    save_cookie_jar({sample()}, file);
    storage::coordinator::flush_storage();
    storage::tree_read::LoadErrors errors;
    EXPECT_EQ(load_cookie_jar(file, 0, errors), std::vector<Cookie>{sample()});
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
    storage::tree_read::LoadErrors errors;
    EXPECT_EQ(load_cookie_jar(file, 0, errors), std::vector<Cookie>{fresh});
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace app::cookies
