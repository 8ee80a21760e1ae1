/*
 * Checks the private folder a process gets for its files: one folder per user below the temporary
 * folder, and in it one per process id. Opening gives no folder when a level turns out to be
 * unsound, such as a link in its place or a per-user folder with another owner or wider mode.
 * Opening also sweeps the per-user folder, removing folders of ended processes once they are about
 * a day old. The tests reach the sweep through an opening or call it directly, with the time and
 * process id passed in, so that nothing has to wait.
 */
#include "app/spill/runner_spill_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "domain/opencollection/temp_folder.h"

namespace app::spill {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// No process has this id (above any kernel's pid_max).
constexpr pid_t kDeadPid = 999999999;

class SpillDir : public ::testing::Test {
protected:
    std::optional<fs::path> open(
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) {
        return open_runner_spill_dir(temp_, ::geteuid(), ::getpid(), now);
    }
    static void write_file(fs::path const& p) { std::ofstream(p) << "x"; }
    // Sets the last-write time of `p` itself (not a link's target).
    static void age(fs::path const& p, hours by) {
        auto const then = std::chrono::system_clock::now() - by;
        auto const secs = std::chrono::duration_cast<std::chrono::seconds>(then.time_since_epoch()).count();
        // Access and write time are both set, in whole seconds. Without AT_SYMLINK_NOFOLLOW the
        // age of a link's target would change instead.
        timespec times[2] = {{secs, 0}, {secs, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // Reads the entry itself, not a link's target. The mask keeps the setuid, setgid and sticky
    // bits, so a stray one would also make the comparison with 0700 fail.
    static unsigned mode(fs::path const& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    }

    ::collection_test::TempFolder scratch_;
    // Built from scratch_, and user_dir_ from this, so the three must stay declared in this order.
    fs::path const temp_ = scratch_.path();
    fs::path const user_dir_ = temp_ / ("velmor-runner-" + std::to_string(::geteuid()));
};

TEST_F(SpillDir, MakesPrivatePerUserAndProcessFolders) {
    auto const dir = open();
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, user_dir_ / std::to_string(::getpid()));
    EXPECT_EQ(mode(user_dir_), 0700u);
    EXPECT_EQ(mode(*dir), 0700u);
    // A second opening (a later process with the same id) reuses a sound folder.
    EXPECT_EQ(open(), dir);
}

TEST_F(SpillDir, CreatesAMissingTemporaryFolder) {
    auto const dir = open_runner_spill_dir(temp_ / "deeper" / "tmp", ::geteuid(), ::getpid(),
                                           std::chrono::system_clock::now());
    ASSERT_TRUE(dir);
    EXPECT_TRUE(fs::is_directory(*dir));
}

TEST_F(SpillDir, UnsoundPerUserFolderGivesNoFolder) {
    fs::path const elsewhere = temp_ / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);

    // The target has the right owner and mode 0700, so the link itself is the one reason left to
    // refuse. The check after it makes sure that no process folder was made through the link.
    fs::create_symlink(elsewhere, user_dir_);
    EXPECT_FALSE(open()) << "symlink";
    EXPECT_FALSE(fs::exists(elsewhere / std::to_string(::getpid())));
    fs::remove(user_dir_);

    write_file(user_dir_);
    EXPECT_FALSE(open()) << "plain file";
    fs::remove(user_dir_);

    fs::create_directory(user_dir_);
    ::chmod(user_dir_.c_str(), 0755);
    EXPECT_FALSE(open()) << "mode 0755";
    ::chmod(user_dir_.c_str(), 0700);

    // A folder owned by someone else: the same folder checked for another uid.
    EXPECT_FALSE(open_runner_spill_dir(temp_, ::geteuid() + 1, ::getpid(), std::chrono::system_clock::now()))
        << "other owner";
    EXPECT_TRUE(open()) << "sound again";
}

TEST_F(SpillDir, UnsoundProcessFolderGivesNoFolder) {
    ASSERT_TRUE(open());
    fs::path const own = user_dir_ / std::to_string(::getpid());
    fs::remove(own);
    fs::path const target = temp_ / "target";
    fs::create_directory(target);
    ::chmod(target.c_str(), 0700);
    fs::create_symlink(target, own);
    EXPECT_FALSE(open());
}

// Of the folders here just dead_old meets every condition: a process id for a name, no such
// process running, a real directory, and an age of 25 hours. The others miss one each: dead_new is
// 23 hours old, live_old belongs to the parent process, not_pid has no number for a name and
// link_old is a link.
TEST_F(SpillDir, SweepRemovesOnlyOldFoldersOfDeadProcesses) {
    ASSERT_TRUE(open());
    fs::path const dead_old = user_dir_ / std::to_string(kDeadPid);
    fs::path const dead_new = user_dir_ / std::to_string(kDeadPid - 1);
    fs::path const live_old = user_dir_ / std::to_string(::getppid());
    fs::path const not_pid = user_dir_ / "notes";
    for (auto const& p : {dead_old, dead_new, live_old, not_pid}) {
        fs::create_directory(p);
        write_file(p / "a.bin");
    }
    fs::create_directory(dead_old / "sub");
    write_file(dead_old / "sub" / "b.bin");

    // Links inside the swept folder are removed, their targets kept.
    fs::path const outside = temp_ / "outside";
    fs::create_directory(outside);
    write_file(outside / "keep.bin");
    fs::create_directory_symlink(outside, dead_old / "link");
    fs::create_symlink(outside / "keep.bin", dead_old / "file-link");
    // A link named like a dead process is never followed nor removed.
    fs::path const link_old = user_dir_ / std::to_string(kDeadPid - 2);
    fs::create_directory_symlink(outside, link_old);

    // Ages are set after the contents are made, because adding an entry to a folder renews its
    // write time.
    for (auto const& p : {dead_old / "sub", dead_old, live_old, not_pid}) age(p, hours(25));
    age(link_old, hours(25));
    age(dead_new, hours(23));

    ASSERT_TRUE(open());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dead_old)));
    EXPECT_TRUE(fs::exists(dead_new / "a.bin"));
    EXPECT_TRUE(fs::exists(live_old / "a.bin"));
    EXPECT_TRUE(fs::exists(not_pid / "a.bin"));
    EXPECT_TRUE(fs::is_symlink(link_old));
    EXPECT_TRUE(fs::exists(outside / "keep.bin"));
    EXPECT_TRUE(fs::exists(user_dir_ / std::to_string(::getpid())));
}

