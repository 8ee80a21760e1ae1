/*
 * Feeds malformed, deeply nested and out-of-range bytes to the JSON readers of the profile's
 * documents, overlays and release answers, and expects a refusal, or a quiet skip where the odd
 * part is in an unknown member. Readers of different types are wrapped as functions that return a
 * message, so one table of cases can run over each of them. document() builds a sound text that a
 * case then spoils, and nested() gives a depth that could exhaust the stack of a recursive parser.
 * The later tests call the readers directly, to check the exact ends of the number ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/documents/release_response.h"
#include "domain/persistence/overlay.h"
#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"
#include "platform/records/read.h"

namespace app::storage::documents {
namespace {

namespace persistence = domain::persistence;
using platform::records::read_json_bytes;

// Every profile document's reader, by the header it expects; each gives
// the reader's message or "" when the bytes read.
struct Reader {
    std::string kind;
    std::function<std::string(std::string const&)> read;
};

// Hides the document type T behind a function from bytes to message, so readers of different types
// fit in one vector. The parsed document itself is dropped.
template <class T>
Reader reader_of(std::string kind) {
    return {std::move(kind), [](std::string const& bytes) {
                auto doc = read_json_bytes<T>(bytes);
                return doc ? std::string() : doc.error().message;
            }};
}

std::vector<Reader> readers() {
    return {
        reader_of<ProfileManifest>("velmor-profile"),
        reader_of<WorkspaceDocument>("velmor-workspace"),
        reader_of<persistence::SettingsDocument>("velmor-settings"),
        reader_of<persistence::UiDocument>("velmor-ui"),
        reader_of<persistence::LocalSessionDocument>("velmor-local-session"),
        reader_of<persistence::SessionDocument>("velmor-session"),
    };
}

// nested(3) is [[[]]]. The brackets match, so depth is the one thing a parser could object to.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Bytes around a sound header, with the required members of each record.
std::string document(std::string const& kind, std::string const& extra) {
    // The kind goes in unescaped, so a case can slip raw bytes or a JSON escape into it. extra
    // lands before the closing brace and must bring its own leading comma. A spoiled kind no
    // longer equals the names compared below, so the required members are then left out.
    std::string body = R"({"kind": ")" + kind + R"(", "schema_version": 1)";
    if (kind == "velmor-profile") body += R"(, "profile_id": "p")";
    if (kind == "velmor-workspace") body += R"(, "id": "w", "name": "n", "order": 1)";
    return body + extra + "}";
}

TEST(HostileDocuments, EveryReaderRefusesWithAMessage) {
    struct Case {
        char const* name;
        std::function<std::string(std::string const& kind)> bytes;
        std::string message;  // a part of the reader's message
    };
    std::vector<Case> const cases = {
        {"invalid UTF-8 in the kind", [](auto const& kind) { return document(kind + "\xC3\x28", ""); },
         "invalid unicode code point"},
        {"lone surrogate in the kind", [](auto const& kind) { return document(kind + "\\ud800", ""); },
         "hex escape"},
        {"kind twice", [](auto const& kind) { return document(kind, R"(, "kind": "velmor-x")"); },
         "duplicate field `kind`"},
        {"version twice", [](auto const& kind) { return document(kind, R"(, "schema_version": 1)"); },
         "duplicate field `schema_version`"},
        {"NUL after the document", [](auto const& kind) { return document(kind, "") + '\0'; },
         "trailing characters"},
        {"deep document", [](auto const&) { return nested(100000); }, ""},
    };
    for (auto const& r : readers()) {
        // The unspoiled document must read first; otherwise a refusal below could have a cause
        // other than the case.
        EXPECT_EQ(r.read(document(r.kind, "")), "") << r.kind;
        // Unknown members are skipped without recursion, however deep or odd.
        EXPECT_EQ(r.read(document(r.kind, R"(, "x": )" + nested(100000))), "") << r.kind;
        // Half a surrogate pair and a number too large for a double pass here, because the value
        // of an unknown member is skipped and not converted.
        EXPECT_EQ(r.read(document(r.kind, R"(, "x": ["\ud800", 1e999])")), "") << r.kind;
        for (auto const& c : cases) {
            auto const message = r.read(c.bytes(r.kind));
            EXPECT_NE(message, "") << r.kind << ", " << c.name;
            EXPECT_NE(message.find(c.message), std::string::npos)
                << r.kind << ", " << c.name << ": " << message;
        }
    }
}

TEST(HostileDocuments, VersionsOutOfRangeDoNotRead) {
    for (auto const& r : readers()) {
        for (std::string version :
             {"4294967296", "-1", "1.0", "1e0", "18446744073709551616", "\"1\"", "null"}) {
            std::string bytes = document(r.kind, "");
            // The searched text is 19 characters long: 16 for the quoted name, then the colon, the
            // space and the digit.
            bytes.replace(bytes.find("\"schema_version\": 1"), 19, "\"schema_version\": " + version);
            EXPECT_NE(r.read(bytes), "") << r.kind << " " << version;
        }
        std::string top = document(r.kind, "");
        // 4294967295 is the largest 32-bit value and reads, while 4294967296 above does not. The
        // reader takes the number without judging whether that version is supported.
        top.replace(top.find("\"schema_version\": 1"), 19, "\"schema_version\": 4294967295");
        EXPECT_EQ(r.read(top), "") << r.kind;
    }
}

TEST(HostileDocuments, NumbersOutOfRangeInMembers) {
    auto interval = [](std::string const& n) {
        return read_json_bytes<persistence::SettingsDocument>(
            R"({"kind": "velmor-settings", "schema_version": 1, "git_sync_interval_minutes": )" + n + "}");
    };
    // The interval is an unsigned 32-bit number, so its top value must come through unchanged and
    // one more must fail instead of wrapping to 0.
    EXPECT_EQ(interval("4294967295")->git_sync_interval_minutes, 4294967295u);
    for (auto n : {"4294967296", "-1", "0.5"}) EXPECT_FALSE(interval(n)) << n;

    auto strip = [](std::string const& n) {
        return read_json_bytes<persistence::SessionDocument>(
            R"({"kind": "velmor-session", "schema_version": 1, "runner_tabs": [{"id": "r", "collection_id": "c", "strip_index": )" +
            n + "}]}");
    };
    EXPECT_EQ(strip("18446744073709551615")->runner_tabs[0].strip_index, 18446744073709551615u);
    // 1e3 is a whole number in value, but its exponent form is not accepted for an integer member.
    for (auto n : {"18446744073709551616", "-1", "1e3"}) EXPECT_FALSE(strip(n)) << n;

    auto order = [](std::string const& n) {
        return read_json_bytes<WorkspaceDocument>(
            R"({"kind": "velmor-workspace", "schema_version": 1, "id": "w", "name": "n", "order": )" + n +
            "}");
    };
    // Both ends of the signed 64-bit range read exactly; one below the minimum is refused, not
    // clamped.
    EXPECT_EQ(order("-9223372036854775808")->order, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(order("9223372036854775807")->order, std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(order("-9223372036854775809"));
}

TEST(HostileDocuments, OverlaysAndReleaseAnswers) {
    EXPECT_FALSE(read_json_bytes<persistence::SecretOverlay>("{\"values\": {\"a\": \"\xFF\"}}"));
    // Unlike the unknown members above, paths is a member the reader needs, so the deep value is
    // not skipped but refused.
    EXPECT_FALSE(read_json_bytes<persistence::DevicePathOverlay>(R"({"paths": )" + nested(100000) + "}"));
    EXPECT_FALSE(read_json_bytes<persistence::SecretOverlay>(R"({"values": {}, "values": {}})"));
    for (std::string const& body :
         std::vector<std::string>{nested(100000), "[" + nested(100000) + "]",
                                  R"({"tag_name": "v1", "assets": )" + nested(100000) + "}", "\"\xC3\x28\""})
        EXPECT_FALSE(ReleaseResponse::deserialize(body));
}

}  // namespace
}  // namespace app::storage::documents

namespace app::storage::documents {
namespace {

TEST(HostileDocuments, WidthsBeyondSinglePrecisionAndLongArrays) {
    auto ui = [](std::string const& width) {
        return read_json_bytes<persistence::UiDocument>(
            R"({"kind": "velmor-ui", "schema_version": 1, "sidebar_width": )" + width + "}");
    };
    // Beyond the float range the width is infinite, and it is written as null.
    auto big = ui("1e39");
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so reading
    // succeeds. 1e400 is beyond a double too and fails below.
    ASSERT_TRUE(big);
    auto again = read_json_bytes<persistence::UiDocument>(encode_document(*big));
    ASSERT_TRUE(again);
    // The null written for the infinite width reads back as no width.
    EXPECT_FALSE(again->sidebar_width);
    EXPECT_FALSE(ui("1e400"));
    EXPECT_FALSE(ui("\"280\""));

    // The session in array form, its 18 members given by position, starting with kind and version.
    // The closing bracket is left off so that the test can end the array here or add a nineteenth
    // element.
    std::string const session =
        R"(["velmor-session", 1, null, null, {}, null, null, [], null, null, null, null, null, null, [], [], null, null)";
    EXPECT_TRUE(read_json_bytes<persistence::SessionDocument>(session + "]"));
    auto const too_long = read_json_bytes<persistence::SessionDocument>(session + ", null]");
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().message.find("trailing"), std::string::npos) << too_long.error().message;
}

}  // namespace
}  // namespace app::storage::documents
