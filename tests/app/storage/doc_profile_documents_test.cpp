/*
 * Checks how the profile's manifest and workspace documents are read, checked, written and planned
 * for a save, down to exact bytes and error texts. Reading and header checking are separate steps:
 * a document may parse and still be refused for its kind or version. The planning tests work on a
 * temporary folder, where the functions look at the files already there to keep a sound id or the
 * links of an inactive workspace, and put their results in a plan without writing them. A test
 * that needs the result on disk writes it itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/documents/profile_plan.h"
#include "app/storage/documents/release_response.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/header.h"
#include "platform/json/parse.h"
#include "platform/records/read.h"
#include "platform/records/write.h"
#include "root_temp_dir.h"

namespace app::storage::documents {
namespace {

// One bad element fails the whole list. Column 34, counted from 1, is the closing brace of the
// second object, where the reader learns that path will not come. The first object has no order
// and is not blamed for it, so that member may be left out.
TEST(LinkedCollectionReader, MissingPathFailsTheList) {
    auto r =
        platform::records::read_json<std::vector<LinkedCollection>>(R"([{"id":"a","path":"/p"},{"id":"b"}])");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "missing field `path` at line 1 column 34");
    LinkedCollection link{"a", "/p", 2};
    EXPECT_EQ(platform::records::write_json_compact(link), R"({"id":"a","path":"/p","order":2})");
}

TEST(GithubRelease, AssetsFromAValue) {
    auto v = platform::json::parse(
        R"({"tag_name":"v1","assets":[{"name":"a.exe","browser_download_url":"https://x","size":3,"id":9}]})");
    ASSERT_TRUE(v);
    auto r = platform::records::from_json_value<GithubRelease>(*v);
    ASSERT_TRUE(r);
    // The size and id of the asset are in the JSON but not in the record, and are ignored.
    EXPECT_EQ(r->assets[0], (GithubAsset{"a.exe", "https://x"}));
    auto bad = platform::json::parse(R"({"tag_name":"v1","assets":[{"name":"a.exe"}]})");
    auto failed = platform::records::from_json_value<GithubRelease>(*bad);
    ASSERT_FALSE(failed);
    // No line or column here, unlike in the list test: the record is read from a parsed value and
    // not from text.
    EXPECT_EQ(failed.error().message, "missing field `browser_download_url`");
}

using domain::persistence::check_document_header;
using domain::persistence::DocumentError;
using testing::put_file;
using testing::TempDir;

TEST(DocumentHeader, Checks) {
    struct Case {
        char const* kind;
        char const* expected;
        std::uint64_t version;
        // Empty when the header is to be accepted; want_kind is then not looked at.
        char const* want;
        DocumentError::Kind want_kind;
    };
    // The kind is compared exactly, so a capital letter or a leading space is enough to refuse it.
    // It is also checked before the version: other with version 7 is reported as a wrong kind, not
    // as an unsupported version.
    Case const cases[] = {
        {"velmor-workspace", "velmor-workspace", 1, "", DocumentError::Kind::InvalidId},
        {"Velmor-Workspace", "velmor-workspace", 1,
         "expected document kind velmor-workspace, got Velmor-Workspace", DocumentError::Kind::WrongKind},
        {"velmor-profile", "velmor-profile", 0, "invalid schema version for velmor-profile",
         DocumentError::Kind::InvalidVersion},
        {"velmor-profile", "velmor-profile", 7, "unsupported schema version 7 for velmor-profile",
         DocumentError::Kind::UnsupportedVersion},
        {"other", "velmor-profile", 7, "expected document kind velmor-profile, got other",
         DocumentError::Kind::WrongKind},
        {" velmor-profile", "velmor-profile", 1, "expected document kind velmor-profile, got  velmor-profile",
         DocumentError::Kind::WrongKind},
    };
    for (auto const& c : cases) {
        auto r = check_document_header(c.kind, c.expected, c.version);
        if (!*c.want) {
            EXPECT_TRUE(r) << c.kind;
            continue;
        }
        ASSERT_FALSE(r) << c.kind;
        EXPECT_EQ(r.error().message, c.want);
        EXPECT_EQ(r.error().kind, c.want_kind);
    }
    // The error also carries the two kinds as fields, so a caller need not take them out of the
    // message.
    auto wrong = check_document_header("a", "b", 1).error();
    EXPECT_EQ(wrong.expected, "b");
    EXPECT_EQ(wrong.actual, "a");
}

TEST(DocumentError, FixedTexts) {
    EXPECT_EQ(DocumentError::invalid_id().message, "document ID must not be empty");
    EXPECT_EQ(DocumentError::duplicate_id("x").message, "duplicate document ID: x");
    EXPECT_EQ(DocumentError::invalid_path("/a").message, "invalid portable path: /a");
    EXPECT_EQ(DocumentError::invalid_overlay_field("auth.tokn").message,
              "unknown or invalid overlay field: auth.tokn");
}

// Pins the written form: two spaces of indent, members in a fixed order and a newline at the end.
// A change in any of these would alter files that users already have.
TEST(ProfileDocuments, GoldenBytes) {
    ProfileManifest m{"velmor-profile", 1, "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"};
    EXPECT_EQ(encode_document(m),
              "{\n"
              "  \"kind\": \"velmor-profile\",\n"
              "  \"schema_version\": 1,\n"
              "  \"profile_id\": \"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\"\n"
              "}\n");
    // The accented letter is written as its own UTF-8 bytes, while the quotes in the name are
    // escaped.
    WorkspaceDocument w{"velmor-workspace",     1,    "w1",
                        "Caf\xC3\xA9 \"team\"", 2000, {{"c1", "/home/u/api", 3000}}};
    EXPECT_EQ(encode_document(w),
              "{\n"
              "  \"kind\": \"velmor-workspace\",\n"
              "  \"schema_version\": 1,\n"
              "  \"id\": \"w1\",\n"
              "  \"name\": \"Caf\xC3\xA9 \\\"team\\\"\",\n"
              "  \"order\": 2000,\n"
              "  \"linked_collections\": [\n"
              "    {\n"
              "      \"id\": \"c1\",\n"
              "      \"path\": \"/home/u/api\",\n"
              "      \"order\": 3000\n"
              "    }\n"
              "  ]\n"
              "}\n");
    w.linked_collections.clear();
    w.name = "tab\there\x01";
    auto text = encode_document(w);
    EXPECT_NE(text.find("\"name\": \"tab\\there\\u0001\",\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"linked_collections\": []\n}\n"), std::string::npos) << text;
}

TEST(ProfileDocuments, ParseRules) {
    using platform::records::read_json_bytes;
    // Lacks order, which the reader requires, and the braces, so each text below adds its own
    // ending.
    std::string const head = R"("kind": "velmor-workspace", "schema_version": 1, "id": "w", "name": "n")";
    auto ok = read_json_bytes<WorkspaceDocument>("{" + head + R"(, "order": -3, "extra": [1]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->order, -3);
    EXPECT_TRUE(ok->linked_collections.empty());
    // In turn: no order, a fraction, one more than the largest signed 64-bit value, the same
    // member twice, and text after the document.
    for (std::string bad : {
             "{" + head + "}",
             "{" + head + R"(, "order": 1.5})",
             "{" + head + R"(, "order": 9223372036854775808})",
             "{" + head + R"(, "order": 1, "order": 2})",
             "{" + head + R"(, "order": 1} x)",
         }) {
        EXPECT_FALSE(read_json_bytes<WorkspaceDocument>(bad)) << bad;
    }
    EXPECT_FALSE(read_json_bytes<ProfileManifest>(R"({"kind": "velmor-profile", "schema_version": 1})"));
    EXPECT_FALSE(read_json_bytes<ProfileManifest>(
        R"({"kind": "velmor-profile", "schema_version": -1, "profile_id": "p"})"));
}

// The compact form has no spaces or line breaks, and it too leaves UTF-8 as it is. Empty and false
// members are written, not left out.
TEST(KeyValueRows, CompactForm) {
    std::vector<domain::request::KeyValue> rows{{"a\"b", "\xC3\xA9", "", false}};
    EXPECT_EQ(platform::records::write_json_compact(rows),
              "[{\"key\":\"a\\\"b\",\"value\":\"\xC3\xA9\",\"description\":\"\",\"enabled\":false}]");
    EXPECT_EQ(platform::records::write_json_compact(std::vector<domain::request::KeyValue>{}), "[]");
}

// A sound manifest keeps its id, as a new one would make the saved profile look like another; its
// unknown member x is dropped.
TEST(ManifestForSave, KeepsASoundOneReplacesTheRest) {
    std::string const sound =
        R"({"kind": "velmor-profile", "schema_version": 1, "profile_id": "p-1", "x": 2})";
    EXPECT_EQ(manifest_for_save(sound), (ProfileManifest{"velmor-profile", 1, "p-1"}));
    // In turn: no file, broken JSON, a missing id, a version above 1 and another kind. The newer
    // version is replaced here like the rest, so the refusal to save into a newer profile is not
    // made by this function.
    for (std::optional<std::string_view> bad :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"{"},
          std::optional<std::string_view>{R"({"kind": "velmor-profile", "schema_version": 1})"},
          std::optional<std::string_view>{
              R"({"kind": "velmor-profile", "schema_version": 2, "profile_id": "p"})"},
          std::optional<std::string_view>{
              R"({"kind": "velmor-x", "schema_version": 1, "profile_id": "p"})"}}) {
        auto fresh = manifest_for_save(bad);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->kind, "velmor-profile");
        EXPECT_EQ(fresh->schema_version, 1u);
        ASSERT_EQ(fresh->profile_id.size(), 36u);
        // UUID text is grouped 8-4-4-4-12, so index 14 (8 + 1 + 4 + 1) is the version digit.
        // Version 7 begins with the time.
        EXPECT_EQ(fresh->profile_id[14], '7');
        // Even an id that could be read is not carried over from a refused manifest.
        EXPECT_NE(fresh->profile_id, "p");
    }
}

// Both ids may be made within one millisecond, where the time part alone would be equal, so the
// order has to hold within that millisecond too.
TEST(ManifestForSave, NewManifestsSortInTheOrderTheyWereMade) {
    auto first = ProfileManifest::make_new();
    auto second = ProfileManifest::make_new();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->kind, "velmor-profile");
    EXPECT_NE(first->profile_id, second->profile_id);
    EXPECT_LT(first->profile_id, second->profile_id);
}

TEST(ManifestForSave, PlansTheFile) {
    TempDir dir;
    root::TreeWritePlan plan;
    plan_manifest(dir.path(), plan);
    // Fatal, because the bytes are taken from writes.begin() next.
    ASSERT_EQ(plan.writes.count(root::manifest_file(dir.path())), 1u);
    put_file(root::manifest_file(dir.path()), plan.writes.begin()->second.bytes);
    root::TreeWritePlan again;
    plan_manifest(dir.path(), again);
    // With the first plan's bytes on disk, planning again gives the same id. Without reading the
    // file, each plan would carry a new one.
    EXPECT_EQ(again.writes, plan.writes);
}

TEST(WorkspaceDocumentsForSave, OrdersAndLinkedCollections) {
    TempDir dir;
    auto const root = dir.path();
    // An inactive workspace keeps the links of its file, even with a bad header.
    put_file(root::workspace_document_file(root, "w2"),
             R"({"kind": "Velmor-Workspace", "schema_version": 9, "id": "w2", "name": "old", "order": 77,
                 "linked_collections": [{"id": "l1", "path": "/a"}, {"id": "l2", "path": "/b"}]})");
    put_file(root::workspace_document_file(root, "w3"), "not json");

    ProfileSnapshot s;
    s.workspaces = {{"w1", "One"}, {"w2", "Two"}, {"w3", "Three"}};
    s.active_workspace = "w1";
    // The first collection has no source folder, which makes it a managed one; the other two are
    // linked by theirs.
    std::vector<domain::collection::RequestCollection> cols(3);
    cols[0].id = "managed";
    cols[1].id = "linked";
    // FF is not valid UTF-8. In the document it becomes the replacement character, the three bytes
    // EF BF BD, so the file stays valid JSON text.
    cols[1].source_folder = std::filesystem::path("/home/u/") / std::string("api\xff");
    cols[2].id = "linked2";
    cols[2].source_folder = "/srv/x";
    s.collections = std::make_shared<std::vector<domain::collection::RequestCollection> const>(cols);

    auto docs = workspace_documents_for_save(root, s);
    ASSERT_EQ(docs.size(), 3u);
    // The order follows the position in the snapshot, in steps of 1000. The 77 in the old file of
    // w2 is not kept, and neither is its old name.
    EXPECT_EQ(docs[0].order, 1000);
    EXPECT_EQ(docs[1].order, 2000);
    EXPECT_EQ(docs[2].order, 3000);
    EXPECT_EQ(docs[1].name, "Two");
    EXPECT_EQ(docs[1].kind, "velmor-workspace");
    // Numbered with the managed collection, as one list.
    EXPECT_EQ(docs[0].linked_collections,
              (std::vector<LinkedCollection>{{"linked", "/home/u/api\xEF\xBF\xBD", 2000},
                                             {"linked2", "/srv/x", 3000}}));
    // The links come from the old file because the snapshot's collections belong to the active
    // workspace w1. The file gave them no order, and they keep the default one.
    EXPECT_EQ(docs[1].linked_collections, (std::vector<LinkedCollection>{{"l1", "/a"}, {"l2", "/b"}}));
    // The old file of w3 is not JSON, so there are no links to take over, and the document is
    // still made.
    EXPECT_TRUE(docs[2].linked_collections.empty());

    root::TreeWritePlan plan;
    plan_workspace_documents(root, s, plan);
    // One planned file for each workspace, the inactive ones included.
    EXPECT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes.at(root::workspace_document_file(root, "w1")).bytes, encode_document(docs[0]));
}

}  // namespace
}  // namespace app::storage::documents
