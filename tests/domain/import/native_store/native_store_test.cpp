/*
 * Checks how a path on disk is recognised as the store of another API client and how such a store
 * is imported. probe_folder turns a path into a NativeStore, a kind together with a path, and
 * import_workspace takes such a pair. The import tests build the pair by hand, so they do not
 * depend on probing. Each test makes its own Machine and writes the files or rows it needs before
 * the call that reads them. Failures are compared by message text, so rewording a message means
 * changing it here too.
 */
#include "domain/import/native_store/native_store.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "domain/onboarding/yaak_db.h"

namespace {

using namespace domain::import::native_store;
using onboarding_test::Machine;
using onboarding_test::YaakDbWriter;
namespace fs = std::filesystem;
using Kind = NativeStore::Kind;

// Turns a probe result into one line such as "yaak-db yaak/db.sqlite", so that kind and path are
// compared together and a mismatch is easy to read. A path that does not begin with root is
// printed unchanged, which is how the "." of the relative probe below shows up.
std::string describe(std::optional<NativeStore> const& s, fs::path const& root) {
    if (!s) return "none";
    auto kind = s->kind == Kind::YaakDatabase   ? "yaak-db"
                : s->kind == Kind::InsomniaData ? "insomnia"
                                                : "yaak-sync";
    auto p = s->path.string().starts_with(root.string()) ? s->path.lexically_relative(root).string()
                                                         : s->path.string();
    return std::string(kind) + " " + p;
}

TEST(NativeStore, ProbesFoldersAndFiles) {
    Machine m;
    m.file("both/insomnia.Workspace.db");
    m.file("both/db.sqlite");
    // Only the folder exists, with no file in it, and that is enough for "git" to count as
    // Insomnia data.
    m.folder("git/.insomnia/Workspace");
    m.file("yaak/db.sqlite");
    // Four folders below "sync" is still found, while five below "deep" is not; the pair fixes the
    // depth of the search.
    m.file("sync/a/b/c/d/yaak.wk_1.yaml");
    m.file("deep/a/b/c/d/e/yaak.wk_1.yaml");
    m.file("hidden/node_modules/yaak.x.yaml");
    m.file("hidden/.git/yaak.y.json");
    m.file("plain/readme.md");
    m.file("nedb/insomnia.Request.db");
    m.file("nedb/insomnia.Workspace.db");
    m.file("lonely/insomnia.Request.db");
    m.file("tree/.insomnia/Workspace/wrk_1.yml");
    m.file("files/Yaak.wk.yaml");
    m.file("files/data.SQLITE3");
    // For std::filesystem this name is all stem and has no extension, and the probe answers "none"
    // for it.
    m.file("files/.sqlite");
    m.file("files/x.sqlite");
    // Arguments are evaluated before the call, so the folder exists by the time the link is
    // created inside it.
    fs::create_directory_symlink(m.folder("loop"), m.root() / "loop/again");
    struct Case {
        char const* path;
        std::string expected;
    };
    // In "both" the Insomnia file wins over db.sqlite. A probed sync or Insomnia file yields the
    // folder that holds the data, so wrk_1.yml leads up to "tree", but insomnia.Request.db needs
    // insomnia.Workspace.db beside it. Case is ignored in the extension ".SQLITE3" but not in the
    // prefix "Yaak.". The file gone.sqlite is never created: its name alone decides.
    std::vector<Case> const cases = {
        {"both", "insomnia both"},
        {"git", "insomnia git"},
        {"git/.insomnia", "insomnia git/.insomnia"},
        {"yaak", "yaak-db yaak/db.sqlite"},
        {"sync", "yaak-sync sync"},
        {"deep", "none"},
        {"hidden", "none"},
        {"plain", "none"},
        {"missing", "none"},
        {"sync/a/b/c/d/yaak.wk_1.yaml", "yaak-sync sync/a/b/c/d"},
        {"tree/.insomnia/Workspace/wrk_1.yml", "insomnia tree"},
        {"nedb/insomnia.Request.db", "insomnia nedb"},
        {"lonely/insomnia.Request.db", "none"},
        {"files/Yaak.wk.yaml", "none"},
        {"files/data.SQLITE3", "yaak-db files/data.SQLITE3"},
        {"files/.sqlite", "none"},
        {"files/gone.sqlite", "yaak-db files/gone.sqlite"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(describe(probe_folder(m.root() / c.path), m.root()), c.expected) << c.path;
    // A bare file name has no parent folder, so the store's path is given as "." and not as an
    // empty path.
    EXPECT_EQ(describe(probe_folder("yaak.rel.yml"), m.root()), "yaak-sync .");
    EXPECT_FALSE(probe_folder(m.root() / "loop")) << "a link back to itself ends the search";
}

TEST(NativeStore, YaakSyncFolderImport) {
    Machine m;
    auto folder = m.folder("sync");
    // The second workspace is written first, so the order checked below does not follow the order
    // of writing.
    m.file("sync/b/yaak.wk_2.yaml", "model: workspace\nid: wk_2\nname: Second\n");
    m.file("sync/a/yaak.wk_1.yaml", "model: workspace\nid: wk_1\nname: First\n");
    m.file(
        "sync/a/yaak.rq_1.json",
        R"({"model": "http_request", "id": "rq_1", "workspaceId": "wk_1", "name": "Get", "method": "GET", "url": "https://x"})");
    // Three files whose names match but which hold no workspace or request: another model, a list,
    // and YAML that does not parse. They are listed as object files, yet they do not fail the
    // import.
    m.file("sync/yaak.odd.yaml", "model: plugin\n");
    m.file("sync/yaak.list.yaml", "- 1\n");
    m.file("sync/yaak.bad.yaml", "model: [");
    m.file("sync/node_modules/yaak.wk_9.yaml", "model: workspace\nid: wk_9\nname: Hidden\n");
    auto files = find_yaak_object_files(folder);
    // Two workspaces, one request and the three odd files make six; the file under node_modules is
    // left out.
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files.front(), folder / "a/yaak.rq_1.json");
    auto result = import_workspace({Kind::YaakSyncFolder, folder});
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_EQ(result->collections.size(), 2u);
    EXPECT_EQ(result->collections[0].name, "First");
    EXPECT_EQ(result->collections[1].name, "Second");
    EXPECT_EQ(result->request_count, 1u);

    // The request names wk_1, but no file here defines that workspace, so there is nothing to put
    // the request in and the import fails.
    auto requests_only = m.folder("requests");
    m.file("requests/yaak.rq_1.json", R"({"model": "http_request", "id": "rq_1", "workspaceId": "wk_1"})");
    auto none = import_workspace({Kind::YaakSyncFolder, requests_only});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, std::string(kNoYaakWorkspaceFile));
}

TEST(NativeStore, YaakDatabaseImportMergesItsWorkspaces) {
    Machine m;
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file)
        .schema()
        .workspace("w_a", "Alpha")
        .workspace("w_b", "Beta")
        .exec(
            "INSERT INTO http_requests (id, workspace_id, name, method, url) VALUES ('r1', 'w_a', 'One', "
            "'GET', 'https://a')")
        .exec(
            "INSERT INTO http_requests (id, workspace_id, name, method, url) VALUES ('r2', 'w_b', 'Two', "
            "'GET', 'https://b')");
    auto result = import_workspace({Kind::YaakDatabase, file});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->format, domain::import::ImportFormat::yaak);
    EXPECT_EQ(result->collections.size(), 2u);
    EXPECT_EQ(result->request_count, 2u);