TEST_F(SpillDir, OwnFolderIsNeverSwept) {
    auto const dir = open();
    ASSERT_TRUE(dir);
    write_file(*dir / "mine.bin");
    age(*dir, hours(48));
    // At 48 hours the folder is old enough, so it is the process id passed in that protects it.
    // The second sweep passes another id, and there the check for a running process has to keep
    // it.
    sweep_runner_folders(user_dir_, ::getpid(), std::chrono::system_clock::now());
    EXPECT_TRUE(fs::exists(*dir / "mine.bin"));
    // The same folder seen from another process is swept once that one is gone.
    sweep_runner_folders(user_dir_, kDeadPid, std::chrono::system_clock::now() + hours(1));
    EXPECT_TRUE(fs::exists(*dir)) << "own process still runs";
}

TEST_F(SpillDir, SweepUsesTheGivenTime) {
    ASSERT_TRUE(open());
    fs::path const dead = user_dir_ / std::to_string(kDeadPid);
    fs::create_directory(dead);
    // The folder is new and the clock is moved instead: at 23 hours it stays, at 25 hours it goes.
    sweep_runner_folders(user_dir_, ::getpid(), std::chrono::system_clock::now() + hours(23));
    EXPECT_TRUE(fs::exists(dead));
    sweep_runner_folders(user_dir_, ::getpid(), std::chrono::system_clock::now() + hours(25));
    EXPECT_FALSE(fs::exists(dead));
}

TEST_F(SpillDir, SweepLeavesTreesTooDeepToBeOursAndKeepsGoing) {
    ASSERT_TRUE(open());
    fs::path const deep = user_dir_ / std::to_string(kDeadPid);
    fs::path leaf = deep;
    // Twenty nested levels go beyond what the sweep is willing to remove. It must leave the file
    // at the bottom in place and still reach the other old folder in the same pass.
    for (int i = 0; i < 20; ++i) leaf /= "d";
    fs::create_directories(leaf);
    write_file(leaf / "a.bin");
    fs::path const plain_file = user_dir_ / std::to_string(kDeadPid - 1);
    write_file(plain_file);
    fs::path const other = user_dir_ / std::to_string(kDeadPid - 2);
    fs::create_directory(other);
    write_file(other / "b.bin");
    for (auto const& p : {deep, plain_file, other}) age(p, hours(30));

    sweep_runner_folders(user_dir_, ::getpid(), std::chrono::system_clock::now());
    EXPECT_TRUE(fs::exists(leaf / "a.bin"));
    EXPECT_TRUE(fs::exists(plain_file)) << "only folders are swept";
    EXPECT_FALSE(fs::exists(other));
}

TEST(RunnerSpillDir, IsMadeOnceForTheProcess) {
    auto const& first = runner_spill_dir();
    auto const& second = runner_spill_dir();
    EXPECT_EQ(&first, &second);
    // The folder may be refused on the machine running the test, which is no failure here. It lies
    // outside any scratch folder, so the test removes it itself.
    if (first) {
        EXPECT_EQ(first->filename(), std::to_string(::getpid()));
        EXPECT_TRUE(fs::is_directory(*first));
        fs::remove_all(*first);
    }
}

}  // namespace
}  // namespace app::spill
