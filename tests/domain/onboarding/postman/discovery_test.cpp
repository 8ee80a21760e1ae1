#include "domain/onboarding/postman/discovery.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "domain/onboarding/postman/archive.h"
#include "domain/onboarding/postman/zip_bytes.h"

namespace {

using namespace domain::onboarding::postman;
using onboarding_test::Machine;
namespace fs = std::filesystem;
using K = PostmanItemKind;

struct Row {
    K kind;
    std::string name;
    std::string summary;
    bool operator==(Row const&) const = default;
};

std::ostream& operator<<(std::ostream& os, Row const& r) {
    return os << static_cast<int>(r.kind) << " " << r.name << " / " << r.summary;
}

std::vector<Row> rows(std::vector<PostmanItem> const& items) {
    std::vector<Row> out;
    for (auto const& i : items) out.push_back({i.kind, i.name, i.summary});
    return out;
}

TEST(PostmanDiscovery, Detection) {
    struct Case {
        char const* name;
        void (*setup)(Machine&);
        std::optional<std::string> note;
    };
    std::vector<Case> const cases = {
        {"nothing", [](Machine&) {}, std::nullopt},
        {"the data folder alone",
         [](Machine& m) {
             m.env.set("APPDATA", m.root() / "roaming");
             m.folder("roaming/Postman");
         },
         std::string(kPostmanDataNote)},
        {"the config home stands in for APPDATA",
         [](Machine& m) {
             m.env.set("XDG_CONFIG_HOME", m.root() / "config");
             m.file("config/Postman/storage/userPartitionData.json", "{}");
         },
         std::string(kPostmanDataNote)},
        {"the installation",
         [](Machine& m) {
             m.env.set("LOCALAPPDATA", m.root() / "local");
             m.folder("local/Postman");
         },
         std::string(kPostmanInstallNote)},
        {"a desktop entry",
         [](Machine& m) {
             m.env.set("HOME", m.root() / "home");
             m.file("home/.local/share/applications/postman.desktop");
         },
         "Found Postman at <root>/home/.local/share/applications/postman.desktop"},
    };
    for (auto const& c : cases) {
        Machine m;
        c.setup(m);
        auto found = detect_postman();
        auto note = c.note;
        if (note)
            if (auto at = note->find("<root>"); at != std::string::npos)
                note->replace(at, 6, m.root().string());
        EXPECT_EQ(found.note, note) << c.name;
        EXPECT_EQ(found.detected, note.has_value()) << c.name;
    }
}

TEST(PostmanDiscovery, BackupFilesOfTheDataFolder) {
    Machine m;
    m.env.set("APPDATA", m.root() / "roaming");
    auto env = [](std::string const& name, int values) {
        std::string v;
        for (int i = 0; i < values; ++i) v += (i ? ", " : "") + std::string("{}");
        return R"({"name": ")" + name + R"(", "values": [)" + v + "]}";
    };
    m.file("roaming/Postman/backup-2024-01.json", R"({"collections": [{}], "environments": [)" +
                                                      env("Dev", 1) + ", " + env("Old", 2) +
                                                      R"(], "history": [{}, {}]})");
    std::string big = R"({"collections": [], "environments": [)" + env("Dev", 3) + ", " + env("Big", 0) +
                      R"(, {"name": 5}, 7],
        "history": [{}]})";
    big.resize(52'428'801, ' ');
    m.file("roaming/Postman/backup-2024-02.json", big);
    m.file("roaming/Postman/backup-empty.json", R"({"collections": [], "environments": [], "history": []})");
    m.file("roaming/Postman/Backup-2024-03.json", R"({"collections": [{}], "environments": []})");
    m.file("roaming/Postman/backup-2024-04.JSON", R"({"collections": [{}], "environments": []})");
    m.folder("roaming/Postman/backup-folder.json");
    std::vector<PostmanItem> items;
    scan_postman_backups(items);
    std::string const p = (m.root() / "roaming/Postman").string();
    EXPECT_EQ(rows(items),
              (std::vector<Row>{
                  {K::Environment, "Dev", "3 variables (from backup)"},
                  {K::Environment, "Big", "0 variables (from backup)"},
                  {K::History, "History from backup-2024-02", "1 requests"},
                  {K::BackupSnapshot, "backup-2024-01 (Backup Snapshot)", "1 collections, 2 environments"},
                  {K::Environment, "Old", "2 variables (from backup)"},
                  {K::History, "History from backup-2024-01", "2 requests"},
              }));
    EXPECT_EQ(items[0].id, p + "/backup-2024-02.json:env:Dev");
    EXPECT_EQ(items[2].id, p + "/backup-2024-02.json:history");
    EXPECT_EQ(items[3].id, p + "/backup-2024-01.json");
}

TEST(PostmanDiscovery, ExportsInTheUserFolders) {
    Machine m;
    m.env.set("USERPROFILE", m.root() / "profile");
    std::string const collection = R"({"info": {"name": "Mine", "schema": "s"}, "item": []})";
    m.file("profile/Downloads/My API.postman_collection.json", collection);
    m.file("profile/Downloads/My API.POSTMAN_COLLECTION.JSON", collection);
    m.file("profile/Downloads/postman.JSON", collection);
    m.file("profile/Downloads/backup-1.json", collection);
    m.file("profile/Downloads/Postman-Export.ZIP",
           zip_test::zip_bytes({{"e.postman_environment.json", R"({"name": "Zipped", "values": []})"}}));
    m.file("profile/Downloads/photos.zip", zip_test::zip_bytes({{"e.postman_environment.json", "{}"}}));
    m.file("profile/Documents/history.json", R"({"history": []})");
    m.file("profile/Documents/sub/postman_x.json", collection);
    m.file("profile/Desktop/History-Work.json", R"({"collection": {"info": {"schema": "s"}, "item": []}})");
    m.file("profile/Desktop/team.postman_environment.json", R"({"name": "Team", "values": []})");
    std::vector<PostmanItem> items;
    scan_user_exports(items);
    auto got = rows(items);
    std::sort(got.begin(), got.end(), [](Row const& a, Row const& b) { return a.name < b.name; });
    EXPECT_EQ(got, (std::vector<Row>{{K::Collection, "History-Work", "0 requests"},
                                     {K::Collection, "Mine", "0 requests"},
                                     {K::Environment, "Team", "0 variables"},
                                     {K::Environment, "Zipped", "0 variables (from zip)"}}));
    m.env.unset("USERPROFILE");
    m.env.set("HOME", m.root() / "profile");
    std::vector<PostmanItem> from_home;
    scan_user_exports(from_home);
    EXPECT_EQ(from_home.size(), 4u) << "HOME stands in for USERPROFILE";
}

TEST(PostmanDiscovery, TheWholeScanInOrder) {
    Machine m;
    m.env.set("APPDATA", m.root() / "roaming");
    m.env.set("USERPROFILE", m.root() / "profile");
    m.file("roaming/Postman/backup-1.json", R"({"collections": [{}], "environments": []})");
    m.file("profile/Desktop/a.postman_environment.json", R"({"name": "A", "values": []})");
    auto scan = find_postman_data();
    EXPECT_TRUE(scan.detected);
    EXPECT_EQ(scan.note, std::string(kPostmanDataNote));
    EXPECT_EQ(
        rows(scan.items),
        (std::vector<Row>{{K::BackupSnapshot, "backup-1 (Backup Snapshot)", "1 collections, 0 environments"},
                          {K::Environment, "A", "0 variables"}}));
}

}  // namespace
