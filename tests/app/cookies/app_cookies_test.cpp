/*
 * Exercises the cookie operations against fake hosts that supply the jar, the on/off switch and
 * the clock. For a request, request_cookie_lines turns the jar into Netscape lines and also
 * returns the cookies it handed over. After the response, absorb_response_cookies takes that list
 * back with the lines the exchange returned, or falls back to the response headers when there are
 * none, and saves the jar if it changed. A cookie handed over but missing from the returned lines
 * counts as deleted, so the two calls belong together. Later tests write through the real storage
 * writer, flush it and reload the file.
 */
#include "app/cookies/app_cookies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "app/cookies/jar_file.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root_temp_dir.h"
#include "domain/cookies/transfer_cookie_store.h"

namespace app::cookies {
namespace {

using domain::request::KeyValue;
using domain::request::RequestState;
using storage::testing::put_file;
using storage::testing::TempDir;

constexpr std::uint64_t kNow = 1'700'000'000'000;

// An application that records what the operations asked of it.
struct FakeApp : CookieHost {
    CookieJar jar;
    bool enabled = true;
    std::uint64_t now = kNow;
    std::vector<std::pair<std::string, bool>> statuses;
    // Each jar save is kept as a full copy, so tests can check how many writes happened and what
    // each contained. Saves of the settings are counted apart in app_saves.
    std::vector<std::vector<Cookie>> saves;
    int app_saves = 0;

