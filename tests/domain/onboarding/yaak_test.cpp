#include "domain/onboarding/yaak.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "domain/import/yaak/seal.h"
#include "domain/onboarding/fixture.h"
#include "domain/onboarding/yaak_db.h"
#include "platform/encoding/base64.h"
#include "platform/json/writer.h"

namespace {

using namespace domain::onboarding;
using onboarding_test::Machine;
using onboarding_test::YaakDbWriter;
namespace fs = std::filesystem;
using platform::json::Value;

constexpr auto kShortWait = std::chrono::milliseconds(50);

fs::path yaak_db(Machine const& m) { return m.root() / "roaming" / "app.yaak.desktop" / "db.sqlite"; }

std::string message_of(platform::Result<std::vector<YaakWorkspaceEntry>> const& r) {
    return r ? std::string("(listed)") : r.error().message;
}

TEST(YaakDb, DetectionAndTheDatabasePath) {
    struct Case {
        char const* name;
        void (*setup)(Machine&);
        bool detected;
        std::string note;  // "<db>" stands for the database path
        bool database;
    };
    std::vector<Case> const cases = {
        {"nothing", [](Machine&) {}, false, "", false},
        {"APPDATA data folder",
         [](Machine& m) {
             m.env.set("APPDATA", m.root() / "roaming");
             m.file("roaming/app.yaak.desktop/db.sqlite");
         },
         true, "Found Yaak data at <db>", true},
        {"XDG data home when APPDATA is unset",
         [](Machine& m) {
             m.env.set("XDG_DATA_HOME", m.root() / "roaming");
             m.file("roaming/app.yaak.desktop/db.sqlite");
         },
         true, "Found Yaak data at <db>", true},
        {"home's share folder last",
         [](Machine& m) {
             m.env.set("HOME", m.root() / "home");
             m.file("home/.local/share/app.yaak.desktop/db.sqlite");
         },
         true, "Found Yaak data at " + std::string("<home>"), true},
        {"installation only",
         [](Machine& m) {
             m.env.set("LOCALAPPDATA", m.root() / "local");
             m.folder("local/Programs/Yaak");
         },
         true, std::string(kYaakInstallNote), false},
        {"a linked database is not Yaak's",
         [](Machine& m) {
             m.env.set("APPDATA", m.root() / "roaming");
             auto real = m.file("elsewhere/db.sqlite");
             m.folder("roaming/app.yaak.desktop");
             fs::create_symlink(real, yaak_db(m));
         },
         false, "", false},
        {"a folder named db.sqlite",
         [](Machine& m) {
             m.env.set("APPDATA", m.root() / "roaming");
             m.folder("roaming/app.yaak.desktop/db.sqlite");
         },
         false, "", false},
    };
    for (auto const& c : cases) {
        Machine m;
        c.setup(m);
        auto found = find_yaak_install();
        auto database = yaak_database_path();
        EXPECT_EQ(found.detected, c.detected) << c.name;
        EXPECT_EQ(database.has_value(), c.database) << c.name;
        if (!c.note.empty()) {
            auto note = c.note;
            if (auto at = note.find("<db>"); at != std::string::npos)
                note.replace(at, 4, yaak_db(m).string());
            if (auto at = note.find("<home>"); at != std::string::npos)
                note.replace(at, 6, (m.root() / "home/.local/share/app.yaak.desktop/db.sqlite").string());
            EXPECT_EQ(found.note, note) << c.name;
        }
    }
}

TEST(YaakDb, ListingSummariesCountsAndNames) {
    Machine m;
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file)
        .schema()
        .workspace("w_one", "Shop")
        .workspace("w_none", "Admin")
        .workspace("w_blank", "   ")
        .workspace("w_low", "api")
        .exec("INSERT INTO workspaces (id, name, deleted_at) VALUES ('w_gone', 'Gone', '2024-01-01')")
        .request("http_requests", "r1", "w_one")
        .request("http_requests", "r2", "w_one", true)
        .request("grpc_requests", "g1", "w_one")
        .request("grpc_requests", "g2", "w_one")
        .request("websocket_requests", "s1", "w_one")
        .request("http_requests", "r3", "w_low")
        .request("http_requests", "r4", "w_low")
        .exec("INSERT INTO workspace_metas (workspace_id, encryption_key) VALUES ('w_one', 'k3y')")
        .exec("INSERT INTO workspace_metas (workspace_id, encryption_key) VALUES ('w_none', '  ')")
        .exec("INSERT INTO workspace_metas (workspace_id, encryption_key) VALUES ('w_low', NULL)");
    auto listed = list_yaak_workspaces(file);
    ASSERT_TRUE(listed) << listed.error().message;
    // SQLite orders names bytewise: blanks and capitals before lower case.
    std::vector<YaakWorkspaceEntry> const expected = {
        {"w_blank", "Untitled workspace", "0 requests", 0, 0, false},
        {"w_none", "Admin", "0 requests", 0, 0, false},
        {"w_one", "Shop", "1 request \u2022 3 gRPC/WebSocket (skipped) \u2022 encryption enabled", 1, 3,
         true},
        {"w_low", "api", "2 requests", 2, 0, false},
    };
    EXPECT_EQ(*listed, expected);
}

