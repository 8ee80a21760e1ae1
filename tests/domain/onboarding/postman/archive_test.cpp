#include "domain/onboarding/postman/archive.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "domain/onboarding/postman/zip_bytes.h"

namespace {

using namespace domain::onboarding::postman;
using onboarding_test::Machine;
using zip_test::zip_bytes;
using zip_test::ZipEntry;
namespace fs = std::filesystem;
using K = PostmanItemKind;

std::string read(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PostmanArchive, ListsTheQualifyingEntries) {
    Machine m;
    std::string const backup = R"({"collections": [], "environments": []})";
    std::string const shop = R"({"info": {"name": "Shop", "schema": "s"}, "item": [{"request": {}}]})";
    std::string const history = R"({"history": [{"request": {"url": "https://a"}}]})";
    auto zip = m.file("Downloads/Postman-Export.zip",
                      zip_bytes({
                          {"backup-2024-05-01.json", backup},
                          {"data/backup-1.json", backup},
                          {"exports/Shop.postman_collection.json", shop, true},
                          {"Postman-History.JSON", R"([{"request": 5}])"},
                          {"Archive.json", history, true},
                          {"secret.postman_environment.json", "????????????garbage", false, true},
                          {"folder.postman_collection.json/", ""},
                          {"big.postman_environment.json", R"({"values": []})", false, false, 52'428'801},
                          {"env.postman_environment.json", R"({"name": "Dev", "values": [1]})"},
                          {"broken.postman_collection.json", "nope"},
                      }));
    std::vector<PostmanItem> items;
    scan_postman_zip(zip, items);
    auto digest = archive_digest(zip);
    auto copy = [&](char const* kind, int index) {
        return m.copies() /
               ("velmor_zip_" + std::string(kind) + "_" + digest + "_" + std::to_string(index) + ".json");
    };
    auto id = [&](std::string const& name) { return zip.string() + ":" + name; };
    std::vector<PostmanItem> const expected = {
        {K::BackupSnapshot, id("backup-2024-05-01.json"), "backup-2024-05-01 (Backup Snapshot)",
         copy("item", 0), "0 collections, 0 environments (from zip)", 0},
        {K::Collection, id("exports/Shop.postman_collection.json"), "Shop", copy("item", 2),
         "1 requests (from zip)", 1},
        {K::History, id("Archive.json"), "Postman-Export (Archive.json)", copy("history", 4),
         "1 requests (from zip)", 1},
        {K::Environment, id("env.postman_environment.json"), "Dev", copy("item", 8), "1 variables (from zip)",
         1},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i], expected[i])
            << i << ": " << items[i].id << " " << items[i].name << " " << items[i].path;
        EXPECT_EQ(onboarding_test::file_mode(items[i].path), "0600") << i;
    }
    EXPECT_EQ(read(copy("item", 2)), shop);
    EXPECT_EQ(read(copy("history", 4)), history);
    EXPECT_EQ(onboarding_test::file_mode(m.copies()), "0700");

    // Scanned again: the same items and copy names.
    std::vector<PostmanItem> again;
    scan_postman_zip(zip, again);
    EXPECT_EQ(again, items);
}

TEST(PostmanArchive, ArchivesKeepTheirCopiesApart) {
    Machine m;
    auto a =
        m.file("a/export.zip", zip_bytes({{"x.postman_environment.json", R"({"name": "A", "values": []})"}}));
    auto b =
        m.file("b/export.zip", zip_bytes({{"x.postman_environment.json", R"({"name": "B", "values": []})"}}));
    std::vector<PostmanItem> items;
    scan_postman_zip(a, items);
    scan_postman_zip(b, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].path, items[1].path);
    EXPECT_NE(read(items[0].path).find("\"A\""), std::string::npos);
    EXPECT_NE(read(items[1].path).find("\"B\""), std::string::npos);
}

TEST(PostmanArchive, WhatIsNoArchiveOrTooLargeGivesNothing) {
    std::string const env = R"({"name": "E", "values": []})";
    auto sized = [&](std::size_t n) { return env + std::string(n - env.size(), ' '); };
    struct Case {
        char const* name;
        std::string bytes;
        std::size_t items;
    };
    std::vector<Case> const cases = {
        {"a text file named like an archive", "just text, not a zip", 0},
        {"an empty file", "", 0},
        {"an entry of 52,428,800 bytes", zip_bytes({{"e.postman_environment.json", sized(52'428'800), true}}),
         1},
        {"an entry of 52,428,801 bytes", zip_bytes({{"e.postman_environment.json", sized(52'428'801), true}}),
         0},
        {"an entry larger than it claims",
         zip_bytes({{"e.postman_environment.json", sized(52'428'801), true, false, 100}}), 0},
        {"a cut archive", zip_bytes({{"e.postman_environment.json", env}}).substr(0, 40), 0},
    };
    for (auto const& c : cases) {
        Machine m;
        auto zip = m.file("export.zip", c.bytes);
        std::vector<PostmanItem> items;
        scan_postman_zip(zip, items);
        EXPECT_EQ(items.size(), c.items) << c.name;
    }
}

TEST(PostmanArchive, NoCopiesWithoutAPrivateFolder) {
    Machine m;
    auto elsewhere = m.folder("elsewhere");
    fs::create_directory_symlink(elsewhere, m.copies());
    auto zip =
        m.file("export.zip", zip_bytes({{"x.postman_environment.json", R"({"name": "A", "values": []})"},
                                        {"history.json", R"({"history": [{"request": "https://a"}]})"}}));
    std::vector<PostmanItem> items;
    scan_postman_zip(zip, items);
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
