/*
 * Runs import_export on whole documents. The same export is imported with its key, without one and
 * with a wrong one, and each result is compared with its own expected dump; small inline documents
 * cover the refusals and the schema note. An unusable key must not fail the import, while a
 * document without any workspace must.
 */
#include "domain/import/yaak/import.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "domain/import/yaak/fixture.h"
#include "platform/json/parse.h"

namespace {

using domain::import::yaak::decode_workspace_key;
using domain::import::yaak::import_export;
using domain::import::yaak::WorkspaceKey;
using import_test::expect_dump;
using import_test::parse_json;
using platform::json::Value;

constexpr char const* kImportKeyText = "YK041061050R3GG28A1C60T3GF208H44RM2MB1E60S38DHR78Y3WG0";
// Well formed, so decoding accepts it; it is just not the key that workspace.json was made with.
constexpr char const* kWrongKeyText = "CNK6ET39D9NPRVBEDXR72WKKEHTQCXVRF5X7PZ3XFSZR10C2GE20";

// A key text that does not decode marks the test as failed and gives no key, so the import still
// runs instead of reading an error as a value.
std::optional<WorkspaceKey> key(char const* text) {
    auto k = decode_workspace_key(text);
    EXPECT_TRUE(k) << (k ? "" : k.error().message);
    if (!k) return std::nullopt;
    return *k;
}

TEST(YaakImport, ExportWithTheWorkspaceKey) {
    auto result = import_export(import_test::fixture("workspace.json"), key(kImportKeyText));
    ASSERT_TRUE(result) << result.error().message;
    expect_dump(*result, "workspace.with_key.txt");
}

TEST(YaakImport, ExportWithoutAKey) {
    auto result = import_export(import_test::fixture("workspace.json"), std::nullopt);
    ASSERT_TRUE(result) << result.error().message;
    expect_dump(*result, "workspace.no_key.txt");
}

TEST(YaakImport, ExportWithAWrongKey) {
    auto result = import_export(import_test::fixture("workspace.json"), key(kWrongKeyText));
    ASSERT_TRUE(result) << result.error().message;
    expect_dump(*result, "workspace.wrong_key.txt");
}

TEST(YaakImport, LeavesTheCallersDocumentAlone) {
    auto document = import_test::fixture("workspace.json");
    // Taken before the import, so that any change made to the caller's document shows up in the
    // comparison.
    auto copy = document;
    ASSERT_TRUE(import_export(document, std::nullopt));
    EXPECT_EQ(document, copy);
}

TEST(YaakImport, Refusals) {
    struct Case {
        char const* name;
        char const* document;
        std::string_view message;
    };
    // Documents without a resources object get one message, and those whose resources name no
    // workspace get another. Empty ids do not count as a workspace, neither on the workspace
    // itself nor as a folder's workspaceId.
    Case const cases[] = {
        {"not an object", "[]", domain::import::yaak::kNoResources},
        {"no resources", R"({"yaakSchema": 4})", domain::import::yaak::kNoResources},
        {"resources not an object", R"({"resources": []})", domain::import::yaak::kNoResources},
        {"nothing in it", R"({"resources": {}})", domain::import::yaak::kNoWorkspaces},
        {"blank ids only", R"({"resources": {"workspaces": [{"id": ""}], "folders": [{"workspaceId": ""}]}})",
         domain::import::yaak::kNoWorkspaces},
    };
    for (auto const& c : cases) {
        auto result = import_export(parse_json(c.document), std::nullopt);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
}

TEST(YaakImport, SchemaNote) {
    struct Case {
        char const* schema;
        bool note;
    };
    // Only a whole number above 4 gives the note. The fraction 4.5 and the text "6" pass without
    // one.
    Case const cases[] = {{"4", false}, {"5", true}, {"4.5", false}, {"\"6\"", false}, {"7", true}};
    for (auto const& c : cases) {
        auto text =
            fmt::format(R"({{"yaakSchema": {}, "resources": {{"workspaces": [{{"id": "w"}}]}}}})", c.schema);
        auto result = import_export(parse_json(text), std::nullopt);
        ASSERT_TRUE(result);
        // Checks for an empty list first, as front() on one is undefined. The note is expected
        // ahead of any others.
        bool found = !result->notes.empty() && result->notes.front().location == "Yaak export";
        EXPECT_EQ(found, c.note) << c.schema;
        if (found) {
            EXPECT_EQ(result->notes.front().message,
                      fmt::format(
                          "yaakSchema {} is newer than the 4 Velmor reads — imported as schema 4; check the "
                          "result",
                          c.schema));
        }
    }
}

}  // namespace
