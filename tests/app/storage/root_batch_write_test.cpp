#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/storage/root/atomic_write.h"
#include "root_temp_dir.h"

namespace app::storage::root {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::put_file;
using testing::TempDir;

// Every file below the folder whose name is a writer's temporary name.
std::vector<std::string> temporaries_below(fs::path const& folder) {
    std::vector<std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(folder))
        if (parse_temporary_file_name(e.path().filename().native())) out.push_back(e.path().string());
    return out;
}

std::vector<ManagedWrite> batch_of(std::vector<fs::path> const& targets,
                                   std::vector<std::string> const& bytes) {
    std::vector<ManagedWrite> out;
    for (std::size_t i = 0; i < targets.size(); ++i)
        out.push_back({&targets[i], bytes[i], FileAccess::shared});
    return out;
}

// `count` files into `folder`, each allowed to arrive with it.
struct FolderBatch {
    FolderBatch(fs::path const& folder, int count) {
        for (int i = 0; i < count; ++i) {
            targets.push_back(folder / ("h" + std::to_string(i) + ".yml"));
            bytes.push_back("entry " + std::to_string(i) + "\n" +
                            std::string(static_cast<std::size_t>(i), 'x'));
        }
    }
    std::vector<ManagedWrite> writes() const {
        auto out = batch_of(targets, bytes);
        for (auto& w : out) w.may_arrive_with_folder = true;
        return out;
    }
    std::vector<fs::path> targets;
    std::vector<std::string> bytes;
};

