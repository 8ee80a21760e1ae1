/*
 * Pins the exact error text that the JSON record reader gives for malformed profile, release and
 * session documents. A table pairs the message from message_of with the wanted text, and one loop
 * cuts off the trailing position before comparing. Type names, element counts and field types are
 * part of that text, so renaming a record or changing its number of elements breaks a row here.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/documents/release_response.h"
#include "domain/persistence/overlay.h"
#include "domain/persistence/session.h"
#include "platform/records/read.h"

namespace app::storage::documents {
namespace {

// The parsed value is thrown away. A document that reads without error gives "ok", which holds no
// position, so an unexpected success stops the test at the ASSERT below.
template <class T>
std::string message_of(std::string_view text) {
    auto r = platform::records::read_json<T>(text);
    return r ? std::string("ok") : r.error().message;
}

// What each reader of this area names as expected, in the wrong-type and
// the short array forms.
TEST(RecordNames, ExpectedNamesAndLengths) {
    namespace p = domain::persistence;
    struct Case {
        std::string got;
        char const* want;
    };
    // The numeric rows separate two kinds of failure. 1.5 has the wrong type for an i64, while
    // 9223372036854775808 is an integer one above the i64 maximum and -1 is an integer below the
    // u32 range, so both of those are invalid values.
    Case const cases[] = {
        {message_of<ProfileManifest>("5"), "invalid type: integer `5`, expected struct ProfileManifest"},
        {message_of<ProfileManifest>("[]"),
         "invalid length 0, expected struct ProfileManifest with 3 elements"},
        {message_of<WorkspaceDocument>("[]"),
         "invalid length 0, expected struct WorkspaceDocument with 6 elements"},
        {message_of<LinkedCollection>("[]"),
         "invalid length 0, expected struct LinkedCollection with 3 elements"},
        {message_of<SelectedRelease>("[]"),
         "invalid length 0, expected struct SelectedRelease with 2 elements"},
        {message_of<GithubRelease>(R"(["v"])"),
         "invalid length 1, expected struct GithubRelease with 2 elements"},
        {message_of<GithubAsset>("[]"), "invalid length 0, expected struct GithubAsset with 2 elements"},
        {message_of<p::SessionDocument>("5"), "invalid type: integer `5`, expected struct SessionDocument"},
        {message_of<p::SecretOverlay>("5"), "invalid type: integer `5`, expected struct SecretOverlay"},
        {message_of<p::DevicePathOverlay>("5"),
         "invalid type: integer `5`, expected struct DevicePathOverlay"},
        {message_of<WorkspaceDocument>(R"({"kind":"k","schema_version":1,"id":"w","name":"n","order":1.5})"),
         "invalid type: floating point `1.5`, expected i64"},
        {message_of<WorkspaceDocument>(
             R"({"kind":"k","schema_version":1,"id":"w","name":"n","order":9223372036854775808})"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {message_of<WorkspaceDocument>(R"({"kind":"k","schema_version":-1,"id":"w","name":"n","order":1})"),
         "invalid value: integer `-1`, expected u32"},
        {message_of<ProfileManifest>(R"({"kind":"k","schema_version":1})"), "missing field `profile_id`"},
    };
    for (auto const& c : cases) {
        // Every message ends in the reader's position.
        auto const at = c.got.find(" at line ");
        // ASSERT rather than EXPECT: without a position there is no prefix to compare, and the
        // rows after it are not run.
        ASSERT_NE(at, std::string::npos) << c.got;
        EXPECT_EQ(c.got.substr(0, at), c.want);
    }
}

}  // namespace
}  // namespace app::storage::documents
