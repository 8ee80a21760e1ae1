/*
 * Tests the commit card: its date and body formatting, and how it goes from the values of a
 * history row to those read from git. The view tests use a real temporary repository with two
 * commits and share one cache between requests. The first draw shows the row's values and starts a
 * read, run_until_parked lets the read finish, and the next draw or a call to card_values sees the
 * stored result. Hashes, HEAD and failed references are kept in separate places in the cache.
 */
#include "ui/sync/collection_git/commit_card.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/collection_git/git_fixture.h"
#include "ui/chrome/chrome_support.h"

namespace ui::sync::collection_git {
namespace {

namespace pui = platform::ui;
namespace fx = app::collection_git::testing;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;
using git::CommitCardCache;
using git::CommitCardRequest;

TEST(CommitCardText, DatesInUtc) {
    struct Case {
        std::int64_t unix;
        std::string want;
    } const cases[] = {
        {0, "1970-01-01 00:00 UTC"},
        {-1, "1969-12-31 23:59 UTC"},
        {1709629620, "2024-03-05 09:07 UTC"},
        {951782400, "2000-02-29 00:00 UTC"},
    };
    for (auto const& c : cases) EXPECT_EQ(format_card_date(c.unix), c.want) << c.unix;
    // The ends of the range give a date, not a crash.
    EXPECT_TRUE(format_card_date(std::numeric_limits<std::int64_t>::max()).ends_with(" UTC"));
    EXPECT_TRUE(format_card_date(std::numeric_limits<std::int64_t>::min()).ends_with(" UTC"));
}

TEST(CommitCardText, BodyKeepsSixHundredCharacters) {
    EXPECT_EQ(clip_card_body(std::string(600, 'a')), std::string(600, 'a'));
    // The limit is inclusive: 600 characters pass unchanged, while 601 keep the first 600 and gain
    // an ellipsis.
    EXPECT_EQ(clip_card_body(std::string(601, 'a')), std::string(600, 'a') + "\u2026");
    std::string wide;
    for (int i = 0; i < 601; ++i) wide += "\u00e9";
    auto clipped = clip_card_body(wide);
    // Each é takes two bytes in UTF-8 and the ellipsis three, so the result is 1203 bytes. Cutting
    // by bytes would keep 300 letters.
    EXPECT_EQ(clipped.size(), 600 * 2 + 3);  // characters, not bytes
}

// Needs a working git command, since the constructor makes its commits with it. The shared cache
// lets a read started by a drawn card be seen by later requests.
struct CardView : ChromeFixture {
    fx::TempDir dir;
    std::shared_ptr<CommitCardCache> cache = std::make_shared<CommitCardCache>();
    std::string head;
    CardView() {
        fx::init_repo_with_commit(dir.path);
        fx::write_file(dir / "b.yml", "b: 1\n");
        fx::git(dir.path, {"add", "."});
        fx::git(dir.path, {"commit", "-q", "-m", "Second subject\n\nThe body line."});
        // rev-parse ends its output with a line break. It is trimmed because head is used as the
        // cache key and compared with the clipboard text.
        head = fx::git(dir.path, {"rev-parse", "HEAD"});
        while (!head.empty() && (head.back() == '\n' || head.back() == '\r')) head.pop_back();
    }
    // The row's author, subject and time differ from the commit's on purpose, so a test can tell
    // which source the card used. Time 0 shows as 1970-01-01.
    CommitCardRequest request(std::string reference) {
        CommitCardRequest r;
        r.reference = std::move(reference);
        r.author = "Row Author";
        r.message = "Row subject";
        r.time = 0;
        r.refs = {"v1.0"};
        r.folder = dir.path;
        r.cache = cache;
        return r;
    }
    pui::TestWindow show(CommitCardRequest const& r) {
        // The request is captured by copy, so a temporary passed to show may die while the window
        // lives on.
        return open({400, 400}, [r](ViewContext const& cx) { return render_commit_card(cx, r); });
    }
};

bool has_text(pui::Scene const& s, std::string_view text) {
    // Matches a whole text primitive, not a part of one.
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

TEST(CommitCardView, RowValuesThenTheReadCommitThenTheCache) {
    CardView f;
    auto w = f.show(f.request(f.head));
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Row Author"));
    EXPECT_TRUE(has_text(w.scene(), "1970-01-01 00:00 UTC"));
    EXPECT_TRUE(w.bounds("git-commit-card-refs"));
    // The first draw only started the read. Parking runs it to its end, and the result is stored
    // under the full hash.
    f.t.run_until_parked();
    ASSERT_TRUE(f.cache->entries.contains(f.head));
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Second subject"));
    EXPECT_TRUE(has_text(w.scene(), "The body line."));
    EXPECT_FLOAT_EQ(w.bounds("git-commit-card")->size.width, 320);
    // A cache hit runs no git: the repository can be gone.
    std::filesystem::remove_all(f.dir.path + "/.git");
    auto v = card_values(f.request(f.head));
    EXPECT_FALSE(v.needs_read);
    EXPECT_EQ(v.message, "Second subject\n\nThe body line.");
    EXPECT_EQ(v.sha, f.head);
    // The copy button puts the full hash, and nothing else, on the clipboard.
    w.mouse_down(*w.center("git-commit-card-copy"));
    EXPECT_EQ(f.t.platform->clipboard, f.head);
}

TEST(CommitCardView, HeadIsNeverCachedAndAMissingCommitKeepsTheRow) {
    CardView f;
    auto w = f.show(f.request("HEAD"));
    w.draw();
    f.t.run_until_parked();
    EXPECT_TRUE(f.cache->entries.empty());
    // HEAD can move, so its commit is kept in a slot of its own and not among the entries keyed by
    // hash.
    ASSERT_TRUE(f.cache->head && f.cache->head->second);
    EXPECT_EQ(f.cache->head->second->sha, f.head);
    // A new HEAD subject reads it again.
    auto moved = f.request("HEAD");
    // The row's subject tells whether the stored HEAD is still current. "Row subject" was the one
    // it was read under, so another subject asks for a new read.
    moved.message = "Another subject";
    EXPECT_TRUE(card_values(moved).needs_read);

    // Well formed as a hash but absent from the repository. The failure is remembered, so
    // needs_read stays false and the card does not ask again on each draw.
    auto missing = f.request("0123456789abcdef0123456789abcdef01234567");
    auto w2 = f.show(missing);
    w2.draw();
    f.t.run_until_parked();
    EXPECT_TRUE(f.cache->failed.contains(missing.reference));
    auto v = card_values(missing);
    EXPECT_FALSE(v.needs_read);
    EXPECT_EQ(v.author, "Row Author");
    EXPECT_EQ(v.sha, missing.reference);
    // Something that reads as an option is never handed to git.
    auto option = f.request("--output=/tmp/velmor-card-option");
    auto w3 = f.show(option);
    w3.draw();
    f.t.run_until_parked();
    // The reference is recorded as failed like an unknown commit, and the file that git's --output
    // option would create must not exist.
    EXPECT_TRUE(f.cache->failed.contains(option.reference));
    EXPECT_FALSE(std::filesystem::exists("/tmp/velmor-card-option"));
}

TEST(CommitCardView, OneLineMessageAndNoRefs) {
    CardView f;
    auto r = f.request("HEAD");
    r.refs.clear();
    r.folder.reset();  // nothing to read: the row's values
    auto w = f.show(r);
    w.draw();
    // A message of one line has no body, and an empty refs list draws no row for it.
    EXPECT_FALSE(w.bounds("git-commit-card-body"));
    EXPECT_FALSE(w.bounds("git-commit-card-refs"));
    EXPECT_TRUE(has_text(w.scene(), "Row subject"));
}

}  // namespace
}  // namespace ui::sync::collection_git
