/*
 * Walks through the avatar look-up by hand. AvatarStore::lookup answers with nothing, a ready
 * picture or a job to start, and the test hands the job's result to store and asks again, going
 * from host detection, through an API request where the site needs one, to the download. Time is a
 * plain argument, so waits of many minutes are tested without sleeping. Site answers come from a
 * table keyed by address, and small helpers build image headers of any stated size.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "../git_fixture.h"
#include "../local_repo.h"
#include "app/collection_git/avatar/avatar_store.h"
#include "app/collection_git/avatar_switch.h"
#include "platform/ui/image/image.h"

namespace app::collection_git::avatar {
namespace {

using namespace std::chrono_literals;
using app::avatar::AvatarFailure;
using app::avatar::AvatarFetchResult;
using Kind = AvatarLookup::Kind;

// Most significant byte first, as PNG stores its numbers: 1025 becomes 00 00 04 01. Shifts bind
// tighter than &, so the mask applies to the shifted value.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
}
// Least significant byte first, as GIF stores its sizes: 2000 becomes D0 07. Values above 65535
// lose their upper bits.
std::string le16(std::uint32_t v) { return {char(v & 255), char(v >> 8 & 255)}; }
std::string le24(std::uint32_t v) { return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255)}; }

// Only the first 24 bytes of a PNG: the signature, the length and name of the first chunk, then
// width and height. It is enough to read the size but not to decode a picture.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h);
}
// 2 x 2 pixels at 4 bytes each make the 16 bytes of pixel data.
std::string real_png() {
    platform::ui::image::RgbaImage img{2, 2, std::vector<std::uint8_t>(16, 200)};
    auto bytes = platform::ui::image::encode_png(img);
    return std::string(bytes->begin(), bytes->end());
}
// A start marker, one segment to skip, then the frame header with the size. The skipped segment
// declares 0x10 = 16 bytes, which are its own two length bytes and 14 of filler, so a reader has
// to step over it by its length. Height is stored before width.
std::string jpeg_header(std::uint32_t w, std::uint32_t h) {
    std::string app0 = std::string("\xFF\xE0\x00\x10", 4) + std::string(14, 'j');
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + std::string{char(h >> 8), char(h & 255)} +
                      std::string{char(w >> 8), char(w & 255)} + std::string(12, '\0');
    return std::string("\xFF\xD8", 2) + app0 + sof;
}
std::string gif_header(std::uint32_t w, std::uint32_t h) { return "GIF89a" + le16(w) + le16(h); }
// This header stores each side minus one in three bytes, so 128 x 96 is written as 7F 00 00 and 5F
// 00 00. A side of 0 would wrap around and must not be passed. The length fields are left at zero
// and no picture data follows.
std::string webp_header(std::uint32_t w, std::uint32_t h) {
    return "RIFF" + std::string(4, '\0') + "WEBPVP8X" + std::string(4, '\0') + std::string(4, '\0') +
           le24(w - 1) + le24(h - 1);
}

// Answers by address; every call is noted.
struct FakeFetcher {
    std::map<std::string, AvatarFetchResult> answers;
    std::vector<std::string> calls;
    // The returned function keeps a pointer to this object, which therefore has to outlive it.
    AvatarFetcher fn() {
        return [this](std::string_view url, std::uint64_t, bool) -> AvatarFetchResult {
            calls.emplace_back(url);
            // Looked up with find so that an unknown address adds no entry. It answers unusable,
            // so a wrongly built address shows up as a missing result in the test.
            auto it = answers.find(std::string(url));
            if (it == answers.end()) return platform::unexpected(AvatarFailure::unusable);
            return it->second;
        };
    }
};

RepoHost github() { return {"github.com", "octo", "repo", HostKind::GitHub}; }

TEST(GitAvatar, ParseRepoHost) {
    struct Case {
        std::string_view url;
        std::optional<RepoHost> want;
    };
    // The site's kind comes from the host name: gitlab.example.org counts as GitLab, while
    // git.example.org matches nothing and gives no host. The last part of the path is the project
    // and all before it the owner, so group/sub/proj.git splits into "group/sub" and "proj". Paths
    // with a single part, an empty part, ".." or a blank are refused.
    Case const cases[] = {
        {"git@github.com:octo/repo.git", github()},
        {"  https://user@GitHub.com:443/octo/repo/ ", github()},
        {"ssh://git@gitlab.com/group/sub/proj.git",
         RepoHost{"gitlab.com", "group/sub", "proj", HostKind::GitLab}},
        {"https://gitlab.example.org/a/b", RepoHost{"gitlab.example.org", "a", "b", HostKind::GitLab}},
        {"https://forgejo.example.org/a/b", RepoHost{"forgejo.example.org", "a", "b", HostKind::Forgejo}},
        {"https://codeberg.org/a/b", RepoHost{"codeberg.org", "a", "b", HostKind::Forgejo}},
        {"https://gitea.example.org/a/b", RepoHost{"gitea.example.org", "a", "b", HostKind::Gitea}},
        {"https://bitbucket.org/a/b", RepoHost{"bitbucket.org", "a", "b", HostKind::Bitbucket}},
        {"https://gitee.com/a/b", RepoHost{"gitee.com", "a", "b", HostKind::Gitee}},
        {"https://git.example.org/a/b", std::nullopt},
        {"https://github.com/onlyone", std::nullopt},
        {"https://github.com/a//b", std::nullopt},
        {"https://github.com/a/../b", std::nullopt},
        {"https://github.com/a/b c", std::nullopt},
        {"file:///srv/repo.git", std::nullopt},
        {"/srv/repo.git", std::nullopt},
        {"git@", std::nullopt},
        {"https://localhost/a/b", std::nullopt},
        {"https://gitlab..com/a/b", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_repo_host(c.url), c.want) << c.url;
    // The slash is encoded as well, so a name that contains one stays a single part of an address.
    EXPECT_EQ(encode_component("a b/c@d~"), "a%20b%2Fc%40d~");
    // Repeated brackets, outer blanks and capitals all go, so different spellings of one address
    // share an entry in the store.
    EXPECT_EQ(normalise_email("  <<Jane.Doe@Example.COM>> "), "jane.doe@example.com");
}

TEST(GitAvatar, SniffsImageSizes) {
    struct Case {
        std::string bytes;
        std::optional<ImageInfo> want;
    };
    // The PNG cut to 20 bytes still has its width but ends before the height, and the four JPEG
    // bytes end before any frame header. Both give no result instead of a partial one.
    Case const cases[] = {
        {png_header(64, 32), ImageInfo{ImageFormat::Png, 64, 32}},
        {jpeg_header(300, 200), ImageInfo{ImageFormat::Jpeg, 300, 200}},
        {gif_header(16, 8), ImageInfo{ImageFormat::Gif, 16, 8}},
        {webp_header(128, 96), ImageInfo{ImageFormat::WebP, 128, 96}},
        {png_header(1, 1).substr(0, 20), std::nullopt},
        {"GIF8", std::nullopt},
        {"<html>not an image</html>", std::nullopt},
        {std::string("\xFF\xD8\xFF\x00", 4), std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(sniff_image(c.bytes), c.want);

    // Sizes outside 1..1024 are refused as not available.
    for (auto bytes : {png_header(1025, 10), png_header(0, 10), gif_header(10, 2000)}) {
        // One side out of range is enough for a refusal; the other side is 10 each time.
        auto d = read_download("u", bytes);
        EXPECT_FALSE(d.image);
        EXPECT_EQ(d.failure, FailureKind::NotAvailable);
    }
    auto ok = read_download("u", real_png());
    ASSERT_TRUE(ok.image);
    EXPECT_TRUE(ok.image->decodable);
    EXPECT_EQ(ok.image->info, (ImageInfo{ImageFormat::Png, 2, 2}));
    // A WebP header without its picture is kept but cannot be drawn: the
    // view draws the fallback glyph.
    auto webp = read_download("u", webp_header(64, 64));
    ASSERT_TRUE(webp.image);
    EXPECT_FALSE(webp.image->decodable);
    // A failed fetch passes through with its reason kept, because the reason decides how long the
    // store waits before it tries again.
    EXPECT_EQ(read_download("u", platform::unexpected(AvatarFailure::rate_limited)).failure,
              FailureKind::RateLimited);
}

TEST(GitAvatar, GitHubAuthorsNeedNoApiCall) {
    AvatarStore s(nullptr);
    auto now = Clock(1s);
    auto first = s.lookup(now, "/r", "abc123", " <Jane@Example.com> ");
    ASSERT_EQ(first.kind, Kind::Start);
    // The first question about a folder can only start host detection; the author's picture has to
    // wait for that result.
    EXPECT_TRUE(std::holds_alternative<job::DetectHost>(*first.job));
    EXPECT_EQ(s.lookup(now, "/r", "abc123", "jane@example.com").kind, Kind::Nothing);  // detecting
    s.store(now, job_result::HostDetected{"/r", github()});
    // The trailing slash and the different capitals must lead to the same folder and the same
    // author as before.
    auto download = s.lookup(now, "/r/", "abc123", "JANE@example.com");
    ASSERT_EQ(download.kind, Kind::Start);
    auto const& url = std::get<job::Download>(*download.job).url;
    // Built from the e-mail alone, with @ encoded as %40, so no API request is needed to find the
    // picture.
    EXPECT_EQ(url, "https://avatars.githubusercontent.com/u/e?email=jane%40example.com");
    EXPECT_EQ(s.lookup(now, "/r", "abc123", "jane@example.com").kind, Kind::Nothing);  // downloading
    s.store(now, read_download(url, real_png()));
    // Another commit by the same author gets the picture at once: it is kept by author, not by
    // commit.
    auto ready = s.lookup(now, "/r", "def456", "jane@example.com");
    ASSERT_EQ(ready.kind, Kind::Ready);
    EXPECT_TRUE(ready.image->decodable);
    // Every stored result ends its job, so the count must be back at zero after detection and
    // download.
    EXPECT_EQ(s.jobs_in_flight(), 0u);

    // A bot goes through the commits API.
    auto bot = s.lookup(now, "/r", "abc123", "ci[bot]@users.noreply.github.com");
    ASSERT_EQ(bot.kind, Kind::Start);
    EXPECT_TRUE(std::holds_alternative<job::ResolveUrl>(*bot.job));
    // Nothing to look up without a folder, an e-mail or a hash.
    EXPECT_EQ(s.lookup(now, std::nullopt, "a", "x@y").kind, Kind::Nothing);
    EXPECT_EQ(s.lookup(now, "/r", "", "x@y").kind, Kind::Nothing);
    // Nothing is left of this e-mail once blanks and brackets are stripped, so it counts as
    // missing.
    EXPECT_EQ(s.lookup(now, "/r", "a", " <> ").kind, Kind::Nothing);
}

// Show Avatars off: no look-up starts a job (nothing is sent anywhere) and
// a picture already downloaded is not shown; on again, it is.
TEST(GitAvatar, SwitchedOffNothingIsLookedUpOrShown) {
    // The switch is global to the process. A destructor turns it on again even when an assert
    // leaves the test early, so later tests are not affected.
    struct SwitchBack {
        ~SwitchBack() { set_avatars_enabled(true); }
    } switch_back;
    AvatarStore s(nullptr);
    auto const now = Clock(1s);
    s.lookup(now, "/r", "abc", "jane@example.com");
    s.store(now, job_result::HostDetected{"/r", github()});
    auto download = s.lookup(now, "/r", "abc", "jane@example.com");
    ASSERT_EQ(download.kind, Kind::Start);
    // The result must carry the address from the job, since that is how the store ties the picture
    // to the author.
    s.store(now, read_download(std::get<job::Download>(*download.job).url, real_png()));
    ASSERT_EQ(s.lookup(now, "/r", "abc", "jane@example.com").kind, Kind::Ready);

    set_avatars_enabled(false);
    struct Case {
        char const* what;
        char const* folder;
        // With the switch on, the last three rows would start a download, an API request and a
        // host detection in turn, so each kind of job is covered.
        char const* email;
    } const cases[] = {
        {"the author already downloaded", "/r", "jane@example.com"},
        {"a new author on a known host", "/r", "joe@example.com"},
        {"a bot that needs the site's API", "/r", "ci[bot]@users.noreply.github.com"},
        {"a repository not detected yet", "/other", "jane@example.com"},
    };
    for (auto const& c : cases) {
        auto answer = s.lookup(now, c.folder, "abc", c.email);
        EXPECT_EQ(answer.kind, Kind::Nothing) << c.what;
        EXPECT_FALSE(answer.image) << c.what;
        EXPECT_FALSE(answer.job) << c.what;
    }
    // The refused questions must leave nothing behind: no job is counted, and the one address
    // known is still that of the author downloaded earlier.
    EXPECT_EQ(s.jobs_in_flight(), 0u);
    EXPECT_EQ(s.address_count(), 1u);

    set_avatars_enabled(true);
    EXPECT_EQ(s.lookup(now, "/r", "abc", "jane@example.com").kind, Kind::Ready);
    // Starting now also shows that the question asked while switched off did not mark this folder
    // as being detected.
    EXPECT_EQ(s.lookup(now, "/other", "abc", "jane@example.com").kind, Kind::Start);
}

TEST(GitAvatar, FailuresRetryAfterTheirTimes) {
    struct Case {
        FailureKind kind;
        Clock wait;
    };
    for (auto [kind, wait] : {Case{FailureKind::NotAvailable, 300s}, Case{FailureKind::RateLimited, 900s},
                              Case{FailureKind::Transient, 20s}}) {
        AvatarStore s(nullptr);
        Clock now(0);
        // A GitLab host is used because its authors need an API request, which is the step made to
        // fail here.
        RepoHost gitlab{"gitlab.com", "g", "p", HostKind::GitLab};
        s.lookup(now, "/r", "ab", "a@b.c");
        s.store(now, job_result::HostDetected{"/r", gitlab});
        auto resolve = s.lookup(now, "/r", "ab", "a@b.c");
        ASSERT_EQ(resolve.kind, Kind::Start);
        // The result has to be stored under the job's own key; otherwise the failure would not be
        // tied to this author.
        auto key = std::get<job::ResolveUrl>(*resolve.job).key;
        s.store(now, job_result::Resolved{key, std::nullopt, kind});
        // Host entries are re-detected each minute; keep them fresh here.
        for (Clock t = 50s; t < wait; t += 50s) {
            s.store(t, job_result::HostDetected{"/r", gitlab});
            // For a wait of 300 s this runs at 50, 100 and so on up to 250 s; for 20 s it does not
            // run at all, and only the checks at the limit below apply.
            EXPECT_EQ(s.lookup(t, "/r", "ab", "a@b.c").kind, Kind::Nothing);
        }
        s.store(wait, job_result::HostDetected{"/r", gitlab});
        // The limit is exact: one nanosecond early still gives nothing, and the full wait starts
        // the request again.
        EXPECT_EQ(s.lookup(wait - 1ns, "/r", "ab", "a@b.c").kind, Kind::Nothing);
        auto again = s.lookup(wait, "/r", "ab", "a@b.c");
        ASSERT_EQ(again.kind, Kind::Start);
        EXPECT_TRUE(std::holds_alternative<job::ResolveUrl>(*again.job));
    }
}

TEST(GitAvatar, UnhostedReposAreDetectedAgainOncePerMinute) {
    AvatarStore s(nullptr);
    s.lookup(Clock(0), "/self", "ab", "a@b.c");
    // Finding no host is remembered as well; otherwise each question about this folder would start
    // another detection.
    s.store(Clock(0), job_result::HostDetected{"/self", std::nullopt});
    EXPECT_EQ(s.lookup(Clock(30s), "/self", "ab", "a@b.c").kind, Kind::Nothing);
    auto again = s.lookup(Clock(60s), "/self", "ab", "a@b.c");
    ASSERT_EQ(again.kind, Kind::Start);
    EXPECT_TRUE(std::holds_alternative<job::DetectHost>(*again.job));
    // Nothing again, this time because the detection started at 60 s has not reported back.
    EXPECT_EQ(s.lookup(Clock(61s), "/self", "ab", "a@b.c").kind, Kind::Nothing);
}

TEST(GitAvatar, AtMostFourJobsAndBoundedImages) {
    AvatarStore s(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.lookup(Clock(0), "/r" + std::to_string(i), "ab", "a@b.c").kind, Kind::Start);
    // A fifth job is refused and not queued, so the caller has to ask again once a result has
    // freed a place, as happens below for the same folder.
    EXPECT_EQ(s.lookup(Clock(0), "/r4", "ab", "a@b.c").kind, Kind::Nothing);
    EXPECT_EQ(s.jobs_in_flight(), 4u);
    s.store(Clock(0), job_result::HostDetected{"/r0", std::nullopt});
    EXPECT_EQ(s.lookup(Clock(0), "/r4", "ab", "a@b.c").kind, Kind::Start);

    AvatarStore images(nullptr);
    auto png = real_png();
    // One more than the store keeps, so the first picture stored has to make room for the last.
    for (int i = 0; i < 257; ++i)
        images.store(Clock(0), read_download("https://x/" + std::to_string(i), png));
    EXPECT_EQ(images.image_count(), 256u);
    EXPECT_FALSE(images.has_image("https://x/0"));
    EXPECT_TRUE(images.has_image("https://x/256"));

    // 16 MiB of loaded bytes at most.
    AvatarStore big(nullptr);
    std::string large = png + std::string(1u << 20, '\0');  // 1 MiB plus a readable header
    for (int i = 0; i < 20; ++i) big.store(Clock(0), read_download("https://x/" + std::to_string(i), large));
    EXPECT_LE(big.loaded_bytes(), kMaxImageBytes);
    // Each entry is 1 MiB plus the small PNG, so 16 of them would go just over 16 MiB and 15 is
    // the most that fits. Here the byte limit takes effect long before the limit of 256 pictures.
    EXPECT_EQ(big.image_count(), 15u);
}

TEST(GitAvatar, ResolvesThroughEachSitesApi) {
    FakeFetcher f;
    RepoHost gitlab{"gitlab.com", "group/sub", "proj", HostKind::GitLab};
    std::string const sha = "abc123";
    // GitLab takes two requests: the commit gives the author's e-mail, and the avatar endpoint
    // turns that into a picture's address. Owner and project form one encoded part, so their
    // slashes become %2F.
    f.answers["https://gitlab.com/api/v4/projects/group%2Fsub%2Fproj/repository/commits/abc123"] =
        R"({"author_email":"dev@example.com"})";
    f.answers["https://gitlab.com/api/v4/avatar?email=dev%40example.com"] =
        R"({"avatar_url":"https://secure.gravatar.com/avatar/xyz?s=80&d=identicon"})";
    auto r = resolve_url({{"gitlab.com", "dev@example.com"}, gitlab, sha, "dev@example.com"}, f.fn());
    // The query the site sent is replaced, not extended: s=80 and d=identicon both go and only the
    // wanted size remains.
    EXPECT_EQ(r.url, "https://secure.gravatar.com/avatar/xyz?s=128");

    struct Case {
        std::string name;
        AvatarFetchResult answer;
        std::optional<std::string> url;
        // Compared only for rows without a url; a successful row leaves it unused.
        FailureKind failure = FailureKind::NotAvailable;
    };
    std::string const api =
        "https://codeberg.org/api/v1/repos/o/r/git/commits/abc123"
        "?stat=false&verification=false&files=false";
    RepoHost forgejo{"codeberg.org", "o", "r", HostKind::Forgejo};
    // An address from the site's answer is accepted only over https and only on the site's own
    // host or a known picture host. On the own host the query becomes size=128, and elsewhere it
    // is dropped. The first row ends in a blank after the JSON, which is allowed, while the row
    // with a stray x after it is refused.
    Case const cases[] = {
        {"own host sized", R"({"author":{"avatar_url":"https://codeberg.org/avatars/1?x=y"}} )",
         "https://codeberg.org/avatars/1?size=128"},
        {"other host loses its query",
         R"({"author":{"avatar_url":"https://avatars.githubusercontent.com/u/1?v=4"}})",
         "https://avatars.githubusercontent.com/u/1"},
        {"not https", R"({"author":{"avatar_url":"http://codeberg.org/a"}})", std::nullopt},
        {"foreign host", R"({"author":{"avatar_url":"https://evil.example/a.png"}})", std::nullopt},
        {"an address", R"({"author":{"avatar_url":"https://10.0.0.1/a.png"}})", std::nullopt},
        {"bad json", R"({"author":)", std::nullopt},
        {"trailing garbage", R"({"author":{"avatar_url":"https://codeberg.org/a"}} x)", std::nullopt},
        {"no pointer", R"({"author":{}})", std::nullopt},
        {"empty value", R"({"author":{"avatar_url":""}})", std::nullopt},
        {"not a string", R"({"author":{"avatar_url":7}})", std::nullopt},
        {"404 or html", platform::unexpected(AvatarFailure::unusable), std::nullopt},
        {"429", platform::unexpected(AvatarFailure::rate_limited), std::nullopt, FailureKind::RateLimited},
        {"5xx", platform::unexpected(AvatarFailure::failed), std::nullopt, FailureKind::Transient},
    };
    for (auto const& c : cases) {
        // All rows ask for the same commit, so each one replaces the answer of the row before.
        f.answers[api] = c.answer;
        auto got = resolve_url({{"codeberg.org", "a@b.c"}, forgejo, sha, "a@b.c"}, f.fn());
        EXPECT_EQ(got.url, c.url) << c.name;
        if (!c.url) {
            EXPECT_EQ(got.failure, c.failure) << c.name;
        }
    }

    // GitHub bots ask the commits API; the answer's query becomes size=128.
    f.answers["https://api.github.com/repos/octo/repo/commits/abc123"] =
        R"({"author":{"avatar_url":"https://avatars.githubusercontent.com/in/15368?v=4"}})";
    auto bot = resolve_url(
        {{"github.com", "x[bot]@users.noreply.github.com"}, github(), sha, "x[bot]@users.noreply.github.com"},
        f.fn());
    EXPECT_EQ(bot.url, "https://avatars.githubusercontent.com/in/15368?size=128");
    // Names that would change the address are refused before any request.
    auto const before = f.calls.size();
    RepoHost odd{"github.com", "a/../b", "r", HostKind::Bitbucket};
    EXPECT_FALSE(resolve_url({{"github.com", "a@b.c"}, odd, sha, "a@b.c"}, f.fn()).url);
    // The commit hash becomes part of the address, so anything but hex digits is refused.
    EXPECT_FALSE(resolve_url({{"github.com", "a@b.c"}, forgejo, "not-hex", "a@b.c"}, f.fn()).url);
    // A missing url alone would prove little, as the fake fetcher refuses unknown addresses too.
    // The unchanged number of calls shows that both were refused before a request was made.
    EXPECT_EQ(f.calls.size(), before);
}

TEST(GitAvatar, DetectsTheHostFromOriginAndFetchesOnlyHttps) {
    testing::TempDir repo;
    testing::init_local_repo(repo.path);
    auto none = run_job(job::DetectHost{repo.path}, nullptr);
    // A repository without remotes still gives a result, one with no host, so the store can record
    // it and free the job's place.
    EXPECT_FALSE(std::get<job_result::HostDetected>(none).host);
    // Added before origin and on a host of no known kind, so taking the first remote instead of
    // origin would find nothing.
    testing::git(repo.path, {"remote", "add", "backup", "https://example.org/x/y"});
    testing::git(repo.path, {"remote", "add", "origin", "git@github.com:octo/repo.git"});
    auto found = run_job(job::DetectHost{repo.path}, nullptr);
    EXPECT_EQ(std::get<job_result::HostDetected>(found).host, github());

    // The shared fetch refuses every address but https before a request.
    auto plain = app::avatar::avatar_fetch_with(nullptr, "http://gitlab.com/a.png", kImageLimit, true);
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error(), AvatarFailure::unusable);
}

}  // namespace
}  // namespace app::collection_git::avatar