    CookieJar& cookie_jar() override { return jar; }
    bool cookies_enabled() const override { return enabled; }
    void set_cookies_enabled(bool on) override { enabled = on; }
    void set_status(std::string text, bool is_error) override {
        statuses.emplace_back(std::move(text), is_error);
    }
    void save_app_state() override { ++app_saves; }
    void save_cookie_jar(std::vector<Cookie> const& cookies) override { saves.push_back(cookies); }
    std::uint64_t now_ms() const override { return now; }
};

Cookie cookie(std::string name, std::string domain = "example.com", std::string path = "/") {
    return {std::move(name), "v", std::move(domain), std::move(path), true, false, false, "",
            std::nullopt,    1};
}

KeyValue header(std::string key, std::string value, bool enabled = true) {
    return {std::move(key), std::move(value), "", enabled};
}

RequestState request_with_headers(std::vector<KeyValue> headers) {
    RequestState r;
    r.url = "https://example.com/";
    r.headers = std::move(headers);
    return r;
}

TEST(AppCookies, LinesAreEveryLiveCookieWhateverTheUrl) {
    FakeApp app;
    auto expired = cookie("old");
    // A cookie whose expiry equals the current time already counts as expired.
    expired.expires_at = kNow;
    app.jar.cookies = {cookie("a"), expired, cookie("b", "other.org", "/x")};
    auto out = request_cookie_lines(app, request_with_headers({header("Accept", "*/*")}));
    ASSERT_TRUE(out.lines);
    EXPECT_EQ(out.handed_over, (std::vector<Cookie>{cookie("a"), cookie("b", "other.org", "/x")}));
    EXPECT_EQ(*out.lines, (std::vector<std::string>{cookie("a").netscape_line(),
                                                    cookie("b", "other.org", "/x").netscape_line()}));
}

TEST(AppCookies, OwnCookieHeaderGetsNoJarCookies) {
    struct Case {
        char const* name;
        std::vector<KeyValue> headers;
        bool own;
    };
    // An enabled row named Cookie in any letter case, even with an empty value, makes the request
    // carry its own cookies. A disabled row does not count, and neither do longer names such as
    // Set-Cookie.
    std::vector<Case> const cases = {
        {"Cookie", {header("Cookie", "x=1")}, true},
        {"lower case", {header("Accept", "*/*"), header("cookie", "x=1")}, true},
        {"upper case", {header("COOKIE", "")}, true},
        {"disabled row", {header("Cookie", "x=1", false)}, false},
        {"other name", {header("Cookies", "x=1"), header("Set-Cookie", "x=1"), header(" ", "")}, false},
    };
    for (auto const& c : cases) {
        FakeApp app;
        app.jar.cookies = {cookie("a")};
        auto out = request_cookie_lines(app, request_with_headers(c.headers));
        ASSERT_TRUE(out.lines) << c.name;
        EXPECT_EQ(out.lines->empty(), c.own) << c.name;
        EXPECT_EQ(out.handed_over.empty(), c.own) << c.name;
    }

    // Nothing handed over: an empty answer deletes nothing.
    FakeApp app;
    app.jar.cookies = {cookie("a")};
    auto out = request_cookie_lines(app, request_with_headers({header("cookie", "x=1")}));
    absorb_response_cookies(app, "https://example.com/", {}, out.handed_over, std::vector<std::string>{});
    EXPECT_EQ(app.jar.cookies, std::vector<Cookie>{cookie("a")});
    EXPECT_TRUE(app.saves.empty());
}

TEST(AppCookies, SwitchedOffNothingIsSentOrStored) {
    FakeApp app;
    app.enabled = false;
    app.jar.cookies = {cookie("a")};
    auto out = request_cookie_lines(app, request_with_headers({}));
    // Absent lines mean that cookies are off, whereas a request with its own Cookie header gets a
    // present but empty list.
    EXPECT_FALSE(out.lines);
    EXPECT_TRUE(out.handed_over.empty());
    std::vector<HeaderPair> const headers = {{"Set-Cookie", "b=2"}};
    absorb_response_cookies(app, "https://example.com/", headers, {}, std::nullopt);
    absorb_response_cookies(app, "https://example.com/", headers, {},
                            std::vector<std::string>{cookie("c").netscape_line()});
    EXPECT_EQ(app.jar.cookies, std::vector<Cookie>{cookie("a")});
    EXPECT_TRUE(app.saves.empty());
}

TEST(AppCookies, ReturnedLinesAreMergedAndSaved) {
    FakeApp app;
    app.jar.cookies = {cookie("keep"), cookie("dropped")};
    auto out = request_cookie_lines(app, request_with_headers({}));
    // The exchange deleted one cookie, kept one and set another; unreadable
    // lines are skipped.
    std::vector<std::string> const returned = {"# comment", cookie("keep").netscape_line(),
                                               cookie("new").netscape_line(), "short\tline"};
    // Present lines win over headers, so ignored=1 is not stored. Of the two cookies handed over,
    // dropped is missing from the answer and is deleted; keep stays unchanged and new is added
    // with the host's clock as its creation time.
    absorb_response_cookies(app, "https://example.com/", {{"Set-Cookie", "ignored=1"}}, out.handed_over,
                            returned);
    ASSERT_EQ(app.jar.cookies.size(), 2u);
    EXPECT_EQ(app.jar.cookies[0], cookie("keep"));
    EXPECT_EQ(app.jar.cookies[1].name, "new");
    EXPECT_EQ(app.jar.cookies[1].created_at, kNow);
    ASSERT_EQ(app.saves.size(), 1u);
    EXPECT_EQ(app.saves[0], app.jar.cookies);

    // The same lines again change nothing and write nothing.
    out = request_cookie_lines(app, request_with_headers({}));
    absorb_response_cookies(app, "https://example.com/", {}, out.handed_over, *out.lines);
    EXPECT_EQ(app.saves.size(), 1u);

    // An empty or wholly unreadable answer for cookies handed over deletes nothing.
    for (auto const& answer : {std::vector<std::string>{}, std::vector<std::string>{"", "#x"}}) {
        // At least one readable line is needed before missing cookies count as deletions.
        // Otherwise an answer that could not be read would empty the jar.
        absorb_response_cookies(app, "https://example.com/", {}, out.handed_over, answer);
        EXPECT_EQ(app.jar.cookies.size(), 2u);
        EXPECT_EQ(app.saves.size(), 1u);
    }
    EXPECT_TRUE(app.statuses.empty());
}

TEST(AppCookies, WithoutLinesTheResponseHeadersAreStored) {
    FakeApp app;
    absorb_response_cookies(app, "https://example.com/a/b", {{"Content-Type", "text/plain"}}, {},
                            std::nullopt);
    EXPECT_TRUE(app.saves.empty());
    // Header names match in any letter case, and =bad is dropped for its empty name. b has no Path
    // attribute, so it gets the default from the URL: /a/b without its last segment is /a. The
    // three headers lead to one save.
    absorb_response_cookies(app, "https://example.com/a/b",
                            {{"set-cookie", "a=1; Path=/"}, {"SET-COOKIE", "b=2"}, {"Set-Cookie", "=bad"}},
                            {}, std::nullopt);
    ASSERT_EQ(app.jar.cookies.size(), 2u);
    EXPECT_EQ(app.jar.cookies[1].path, "/a");
    ASSERT_EQ(app.saves.size(), 1u);
    EXPECT_EQ(app.saves[0], app.jar.cookies);
}

TEST(AppCookies, ClearAll) {
    FakeApp app;
    clear_cookies(app);
    EXPECT_TRUE(app.statuses.empty());
    EXPECT_TRUE(app.saves.empty());

    app.jar.cookies = {cookie("a"), cookie("b")};
    clear_cookies(app);
    EXPECT_TRUE(app.jar.cookies.empty());
    EXPECT_EQ(app.statuses, (std::vector<std::pair<std::string, bool>>{{"Cleared all cookies", false}}));
    // One save of an empty list, not the absence of a save: the outer braces hold a single empty
    // vector.
    EXPECT_EQ(app.saves, std::vector<std::vector<Cookie>>{{}});
}

TEST(AppCookies, TwoTogglesLeaveTheSettingAsItWas) {
    FakeApp app;
    toggle_cookies(app);
    EXPECT_FALSE(app.enabled);
    toggle_cookies(app);
    EXPECT_TRUE(app.enabled);
    EXPECT_EQ(app.statuses, (std::vector<std::pair<std::string, bool>>{{"Cookies disabled", false},
                                                                       {"Cookies enabled", false}}));
    EXPECT_EQ(app.app_saves, 2);
    EXPECT_TRUE(app.saves.empty());
}

TEST(AppCookies, CookiesTabDeletions) {
    FakeApp app;
    app.jar.cookies = {cookie("a"), cookie("b"), cookie("c", "other.org")};
    // Name, domain and path must all match. The first call differs in path and the second in
    // domain, so neither finds a, and a miss gives no status and no save.
    delete_cookie(app, "a", "example.com", "/x");
    delete_cookie(app, "a", "other.org", "/");
    clear_domain_cookies(app, "nowhere.net");
    EXPECT_TRUE(app.statuses.empty());
    EXPECT_TRUE(app.saves.empty());

    delete_cookie(app, "a", "example.com", "/");
    clear_domain_cookies(app, "other.org");
    EXPECT_EQ(app.jar.cookies, std::vector<Cookie>{cookie("b")});
    EXPECT_EQ(app.statuses, (std::vector<std::pair<std::string, bool>>{
                                {"Deleted cookie a", false}, {"Cleared cookies for other.org", false}}));
    ASSERT_EQ(app.saves.size(), 2u);
    EXPECT_EQ(app.saves[1], app.jar.cookies);
}

// The jar as the start reads it.
std::vector<Cookie> start_reads(std::filesystem::path const& file, std::uint64_t now_ms) {
    storage::tree_read::LoadErrors errors;
    // The clock passed in decides which cookies are dropped as expired. Callers pass 0 to see
    // cookies in the file that would already have expired at kNow.
    auto cookies = load_cookie_jar(file, now_ms, errors);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front().message;
    return cookies;
}

// The jar file written by the real storage writer under a temporary root.
struct DiskApp : FakeApp {
    std::filesystem::path file;
    void save_cookie_jar(std::vector<Cookie> const& cookies) override {
        FakeApp::save_cookie_jar(cookies);
        // The qualified name is needed because the member of the same name hides the free
        // function. The file path must be set before the first save.
        app::cookies::save_cookie_jar(cookies, file);
    }
};

TEST(AppCookies, NoFileStartsEmptyAndTheFirstChangeWritesIt) {
    TempDir dir;
    DiskApp app;
    app.file = cookie_jar_path(dir.path());
    app.jar.cookies = start_reads(app.file, kNow);
    EXPECT_TRUE(app.jar.cookies.empty());
    // A Secure cookie is accepted over plain http from localhost and keeps the flag through the
    // file.
    absorb_response_cookies(app, "http://localhost:8080/", {{"Set-Cookie", "sid=1; Secure; HttpOnly"}}, {},
                            std::nullopt);
    // Saves go through the storage writer, so it has to be flushed before the file is read back.
    storage::coordinator::flush_storage();
    auto reloaded = start_reads(app.file, kNow);
    EXPECT_EQ(reloaded, app.jar.cookies);
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_TRUE(reloaded[0].secure);
}

TEST(AppCookies, CookieExpiredBeforeStartUpIsLeftOutOfTheNextSave) {
    TempDir dir;
    DiskApp app;
    app.file = cookie_jar_path(dir.path());
    auto expired = cookie("old");
    expired.expires_at = kNow - 1;
    put_file(app.file, serialize_cookie_jar({expired, cookie("a")}).value());
    app.jar.cookies = start_reads(app.file, kNow);
    EXPECT_EQ(app.jar.cookies, std::vector<Cookie>{cookie("a")});
    absorb_response_cookies(app, "https://example.com/", {{"Set-Cookie", "b=2"}}, {}, std::nullopt);
    storage::coordinator::flush_storage();
    // Read with clock 0, at which old would not count as expired. Its absence therefore shows that
    // the save left it out, not that loading filtered it.
    auto reloaded = start_reads(app.file, 0);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[0], cookie("a"));
    EXPECT_EQ(reloaded[1].name, "b");
}

TEST(AppCookies, CookieThatCannotBeWrittenDoesNotStopTheSaves) {
    TempDir dir;
    DiskApp app;
    app.file = cookie_jar_path(dir.path());
    // A server's bytes that are not UTF-8 stay in the jar for this session;
    // the file leaves that cookie out and keeps following every change.
    absorb_response_cookies(app, "https://example.com/", {{"Set-Cookie", "bad=\xff"}, {"Set-Cookie", "a=1"}},
                            {}, std::nullopt);
    ASSERT_EQ(app.jar.cookies.size(), 2u);
    absorb_response_cookies(app, "https://example.com/", {{"Set-Cookie", "b=2"}}, {}, std::nullopt);
    storage::coordinator::flush_storage();
    auto reloaded = start_reads(app.file, 0);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[0], app.jar.cookies[1]);
    EXPECT_EQ(reloaded[1], app.jar.cookies[2]);
}

