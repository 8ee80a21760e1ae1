// A linked folder whose collection file cannot be read, as a start (or a
// switch) opens it and as the watcher reloads it: each cause is told as it
// is, with the path; only a file that is not there is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "app/library/library_support.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/storage/tree_read/linked_collections.h"
#include "domain/opencollection/read_collection.h"
#include "root_temp_dir.h"
#include "support/reads_as_nobody.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::TempDir;

constexpr char kRequest[] = "info:\n  name: Users\nhttp:\n  method: GET\n  url: https://api.test/users\n";

struct Case {
    char const* name;
    // Permissions bind the reader (root included).
    bool as_nobody;
    // Lays the folder out; it holds a collection file and a request first.
    std::function<void(fs::path const& folder)> lay_out;
    // The message after the path, from the folder's collection file path;
    // the watcher says `kMissingManifest` for a file that is not there.
    std::function<std::string(fs::path const& file)> said;
    bool missing = false;
};

std::string cant_read(fs::path const& file, std::string_view why) {
    return "Can't read " + file.string() + ": " + std::string(why);
}

TEST(LinkedFolderReadErrors, EachCauseIsToldAsItIs) {
    namespace oc = domain::opencollection;
    Case const cases[] = {
        {"the folder lets no one in", true, [](auto const& f) { fs::permissions(f, fs::perms::none); },
         [](auto const& file) { return cant_read(file, "Permission denied"); }},
        {"the folder lets no one list or open it, only look", true,
         [](auto const& f) { fs::permissions(f, fs::perms::owner_read); },
         [](auto const& file) { return cant_read(file, "Permission denied"); }},
        {"the collection file lets no one read it", true,
         [](auto const& f) { fs::permissions(f / "opencollection.yml", fs::perms::none); },
         [](auto const& file) { return cant_read(file, "Permission denied"); }},
        {"the collection file is a folder", false,
         [](auto const& f) {
             fs::remove(f / "opencollection.yml");
             fs::create_directories(f / "opencollection.yml");
         },
         [](auto const& file) { return cant_read(file, oc::kRootFileIsFolder); }},
        {"the collection file is a pipe", false,
         [](auto const& f) {
             fs::remove(f / "opencollection.yml");
             ASSERT_EQ(::mkfifo((f / "opencollection.yml").c_str(), 0600), 0);
         },
         [](auto const& file) { return cant_read(file, oc::kRootFileNotRegular); }},
        // Reading /proc/self/mem from its start fails for every user.
        {"the disk fails under the collection file", false,
         [](auto const& f) {
             fs::remove(f / "opencollection.yml");
             fs::create_symlink("/proc/self/mem", f / "opencollection.yml");
         },
         [](auto const& file) { return cant_read(file, "Input/output error"); }},
        {"there is no collection file", false, [](auto const& f) { fs::remove(f / "opencollection.yml"); },
         [](auto const&) { return std::string(oc::kMissingRootFile); }, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto const folder = fs::canonical(dir.path()) / "api";
        put_file(folder / "opencollection.yml", "info:\n  name: Api\n");
        put_file(folder / "users.yml", kRequest);
        std::optional<test_support::ReadsAsNobody> nobody;
        if (c.as_nobody) {
            nobody.emplace(dir.path());
            ASSERT_EQ(nobody->failure(), "");
        }
        c.lay_out(folder);
        auto const said = c.said(folder / "opencollection.yml");

        // A start.
        LoadErrors errors;
        OverlayMap none;
        auto const opened = open_linked_collection({"api", folder.string()}, {none, none, none}, errors);
        EXPECT_TRUE(opened.unreachable);
        EXPECT_EQ(opened.name, "api (unreachable)");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].path, folder);
        EXPECT_EQ(errors[0].message, said);

        // The watcher, reloading the folder it had read before.
        library::testing::AppFixture f;
        auto linked = library::testing::collection("api", "Api");
        linked.source_folder = folder;
        f.app.profile.collections_mut().push_back(std::move(linked));
        EXPECT_FALSE(linked_watcher::reload_linked_collection(f.app, "api"));
        EXPECT_TRUE(f.app.status.is_error);
        auto const watched = c.missing ? std::string(linked_watcher::kMissingManifest) : said;
        EXPECT_EQ(f.app.status.text, "Velmor could not load " + folder.string() + ": " + watched);
        if (fs::exists(folder)) fs::permissions(folder, fs::perms::owner_all);
    }
}

// The folder itself, not its collection file, is what cannot be opened.
TEST(LinkedFolderReadErrors, AFolderThatIsNotThereOrNotAFolder) {
    TempDir dir;
    put_file(dir.path() / "a-file", "x");
    struct FolderCase {
        char const* name;
        fs::path folder;
        std::string said;
    } const cases[] = {
        {"gone", dir.path() / "gone", "Can't open folder: No such file or directory"},
        {"a file", dir.path() / "a-file", std::string(domain::opencollection::kNotAFolder)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LoadErrors errors;
        OverlayMap none;
        auto const opened = open_linked_collection({"api", c.folder.string()}, {none, none, none}, errors);
        EXPECT_TRUE(opened.unreachable);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].path, c.folder);
        EXPECT_EQ(errors[0].message, c.said);
    }
}

}  // namespace
}  // namespace app::storage::tree_read
