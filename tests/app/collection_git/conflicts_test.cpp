/*
 * Checks finding merge conflict blocks in text and replacing one block with our side, their side
 * or both. The parser is tested on well-formed blocks and on near misses, then the resolver on
 * strings, and finally the version that rewrites a file on disk. Blocks are picked by their
 * position in the text as it is now, so the position of a later block changes once an earlier one
 * is resolved.
 */
#include "app/collection_git/conflicts.h"

#include <gtest/gtest.h>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using git_repo::parse_conflicts;
using git_repo::resolve_conflict_text;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Lines = std::vector<std::string>;

constexpr char kTwoWay[] = "top\n<<<<<<< HEAD\nours 1\nours 2\n=======\ntheirs 1\n>>>>>>> feature\nbottom\n";

TEST(Conflicts, ParsesTwoWayBlock) {
    auto blocks = parse_conflicts(kTwoWay);
    ASSERT_EQ(blocks.size(), 1u);
    auto const& b = blocks[0];
    EXPECT_EQ(b.ours_label, "HEAD");
    EXPECT_EQ(b.theirs_label, "feature");
    EXPECT_EQ(b.ours_lines, (Lines{"ours 1", "ours 2"}));
    EXPECT_EQ(b.theirs_lines, (Lines{"theirs 1"}));
    EXPECT_EQ(std::tuple(b.start, b.ours_start, b.ours_end, b.theirs_start, b.theirs_end, b.end),
              std::tuple(1u, 2u, 4u, 5u, 6u, 6u));
}

TEST(Conflicts, ResolveChoices) {
    struct Case {
        char const* name;
        std::string text;
        std::size_t block;
        ConflictChoice choice;
        std::optional<std::string> want;
    };
    // The part between the ||||||| and ======= markers is the common base, which ends up in
    // neither result.
    std::string three_way = "<<<<<<< ours\na\n||||||| base\nbase\n=======\nb\n>>>>>>> theirs\n";
    // The first block has bare markers, so labels are optional. Positions count from 0, so asking
    // for block 2 of these two gives no result.
    std::string two = "<<<<<<<\n1\n=======\n2\n>>>>>>>\nmid\n<<<<<<< x\n3\n=======\n4\n>>>>>>> y\n";
    Case const cases[] = {
        {"ours", kTwoWay, 0, ConflictChoice::Ours, "top\nours 1\nours 2\nbottom\n"},
        {"theirs", kTwoWay, 0, ConflictChoice::Theirs, "top\ntheirs 1\nbottom\n"},
        {"both", kTwoWay, 0, ConflictChoice::Both, "top\nours 1\nours 2\ntheirs 1\nbottom\n"},
        {"three-way drops base (ours)", three_way, 0, ConflictChoice::Ours, "a\n"},
        {"three-way drops base (both)", three_way, 0, ConflictChoice::Both, "a\nb\n"},
        {"both with empty ours", "<<<<<<< a\n=======\nt\n>>>>>>> b\n", 0, ConflictChoice::Both, "t\n"},
        {"second block leaves the first", two, 1, ConflictChoice::Theirs,
         "<<<<<<<\n1\n=======\n2\n>>>>>>>\nmid\n4\n"},
        {"missing block", two, 2, ConflictChoice::Ours, std::nullopt},
        {"crlf kept", "a\r\n<<<<<<< HEAD\r\nx\r\n=======\r\ny\r\n>>>>>>> b\r\nz", 0, ConflictChoice::Both,
         "a\r\nx\r\ny\r\nz"},
    };
    for (auto const& c : cases) EXPECT_EQ(resolve_conflict_text(c.text, c.block, c.choice), c.want) << c.name;
}

