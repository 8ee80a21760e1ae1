// The folders a save makes (an import's), killed before the workspace names
// them: what a start takes away, and everything it leaves alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>

#include "app/import/merge.h"
#include "app/linked_watcher/own_folder.h"
#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/coordinator/unfinished_folders.h"
#include "app/storage/root/paths.h"
#include "fault_support.h"
#include "load_support.h"
#include "save_source_support.h"
#include "write_support.h"

namespace app::storage::coordinator {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using fault_testing::InjectedFault;

// The environment is what a re-run child inherits from its parent, so this variable is how both
// processes come to use one folder.
constexpr char kVariable[] = "VELMOR_UNFINISHED_TEST_FOLDER";

// The parent's folder; the child of a death test runs the test again from
// the top and finds it in the environment.
fs::path shared_base(std::optional<DataRoot>& made) {
    // Taken in the child, and `made` then stays empty: the child makes no folder of its own and
    // does not count as the variable's owner.
    if (char const* given = std::getenv(kVariable)) return given;
    // The folder is held by the caller's optional, so it lasts for the whole test and not just for
    // this call.
    made.emplace();
    ::setenv(kVariable, made->path().c_str(), 1);
    // The path goes into the environment before it is returned, so a child started at any later
    // point of the test finds it.
    return made->path();
}

// Takes the variable back when the test that set it ends. Left in place, it would make the next
// test in the same process take this test's folder as given and leave its own `made` empty. In the
// child `owner` is false and the variable stays as it was inherited.
struct EndShared {
    ~EndShared() {
        if (owner) ::unsetenv(kVariable);
    }
    bool owner;
};

using save_testing::FixedSaveSource;

// The last part is also the name of the imported collection, and the messages checked below quote
// it as "Small".
fs::path import_folder(fs::path const& root) { return root / import::kImportedCollectionsFolder / "Small"; }
// Lies below the same root but outside the folders that imports go to, so nothing done to an
// unfinished import may reach it.
fs::path user_folder(fs::path const& root) { return root / "user" / "mine"; }

// An import of two folders of four requests beside the user's own linked
// folder, as the merge leaves it for the save.
ProfileSnapshot import_beside_user_folder(fs::path const& root) {
    RequestCollection imported;
    imported.id = "import-1";
    imported.name = "Small";
    for (int f = 0; f < 2; ++f) {
        domain::collection::CollectionFolder folder;
        folder.id = "folder-" + std::to_string(f);
        folder.name = "Folder " + std::to_string(f);
        for (int i = 0; i < 4; ++i) {
            domain::request::RequestState r;
            r.url = "https://small.test/" + std::to_string(f) + "/" + std::to_string(i);
            folder.children.emplace_back(
                saved("r" + std::to_string(f * 10 + i), "Request " + std::to_string(i), r, i));
        }
        imported.items.emplace_back(std::move(folder));
    }
    import::build_item_tree(imported.items, "");
    // The identity ties the collection to its folder below the import base. This is what makes the
    // save write there, and so what makes the path filter "/imported-collections/" match.
    imported.set_identity(imported.id, import_folder(root));
    RequestCollection mine;
    mine.id = "mine";
    mine.name = "Mine";
    // The user's collection is part of the same save, so the later checks of its files also show
    // that the save and the cleanup both left them alone.
    mine.set_identity(mine.id, user_folder(root));
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = shared_collections(std::vector{std::move(mine), std::move(imported)});
    return s;
}

// `notes.txt` is a file that no collection document stands for. Both texts are compared in full
// after each kill and cleanup, so the literals here and in the test must stay the same.
void put_user_folder(fs::path const& root) {
    put(user_folder(root) / "opencollection.yml", "info:\n  name: Mine\n");
    put(user_folder(root) / "notes.txt", "the user's own\n");
}

// The save of the import on the real writer, the process killed at the
// `at`-th file operation whose path holds `within` (never, for 0).
[[noreturn]] void save_killed_at(fs::path const& root, int at, std::string within) {
    ::alarm(60);
    // Counts only the operations whose path matches. It is atomic because the hook may be called
    // from the writer's thread.
    std::atomic<int> seen{0};
    // The hook is set before the writer starts, so no operation goes uncounted. It refers to
    // locals of this function, which is sound because the function never returns: it ends in the
    // signal or in `_Exit`.
    root::set_file_fault([&](root::FileStep, fs::path const& path) {
        // The path test comes first, so other files do not move the count. With `at` 4 the first
        // three matching operations go through and the fourth ends the process. SIGKILL cannot be
        // caught, so no destructor or cleanup runs and the disk stays as it was at that moment.
        if (path.native().find(within) != std::string::npos && ++seen == at) ::raise(SIGKILL);
        return 0;
    });
    auto writer = StorageWriter::start(profile_writer_actions(), "velmor-kill-test");
    FixedSaveSource app;
    app.state = import_beside_user_folder(root);
    save_app_state(app, **writer, root);
    (*writer)->flush();
    // Reached only when the kill never came. The exit code 0 does not satisfy
    // `KilledBySignal(SIGKILL)`, so a position beyond the last operation fails the test and does
    // not pass unseen. An end by the alarm fails it in the same way.
    std::_Exit(0);
}

// Counts everything that is not a directory. A folder that does not exist gives 0, as does one
// that holds only empty folders.
std::size_t files_below(fs::path const& folder) {
    std::size_t n = 0;
    std::error_code ec;
    // The error-code forms keep a missing or unreadable folder from throwing: the error ends the
    // loop and the count so far is returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory()) ++n;
    return n;
}

// Killed at any step of writing the import, up to the workspace document
// that would name it: the start after it removes all of the folder and the
// record, says so only when there was something to remove and only once,
// and the user's folder keeps every file.
TEST(UnfinishedFolders, AStartTakesAwayWhatASaveKilledAtAnyStepLeft) {
    // In this style the child is a fresh start of the test program that runs this test from its
    // first line up to the death statement. Everything above that statement therefore happens in
    // both processes and must bear being done twice.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<DataRoot> made;
    auto const base = shared_base(made);
    // Built after `made`, so it is destroyed first: the variable is gone before the folder it
    // names is given up.
    EndShared end{made.has_value()};
    int operations = 0;
    {
        // The count uses a root of its own, so the shared folder is untouched by it. The child
        // counts again too, because its own table of cases needs the number.
        DataRoot counting;
        put_user_folder(counting.path());
        // Position 0 with error 0 makes no operation fail; the object is here only to count those
        // whose path holds the filter text.
        InjectedFault count(0, 0, false, "/imported-collections/");
        auto writer = StorageWriter::start(profile_writer_actions(), "velmor-count-test");
        FixedSaveSource app;
        app.state = import_beside_user_folder(counting.path());
        save_app_state(app, **writer, counting.path());
        (*writer)->flush();
        // Read after the flush, when the writer has done its work, and before `count` goes out of
        // scope.
        operations = count.operations();
        // A save that completes takes its own record away, so a record found at a start means that
        // a save was cut short.
        EXPECT_FALSE(fs::exists(unfinished_folders_file(counting.path())))
            << "a save that ran to its end left its folder on record";
    }
    // Keeps the kill positions apart and in order. With 11 operations halfway is 5, still after
    // the fixed position 4; with 9 it would be 4 and repeat the case before it.
    ASSERT_GT(operations, 10);
    // `at` and `within` go to `save_killed_at` unchanged: the n-th operation on a path that holds
    // the text.
    struct Case {
        std::string name;
        int at;
        std::string within;
    };
    // Two positions come from the count, so the cases keep their meaning when an import takes more
    // or fewer operations. The last case counts on a different path and stops at the first
    // operation on a workspace document.
    std::vector<Case> const cases = {
        {"before the folder is made", 1, "/imported-collections/"},
        {"with a few files written", 4, "/imported-collections/"},
        {"halfway", operations / 2, "/imported-collections/"},
        {"at the last file", operations, "/imported-collections/"},
        {"before the workspace names it", 1, "/workspace.json"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        SCOPED_TRACE(c.name);
        auto const root = base / ("case-" + std::to_string(i));
        // The child walks this loop again from the first case and finds the roots its parent has
        // laid out. The check keeps it from writing the user's files a second time.
        if (!fs::exists(root)) put_user_folder(root);
        // The save runs only in the child. The parent goes on with what the dead process left on
        // disk, as a later start would.
        EXPECT_EXIT(save_killed_at(root, c.at, c.within), ::testing::KilledBySignal(SIGKILL), "");
        // Must be taken before the cleanup, which removes the files. It decides which message is
        // due: a record whose folder holds no file is cleared without a word.
        auto const left = files_below(import_folder(root));
        // Holds even for a kill at the first operation in the import's folder, so the record has
        // to be on disk before that folder is touched. In the other order a kill in between would
        // leave a folder that no start knows of.
        EXPECT_TRUE(fs::exists(unfinished_folders_file(root)));

        // Given only the root: what to remove comes from the record on disk.
        auto const cleared = clear_unfinished_folders(root);
        EXPECT_FALSE(cleared.failed);
        if (left > 0)
            EXPECT_TRUE(cleared.message.starts_with("Removed the import \"Small\" that was cut short"))
                << cleared.message;
        else
            EXPECT_EQ(cleared.message, "");
        EXPECT_FALSE(fs::exists(import_folder(root))) << files_below(import_folder(root)) << " files stay";
        // The record goes in the quiet case too; otherwise each start would look for the same
        // folder again.
        EXPECT_FALSE(fs::exists(unfinished_folders_file(root)));
        EXPECT_EQ(text_of(user_folder(root) / "notes.txt"), "the user's own\n");
        EXPECT_EQ(text_of(user_folder(root) / "opencollection.yml"), "info:\n  name: Mine\n");
        // With the record gone the second call finds nothing to do, so the user reads the message
        // at one start only.
        EXPECT_EQ(clear_unfinished_folders(root).message, "") << "said twice";
    }
}

// What a start never touches, or touches only in part, of a folder an
// earlier process put on record.
TEST(UnfinishedFolders, AStartLeavesWhatIsNotVelmorsHalfWrittenFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<DataRoot> made;
    auto const base = shared_base(made);
    EndShared end{made.has_value()};
    auto const imported = [](fs::path const& root, std::string const& name) {
        return root / import::kImportedCollectionsFolder / name;
    };
    // The JSON entry with which a workspace document names the folder "Done". It is wrapped in a
    // path and taken out again with `string()` by the callers; the text itself is no path.
    auto const linked = [&](fs::path const& root) {
        return fs::path(R"({"id": "c1", "path": ")" + imported(root, "Done").string() + R"("})");
    };
    // Each case is judged by the files in `kept` and by the message. Files that must be gone are
    // not listed here and are checked one by one after the loop.
    struct Case {
        char const* name;
        // The folder on record, below the case's root.
        std::function<fs::path(fs::path const&)> recorded;
        // Lays the disk out as the case has it.
        std::function<void(fs::path const&)> lay_out;
        // The files still there afterwards, below the root.
        std::vector<std::string> kept;
        // What the start says: the start of its text, or nothing.
        std::string said;
    };
    // Two files under names that the cleanup takes for Velmor's own, one at the top and one in a
    // subfolder. The "(2 files)" in an expected message is this pair.
    auto const velmor_files = [](fs::path const& folder) {
        put(folder / "opencollection.yml", "info:\n  name: X\n");
        put(folder / "Folder 0" / "Request 0.yml", "info:\n  name: Request 0\n");
    };
    // The position in this list is part of the folder name, and the checks at the end speak of
    // "case-5", "case-6" and "case-7". A case put in before those shifts them, so new cases belong
    // at the end.
    std::vector<Case> const cases = {
        {"named by its workspace: the save got to its end",
         [&](auto const& r) { return imported(r, "Done"); },
         [&](auto const& r) {
             velmor_files(imported(r, "Done"));
             // The process died after the workspace document was written but before the record was
             // taken away. The folder is then in use, and the document outweighs the record.
             load_testing::put_workspace(r, "work--w1", "w1", 0, 1, linked(r).string());
         },
         {"imported-collections/Done/opencollection.yml", "imported-collections/Done/Folder 0/Request 0.yml"},
         ""},
        {"named by another workspace",
         [&](auto const& r) { return imported(r, "Done"); },
         [&](auto const& r) {
             velmor_files(imported(r, "Done"));
             // The record was made for "w1" but the folder is named by "w2", so the cleanup has to
             // look through the documents of all workspaces and not just the recorded one.
             load_testing::put_workspace(r, "work--w2", "w2", 0, 1, linked(r).string());
         },
         {"imported-collections/Done/opencollection.yml"},
         ""},
        {"a link to the user's folder in its place",
         [&](auto const& r) { return imported(r, "Link"); },
         [&](auto const& r) {
             // The files behind the link carry the very names Velmor writes. Names alone would let
             // them be deleted, so what keeps them is that the recorded path is a link.
             velmor_files(r / "user" / "theirs");
             fs::create_directories(imported(r, "Link").parent_path());
             fs::create_directory_symlink(r / "user" / "theirs", imported(r, "Link"));
         },
         {"user/theirs/opencollection.yml", "user/theirs/Folder 0/Request 0.yml"},
         ""},
        {"its base a link to elsewhere",
         [&](auto const& r) { return imported(r, "Small"); },
         [&](auto const& r) {
             velmor_files(r / "elsewhere" / "Small");
             // Here "Small" itself is a real directory and the link is one level up. A check of
             // the last path part alone would miss it and remove files in "elsewhere".
             fs::create_directory_symlink(r / "elsewhere", r / import::kImportedCollectionsFolder);
         },
         {"elsewhere/Small/opencollection.yml"},
         ""},
        {"outside the folders Velmor makes",
         [&](auto const& r) { return r / "user" / "mine"; },
         [&](auto const& r) { velmor_files(r / "user" / "mine"); },
         {"user/mine/opencollection.yml", "user/mine/Folder 0/Request 0.yml"},
         ""},
        {"a folder beside it not on record",
         [&](auto const& r) { return imported(r, "Small"); },
         [&](auto const& r) {
             velmor_files(imported(r, "Small"));
             // Same base and same kind of files as "Small", yet not on record, so it stays: lying
             // in the import folder is no reason for removal.
             velmor_files(imported(r, "Deleted"));
         },
         {"imported-collections/Deleted/opencollection.yml",
          "imported-collections/Deleted/Folder 0/Request 0.yml"},
         "Removed the import \"Small\" that was cut short when Velmor last stopped (2 files)"},
        {"holding a file Velmor does not write",
         [&](auto const& r) { return imported(r, "Small"); },
         [&](auto const& r) {
             velmor_files(imported(r, "Small"));
             // The foreign file sits in the subfolder, so both that subfolder and "Small" must
             // stay around it while the two Velmor files go.
             put(imported(r, "Small") / "Folder 0" / "notes.txt", "mine\n");
         },
         {"imported-collections/Small/Folder 0/notes.txt"},
         "Removed what Velmor had written of the unfinished folder \"Small\"; the folder stays"},
        {"a collection given a folder of its own",
         [&](auto const& r) { return r / linked_watcher::kLinkedCollectionsFolder / "Notes"; },
         [&](auto const& r) {
             // The five files of the message are these two, the temporary file beside them, the
             // `.gitignore` under "environments" and "part" in the temporary folder. Nothing of
             // them is foreign, so the folder itself goes as well.
             velmor_files(r / linked_watcher::kLinkedCollectionsFolder / "Notes");
             put(r / linked_watcher::kLinkedCollectionsFolder / "Notes" / ".opencollection.yml.tmp-1-2-3",
                 "x");
             put(r / linked_watcher::kLinkedCollectionsFolder / "Notes" / "environments" / ".gitignore",
                 "*\n");
             // A folder a writer was making whole.
             put(r / linked_watcher::kLinkedCollectionsFolder / "Notes" / ".Sub.tmp-1-2-3" / "part", "x");
         },
         {},
         "Removed the folder \"Notes\" that Velmor was still writing when it last stopped (5 files)"},
        {"gone already", [&](auto const& r) { return imported(r, "Small"); }, [](auto const&) {}, {}, ""},
    };
    // The previous process: it put each case's folder on record and died.
    EXPECT_EXIT(
        {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                auto const root = base / ("case-" + std::to_string(i));
                // Only the path goes on record, as none of the folders exists yet. Each case has
                // its own root and so its own record.
                record_unfinished_folders(root, "w1", {cases[i].recorded(root)});
            }
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        SCOPED_TRACE(c.name);
        auto const root = base / ("case-" + std::to_string(i));
        // Laid out after the child has died, by the parent alone. The cleanup must therefore judge
        // the folder by what is on disk now and not by how it was when recorded.
        c.lay_out(root);
        auto const cleared = clear_unfinished_folders(root);
        EXPECT_FALSE(cleared.failed);
        if (c.said.empty())
            EXPECT_EQ(cleared.message, "");
        else
            EXPECT_TRUE(cleared.message.starts_with(c.said)) << cleared.message;
        for (auto const& file : c.kept) EXPECT_TRUE(fs::exists(root / file)) << file << " went";
        // The record is dropped even where the folder stays, as with the foreign `notes.txt`: what
        // was left on purpose is not tried again at the next start.
        EXPECT_FALSE(fs::exists(unfinished_folders_file(root))) << "the record still lists it";
        EXPECT_EQ(clear_unfinished_folders(root).message, "") << "said twice";
    }
    // `kept` can only show that files are still there; these three checks show that the recorded
    // folders of cases 5 and 7 went, and that in case 6 Velmor's own file went from around the
    // foreign one.
    EXPECT_FALSE(fs::exists(imported(base / "case-5", "Small")));
    EXPECT_FALSE(fs::exists(base / "case-7" / linked_watcher::kLinkedCollectionsFolder / "Notes"));
    EXPECT_FALSE(fs::exists(imported(base / "case-6", "Small") / "opencollection.yml"));
}

// A file the start cannot remove: it says why, and the folder stays on
// record for the next start, which finishes the work.
TEST(UnfinishedFolders, AFolderThatCannotBeEmptiedIsTriedAgainAtTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<DataRoot> made;
    auto const base = shared_base(made);
    EndShared end{made.has_value()};
    auto const folder = base / import::kImportedCollectionsFolder / "Small";
    EXPECT_EXIT(
        {
            record_unfinished_folders(base, "w1", {folder});
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Written after the death test, so only the parent gets here and the folder first exists once
    // its record is in place.
    put(folder / "opencollection.yml", "info:\n  name: Small\n");
    {
        // The filter has a slash on both sides, so it matches paths inside the folder and not the
        // folder's own path. The block ends the refusal before the second try.
        InjectedFault refused(1, EACCES, true, "/Small/");
        auto const cleared = clear_unfinished_folders(base);
        EXPECT_TRUE(cleared.failed);
        // The message names the file that was refused, not just the folder, and ends with the
        // system's text for EACCES.
        EXPECT_EQ(cleared.message, "Could not remove the unfinished folder \"Small\": " +
                                       (folder / "opencollection.yml").string() + ": Permission denied");
    }
    EXPECT_TRUE(fs::exists(folder / "opencollection.yml"));
    // Nothing is recorded again in between, so this call can only succeed if the failed one kept
    // the record.
    auto const again = clear_unfinished_folders(base);
    EXPECT_FALSE(again.failed);
    EXPECT_TRUE(again.message.starts_with("Removed the import \"Small\"")) << again.message;
    EXPECT_FALSE(fs::exists(folder));
}

// The bases are spelled out apart from the constants that imports and own folders use. This test
// ties them together by position, so a change of one without the other shows up here.
TEST(UnfinishedFolders, TheBasesAreWhereImportsAndOwnFoldersGo) {
    EXPECT_EQ(kMadeFolderBases[0], import::kImportedCollectionsFolder);
    EXPECT_EQ(kMadeFolderBases[1], linked_watcher::kLinkedCollectionsFolder);
}

}  // namespace
}  // namespace app::storage::coordinator
