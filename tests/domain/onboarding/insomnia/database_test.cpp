/*
 * Checks how Insomnia's stores are read and turned into a list of workspaces to import. A store
 * comes from a NeDB file, folded line by line into documents by id, or from a folder tree with one
 * document per file. The listing then joins the workspaces with projects, folders and requests
 * through their parent ids. Each test writes its stores into a temporary machine, and the
 * detection tests also point environment variables at them.
 */
#include "domain/onboarding/insomnia/database.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "platform/json/writer.h"

namespace {

using namespace domain::onboarding::insomnia;
using onboarding_test::Machine;
namespace fs = std::filesystem;

// Gives each document as its id and its name in JSON, so a string keeps its quotes. The name is
// dereferenced unchecked, so each stored document needs one.
std::vector<std::string> ids(Store const& store) {
    std::vector<std::string> out;
    for (auto const& [id, doc] : store)
        out.push_back(id + "=" + platform::json::write_compact(*doc.find("name")));
    return out;
}

TEST(InsomniaNedb, LinesFoldIntoAStore) {
    // Later lines replace earlier ones: a ends as B, c is deleted, and d is deleted and then
    // written again, so it stays. Index records are skipped even though they carry an id, as are
    // lines that are not JSON, not an object, without a string id or not UTF-8. The last line has
    // blanks around it, no line end and a false deletion mark, and still counts.
    auto store = parse_nedb_lines(
        "{\"_id\": \"a\", \"name\": \"A\"}\n"
        "{\"_id\": \"a\", \"name\": \"B\"}\r\n"
        "\n   \n"
        "{\"$$indexCreated\": {\"fieldName\": \"_id\"}, \"_id\": \"i\", \"name\": \"index\"}\n"
        "{\"$$indexRemoved\": \"x\", \"_id\": \"j\", \"name\": \"index\"}\n"
        "not json\n"
        "{\"_id\": 5, \"name\": \"number\"}\n"
        "[1, 2]\n"
        "{\"_id\": \"b\", \"name\": \"kept\"}\n"
        "{\"_id\": \"c\", \"name\": \"gone\"}\n"
        "{\"_id\": \"c\", \"$$deleted\": true}\n"
        "{\"_id\": \"d\", \"name\": \"D\"}\n"
        "{\"_id\": \"d\", \"$$deleted\": true}\n"
        "{\"_id\": \"d\", \"name\": \"back\"}\n"
        "{\"_id\": \"e\", \"name\": \"\xff\"}\n"
        "  {\"_id\": \"f\", \"name\": \"last\", \"$$deleted\": false}  ");
    EXPECT_EQ(ids(store), (std::vector<std::string>{"a=\"B\"", "b=\"kept\"", "d=\"back\"", "f=\"last\""}));
}

TEST(InsomniaStores, NedbFilesOrFolderTrees) {
    Machine m;
    auto data = m.folder("data");
    m.file("data/insomnia.Workspace.db", "{\"_id\": \"wrk_1\", \"name\": \"One\"}\n");
    m.file("data/.insomnia/Request/req_1.yml", "_id: req_1\nname: Yaml\n");
    // Without an id in the document the file's stem is used, here req_2, and the extension matches
    // in any letter case.
    m.file("data/.insomnia/Request/req_2.YAML", "name: Upper\n");
    m.file("data/.insomnia/Request/req_3.json", "{\"_id\": \"req_3\", \"name\": \"Json\"}");
    m.file("data/.insomnia/Request/notes.txt", "name: no");
    // A bare .yml has no extension for std::filesystem, so it is not taken as a document.
    m.file("data/.insomnia/Request/.yml", "name: dot file");
    // A file that does not parse, or holds a list instead of a mapping, is left out without
    // failing the whole store.
    m.file("data/.insomnia/Request/broken.yml", "name: [");
    m.file("data/.insomnia/Request/list.yml", "- 1\n");
    // The tree may also lie directly in the data folder, without .insomnia above it.
    m.file("data/Environment/env_1.yaml", "name: Plain folder\n");
    m.file("data/.insomnia/Workspace/wrk_9.yml", "name: ignored, the NeDB file wins\n");
    auto workspaces = read_insomnia_store(data, "Workspace");
    ASSERT_TRUE(workspaces);
    EXPECT_EQ(ids(*workspaces), (std::vector<std::string>{"wrk_1=\"One\""}));
    auto requests = read_insomnia_store(data, "Request");
    ASSERT_TRUE(requests);
    EXPECT_EQ(ids(*requests),
              (std::vector<std::string>{"req_1=\"Yaml\"", "req_2=\"Upper\"", "req_3=\"Json\""}));
    auto environments = read_insomnia_store(data, "Environment");
    ASSERT_TRUE(environments);
    EXPECT_EQ(ids(*environments), (std::vector<std::string>{"env_1=\"Plain folder\""}));
    // With neither form present the error names the NeDB path.
    auto missing = read_insomnia_store(data, "Project");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "Could not read " + (data / "insomnia.Project.db").string() + ": not found");
    // A folder where the NeDB file should be gives an error, not an empty store.
    m.folder("data/insomnia.Broken.db");
    EXPECT_FALSE(read_insomnia_store(data, "Broken"));
}

