/*
 * Checks what loading does with a profile file it cannot use: the file is renamed beside its old
 * place, so that defaults can be written without losing the user's text. The fixture gives each
 * test an empty directory, and the tests write a file, load it, and look at both the result and
 * the disk. Documents that read well, and files that do not exist, must leave the directory as it
 * was.
 */
#include "domain/persistence/set_aside.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"

namespace domain::persistence {
namespace {

namespace fs = std::filesystem;

class SetAside : public ::testing::Test {
protected:
    // The test name in the path keeps tests from sharing a directory. Removing it first clears
    // leftovers from a run that ended before TearDown, which would otherwise shift the numbered
    // names expected below.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("velmor-set-aside-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the bytes exact, so the copies can be compared with what was written. The
    // temporary stream closes at the end of the statement, before any load opens the file.
    void write(fs::path const& p, std::string const& text) { std::ofstream(p, std::ios::binary) << text; }
    std::string read(fs::path const& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

// A typo in a hand-edited settings file: the text survives beside the
// place where defaults will be written.
TEST_F(SetAside, UnreadableSettingsAreKeptAside) {
    auto file = dir / "settings.json";
    std::string typo = R"({"kind":"velmor-settings","schema_version":1,"theme":"Ayu",})";
    write(file, typo);
    auto loaded = load_profile_document<SettingsDocument>(file, kSettingsKind);
    EXPECT_FALSE(loaded.document);
    ASSERT_TRUE(loaded.problem);
    // Column 60 is the closing brace, where the parser finds no key after the comma in column 59.
    EXPECT_EQ(*loaded.problem, file.string() + ": trailing comma at line 1 column 60");
    ASSERT_TRUE(loaded.set_aside);
    EXPECT_EQ(*loaded.set_aside, dir / "settings.json.unreadable");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read(dir / "settings.json.unreadable"), typo);

    // The next write of defaults, then a second bad edit: the first copy stays.
    write(file, "{");
    auto again = load_profile_document<SettingsDocument>(file, kSettingsKind);
    ASSERT_TRUE(again.set_aside);
    // The plain name is already taken, so the copy gets a number, starting at 2.
    EXPECT_EQ(*again.set_aside, dir / "settings.json.unreadable-2");
    EXPECT_EQ(read(dir / "settings.json.unreadable"), typo);
    EXPECT_EQ(read(dir / "settings.json.unreadable-2"), "{");
}

TEST_F(SetAside, HeaderFailuresAreKeptAsideToo) {
    auto file = dir / "ui.json";
    write(file, R"({"kind":"velmor-ui","schema_version":2})");
    auto loaded = load_profile_document<UiDocument>(file, kUiKind);
    EXPECT_FALSE(loaded.document);
    // This text is valid JSON and fails only the header check, and its message carries no file
    // path.
    EXPECT_EQ(loaded.problem, "unsupported schema version 2 for velmor-ui");
    EXPECT_TRUE(fs::exists(dir / "ui.json.unreadable"));
}

TEST_F(SetAside, ReadableAndMissingDocumentsStay) {
    auto file = dir / "session.json";
    auto missing = load_profile_document<SessionDocument>(file, kSessionKind);
    EXPECT_FALSE(missing.document || missing.problem || missing.set_aside);
    write(file, R"({"kind":"velmor-session","schema_version":1})");
    auto loaded = load_profile_document<SessionDocument>(file, kSessionKind);
    ASSERT_TRUE(loaded.document);
    EXPECT_FALSE(loaded.problem || loaded.set_aside);
    EXPECT_TRUE(fs::exists(file));
    auto none = set_aside_unreadable(dir / "nothing.json");
    // Two levels: the call succeeds, and the empty value inside says that nothing was moved.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

}  // namespace
}  // namespace domain::persistence