std::vector<std::string> batch_names_in(fs::path const& folder) {
    std::vector<std::string> out;
    for (auto const& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void batch_set_old_mtime(fs::path const& p) {
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

TEST(StorageBatchWrite, EveryFileLandsWholeAndAnUnchangedOneIsNotTouched) {
    TempDir dir;
    std::vector<fs::path> targets;
    std::vector<std::string> bytes;
    for (int i = 0; i < 600; ++i) {
        targets.push_back(dir.path() / "history" / std::to_string(i % 3) /
                          ("h" + std::to_string(i) + ".yml"));
        bytes.push_back("entry " + std::to_string(i) + "\n" + std::string(static_cast<std::size_t>(i), 'x'));
    }
    put_file(targets[5], "old bytes");
    put_file(targets[7], bytes[7]);
    batch_set_old_mtime(targets[7]);
    auto const counter = next_temp_file_counter();

    auto const results = write_managed_files(batch_of(targets, bytes));
    ASSERT_EQ(results.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_TRUE(results[i]) << i;
        EXPECT_EQ(file_text(targets[i]), bytes[i]) << i;
    }
    struct stat st {};
    ASSERT_EQ(::stat(targets[7].c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the file that already held its bytes stays as it was";
    EXPECT_EQ(next_temp_file_counter(), counter + targets.size() - 1);
    EXPECT_TRUE(temporaries_below(dir.path()).empty());
    EXPECT_TRUE(write_managed_files({}).empty());
}

// Failures where the file system puts them: a folder at the target (the
// rename fails) and a file where a parent folder should be (nothing can be
// created). Each fails alone, reported at its place; the writes around them
// land; nothing is left half-written and no temporary remains.
// A write that must find its file as planned looks at it just before the
// rename: the file as planned takes the write; one changed, made where none
// was, or held open for writing by another program stays as it is, and the
// write is held back without failing.
TEST(StorageBatchWrite, AWriteGuardedByItsPlanReplacesOnlyTheFileAsPlanned) {
    struct Case {
        char const* what;
        // What the file holds when the batch starts; none: no file.
        std::optional<std::string> there;
        // What the plan saw there.
        std::optional<std::string> planned;
        // Another program keeps the file open for writing meanwhile.
        bool open_for_writing;
        bool held;
    };
    std::vector<Case> const cases = {
        {"as planned", "old\n", "old\n", false, false},
        {"absent as planned", std::nullopt, std::nullopt, false, false},
        {"changed since the plan", "theirs\n", "old\n", false, true},
        {"removed since the plan", std::nullopt, "old\n", false, true},
        {"made since the plan", "theirs\n", std::nullopt, false, true},
        {"as planned, but open for writing", "old\n", "old\n", true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path const target = dir.path() / "a.yml";
        if (c.there) put_file(target, *c.there);
        int const writer = c.open_for_writing ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC) : -1;
        StillAsPlanned const as_planned = [&](fs::path const& path, std::string_view const* bytes) {
            EXPECT_EQ(path, target);
            return bytes ? c.planned && *bytes == *c.planned : !c.planned;
        };
        bool held = false;
        ManagedWrite const write{&target, "mine\n", FileAccess::shared, false, nullptr,
                                 false,   nullptr,  &as_planned,        &held};
        auto const results = write_managed_files(std::span(&write, 1));
        if (writer >= 0) ::close(writer);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0]) << results[0].error().message;
        EXPECT_EQ(held, c.held);
        if (c.held && c.there)
            EXPECT_EQ(file_text(target), *c.there);
        else if (c.held)
            EXPECT_FALSE(fs::exists(target));
        else
            EXPECT_EQ(file_text(target), "mine\n");
        EXPECT_TRUE(temporaries_below(dir.path()).empty());
    }
}

TEST(StorageBatchWrite, AFailureMidwayFailsOnlyThatFileAndLeavesNoTemporary) {
    TempDir dir;
    std::vector<fs::path> const targets = {dir.path() / "a.yml", dir.path() / "folder", dir.path() / "c.yml",
                                           dir.path() / "plain" / "d.yml", dir.path() / "e.yml"};
    put_file(targets[0], "a old");
    fs::create_directories(targets[1]);
    put_file(targets[1] / "inside", "kept");
    put_file(targets[2], "c old");
    put_file(dir.path() / "plain", "a file, not a folder");
    std::vector<std::string> const bytes = {"a new", "folder new", "c new", "d new", "e new"};

    auto const results = write_managed_files(batch_of(targets, bytes));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[0]);
    ASSERT_FALSE(results[1]);
    EXPECT_FALSE(results[1].error().message.empty());
    EXPECT_TRUE(results[2]);
    EXPECT_FALSE(results[3]);
    EXPECT_TRUE(results[4]);
    EXPECT_EQ(file_text(targets[0]), "a new");
    EXPECT_EQ(file_text(targets[1] / "inside"), "kept");
    EXPECT_EQ(file_text(targets[2]), "c new");
    EXPECT_EQ(file_text(dir.path() / "plain"), "a file, not a folder");
    EXPECT_EQ(file_text(targets[4]), "e new");
    EXPECT_TRUE(temporaries_below(dir.path()).empty());
}

// A step failing just before the third rename: the two before are whole
// new, the third keeps its old bytes and reports the error, the ones after
// still land.
TEST(StorageBatchWrite, AFailedRenameKeepsTheOldFileAndTheOthersGoOn) {
    TempDir dir;
    std::vector<fs::path> targets;
    std::vector<std::string> bytes;
    for (int i = 0; i < 5; ++i) {
        targets.push_back(dir.path() / ("f" + std::to_string(i) + ".yml"));
        put_file(targets.back(), "old " + std::to_string(i));
        bytes.push_back("new " + std::to_string(i));
    }
    int renames = 0;
    WriteSteps steps;
    steps.before_rename = [&](fs::path const&) -> IoResult<void> {
        if (++renames == 3) return io_fail(IoErrorKind::other, "disk said no");
        return {};
    };
    auto const results = write_managed_files(batch_of(targets, bytes), steps);
    for (int i = 0; i < 5; ++i) {
        if (i == 2) {
            ASSERT_FALSE(results[i]);
            EXPECT_EQ(results[i].error().message, "disk said no");
            EXPECT_EQ(file_text(targets[i]), "old 2");
        } else {
            EXPECT_TRUE(results[i]) << i;
            EXPECT_EQ(file_text(targets[i]), bytes[i]) << i;
        }
    }
    EXPECT_TRUE(temporaries_below(dir.path()).empty());
}

// The folder swapped for another (moved away, a new one made at its path)
// once the temporaries are written: its files go with the folder they were
// written in, whole, and their writes fail since the path no longer leads
// to them; the other folders' writes land. Both the batch and the single
// write.
TEST(StorageBatchWrite, AFolderReplacedBeforeTheRenamesFailsItsWrites) {
    for (bool const batch : {true, false}) {
        TempDir dir;
        auto const folder = dir.path() / "history";
        std::vector<fs::path> targets = {folder / "a.yml", folder / "b.yml", dir.path() / "c.yml"};
        std::vector<std::string> bytes = {"a new", "b new", "c new"};
        if (!batch) {
            targets.resize(1);
            bytes.resize(1);
        }
        put_file(targets[0], "a old");
        bool swapped = false;
        WriteSteps steps;
        steps.before_rename = [&](fs::path const&) -> IoResult<void> {
            if (!std::exchange(swapped, true)) {
                fs::rename(folder, dir.path() / "moved");
                fs::create_directories(folder);
            }
            return {};
        };
        std::vector<IoResult<void>> results;
        if (batch)
            results = write_managed_files(batch_of(targets, bytes), steps);
        else
            results.push_back(write_managed_file(targets[0], bytes[0], FileAccess::shared, steps));
        ASSERT_TRUE(swapped) << batch;
        ASSERT_FALSE(results[0]) << batch;
        EXPECT_NE(results[0].error().message.find("replaced"), std::string::npos)
            << results[0].error().message;
        EXPECT_FALSE(fs::exists(targets[0])) << batch;
        EXPECT_EQ(file_text(dir.path() / "moved" / "a.yml"), "a new") << batch;
        if (batch) {
            EXPECT_FALSE(results[1]);
            EXPECT_EQ(file_text(dir.path() / "moved" / "b.yml"), "b new");
            EXPECT_TRUE(results[2]);
            EXPECT_EQ(file_text(targets[2]), "c new");
        }
        EXPECT_TRUE(temporaries_below(dir.path()).empty()) << batch;
    }
}

// A new folder that takes many files that may arrive with it is made under
// a temporary name and put in place whole: no file of it is where it
// belongs before all are. Fewer files, or one that may not, go one by one.
TEST(StorageBatchWrite, ANewFolderOfManyFilesArrivesWhole) {
    struct Case {
        int count;
        bool all_may;
        bool whole;
    } const cases[] = {{64, true, true}, {63, true, false}, {200, false, false}};
    for (auto const& c : cases) {
        TempDir dir;
        auto const folder = dir.path() / "history" / "2026-12";
        FolderBatch batch(folder, c.count);
        auto writes = batch.writes();
        if (!c.all_may) writes.back().may_arrive_with_folder = false;
        int early = 0;
        WriteSteps steps;
        steps.before_rename = [&](fs::path const& file) -> IoResult<void> {
            if (fs::exists(folder)) ++early;
            EXPECT_EQ(parse_temporary_file_name(file.parent_path().filename().native()).has_value(), c.whole)
                << file;
            return {};
        };
        auto const results = write_managed_files(writes, steps);
        for (std::size_t i = 0; i < results.size(); ++i) {
            ASSERT_TRUE(results[i]) << c.count << ": " << results[i].error().message;
            EXPECT_EQ(file_text(batch.targets[i]), batch.bytes[i]);
        }
        EXPECT_EQ(early, c.whole ? 0 : c.count) << c.count;
        EXPECT_EQ(batch_names_in(dir.path() / "history"), std::vector<std::string>{"2026-12"});
        EXPECT_TRUE(temporaries_below(dir.path()).empty());
    }
}

// Another writer made the folder meanwhile: the files that were to arrive
// with it fail and leave nothing behind; what that writer put there stays.
TEST(StorageBatchWrite, AFolderThatCannotArriveFailsItsFilesAndLeavesNothing) {
    TempDir dir;
    auto const folder = dir.path() / "history" / "2026-12";
    FolderBatch batch(folder, 80);
    auto const other = dir.path() / "other.yml";
    auto writes = batch.writes();
    writes.push_back({&other, "other", FileAccess::shared});
    bool made = false;
    WriteSteps steps;
    steps.before_rename = [&](fs::path const&) -> IoResult<void> {
        if (!std::exchange(made, true)) put_file(folder / "theirs.yml", "theirs");
        return {};
    };
    auto const results = write_managed_files(writes, steps);
    for (std::size_t i = 0; i < batch.targets.size(); ++i) EXPECT_FALSE(results[i]) << i;
    EXPECT_TRUE(results.back());
    EXPECT_EQ(file_text(other), "other");
    EXPECT_EQ(batch_names_in(folder), std::vector<std::string>{"theirs.yml"});
    EXPECT_EQ(batch_names_in(dir.path() / "history"), std::vector<std::string>{"2026-12"});
}

// Killed after any operation of a folder that arrives whole: the folder is
// absent or holds every file whole, and the sweep takes what is left.
TEST(StorageBatchWrite, AKillWhileAFolderArrivesLeavesItAbsentOrWhole) {
    int const files = 64;
    // Each file flushed, then the folder's one rename.
    int const operations = files + 1;
    for (int n = 1; n <= operations + 1; ++n) {
        TempDir dir;
        auto const folder = dir.path() / "history" / "2026-12";
        FolderBatch batch(folder, files);
        pid_t const pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int done = 0;
            set_file_operation_hook([&] {
                if (++done == n) ::raise(SIGKILL);
            });
            auto const results = write_managed_files(batch.writes());
            bool all = true;
            for (auto const& r : results) all = all && r.has_value();
            ::_exit(all ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (n < operations) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "killed after operation " << n;
        }
        if (fs::exists(folder)) {
            for (int i = 0; i < files; ++i)
                EXPECT_EQ(file_text(batch.targets[i]), batch.bytes[i])
                    << "kill after " << n << ", file " << i;
        } else {
            EXPECT_LT(n, operations) << "the folder should be in place";
        }
        remove_stale_temporary_files(dir.path());
        EXPECT_TRUE(temporaries_below(dir.path()).empty()) << "kill after " << n;
        EXPECT_EQ(batch_names_in(dir.path() / "history"),
                  fs::exists(folder) ? std::vector<std::string>{"2026-12"} : std::vector<std::string>{})
            << "kill after " << n;
    }
}

// The writer killed after each of its file operations in turn, as power lost
// then would: every target holds its old bytes or all of its new ones, and
// what the dead writer left is only temporaries that the sweep removes.
TEST(StorageBatchWrite, AKillAfterAnyOperationLeavesEachFileOldOrWholeNew) {
    std::vector<std::string> old_bytes, new_bytes;
    for (int i = 0; i < 6; ++i) {
        old_bytes.push_back("old " + std::to_string(i) + std::string(100, 'o'));
        new_bytes.push_back("new " + std::to_string(i) + std::string(5000, 'n'));
    }
    // Six temporaries written and flushed, six renames.
    int const operations = 12;
    for (int n = 1; n <= operations + 1; ++n) {
        TempDir dir;
        std::vector<fs::path> targets;
        for (int i = 0; i < 6; ++i) {
            targets.push_back(dir.path() / "w" / ("f" + std::to_string(i) + ".yml"));
            if (i != 4) put_file(targets.back(), old_bytes[i]);
        }
        pid_t const pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int done = 0;
            set_file_operation_hook([&] {
                if (++done == n) ::raise(SIGKILL);
            });
            auto const results = write_managed_files(batch_of(targets, new_bytes));
            bool all = true;
            for (auto const& r : results) all = all && r.has_value();
            ::_exit(all ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (n <= operations)
            ASSERT_TRUE(WIFSIGNALED(status)) << "killed after operation " << n;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int i = 0; i < 6; ++i) {
            bool const present = fs::exists(targets[i]);
            auto const text = present ? file_text(targets[i]) : std::string();
            bool const was_old = i == 4 ? !present : text == old_bytes[i];
            EXPECT_TRUE(was_old || text == new_bytes[i])
                << "kill after " << n << ", file " << i << ": " << text;
            if (n > operations) {
                EXPECT_EQ(text, new_bytes[i]);
            }
        }
        remove_stale_temporary_files(dir.path());
        EXPECT_TRUE(temporaries_below(dir.path()).empty()) << "kill after " << n;
    }
}

TEST(StorageBatchWrite, ApplyTreeWritesReportsTheFirstFailureAndWritesTheRest) {
    TempDir dir;
    TreeWritePlan plan;
    plan.write(dir.path() / "a.yml", "a");
    fs::create_directories(dir.path() / "b.yml");
    plan.write(dir.path() / "b.yml", "b");
    fs::create_directories(dir.path() / "d.yml");
    plan.write(dir.path() / "d.yml", "d");
    plan.write(dir.path() / "e.yml", "e");
    put_file(dir.path() / "gone.yml", "x");
    plan.remove(dir.path() / "gone.yml");

    auto const applied = apply_tree_writes(plan);
    ASSERT_FALSE(applied);
    EXPECT_TRUE(applied.error().message.starts_with((dir.path() / "b.yml").string() + ": "))
        << applied.error().message;
    EXPECT_EQ(file_text(dir.path() / "a.yml"), "a");
    EXPECT_EQ(file_text(dir.path() / "e.yml"), "e");
    EXPECT_EQ(file_text(dir.path() / "gone.yml"), "x");
    EXPECT_TRUE(temporaries_below(dir.path()).empty());
}

}  // namespace
}  // namespace app::storage::root