TEST(Conflicts, MarkersThatAreNotMarkers) {
    struct Case {
        char const* name;
        std::string text;
        std::size_t blocks;
    };
    // A marker is exactly seven signs at the start of a line, and the separator may have no text
    // after it. A block counts only once its closing marker is found after a separator, so a
    // closing marker before that is ordinary text on our side.
    Case const cases[] = {
        {"no closing marker", "<<<<<<< HEAD\na\n=======\nb\n", 0},
        {"eight signs", "<<<<<<<<\na\n=======\nb\n>>>>>>>\n", 0},
        {"separator with text", "<<<<<<<\na\n======= x\nb\n>>>>>>>\n", 0},
        {"marker not at line start", " <<<<<<<\na\n=======\nb\n>>>>>>>\n", 0},
        {"reopened block drops the first", "<<<<<<< a\nx\n<<<<<<< b\ny\n=======\nz\n>>>>>>> c\n", 1},
        {"closing marker in ours is text", "<<<<<<<\n>>>>>>>\n=======\nb\n>>>>>>>\n", 1},
        {"empty", "", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_conflicts(c.text).size(), c.blocks) << c.name;
    auto reopened = parse_conflicts("<<<<<<< a\nx\n<<<<<<< b\ny\n=======\nz\n>>>>>>> c\n");
    EXPECT_EQ(reopened[0].ours_label, "b");
    EXPECT_EQ(reopened[0].start, 2u);
    auto ours_marker = parse_conflicts("<<<<<<<\n>>>>>>>\n=======\nb\n>>>>>>>\n");
    EXPECT_EQ(ours_marker[0].ours_lines, (Lines{">>>>>>>"}));
    // A second separator belongs to their side.
    auto sep = parse_conflicts("<<<<<<<\na\n=======\n=======\n>>>>>>>\n");
    EXPECT_EQ(sep[0].theirs_lines, (Lines{"======="}));
}

TEST(Conflicts, SplitLinesInclusive) {
    // Each piece keeps its own line end, so joining the pieces gives back the same bytes. This is
    // what lets CRLF files stay CRLF. A final newline does not add an empty piece.
    EXPECT_EQ(git_repo::split_lines_inclusive("a\nb\r\nc"),
              (std::vector<std::string_view>{"a\n", "b\r\n", "c"}));
    EXPECT_EQ(git_repo::split_lines_inclusive("a\n"), (std::vector<std::string_view>{"a\n"}));
    EXPECT_TRUE(git_repo::split_lines_inclusive("").empty());
}

TEST(Conflicts, ResolveInFile) {
    TempDir dir;
    write_file(dir / "sub/c.yml", std::string(kTwoWay) + "<<<<<<< HEAD\nq\n=======\nr\n>>>>>>> f\n");
    auto left = git_repo::resolve_conflict_in_file(dir.path, "sub/c.yml", 0, ConflictChoice::Theirs);
    ASSERT_TRUE(left) << left.error().message;
    // On success the result is the number of conflicts still in the file, here 2 - 1 = 1.
    EXPECT_EQ(*left, 1u);
    EXPECT_EQ(read_file(dir / "sub/c.yml"),
              "top\ntheirs 1\nbottom\n<<<<<<< HEAD\nq\n=======\nr\n>>>>>>> f\n");
    // Position 0 now means what was the second block. The fallback 9 makes a failed call show up
    // as a wrong count.
    EXPECT_EQ(git_repo::resolve_conflict_in_file(dir.path, "sub/c.yml", 0, ConflictChoice::Ours).value_or(9),
              0u);

    // With no block left, the same request is an error that names the file, not a silent success.
    auto gone = git_repo::resolve_conflict_in_file(dir.path, "sub/c.yml", 0, ConflictChoice::Ours);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, "sub/c.yml changed on disk; that conflict is no longer there.");

    auto missing = git_repo::resolve_conflict_in_file(dir.path, "nope.yml", 0, ConflictChoice::Ours);
    EXPECT_EQ(missing.error().message, "Could not read nope.yml: No such file or directory");

    // The byte 0xFF cannot occur in UTF-8, so the file is refused although its markers are well
    // formed, and its bytes stay as they were.
    write_file(dir / "bin.yml", "<<<<<<<\n\xFF\n=======\nb\n>>>>>>>\n");
    auto binary = git_repo::resolve_conflict_in_file(dir.path, "bin.yml", 0, ConflictChoice::Ours);
    EXPECT_EQ(binary.error().message, "bin.yml, is not UTF-8 text; resolve it in an editor.");
    EXPECT_EQ(read_file(dir / "bin.yml"), "<<<<<<<\n\xFF\n=======\nb\n>>>>>>>\n");
}

TEST(Conflicts, WriteFailureLeavesFile) {
    TempDir dir;
    // A name just short of the system's limit reads fine, but the temporary
    // file written beside it cannot be named.
    std::string name = std::string(240, 'n') + ".yml";
    write_file(dir / name, kTwoWay);
    auto r = git_repo::resolve_conflict_in_file(dir.path, name, 0, ConflictChoice::Ours);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("Could not write " + name + ": ")) << r.error().message;
    EXPECT_EQ(read_file(dir / name), kTwoWay);
}

}  // namespace
}  // namespace app::collection_git
