/*
 * Checks on a real POSIX file system how managed files are written, replaced and removed.
 * write_managed_file puts new bytes into a temporary beside the target and renames it over; the
 * before_rename step lets a test look at both files at that moment, or make the write fail there.
 * remove_if_still_as_read and apply_tree_writes are tested for what they leave alone. The
 * temporary counter belongs to the process, so tests compare it with an earlier reading instead of
 * a fixed number. Many tests end by listing the folder, which would show a leftover temporary.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "app/storage/root/atomic_write.h"
#include "root_temp_dir.h"

namespace app::storage::root {
namespace {

using testing::file_text;
using testing::put_file;
using testing::TempDir;

// Hidden names are listed too, so a leftover temporary, whose name starts with a dot, shows up.
// Sorting is needed because directory_iterator promises no order.
std::vector<std::string> names_in(std::filesystem::path const& folder) {
    std::vector<std::string> out;
    for (auto const& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the nine permission bits and drops the file type. If stat fails, the zeroed struct makes
// this 0, which fails a comparison with any other mode.
mode_t mode_of(std::filesystem::path const& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

struct timespec mtime_of(std::filesystem::path const& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mtim;
}

// Sets access and modification time to a fixed moment long past, so that a later rewrite is sure
// to show as a different time.
void set_old_mtime(std::filesystem::path const& p) {
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

TEST(AtomicWrite, SameBytesTouchNothing) {
    TempDir dir;
    auto const target = dir.path() / "settings.json";
    put_file(target, "same\n");
    set_old_mtime(target);
    // Reading the counter does not use up a number: without a write in between, the second reading
    // below gives the same value.
    auto const counter = next_temp_file_counter();
    ASSERT_TRUE(write_managed_file(target, "same\n"));
    EXPECT_EQ(mtime_of(target).tv_sec, 1000000000);
    EXPECT_EQ(next_temp_file_counter(), counter);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
}

// The comparison reads no more than the new length: a huge (here sparse)
// file at the target is replaced without being read into memory.
TEST(AtomicWrite, LargerTargetIsReplacedWithoutReadingIt) {
    TempDir dir;
    auto const target = dir.path() / "big.json";
    put_file(target, "");
    // Grows the empty file to 2^34 bytes, 16 GiB, as a hole that takes up almost no disk space.
    // The shift is done in off_t because it would overflow an int.
    ASSERT_EQ(::truncate(target.c_str(), off_t{1} << 34), 0);
    ASSERT_TRUE(write_managed_file(target, "small"));
    EXPECT_EQ(file_text(target), "small");
}

TEST(AtomicWrite, NewBytesReplaceTheFileAndLeaveNoTemporary) {
    TempDir dir;
    // Neither a nor b exists yet; the first write has to create both.
    auto const target = dir.path() / "a" / "b" / "c.json";
    ASSERT_TRUE(write_managed_file(target, "one"));
    EXPECT_EQ(file_text(target), "one");
    ASSERT_TRUE(write_managed_file(target, "two"));
    EXPECT_EQ(file_text(target), "two");
    EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"c.json"});
}

TEST(AtomicWrite, TemporaryNameAndCounter) {
    // The first number is the process id and the last the counter, as the writes further down
    // show. A name that is not valid UTF-8, such as one with the byte 0xff, is replaced by a fixed
    // stem.
    EXPECT_EQ(temporary_file_name("/p/settings.json", 12, 34, 5), ".settings.json.tmp-12-34-5");
    EXPECT_EQ(temporary_file_name(std::filesystem::path("/p/") / std::string("\xff.json"), 1, 2, 3),
              ".managed-file.tmp-1-2-3");

    TempDir dir;
    std::vector<std::string> seen;
    WriteSteps steps;
    steps.before_rename = [&](std::filesystem::path const& temporary) -> IoResult<void> {
        // The temporary has to lie in the target's own folder, since rename cannot move a file
        // from one file system to another.
        EXPECT_EQ(temporary.parent_path(), dir.path());
        seen.push_back(temporary.filename().string());
        return {};
    };
    auto const before = next_temp_file_counter();
    // The two writes carry different bytes. With the same bytes the second would be no write, and
    // the counter would rise by 1 instead of 2.
    ASSERT_TRUE(write_managed_file(dir.path() / "x.json", "1", FileAccess::shared, steps));
    ASSERT_TRUE(write_managed_file(dir.path() / "x.json", "2", FileAccess::shared, steps));
    EXPECT_EQ(next_temp_file_counter(), before + 2);
    ASSERT_EQ(seen.size(), 2u);
    std::string const prefix = ".x.json.tmp-" + std::to_string(::getpid()) + "-";
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(seen[i].rfind(prefix, 0), 0u) << seen[i];
        // What follows the last dash is the counter: the first write takes the value read before
        // it, the second that value plus one. The number in the middle is not checked.
        EXPECT_EQ(seen[i].substr(seen[i].rfind('-') + 1), std::to_string(before + i));
    }
}

// A name the file system takes is written over and over, however little
// room it leaves for the temporary name's stamp.
TEST(AtomicWrite, ANameNearTheLengthLimitIsWrittenAndReplaced) {
    // Name lengths in bytes, ending included, up to 255, the usual limit for one name on Linux.
    for (std::size_t length : {200u, 215u, 220u, 240u, 255u}) {
        SCOPED_TRACE(length);
        TempDir dir;
        auto const name = std::string(length - 4, 'n') + ".yml";
        auto const target = dir.path() / name;
        // The first round creates the file and the second replaces it, so both ways are tried at
        // each length.
        for (char const* bytes : {"one\n", "two\n"}) {
            auto const written = write_managed_file(target, bytes);
            ASSERT_TRUE(written) << written.error().message;
            EXPECT_EQ(file_text(target), bytes);
        }
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
        // With these numbers the dots, dashes, tmp and digits add 42 bytes: a name of 200 makes
        // 242 and fits, one of 215 would make 257. Longer names therefore have to be cut.
        auto const temporary = temporary_file_name(target, 4194304, 1767225600000000000, 99999999);
        EXPECT_LE(temporary.size(), 255u);
        // A shortened name must still be recognised as a temporary.
        EXPECT_TRUE(parse_temporary_file_name(temporary)) << temporary;
    }
}

TEST(AtomicWrite, PathWithoutParentIsInvalidInput) {
    for (char const* bad : {"", "/"}) {
        auto r = write_managed_file(bad, "x");
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().kind, IoErrorKind::invalid_input);
        // The path follows the text as it was given, so the empty path yields kNoParent alone.
        EXPECT_EQ(r.error().message, std::string(kNoParent) + bad);
    }
}

TEST(AtomicWrite, FolderAtTheTargetFailsAndCleansUp) {
    TempDir dir;
    auto const target = dir.path() / "t.json";
    // rename cannot put a file over a folder. The inner folder shows that what was there is not
    // cleared away to make room.
    std::filesystem::create_directories(target / "inside");
    auto r = write_managed_file(target, "x");
    ASSERT_FALSE(r);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.json"});
}

TEST(AtomicWrite, FileAsParentFailsAndCreatesNothing) {
    TempDir dir;
    put_file(dir.path() / "plain", "keep");
    // sub would have to be created below a plain file, which cannot be done.
    auto r = write_managed_file(dir.path() / "plain" / "sub" / "t.json", "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(file_text(dir.path() / "plain"), "keep");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plain"});
}

// The target is never deleted before the new file is in place: right up to
// the rename it holds its old bytes, and a failure there leaves them.
TEST(AtomicWrite, OldBytesStayUntilTheRenameAndAfterAFailure) {
    TempDir dir;
    auto const target = dir.path() / "t.json";
    put_file(target, "old");
    WriteSteps steps;
    steps.before_rename = [&](std::filesystem::path const& temporary) -> IoResult<void> {
        EXPECT_EQ(file_text(target), "old");
        EXPECT_EQ(file_text(temporary), "new");
        // An error returned from this step ends the write, and the caller gets it with its message
        // unchanged.
        return io_fail(IoErrorKind::other, "stopped before rename");
    };
    auto r = write_managed_file(target, "new", FileAccess::shared, steps);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "stopped before rename");
    EXPECT_EQ(file_text(target), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.json"});
}

TEST(AtomicWrite, OwnerOnlyFilesAndTheirNewFolders) {
    TempDir dir;
    auto const target = dir.path() / "local" / "secrets" / "requests.json";
    ASSERT_TRUE(write_managed_file(target, "{}\n", FileAccess::owner_only));
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(mode_of(target.parent_path()), 0700u);
    // Each folder made on the way is closed to others, not just the one that holds the file.
    EXPECT_EQ(mode_of(dir.path() / "local"), 0700u);

    // An older world-readable copy with the same bytes is narrowed in place.
    auto const older = dir.path() / "old.json";
    put_file(older, "same");
    ::chmod(older.c_str(), 0644);
    // chmod does not alter the modification time, so the old time still standing below proves that
    // the mode was narrowed without writing the bytes again.
    set_old_mtime(older);
    ASSERT_TRUE(write_managed_file(older, "same", FileAccess::owner_only));
    EXPECT_EQ(mode_of(older), 0600u);
    EXPECT_EQ(mtime_of(older).tv_sec, 1000000000);

    auto const shared = dir.path() / "profile" / "settings.json";
    ASSERT_TRUE(write_managed_file(shared, "{}\n"));
    // Group or others may read it. The test asks for either, since the exact bits depend on the
    // umask.
    EXPECT_NE(mode_of(shared) & 0044, 0u);
}

// A file written over keeps who may read and run it, from before the rename
// on: the temporary is never open wider than the file it replaces. A secret
// written over an older, wider file is narrowed to its owner.
TEST(AtomicWrite, AFileWrittenOverKeepsItsMode) {
    // Shared access leaves the mode as it was. Owner-only access drops the bits of group and
    // others but keeps the owner's: 0640 becomes 0600, and 0755 becomes 0700, still executable. At
    // 0200 the owner may write but not read the old file, and it is replaced all the same.
    struct Case {
        mode_t before;
        FileAccess access;
        mode_t after;
    } const cases[] = {
        {0600, FileAccess::shared, 0600},     {0664, FileAccess::shared, 0664},
        {0755, FileAccess::shared, 0755},     {0640, FileAccess::shared, 0640},
        {0200, FileAccess::shared, 0200},     {0640, FileAccess::owner_only, 0600},
        {0755, FileAccess::owner_only, 0700}, {0600, FileAccess::owner_only, 0600},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.before << " to " << c.after);
        TempDir dir;
        auto const target = dir.path() / "get-user.yml";
        put_file(target, "old\n");
        ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        WriteSteps steps;
        steps.before_rename = [&](std::filesystem::path const& temporary) -> IoResult<void> {
            // Looked at before the rename, because a mode set only afterwards would leave the new
            // bytes open to more readers for a moment.
            EXPECT_EQ(mode_of(temporary), c.after);
            return {};
        };
        ASSERT_TRUE(write_managed_file(target, "new\n", c.access, steps));
        EXPECT_EQ(file_text(target), "new\n");
        EXPECT_EQ(mode_of(target), c.after);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"get-user.yml"});
    }
}

// A file nobody may write (even when this process could) is not written
// over: the write fails naming why, and the file keeps its bytes and mode.
TEST(AtomicWrite, AReadOnlyFileIsNotWrittenOver) {
    // None of these modes has a write bit. The superuser may write regardless of mode, so the
    // refusal has to come from the mode itself and not from a failed open. A rename would not be
    // stopped either, as it needs write permission on the folder, not on the file.
    for (mode_t const mode : {0444, 0400, 0555, 0000}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        TempDir dir;
        auto const target = dir.path() / "get-user.yml";
        put_file(target, "old\n");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        auto const written = write_managed_file(target, "new\n");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, kReadOnlyFile);
        ::chmod(target.c_str(), 0600);
        // The mode was opened just before this, as a file at 0000 could not be read here by an
        // ordinary user.
        EXPECT_EQ(file_text(target), "old\n");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"get-user.yml"});
        ::chmod(target.c_str(), mode);
        EXPECT_EQ(mode_of(target), mode);
        // The same bytes again are no write at all.
        ::chmod(target.c_str(), mode | 0400);
        // The added owner read bit lets the bytes be compared, so 0000 becomes 0400 here. Equal
        // bytes succeed although the file is still read-only.
        EXPECT_TRUE(write_managed_file(target, "old\n"));
    }
}

// The owner and group go with the file where this process may give them:
// any owner for the superuser, a group of one's own for anyone.
TEST(AtomicWrite, AFileWrittenOverKeepsItsOwnerAndGroupWhereTheWriterMayGiveThem) {
    TempDir dir;
    auto const target = dir.path() / "get-user.yml";
    put_file(target, "old\n");
    uid_t want_uid = ::geteuid();
    gid_t want_gid = ::getegid();
    // The superuser may give a file to any numeric id, whether or not an account has it. Anyone
    // else is held to their own user id and the groups they belong to.
    if (::geteuid() == 0) {
        want_uid = 4242;
        want_gid = 4243;
    } else {
        // The first getgroups call, with size 0, returns just the number of groups; a failure, -1,
        // is taken as none.
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        if (!groups.empty())
            groups.resize(
                static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
        for (auto g : groups)
            if (g != want_gid) want_gid = g;
    }
    // Sets up the owner and group before the write. A replacement made without care would carry
    // the ids a new file gets from this process.
    ASSERT_EQ(::chown(target.c_str(), want_uid, want_gid), 0);
    ASSERT_TRUE(write_managed_file(target, "new\n"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, want_uid);
    EXPECT_EQ(st.st_gid, want_gid);
    EXPECT_EQ(file_text(target), "new\n");
}

// A removal in a folder other programs write into takes only the bytes the
// application read; whatever else is at the path then stays as it is, and
// no hidden file is left behind either way.
TEST(GuardedRemovalTest, TakesOnlyWhatWasRead) {
    // put creates whatever is at the path before the call, and stays tells whether something must
    // still be there after it.
    struct Case {
        char const* what;
        std::function<void(std::filesystem::path const&)> put;
        GuardedRemoval outcome;
        bool stays;
    };
    // The link is kept although the file it leads to holds the expected bytes: what was read was a
    // plain file, and a link in its place is something else.
    std::vector<Case> const cases = {
        {"the file as read", [](auto const& p) { put_file(p, "read"); }, GuardedRemoval::removed, false},
        {"the file rewritten", [](auto const& p) { put_file(p, "rewritten"); }, GuardedRemoval::kept, true},
        {"nothing there", [](auto const&) {}, GuardedRemoval::absent, false},
        {"a link to a file as read",
         [](auto const& p) {
             put_file(p.parent_path() / "elsewhere", "read");
             std::filesystem::create_symlink("elsewhere", p);
         },
         GuardedRemoval::kept, true},
        {"a folder", [](auto const& p) { std::filesystem::create_directories(p / "inner"); },
         GuardedRemoval::kept, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto const target = dir.path() / "get-user.yml";
        c.put(target);
        auto const before = names_in(dir.path());
        // The predicate is given the bytes found at the path, and the file goes only if it accepts
        // them.
        auto const done =
            remove_if_still_as_read(target, [](std::string_view bytes) { return bytes == "read"; });
        ASSERT_TRUE(done) << done.error().message;
        EXPECT_EQ(*done, c.outcome);
        // symlink_status looks at the link itself, so a link counts as present whatever it leads
        // to.
        EXPECT_EQ(std::filesystem::symlink_status(target).type() != std::filesystem::file_type::not_found,
                  c.stays);
        auto after = names_in(dir.path());
        if (!c.stays) std::erase(after, std::string("get-user.yml"));
        // Takes the target out of both lists when it should be gone, leaving its neighbours to
        // compare, such as the file called elsewhere. When it was absent from the start, nothing
        // is taken out.
        auto expected = before;
        if (!c.stays) std::erase(expected, std::string("get-user.yml"));
        EXPECT_EQ(after, expected);
    }
}

TEST(ApplyTreeWrites, GoesOnPastFailuresAndReportsTheFirst) {
    TempDir dir;
    auto const p = [&](char const* name) { return dir.path() / name; };
    // Folders at b and d make those two writes fail, with good writes before, between and after
    // them.
    std::filesystem::create_directories(p("b") / "x");
    std::filesystem::create_directories(p("d") / "x");
    put_file(p("old1"), "gone");
    TreeWritePlan plan;
    for (char const* name : {"a", "b", "c", "d", "e"}) plan.write(p(name), std::string(name) + "!");
    plan.remove(p("old1"));
    plan.remove(p("missing"));
    auto r = apply_tree_writes(plan);
    ASSERT_FALSE(r);
    // The error names b, the first to fail in plan order, and not d. The files c and e, checked
    // below, show that writing went on past both.
    EXPECT_EQ(r.error().message.rfind(p("b").string() + ": ", 0), 0u) << r.error().message;
    EXPECT_EQ(file_text(p("a")), "a!");
    EXPECT_EQ(file_text(p("c")), "c!");
    EXPECT_EQ(file_text(p("e")), "e!");
    // What a failed write was to replace may live only in a file the plan
    // removes: after a failure every old file stays.
    EXPECT_EQ(file_text(p("old1")), "gone");
}

TEST(ApplyTreeWrites, EmptyPlanAndMissingRemovalsSucceed) {
    TempDir dir;
    EXPECT_TRUE(apply_tree_writes(TreeWritePlan{}));
    TreeWritePlan plan;
    // Not even the parent folder exists. Removing such a file counts as done, and the folder must
    // not be created on the way.
    plan.remove(dir.path() / "nothing" / "here.json");
    EXPECT_TRUE(apply_tree_writes(plan));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ApplyTreeWrites, CarriesTheAccessOfEachFile) {
    TempDir dir;
    TreeWritePlan plan;
    // The access is stored with the entry in the plan and has to reach the file when the plan is
    // applied.
    plan.write(dir.path() / "s" / "secret.json", "1", FileAccess::owner_only);
    ASSERT_TRUE(apply_tree_writes(plan));
    EXPECT_EQ(mode_of(dir.path() / "s" / "secret.json"), 0600u);
}

}  // namespace
}  // namespace app::storage::root