// The host's own save and clock: the jar file under the process's data
// root, written by the process-wide writer. In a child process, so the data
// root can be chosen before anything resolves it; the child runs the test
// from the top and takes the parent's folder from the environment.
struct PlainHost : CookieHost {
    CookieJar jar;
    CookieJar& cookie_jar() override { return jar; }
    bool cookies_enabled() const override { return true; }
    void set_cookies_enabled(bool) override {}
    void set_status(std::string, bool) override {}
    // The overrides end here: save_cookie_jar and now_ms are left to the versions in CookieHost,
    // which are what this host is for.
    void save_app_state() override {}
};

TEST(AppCookiesDataRoot, TheHostSavesIntoTheDataRoot) {
    // In this style the child is a new run of the test binary that enters this test from the top,
    // instead of a fork taken in the middle of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kVariable[] = "VELMOR_COOKIE_TEST_FOLDER";
    // Only the parent creates and owns the folder; the child finds the variable set and leaves
    // this empty.
    std::optional<TempDir> dir;
    if (!std::getenv(kVariable)) {
        dir.emplace();
        ::setenv(kVariable, dir->path().c_str(), 1);
    }
    // Only the child runs the block, so XDG_DATA_HOME stays unchanged in the parent. The real
    // clock is used, and Max-Age=600 keeps the cookie live until it is read back. The flush must
    // come before the read. _Exit skips destructors and hands the result over as the exit code,
    // where 0 means success.
    EXPECT_EXIT(
        {
            std::filesystem::path const folder = std::getenv(kVariable);
            ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
            PlainHost app;
            absorb_response_cookies(app, "https://example.com/", {{"Set-Cookie", "a=1; Max-Age=600"}}, {},
                                    std::nullopt);
            storage::coordinator::flush_storage();
            bool const ok =
                app.jar.cookies.size() == 1 &&
                cookie_jar_path() == folder / "velmor" / "local" / "cookies.json" &&
                start_reads(cookie_jar_path(), domain::cookies::system_now_ms()) == app.jar.cookies;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(kVariable);
}

}  // namespace
}  // namespace app::cookies