TEST(YaakDb, ListingFailuresAreMessages) {
    struct Case {
        char const* name;
        void (*make)(fs::path const&);
        std::string starts_with;
    };
    std::vector<Case> const cases = {
        {"no workspaces table", [](fs::path const& f) { YaakDbWriter(f).exec("CREATE TABLE other (x)"); },
         "Unrecognized Yaak database: no such table: workspaces"},
        {"not SQLite at all",
         [](fs::path const& f) { collection_test::write_file(f, "just some text, not a db"); },
         "Unrecognized Yaak database: file is not a database"},
        {"no such file", [](fs::path const&) {},
         "Could not open Yaak's database (unable to open database file). Close Yaak and scan again, or "
         "export "
         "the workspace to JSON from Yaak and import that file. (Snapshot fallback also failed: No such file "
         "or "
         "directory)"},
        {"an id that is not text",
         [](fs::path const& f) {
             YaakDbWriter(f).schema().exec("INSERT INTO workspaces (id, name) VALUES (NULL, 'x')");
         },
         "Could not read a Yaak workspace: column id is not text"},
    };
    for (auto const& c : cases) {
        Machine m;
        auto file = m.root() / "db.sqlite";
        c.make(file);
        auto listed = list_yaak_workspaces(file, kShortWait);
        EXPECT_EQ(message_of(listed).substr(0, c.starts_with.size()), c.starts_with) << c.name;
    }
}

TEST(YaakDb, MissingRequestTablesCountNothing) {
    Machine m;
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file)
        .exec("CREATE TABLE workspaces (id TEXT, name TEXT, deleted_at TEXT)")
        .exec("CREATE TABLE environments (workspace_id TEXT, deleted_at TEXT)")
        .exec("CREATE TABLE folders (workspace_id TEXT, deleted_at TEXT)")
        .exec("CREATE TABLE http_requests (workspace_id TEXT, deleted_at TEXT)")
        .workspace("w", "Solo");
    auto listed = list_yaak_workspaces(file);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].summary, "0 requests");
    auto connection = open_yaak_database(file);
    ASSERT_TRUE(connection);
    auto doc = build_yaak_export(*connection, "w");
    ASSERT_TRUE(doc) << doc.error().message;
    auto const& resources = *doc->find("resources");
    EXPECT_EQ(*resources.find("grpcRequests"), Value(platform::json::Array{}));
    EXPECT_EQ(*resources.find("websocketRequests"), Value(platform::json::Array{}));
}

