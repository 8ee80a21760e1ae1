/*
 * Tests version parsing and ordering, the text helpers behind the release address, and the whole
 * update check against a loopback HTTPS server. The table test puts one answer at a time under the
 * same path, runs fetch_update_info on it and folds the three possible outcomes into one string,
 * so a row needs only a status, a body and an expected text. The last test points the same call at
 * plain HTTP, directly and through a redirect, and expects an error with no request reaching that
 * server.
 */
#include <gtest/gtest.h>

#include "app/update/check.h"
#include "app/update/semver.h"
#include "update_support.h"

namespace {

using namespace app::update;
using namespace update_testing;

// Dereferences the parse result unchecked, so it takes only text that parses; malformed text goes
// to parse_version directly, as in the loop below.
Version v(std::string_view t) { return *parse_version(t); }

TEST(update_semver, Order) {
    // Build metadata counts here, unlike in SemVer precedence, which ignores it. The "newer" row
    // of ServiceAnswers depends on this: 0.1.1+7 is offered to a running 0.1.1.
    EXPECT_TRUE(compare_versions(v("0.1.1+7"), v("0.1.1")) > 0);
    EXPECT_TRUE(compare_versions(v("0.1.1"), v("0.1.1-rc.1")) > 0);
    EXPECT_TRUE(compare_versions(v("0.1.1"), v("0.1.1")) == 0);
    EXPECT_TRUE(compare_versions(v("1.0.0-alpha"), v("1.0.0-alpha.1")) < 0);
    EXPECT_TRUE(compare_versions(v("1.0.0-alpha.1"), v("1.0.0-alpha.beta")) < 0);
    // Numeric parts compare by value: as text "11" would sort before "2", and likewise "10" before
    // "9" in the next line.
    EXPECT_TRUE(compare_versions(v("1.0.0-beta.2"), v("1.0.0-beta.11")) < 0);
    EXPECT_TRUE(compare_versions(v("1.9.0"), v("1.10.0")) < 0);
    EXPECT_EQ(v("1.3.0-beta.1+b.2").text(), "1.3.0-beta.1+b.2");
    // One malformation each: empty, a missing part, a leading zero, an empty prerelease, a leading
    // zero in a numeric prerelease part, a capital prefix, a letter for a number.
    for (auto bad : {"", "1.2", "01.2.3", "1.2.3-", "1.2.3-01", "V1.3.0", "1.2.x"})
        EXPECT_FALSE(parse_version(bad)) << bad;
}

TEST(update_check, Texts) {
    EXPECT_EQ(normalize_release_tag("v1.3.0-pre"), "1.3.0");
    // Only a lowercase v is stripped. The capital one stays and makes the version unparsable
    // later, which the "capital V" row expects.
    EXPECT_EQ(normalize_release_tag("V1.3.0-pre"), "V1.3.0");
    EXPECT_EQ(normalize_release_tag("-pre"), "");
    // CR and LF each turn into a space, hence two between the letters, while the outer blanks are
    // trimmed.
    EXPECT_EQ(one_line_clipped("  a\r\nb  "), "a  b");
    std::string long_text;
    for (int i = 0; i < 30; ++i) long_text += "0123456789\n";
    // The input is 30 * 11 = 330 bytes. It is cut to 200, and the ellipsis adds 3 bytes in UTF-8.
    EXPECT_EQ(one_line_clipped(long_text).size(), 200 + 3u);
    EXPECT_EQ(append_query_pairs("https://h/p?x=1", {{"asset", "A B"}, {"os", "linux"}}),
              "https://h/p?x=1&asset=A+B&os=linux");
    EXPECT_EQ(append_query_pairs("https://h/p", {{"a", "1"}}), "https://h/p?a=1");

    CheckSettings s;
    s.release_service = "https://svc";
    s.channel = app::ReleaseChannel::stable;
    EXPECT_EQ(release_address(s), "https://svc/releases/stable/latest/asset");
    // A blank api_url counts as unset. The repository then wins over release_service, which still
    // holds its value from above.
    s.api_url = "   ";
    s.repository = "o/r";
    EXPECT_EQ(release_address(s), std::string(kGithubApi) + "/repos/o/r/releases/latest");
    // GitHub's latest endpoint leaves prereleases out, so the preview channel reads a list
    // instead.
    s.channel = app::ReleaseChannel::preview;
    EXPECT_EQ(release_address(s), std::string(kGithubApi) + "/repos/o/r/releases?per_page=30");
    s.api_url = "https://x/y";
    EXPECT_EQ(release_address(s), "https://x/y");
}

struct CheckCase {
    std::string name;
    app::ReleaseChannel channel;
    int status;
    std::string body;
    // "none", "update <version>" or the failure text.
    std::string expect;
};

TEST(update_check, ServiceAnswers) {
    std::string const asset = R"({"name":"Velmor-Setup-x86_64.run","browser_download_url":"https://d/i"})";
    std::string const sig = R"({"name":"Velmor-Setup-x86_64.run.sig","browser_download_url":"https://d/s"})";
    std::string const lines300 =
        std::string(100, 'a') + "\n" + std::string(100, 'b') + "\n" + std::string(98, 'c');
    // In the 502 row the clip falls inside the second line: 100 a's, one space for the line feed
    // and 99 b's make 200. In "preview scan" v9.0.0 is passed over despite its higher number,
    // because it has no assets.
    CheckCase const cases[] = {
        {"newer", app::ReleaseChannel::stable, 200, R"({"version":"0.1.1+7","url":"https://d/i"})",
         "update 0.1.1+7"},
        {"same", app::ReleaseChannel::stable, 200, R"({"version":"0.1.1","url":"https://d/i"})", "none"},
        {"older rc", app::ReleaseChannel::stable, 200, R"({"version":"0.1.1-rc.1","url":"https://d/i"})",
         "none"},
        {"404", app::ReleaseChannel::stable, 404, "gone", "none"},
        {"500", app::ReleaseChannel::stable, 500, "", "release service answered 500 Internal Server Error: "},
        {"502", app::ReleaseChannel::stable, 502, lines300,
         "release service answered 502 Bad Gateway: " + std::string(100, 'a') + " " + std::string(99, 'b') +
             "\u2026"},
        {"empty list", app::ReleaseChannel::preview, 200, "[]", "none"},
        {"no shape", app::ReleaseChannel::stable, 200, "{}",
         "invalid release response: data did not match any variant of untagged enum ReleaseResponse"},
        {"preview scan", app::ReleaseChannel::preview, 200,
         R"([{"tag_name":"v9.0.0","assets":[]},{"tag_name":"v1.3.0-pre","assets":[)" + asset + "," + sig +
             "]}]",
         "update 1.3.0"},
        {"capital V", app::ReleaseChannel::preview, 200,
         R"([{"tag_name":"V1.3.0-pre","assets":[)" + asset + "]}]",
         "invalid release version V1.3.0: unexpected character in major version number"},
        {"stable skips pre", app::ReleaseChannel::stable, 200, R"({"tag_name":"v1.3.0-pre","assets":[]})",
         "none"},
        {"missing asset", app::ReleaseChannel::stable, 200, R"({"tag_name":"v1.3.0","assets":[]})",
         "release 1.3.0 has no Velmor-Setup-x86_64.run asset"},
    };
    Service svc;
    for (auto const& c : cases) {
        svc.answer("/check", response(c.status, c.body));
        CheckSettings s;
        s.running_version = "0.1.1";
        s.channel = c.channel;
        s.api_url = svc.url("/check");
        s.trusted_certificates = svc.ca();
        auto const out = fetch_update_info(s);
        std::string got;
        if (std::holds_alternative<NothingNewer>(out))
            got = "none";
        else if (auto const* u = std::get_if<AvailableUpdate>(&out))
            got = "update " + u->version.text();
        else
            got = std::get<std::string>(out);
        EXPECT_EQ(got, c.expect) << c.name;
        if (auto const* u = std::get_if<AvailableUpdate>(&out)) {
            EXPECT_EQ(u->asset_name, "Velmor-Setup-x86_64.run");
            // This holds for the "newer" row too, whose body names no signature, so a signature
            // URL has to come out even then.
            EXPECT_FALSE(u->signature_url.empty());
        }
    }
    // The server's handler appends to targets under this mutex, so reading them takes it as well.
    std::lock_guard lock(svc.mutex);
    EXPECT_NE(svc.targets.back().find("?asset=Velmor-Setup-x86_64.run&os=linux&arch=x86_64"),
              std::string::npos);
}

TEST(update_check, OnlyOverHttps) {
    LoopbackServer plain(
        [](WireRequest const&) { return response(200, R"({"version":"9.0.0","url":"u"})"); });
    CheckSettings s;
    s.running_version = "0.1.1";
    s.api_url = plain.url("/check");
    auto const out = fetch_update_info(s);
    EXPECT_TRUE(std::holds_alternative<std::string>(out));
    EXPECT_TRUE(plain.requests().empty());

    Service svc;
    // The server's certificate is trusted below so that the first hop succeeds; otherwise the
    // handshake would fail and the redirect would never be tried.
    svc.answer("/check", response(302, "", {{"Location", plain.url("/check")}}));
    s.api_url = svc.url("/check");
    s.trusted_certificates = svc.ca();
    EXPECT_TRUE(std::holds_alternative<std::string>(fetch_update_info(s)));
    EXPECT_TRUE(plain.requests().empty());
}

}  // namespace