TEST(InsomniaStores, DataFoldersAndDetection) {
    struct Case {
        char const* name;
        void (*setup)(Machine&);
        std::size_t folders;
        std::string note;
    };
    std::vector<Case> const cases = {
        {"nothing", [](Machine&) {}, 0, ""},
        {"the variable and APPDATA naming one folder",
         [](Machine& m) {
             // Both variables lead to this one folder, so it must be listed once. An empty
             // workspace file is enough to mark it as a data folder.
             m.file("roaming/Insomnia/insomnia.Workspace.db");
             m.env.set("APPDATA", m.root() / "roaming");
             m.env.set("INSOMNIA_DATA_PATH", m.root() / "roaming/Insomnia");
         },
         1, "Found Insomnia data at <root>/roaming/Insomnia"},
        {"a variable naming a folder without the store",
         [](Machine& m) {
             // The folder exists but holds no workspace store, so naming it in the variable does
             // not make it a data folder.
             m.folder("elsewhere");
             m.env.set("INSOMNIA_DATA_PATH", m.root() / "elsewhere");
         },
         0, ""},
        {"both, the variable first",
         [](Machine& m) {
             // Two different folders are both listed, and the note names the one from
             // INSOMNIA_DATA_PATH.
             m.file("roaming/Insomnia/insomnia.Workspace.db");
             m.file("custom/insomnia.Workspace.db");
             m.env.set("APPDATA", m.root() / "roaming");
             m.env.set("INSOMNIA_DATA_PATH", m.root() / "custom");
         },
         2, "Found Insomnia data at <root>/custom"},
        {"the config home when APPDATA is unset",
         [](Machine& m) {
             m.file("home/.config/Insomnia/insomnia.Workspace.db");
             m.env.set("HOME", m.root() / "home");
         },
         1, "Found Insomnia data at <root>/home/.config/Insomnia"},
        {"an installation only",
         [](Machine& m) {
             m.folder("local/Programs/insomnia");
             m.env.set("LOCALAPPDATA", m.root() / "local");
         },
         0, std::string(kInsomniaInstallNote)},
    };
    for (auto const& c : cases) {
        Machine m;
        c.setup(m);
        EXPECT_EQ(insomnia_data_folders().size(), c.folders) << c.name;
        auto note = c.note;
        if (auto at = note.find("<root>"); at != std::string::npos) note.replace(at, 6, m.root().string());
        auto found = find_insomnia_install();
        EXPECT_EQ(found.note, note.empty() ? std::nullopt : std::optional(note)) << c.name;
        auto scan = scan_insomnia();
        // An installation alone counts as detected but has no data folder. None of the cases is an
        // error, not even a machine with nothing on it.
        EXPECT_EQ(scan.detected, !note.empty()) << c.name;
        EXPECT_EQ(scan.data_folder.has_value(), c.folders > 0) << c.name;
        EXPECT_FALSE(scan.error) << c.name;
    }
}

TEST(InsomniaStores, SyncFolderProbe) {
    Machine m;
    m.folder("a/.insomnia/Workspace");
    m.folder("b/.insomnia/Request");
    m.folder("c/Workspace");
    m.file("d/.insomnia/Workspace");
    EXPECT_TRUE(is_insomnia_sync_folder(m.root() / "a"));
    // The probe accepts the .insomnia folder itself as well as its parent.
    EXPECT_TRUE(is_insomnia_sync_folder(m.root() / "a/.insomnia"));
    EXPECT_FALSE(is_insomnia_sync_folder(m.root() / "b"));
    // A Workspace folder alone is not enough; it has to lie in a folder named .insomnia.
    EXPECT_FALSE(is_insomnia_sync_folder(m.root() / "c"));
    // Here Workspace is a file, and only a folder counts.
    EXPECT_FALSE(is_insomnia_sync_folder(m.root() / "d"));
    EXPECT_FALSE(is_insomnia_sync_folder(m.root() / "missing"));
}

