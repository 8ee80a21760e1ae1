/*
 * Saves a profile whose records carry marked secrets, then reads the folder tree back to check
 * where each text landed, who may read it, and what a repeated or partly blocked save does. Each
 * test makes its own DataRoot, so no files pass from one to the next; what they share is the
 * snapshot builder and the list of secrets. The later tests save twice and alter a file or the
 * state in between, since a save that skips unchanged files must still notice such a change.
 */
#include <gtest/gtest.h>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/segments.h"
#include "app/storage/snapshot.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

// One workspace with a secret in every kind of record a save splits.
ProfileSnapshot snapshot_with_secrets() {
    auto s = workspaces_snapshot({{"w1", "Work"}});
    auto c = my_api();
    // The third argument marks a variable as secret. The plain one beside it has no entry in
    // kSecrets, so the tests make no claim about where its value goes.
    c.variables = {var("base", "https://x"), var("collection_key", "SECRET-COLL", true)};
    CollectionFolder f;
    f.id = "f1";
    f.name = "Users";
    f.variables = {var("folder_key", "SECRET-FOLDER", true)};
    f.children.emplace_back(saved("r2", "List users", request_with_secrets("SECRET-R2")));
    c.items.emplace_back(saved("r1", "Get user", request_with_secrets("SECRET-R1")));
    c.items.emplace_back(std::move(f));
    // The slash keeps this id from serving as a file name, and the layout test below depends on
    // that.
    c.environments = {{"c1/e9", "Local", {var("env_key", "SECRET-CENV", true)}, 0}};
    s.collections = shared_collections(std::vector{std::move(c)});
    s.globals.environments = {{"e1", "Staging", {var("plain", "p"), var("api", "SECRET-ENV", true)}, 0}};
    s.globals.globals = {"__globals__", "Globals", {var("g", "SECRET-GLOBAL", true)}, 0};
    s.history = {saved("h1", "Sent", request_with_secrets("SECRET-HIST"))};
    s.favorites = {saved("fav1", "Fav", request_with_secrets("SECRET-FAV"))};
    model::RequestTab tab;
    tab.id = "t1";
    tab.request = request_with_secrets("SECRET-TAB");
    s.tabs = {tab};
    return s;
}

// Must be kept in step with the snapshot above: a secret added there but not here goes unchecked.
// No entry is part of another, so a hit for SECRET-ENV cannot come from SECRET-CENV.
std::vector<std::string> const kSecrets = {"SECRET-COLL", "SECRET-FOLDER", "SECRET-R1",     "SECRET-R2",
                                           "SECRET-CENV", "SECRET-ENV",    "SECRET-GLOBAL", "SECRET-HIST",
                                           "SECRET-FAV",  "SECRET-TAB"};

TEST(SaveProfile, NoSecretLandsUnderProfileAndTheOverlaysHoldThemAll) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot_with_secrets()));
    auto const profile = tree_of(root.path() / "profile");
    // An empty tree would let the loop below pass without checking anything.
    ASSERT_FALSE(profile.empty());
    for (auto const& [path, bytes] : profile)
        for (auto const& secret : kSecrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << path;

    // The two overlays are searched as one text, so a secret may sit in either of them.
    auto overlays = text_of(root.path() / "local/secrets/requests.json") +
                    text_of(root.path() / "local/secrets/environments.json");
    for (auto const& secret : kSecrets) EXPECT_NE(overlays.find(secret), std::string::npos) << secret;
    // Paths here are relative to the local folder, so the prefix test skips the whole secrets
    // folder and leaves sessions, responses and the rest to be searched.
    for (auto const& other : tree_of(root.path() / "local")) {
        if (other.first.starts_with("secrets/")) continue;
        for (auto const& secret : kSecrets)
            EXPECT_EQ(other.second.find(secret), std::string::npos) << secret << " in " << other.first;
    }
}

TEST(SaveProfile, FilesHoldingSecretsAreTheUsersAlone) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot_with_secrets()));
    for (auto name : {"requests.json", "environments.json", "paths.json"})
        EXPECT_EQ(mode_of(root.path() / "local/secrets" / name), 0600u) << name;
    // A folder needs the execute bit as well, or its owner could not open the files inside.
    EXPECT_EQ(mode_of(root.path() / "local/secrets"), 0700u);
}

