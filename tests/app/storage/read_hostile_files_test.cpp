#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/json_document.h"
#include "domain/persistence/session.h"
#include "domain/persistence/set_aside.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read {
namespace {

namespace persistence = domain::persistence;
namespace fs = std::filesystem;
using testing::TempDir;

// What stands at a document's path instead of a file: a pipe nobody writes
// to must not block a reader, and neither it nor a folder is moved aside.
TEST(HostileFiles, PipesAndFoldersAtADocumentPathAreReadFailures) {
    TempDir dir;
    auto const pipe = dir.path() / "ui.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto const folder = dir.path() / "session.json";
    fs::create_directories(folder);

    for (auto const& path : {pipe, folder}) {
        auto loaded = persistence::load_profile_document<persistence::UiDocument>(path, persistence::kUiKind);
        EXPECT_FALSE(loaded.document) << path;
        ASSERT_TRUE(loaded.problem) << path;
        EXPECT_TRUE(loaded.problem->starts_with(path.string() + ": ")) << *loaded.problem;
        EXPECT_FALSE(loaded.set_aside) << path;
        EXPECT_TRUE(fs::exists(path)) << path;

        LoadErrors errors;
        EXPECT_FALSE(read_json_document<persistence::UiDocument>(path, persistence::kUiKind, errors));
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_EQ(errors[0].path, path);

        errors.clear();
        EXPECT_FALSE(read_environment_file(path, errors));
        EXPECT_EQ(errors.size(), 1u) << path;
    }
}

}  // namespace
}  // namespace app::storage::tree_read