TEST(InsomniaWorkspaces, ListingSummariesAndOrder) {
    Machine m;
    auto data = m.folder("data");
    // The mock server workspace must not be listed. A blank name becomes a fixed title, padding is
    // trimmed, and a project that is missing or has a blank name counts as no project.
    m.file("data/insomnia.Workspace.db",
           onboarding_test::nedb_lines(
               {R"({"_id": "wrk_b", "name": "b"})", R"({"_id": "wrk_A", "name": " A "})",
                R"({"_id": "wrk_c", "name": "c", "parentId": "proj_p"})",
                R"({"_id": "wrk_d", "name": "Design", "scope": "design", "parentId": "proj_p"})",
                R"({"_id": "wrk_e", "name": "Envs", "scope": "environment", "parentId": "proj_blank"})",
                R"({"_id": "wrk_m", "name": "Mock", "scope": "mock-server"})",
                R"({"_id": "wrk_u", "name": "   ", "parentId": "proj_missing"})",
                R"({"_id": "wrk_z", "name": "z", "parentId": "proj_a"})"}));
    m.file("data/insomnia.Project.db",
           onboarding_test::nedb_lines({R"({"_id": "proj_p", "name": "P"})",
                                        R"({"_id": "proj_a", "name": "Alpha"})",
                                        R"({"_id": "proj_blank", "name": "  "})"}));
    // The two loop folders are each other's parent, so following parents upward has to stop by
    // itself; req_5 below them belongs to no workspace.
    m.file("data/insomnia.RequestGroup.db",
           onboarding_test::nedb_lines({R"({"_id": "fld_1", "parentId": "wrk_d"})",
                                        R"({"_id": "fld_loop1", "parentId": "fld_loop2"})",
                                        R"({"_id": "fld_loop2", "parentId": "fld_loop1"})"}));
    // Requests are counted through their folders: req_1 and req_3 lie directly in wrk_d and req_2
    // reaches it through fld_1, which makes three. The missing folder of req_4 and the missing
    // parent of req_7 leave both uncounted.
    m.file("data/insomnia.Request.db",
           onboarding_test::nedb_lines(
               {R"({"_id": "req_1", "parentId": "wrk_d"})", R"({"_id": "req_2", "parentId": "fld_1"})",
                R"({"_id": "req_3", "parentId": "wrk_d"})", R"({"_id": "req_4", "parentId": "fld_gone"})",
                R"({"_id": "req_5", "parentId": "fld_loop1"})", R"({"_id": "req_6", "parentId": "wrk_b"})",
                R"({"_id": "req_7"})"}));
    // These kinds go into the skipped count. With the gRPC request below, wrk_b gets two, and ws_2
    // reaches wrk_d through fld_1.
    m.file("data/insomnia.WebSocketRequest.db",
           onboarding_test::nedb_lines(
               {R"({"_id": "ws_1", "parentId": "wrk_b"})", R"({"_id": "ws_2", "parentId": "fld_1"})"}));
    m.file("data/insomnia.GrpcRequest.db",
           onboarding_test::nedb_lines({R"({"_id": "g_1", "parentId": "wrk_b"})"}));
    // This store is a folder tree while the others are NeDB files, as the form is chosen for each
    // store by itself.
    m.file("data/.insomnia/McpRequest/mcp_1.yml", "parentId: wrk_e\n");
    auto listed = read_insomnia_export_items(data);
    ASSERT_TRUE(listed) << listed.error().message;
    // Workspaces without a project come first, then those of Alpha and of P. Names sort without
    // regard to case: by bytes, Envs would come before b and Design before c. Zero requests are
    // spelled out for a plain workspace but left out for an environment.
    std::vector<InsomniaWorkspaceEntry> const expected = {
        {"wrk_A", "A", "0 requests", std::nullopt, 0, 0},
        {"wrk_b", "b", "1 request \u2022 2 gRPC/WebSocket/other (skipped)", std::nullopt, 1, 2},
        {"wrk_e", "Envs", "Global environments \u2022 1 gRPC/WebSocket/other (skipped)", std::nullopt, 0, 1},
        {"wrk_u", "Untitled workspace", "0 requests", std::nullopt, 0, 0},
        {"wrk_z", "z", "0 requests", "Alpha", 0, 0},
        {"wrk_c", "c", "0 requests", "P", 0, 0},
        {"wrk_d", "Design", "Design document \u2022 3 requests \u2022 1 gRPC/WebSocket/other (skipped)", "P",
         3, 1},
    };
    // Has to stop the test on a mismatch, since the loop indexes the list by the expected size.
    ASSERT_EQ(listed->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto const& g = (*listed)[i];
        EXPECT_EQ(g, expected[i]) << i << ": " << g.id << " " << g.name << " / " << g.summary << " / "
                                  << g.project.value_or("-");
    }
}

TEST(InsomniaWorkspaces, ListingNeedsTheWorkspaceStore) {
    Machine m;
    auto data = m.folder("data");
    // Only the workspace store is required, so a request store alone gives an error and not an
    // empty list.
    m.file("data/insomnia.Request.db", "{\"_id\": \"r\"}\n");
    auto listed = read_insomnia_export_items(data);
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message,
              "Could not read " + (data / "insomnia.Workspace.db").string() + ": not found");
    // A file with just a blank line is a readable store without documents. The listing then
    // succeeds and is empty, although the project and folder stores are still absent.
    m.file("data/insomnia.Workspace.db", "\n");
    auto empty = read_insomnia_export_items(data);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