TEST(SaveProfile, FilesLieWhereTheLayoutPutsThem) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot_with_secrets()));
    auto const ws = root.path() / "profile/workspaces/work--w1";
    // Most names join a lower-case, hyphenated form of the name to the id with two hyphens: "Get
    // user" with id r1 gives get-user--r1.yml. History and favorites use the id alone.
    for (auto const& p :
         {root.path() / "profile/velmor.json", root.path() / "profile/settings.json", ws / "workspace.json",
          ws / "globals.yml", ws / "environments/staging--e1.yml",
          ws / "collections/my-api--c1/opencollection.yml",
          // An id that is not one file name is filed under its digest.
          ws / "collections/my-api--c1/environments" / (root::safe_path_segment("c1/e9") + ".yml"),
          ws / "collections/my-api--c1/.velmor/get-user--r1.yml",
          ws / "collections/my-api--c1/.velmor/users--f1/folder.yml",
          ws / "collections/my-api--c1/.velmor/users--f1/list-users--r2.yml", ws / "history/2023/11/h1.yml",
          ws / "favorites/fav1.yml", root.path() / "local/sessions/w1.json",
          root.path() / "local/session.json", root.path() / "local/ui.json",
          root.path() / "local/responses/refs/w1.json"})
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
}

TEST(SaveProfile, ASecondSaveOfTheSameStateTouchesNoFile) {
    DataRoot root;
    auto const s = snapshot_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const before = mtimes_of(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // Modification times also give away a file rewritten with the same bytes, which comparing
    // contents would miss.
    EXPECT_EQ(mtimes_of(root.path()), before);
}

TEST(SaveProfile, AFolderAtATargetPathFailsTheSaveNamingThePath) {
    DataRoot root;
    // A folder already standing where the settings file belongs keeps that one file from being put
    // in place.
    fs::create_directories(root.path() / "profile/settings.json");
    auto saved = coordinator::save_profile(root.path(), snapshot_with_secrets());
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().message.starts_with((root.path() / "profile/settings.json").string() + ": "))
        << saved.error().message;
    // The other files are still written.
    EXPECT_TRUE(fs::is_regular_file(root.path() / "profile/velmor.json"));
}

TEST(SaveProfile, AFileAsAParentFailsOnlyWhatLiesBelowIt) {
    DataRoot root;
    put(root.path() / "local", "not a folder");
    auto saved = coordinator::save_profile(root.path(), snapshot_with_secrets());
    ASSERT_FALSE(saved);
    // Several files belong below this path, so only the common start of the message is checked,
    // not which of them it names.
    EXPECT_TRUE(saved.error().message.starts_with(root.path().string() + "/local/")) << saved.error().message;
    EXPECT_TRUE(fs::is_regular_file(root.path() / "profile/settings.json"));
}

}  // namespace
}  // namespace app::storage

namespace app::storage {
namespace {

using namespace write_testing;

TEST(SaveProfileMemory, AFileChangedOnDiskBetweenSavesIsWrittenAgain) {
    DataRoot root;
    auto const s = snapshot_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const file = my_api_request_file(root.path());
    auto const original = text_of(file);
    // Same size, other bytes, and a file removed by hand.
    std::string edited = original;
    // A first byte of 'x' becomes 'y' and any other becomes 'x', so the text always differs while
    // its length stays. The file must not be empty.
    edited[0] = edited[0] == 'x' ? 'y' : 'x';
    put(file, edited);
    auto const settings = root.path() / "profile/settings.json";
    fs::remove(settings);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_EQ(text_of(file), original);
    EXPECT_TRUE(fs::is_regular_file(settings));
}

TEST(SaveProfileMemory, AnOverlayEditedByHandIsMergedAgain) {
    DataRoot root;
    auto const s = snapshot_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const overlay = put_hand_edited_secret(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const text = text_of(overlay);
    // A save that rebuilt the overlay from the snapshot alone would lose the hand edit; one that
    // merely kept the file could pass here.
    EXPECT_NE(text.find(kHandEditedSecret), std::string::npos);
    EXPECT_NE(text.find("SECRET-R1"), std::string::npos);
}

TEST(SaveProfileMemory, AChangedRequestIsRenderedAgain) {
    DataRoot root;
    auto s = snapshot_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // The shared list is read-only, so the edit is made on a copy that then replaces it.
    auto collections = *s.collections;
    // The first item has to be a request, as the result of request() is used without a check.
    collections[0].items[0].request()->request.url = "https://changed.example.com/";
    s.collections = shared_collections(std::move(collections));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const file = my_api_request_file(root.path());
    EXPECT_NE(text_of(file).find("https://changed.example.com/"), std::string::npos);
    // And its secrets are still in the overlay.
    EXPECT_NE(text_of(root.path() / "local/secrets/requests.json").find("SECRET-R1"), std::string::npos);
}

}  // namespace
}  // namespace app::storage