TEST(YaakDb, ExportRowsKeepTheStoredTypes) {
    Machine m;
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file)
        .schema()
        .workspace("w", "Shop")
        .exec(
            "INSERT INTO http_requests (id, workspace_id, name, method, url, body, headers, "
            "setting_follow_redirects, sort_priority, icon, url_parameters) VALUES ('r', 'w', 'Get', 'GET', "
            "'https://x', '{\"text\":\"x\"}', 'not json', 1, 1.5, x'00ff', '[]')")
        .exec(
            "INSERT INTO http_requests (id, workspace_id, name, setting_follow_redirects, sort_priority) "
            "VALUES ('r2', 'w', 'Other', 0, 9e999)")
        .exec(
            "INSERT INTO environments (id, workspace_id, name, public, variables) VALUES "
            "('e', 'w', 'Dev', 7, '[{\"name\":\"a\"}]')");
    auto connection = open_yaak_database(file);
    ASSERT_TRUE(connection);
    auto doc = build_yaak_export(*connection, "w");
    ASSERT_TRUE(doc) << doc.error().message;
    auto const& resources = *doc->find("resources");
    std::vector<std::string> keys;
    for (auto const& m : doc->as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"yaakVersion", "yaakSchema", "resources"}));
    keys.clear();
    for (auto const& m : resources.as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"workspaces", "environments", "folders", "httpRequests",
                                              "grpcRequests", "websocketRequests"}));
    EXPECT_EQ(*doc->find("yaakVersion"), Value("velmor-db-read"));
    auto const& requests = resources.find("httpRequests")->as_array();
    ASSERT_EQ(requests.size(), 2u);
    auto const& r = requests[0];
    EXPECT_EQ(*r.find("workspaceId"), Value("w"));
    EXPECT_EQ(*r.find("folderId"), Value());
    EXPECT_EQ(*r.find("settingFollowRedirects"), Value(true));
    EXPECT_EQ(platform::json::write_compact(*r.find("body")), R"({"text":"x"})");
    EXPECT_EQ(*r.find("headers"), Value("not json"));
    EXPECT_EQ(*r.find("urlParameters"), Value(platform::json::Array{}));
    EXPECT_EQ(*r.find("sortPriority"), Value(1.5));
    EXPECT_EQ(*r.find("icon"), Value());
    EXPECT_EQ(*requests[1].find("settingFollowRedirects"), Value(false));
    EXPECT_EQ(*requests[1].find("sortPriority"), Value());
    auto const& env = resources.find("environments")->as_array().at(0);
    EXPECT_EQ(*env.find("public"), Value(true));
    EXPECT_TRUE(env.find("variables")->is_array());
    // Column order is the table's.
    EXPECT_EQ(r.as_object().members().front().key, "id");
}