    // A workspace that cannot be read is a skipped note after the others.
    YaakDbWriter(file).exec("INSERT INTO workspaces (id, name) VALUES (CAST(X'77ff' AS TEXT), 'Broken')");
    // The import still succeeds with Alpha and Beta. The added id ends in the byte 0xff, which is
    // not valid UTF-8, so the note shows it as U+FFFD.
    auto partly = import_workspace({Kind::YaakDatabase, file});
    ASSERT_TRUE(partly) << partly.error().message;
    EXPECT_EQ(partly->collections.size(), 2u);
    ASSERT_FALSE(partly->notes.empty());
    EXPECT_EQ(partly->notes.back(),
              domain::import::ImportNote("workspace",
                                         "Broken: Workspace w\ufffd is not in this Yaak database", true));

    // All failing is a failure.
    YaakDbWriter(file)
        .exec("DELETE FROM workspaces WHERE name = 'Broken'")
        .exec("ALTER TABLE folders RENAME TO folders_gone");
    // Broken was deleted first, so the error lists just the two remaining workspaces, each message
    // prefixed with its name and joined by "; ".
    auto failed = import_workspace({Kind::YaakDatabase, file});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message,
              "Alpha: Unrecognized Yaak database: no such table: folders; Beta: Unrecognized Yaak database: "
              "no such "
              "table: folders");

    // The tables exist but hold no rows, which is reported differently from a table that is
    // absent.
    auto empty = m.root() / "empty.sqlite";
    YaakDbWriter(empty).schema();
    auto none = import_workspace({Kind::YaakDatabase, empty});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "No workspaces found in Yaak workspace");
}

TEST(NativeStore, InsomniaDataImportKeepsWorkingWorkspaces) {
    Machine m;
    auto data = m.folder("data");
    m.file("data/insomnia.Workspace.db",
           onboarding_test::nedb_lines({R"({"_id": "wrk_1", "name": "Shop", "scope": "collection"})",
                                        R"({"_id": "wrk_2", "name": "Envs", "scope": "environment"})"}));
    m.file(
        "data/insomnia.Request.db",
        onboarding_test::nedb_lines(
            {R"({"_id": "req_1", "parentId": "wrk_1", "name": "List", "method": "GET", "url": "https://shop"})"}));
    auto result = import_workspace({Kind::InsomniaData, data});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->format, domain::import::ImportFormat::insomnia);
    EXPECT_EQ(result->request_count, 1u);
    // In the database test above, a workspace that fails is noted at the location "workspace". No
    // such note here means that neither workspace was dropped, the one with environment scope
    // included.
    for (auto const& note : result->notes) EXPECT_NE(note.location, "workspace") << note.message;

    auto empty = m.folder("empty");
    m.file("empty/insomnia.Workspace.db", "");
    auto none = import_workspace({Kind::InsomniaData, empty});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "No workspaces found in Insomnia");
    auto unlisted = import_workspace({Kind::InsomniaData, m.root() / "nowhere"});
    ASSERT_FALSE(unlisted);
    // Compares just the 15 characters of the fixed prefix and leaves the rest of the message open.
    EXPECT_EQ(unlisted.error().message.substr(0, 15), "Could not read ");
}

}  // namespace
