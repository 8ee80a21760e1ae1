/*
 * Exercises reading work tree files for display, both as raw bytes and as a limited list of lines
 * with a full count. Each test writes real files, links or a FIFO into a temporary folder, reads
 * them back and checks the lines, the binary flag or the error message. The line budget and the
 * byte limit restrict what is kept, never what is counted.
 */
#include "app/collection_git/worktree_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

// A last line without a break still counts, but a final break does not open another line:
// "a\nb\nc" has 3 lines and "a\nb\n" has 2. A carriage return is dropped only as part of a CRLF
// pair.
TEST(WorktreeFile, KeepsFirstLinesAndCountsAll) {
    struct Case {
        char const* name;
        std::string content;
        std::size_t budget;
        std::vector<std::string> lines;
        std::uint64_t total;
    };
    std::string big;
    for (int i = 1; i <= 2500; ++i) big += "line " + std::to_string(i) + "\n";
    std::vector<std::string> first_two{"line 1", "line 2"};
    Case const cases[] = {
        {"three lines, no final break", "a\nb\nc", 2000, {"a", "b", "c"}, 3},
        {"final break", "a\r\nb\n", 2000, {"a", "b"}, 2},
        {"empty", "", 2000, {}, 0},
        {"budget cuts", big, 2, first_two, 2500},
        {"budget cuts before an unfinished line", "a\nb\nc", 2, {"a", "b"}, 3},
        {"budget exactly the file", "a\nb\n", 2, {"a", "b"}, 2},
        {"zero budget", "a\nb", 0, {}, 2},
        {"invalid bytes replaced", "caf\xE9\n", 10, {"caf\xEF\xBF\xBD"}, 1},
        {"lone carriage return kept", "a\r", 10, {"a\r"}, 1},
    };
    for (auto const& c : cases) {
        TempDir dir;
        testing::write_file(dir / "f", c.content);
        auto r = read_worktree_file_lines(dir / "f", c.budget);
        ASSERT_TRUE(r) << c.name;
        EXPECT_FALSE(r->binary) << c.name;
        EXPECT_EQ(r->lines, c.lines) << c.name;
        EXPECT_EQ(r->total_lines, c.total) << c.name;
    }
}

// The border is exact: a NUL at offset 7999 is the last one that marks the file as binary, and one
// at offset 8000 is ignored.
TEST(WorktreeFile, NulInTheFirst8000BytesOnly) {
    TempDir dir;
    testing::write_file(dir / "early", std::string(7999, 'x') + '\0');
    auto early = read_worktree_file_lines(dir / "early", 2000);
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->binary);
    EXPECT_TRUE(early->lines.empty());

    testing::write_file(dir / "late", std::string(8000, 'x') + '\0' + "\n");
    auto late = read_worktree_file_lines(dir / "late", 2000);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->binary);
    EXPECT_EQ(late->total_lines, 1u);
}

// A file larger than the read chunk: lines across chunk borders count once.
TEST(WorktreeFile, LinesAcrossChunks) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 50000; ++i) content += std::string(static_cast<std::size_t>(i % 37), 'y') + "\n";
    content += "tail";
    testing::write_file(dir / "f", content);
    auto r = read_worktree_file_lines(dir / "f", 2000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lines.size(), 2000u);
    EXPECT_EQ(r->lines[36], std::string(36, 'y'));
    EXPECT_EQ(r->total_lines, 50001u);
}

TEST(WorktreeFile, OverlongLineIsCountedNotKept) {
    TempDir dir;
    testing::write_file(dir / "f", "short\n" + std::string(kMaxKeptBytes + 10, 'z') + "\nafter\n");
    auto r = read_worktree_file_lines(dir / "f", 2000);
    ASSERT_TRUE(r);
    // "after" would fit by itself, but keeping stops at the overlong line, so the kept lines are
    // always an unbroken start of the file.
    EXPECT_EQ(r->lines, std::vector<std::string>{"short"});
    EXPECT_EQ(r->total_lines, 3u);
}

// A link is read as its target text, the way git stores it; a link to an
// endless device or a FIFO must neither hang nor fill memory.
TEST(WorktreeFile, LinksAndSpecialFiles) {
    TempDir dir;
    testing::write_file(dir / "target.yml", "content\n");
    ASSERT_EQ(::symlink("target.yml", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero").c_str()), 0);
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    EXPECT_EQ(read_worktree_bytes(dir / "link").value(), "target.yml");
    auto lines = read_worktree_file_lines(dir / "link", 10);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->lines, std::vector<std::string>{"target.yml"});
    EXPECT_EQ(lines->total_lines, 1u);
    EXPECT_EQ(read_worktree_bytes(dir / "zero").value(), "/dev/zero");

    struct Case {
        char const* name;
        std::string error;
    };
    // The empty name stands for the temporary folder itself. Both readers must refuse these kinds
    // with the same message.
    Case const cases[] = {{"fifo", "Not a regular file"}, {"", "Is a directory"}};
    for (auto const& c : cases) {
        auto bytes = read_worktree_bytes(dir / c.name);
        ASSERT_FALSE(bytes) << c.name;
        EXPECT_EQ(bytes.error().message, c.error);
        auto split = read_worktree_file_lines(dir / c.name, 10);
        ASSERT_FALSE(split) << c.name;
        EXPECT_EQ(split.error().message, c.error);
    }
}

TEST(WorktreeFile, MissingFileIsAnError) {
    auto r = read_worktree_file_lines("/nonexistent/velmor/file", 10);
    ASSERT_FALSE(r);
    // The system's own text for a missing file is passed on.
    EXPECT_EQ(r.error().message, "No such file or directory");
}

}  // namespace
}  // namespace app::collection_git