TEST(YaakDb, ReadingAWorkspaceAndItsKey) {
    Machine m;
    auto file = m.root() / "db.sqlite";
    auto challenge = platform::encoding::base64_encode(yaak_test::seal(yaak_test::test_key(), "challenge"));
    YaakDbWriter(file)
        .schema()
        .workspace("open", "Open")
        .workspace("locked", "Locked")
        .exec("UPDATE workspaces SET encryption_key_challenge = '" + challenge + "' WHERE id = 'locked'")
        .exec("INSERT INTO workspaces (id, name, deleted_at) VALUES ('gone', 'Gone', '2024-01-01')")
        .exec(
            "INSERT INTO http_requests (id, workspace_id, name, method, url) VALUES ('r', 'locked', 'Get', "
            "'GET', 'https://x')");
    std::string const right = "YK" + std::string(yaak_test::kKeyText);
    std::string const wrong = "YK1" + std::string(yaak_test::kKeyText.substr(1));
    struct Case {
        char const* name;
        char const* workspace;
        std::optional<std::string> key;
        std::string error;  // empty: imports
    };
    std::vector<Case> const cases = {
        {"no key", "locked", std::nullopt, ""},
        {"a blank key is no key", "locked", "   ", ""},
        {"the right key", "locked", "  " + right + "\n", ""},
        {"a key without a challenge is taken", "open", right, ""},
        {"the wrong key", "locked", wrong, std::string(kIncorrectWorkspaceKey)},
        {"no key text", "locked", "YK-not-a-key!",
         "Not a Yaak workspace key: expected YK\u2026 as shown by Reveal Key"},
        {"a short key", "locked", "YK0000", "Not a Yaak workspace key: decodes to 2 bytes, expected 32"},
        {"a deleted workspace", "gone", std::nullopt, "Workspace gone is not in this Yaak database"},
        {"an unknown workspace", "nope", right, "Workspace nope is not in this Yaak database"},
    };
    for (auto const& c : cases) {
        auto key = c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
        auto result = read_yaak_workspace(file, c.workspace, key);
        if (c.error.empty()) {
            ASSERT_TRUE(result) << c.name << ": " << result.error().message;
            ASSERT_FALSE(result->collections.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.error) << c.name;
        if (c.key) {
            EXPECT_EQ(result.error().message.find(*c.key), std::string::npos) << c.name;
        }
    }
}

TEST(YaakDb, YaakFolderStaysUnchanged) {
    Machine m;
    auto live = m.root() / "live";
    auto crashed = m.root() / "crashed";
    fs::create_directories(crashed);
    {
        YaakDbWriter writer(live / "db.sqlite", true);
        writer.schema().workspace("w", "Shop").request("http_requests", "r", "w");
        ASSERT_TRUE(fs::exists(live / "db.sqlite-wal"));
        // What Yaak leaves behind when it stops without closing.
        for (auto name : {"db.sqlite", "db.sqlite-wal", "db.sqlite-shm"})
            fs::copy_file(live / name, crashed / name);
        // Open with its -wal and -shm, while Yaak holds the database.
        auto before = onboarding_test::listing(live);
        auto listed = list_yaak_workspaces(live / "db.sqlite");
        ASSERT_TRUE(listed) << listed.error().message;
        EXPECT_EQ(listed->at(0).request_count, 1u);
        EXPECT_TRUE(read_yaak_workspace(live / "db.sqlite", "w", std::nullopt));
        EXPECT_EQ(onboarding_test::listing(live), before);
    }
    for (auto const& folder : {live, crashed}) {
        // The closed database has no -wal or -shm; the crashed one has both.
        auto before = onboarding_test::listing(folder);
        auto listed = list_yaak_workspaces(folder / "db.sqlite");
        ASSERT_TRUE(listed) << listed.error().message;
        ASSERT_EQ(listed->size(), 1u);
        EXPECT_EQ(listed->at(0).request_count, 1u) << "rows still in the log are read";
        EXPECT_TRUE(read_yaak_workspace(folder / "db.sqlite", "w", std::nullopt));
        EXPECT_EQ(onboarding_test::listing(folder), before) << folder;
    }
}

TEST(YaakDb, LockedDatabaseIsReadFromAPrivateSnapshot) {
    Machine m;
    // A log left in the snapshot by an earlier read must not reach the next.
    {
        YaakDbWriter wal(m.root() / "wal/db.sqlite", true);
        wal.schema().workspace("old", "Old");
        ASSERT_TRUE(list_yaak_workspaces(m.root() / "wal/db.sqlite"));
    }
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file).schema().workspace("w", "Fresh");
    YaakDbWriter holder(file);
    holder.exec("BEGIN EXCLUSIVE");
    auto listed = list_yaak_workspaces(file, kShortWait);
    ASSERT_TRUE(listed) << listed.error().message;
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->at(0).name, "Fresh");
    auto snapshot = m.copies() / ("velmor-yaak-" + std::to_string(::getpid()));
    EXPECT_EQ(onboarding_test::file_mode(m.copies()), "0700");
    EXPECT_EQ(onboarding_test::file_mode(snapshot), "0700");
    EXPECT_EQ(onboarding_test::file_mode(snapshot / "db.sqlite"), "0600");
    EXPECT_FALSE(fs::exists(snapshot / "db.sqlite-wal"));
    holder.exec("ROLLBACK");
}

TEST(YaakDb, APlantedCopiesFolderIsRefused) {
    Machine m;
    auto elsewhere = m.folder("elsewhere");
    fs::create_directory_symlink(elsewhere, m.copies());
    auto file = m.root() / "db.sqlite";
    YaakDbWriter(file).exec("CREATE TABLE other (x)");
    auto listed = list_yaak_workspaces(file);
    ASSERT_FALSE(listed);
    EXPECT_NE(listed.error().message.find("(Snapshot fallback also failed: "), std::string::npos);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
