/*
 * Pins the exact texts that load failures produce, from single error wrappers up to the one
 * message that sums up a whole list. Readers and recorders append path and message pairs to a
 * LoadErrors list, and load_errors_message joins them. Some messages repeat the path in their text
 * and others leave it to the entry's path field, so the tests compare whole strings. The document
 * readers run on real files in a temporary folder, where a missing file must stay silent and a
 * damaged one must add one error.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/storage/tree_read/json_document.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/persistence/session.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read {
namespace {

using testing::put_file;
using testing::TempDir;

// An empty list gives no message at all rather than an empty string. Several errors share one
// lead-in and are joined with "; ".
TEST(LoadErrors, Message) {
    EXPECT_EQ(load_errors_message({}), std::nullopt);
    LoadErrors one{{"/p/a.json", "broken"}};
    EXPECT_EQ(load_errors_message(one), "Velmor could not load /p/a.json: broken");
    LoadErrors two{{"/p/a.json", "broken"}, {"/p/b.yml", "bad"}};
    EXPECT_EQ(load_errors_message(two), "Velmor could not load /p/a.json: broken; /p/b.yml: bad");
}

// The recorders store the bare text and keep the path beside it, unlike the wrappers tested next,
// which put the path inside the message.
TEST(LoadErrors, RecordersKeepOrderAndTexts) {
    LoadErrors errors;
    record_io_error(errors, "/a", root::IoError{root::IoErrorKind::other, "Permission denied"});
    record_document_error(errors, "/b", domain::persistence::DocumentError::invalid_version("velmor-ui"));
    record_io_error(errors, "/c", platform::Error("x"));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], (LoadError{"/a", "Permission denied"}));
    EXPECT_EQ(errors[1], (LoadError{"/b", "invalid schema version for velmor-ui"}));
    EXPECT_EQ(errors[2].message, "x");
}

TEST(ReadErrors, WrappersPutThePathFirst) {
    auto e = invalid_data_error("/p/f.yml", "bad");
    EXPECT_EQ(e.kind, root::IoErrorKind::invalid_data);
    EXPECT_EQ(e.message, "/p/f.yml: bad");
    EXPECT_EQ(document_read_error("/p/f", domain::persistence::DocumentError::invalid_path("../x")).message,
              "/p/f: invalid portable path: ../x");
    EXPECT_EQ(yaml_read_error("/p/f", platform::Error("m at line 1 column 2")).message,
              "/p/f: m at line 1 column 2");
}

// The wrapped reader errors of a session file, as they land in the list.
TEST(ReadErrors, SessionFileMessages) {
    TempDir dir;
    auto const path = dir.path() / "s.json";
    struct Case {
        char const* name;
        std::string text;
        // Left empty where the exact parser text is not compared; such a case still has to name a
        // line.
        std::string want_after_path;
    };
    // Columns count from 1 and point at the last character read. In the third case the 7 is the
    // 60th character: the text up to the comma after the version takes 44, and "sidebar_view":
    // takes 15 more.
    Case const cases[] = {
        {"empty array", "[]",
         "invalid length 0, expected struct SessionDocument with 18 elements at line 1 column 2"},
        {"empty object", "{}", "missing field `kind` at line 1 column 2"},
        {"wrong type", R"({"kind":"velmor-session","schema_version":1,"sidebar_view":7})",
         "invalid type: integer `7`, expected a string at line 1 column 60"},
        {"byte-order mark", "\xEF\xBB\xBF{}", ""},
        {"empty file", "", ""},
    };
    for (auto const& c : cases) {
        put_file(path, c.text);
        // A new list for each case, so that a size of 1 speaks for this file alone.
        LoadErrors errors;
        auto doc = read_json_document<domain::persistence::SessionDocument>(path, "velmor-session", errors);
        EXPECT_FALSE(doc) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].path, path) << c.name;
        auto const prefix = path.string() + ": ";
        // This has to be an ASSERT: the substr below throws when the message is shorter than the
        // prefix.
        ASSERT_EQ(errors[0].message.rfind(prefix, 0), 0u) << errors[0].message;
        if (!c.want_after_path.empty()) {
            EXPECT_EQ(errors[0].message.substr(prefix.size()), c.want_after_path);
        }
        EXPECT_NE(errors[0].message.find(" at line "), std::string::npos)
            << c.name << ": " << errors[0].message;
    }
}

TEST(JsonDocument, MissingIsSilentAndHeaderFailuresAreRecorded) {
    TempDir dir;
    LoadErrors errors;
    EXPECT_FALSE(
        read_json_document<domain::persistence::UiDocument>(dir.path() / "none.json", "velmor-ui", errors));
    // Here the parent folder is absent too, which counts as a missing file just the same.
    EXPECT_FALSE(read_json_document<domain::persistence::UiDocument>(dir.path() / "no" / "folder.json",
                                                                     "velmor-ui", errors));
    EXPECT_TRUE(errors.empty());

    // The kind matches and the version does not, so the error concerns the header. Its message has
    // no path in front, unlike the parser errors of the session file above.
    put_file(dir.path() / "ui.json", R"({"kind":"velmor-ui","schema_version":2})");
    EXPECT_FALSE(
        read_json_document<domain::persistence::UiDocument>(dir.path() / "ui.json", "velmor-ui", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "unsupported schema version 2 for velmor-ui");

    // Something does exist at this path, so the read is not treated as missing: the system's own
    // text is recorded. The list still holds the version error, hence index 1.
    std::filesystem::create_directories(dir.path() / "folder.json");
    EXPECT_FALSE(
        read_json_document<domain::persistence::UiDocument>(dir.path() / "folder.json", "velmor-ui", errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].message, "Is a directory");
}

}  // namespace
}  // namespace app::storage::tree_read

#include "app/storage/tree_read/workspace_document.h"

namespace app::storage::tree_read {
namespace {

TEST(WorkspaceDocumentReader, ParsesWithoutCheckingTheHeader) {
    testing::TempDir dir;
    auto const path = dir.path() / "workspace.json";
    LoadErrors errors;
    EXPECT_FALSE(read_workspace_document(path, errors));
    EXPECT_TRUE(errors.empty());
    // Neither the kind nor the version is one this document would normally carry, yet the read
    // succeeds because the needed fields are present. A caller that cares about the header has to
    // check it itself.
    testing::put_file(path, R"({"kind": "other", "schema_version": 9, "id": "w", "name": "n", "order": 1})");
    auto doc = read_workspace_document(path, errors);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->id, "w");
    EXPECT_TRUE(errors.empty());
    // The reverse case: a proper header but no order. The error points at column 73, the closing
    // brace, since the field is known to be missing once the object ends.
    testing::put_file(path, R"({"kind": "velmor-workspace", "schema_version": 1, "id": "w", "name": "n"})");
    EXPECT_FALSE(read_workspace_document(path, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, path.string() + ": missing field `order` at line 1 column 73");
}

}  // namespace
}  // namespace app::storage::tree_read

#include "domain/opencollection/request_file.h"
#include "domain/opencollection/single_document.h"

namespace app::storage::tree_read {
namespace {

TEST(ReadErrors, YamlRecordNamesWhatItExpected) {
    // A plain scalar where a mapping is needed. The parser's error names the expected type but
    // knows no path, which yaml_read_error then puts in front.
    auto r =
        domain::opencollection::read_single_document<domain::opencollection::OcRequestFile>("just text\n");
    ASSERT_FALSE(r);
    auto e = yaml_read_error("/c/get.yml", r.error());
    EXPECT_EQ(e.message.rfind("/c/get.yml: ", 0), 0u);
    EXPECT_NE(e.message.find("struct OcRequestFile"), std::string::npos) << e.message;
}

}  // namespace
}  // namespace app::storage::tree_read
