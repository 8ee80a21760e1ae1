/*
 * Stores responses as a record file plus a separate deflated blob for the body, then checks what
 * read_stored_response makes of them. The fixture's store runs write_blob and puts both parts
 * under a data root, while put_record writes a record alone, so a test can spoil one part and
 * leave the other intact. The reader ties the parts together: the id, the blob path, the size and
 * the digest have to agree, or it yields nothing.
 */
#include <gtest/gtest.h>

#include "app/storage/root/paths.h"
#include "app/storage/tree_write/response_store.h"
#include "domain/persistence/response.h"
#include "domain/response/stored.h"
#include "platform/compress/deflate.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::response::ParkedResponse;
using domain::response::StoredResponse;
using tree_write::read_stored_response;

// GoogleTest builds a new fixture for each test, so records and blobs from one test are not there
// in the next.
class ResponseStore : public ::testing::Test {
protected:
    // Stores a response with the given body; the record as written.
    StoredResponse store(std::string body) {
        ParkedResponse r;
        r.status = 201;
        r.status_text = "Created";
        r.ok = true;
        r.headers = {{"Content-Type", "text/plain"}};
        r.body = std::move(body);
        // Differs from the length of "hello body", which is 10, so reading 99 back shows that the
        // stored figure is returned and not one counted from the body.
        r.size = 99;
        r.time_ms = 12;
        auto written = domain::persistence::write_blob(r);
        put_record(written.record);
        // An empty body produces no blob, and record.body is then unset; it may be dereferenced
        // only once a blob is known to exist.
        if (written.blob) put(root::blob_file_path(data.path(), *written.record.body), *written.blob);
        return written.record;
    }
    // The id given here picks the file name only. The record's text keeps its own id, which lets a
    // test put a mismatched record where a good one is looked up.
    void put_record(StoredResponse const& record, std::optional<std::string> id = std::nullopt) {
        put(root::stored_response_path(data.path(), id.value_or(record.id)),
            domain::response::stored_response_file(record));
    }
    DataRoot data;
};

TEST_F(ResponseStore, ARecordAndItsBlobReadBack) {
    auto const record = store("hello body");
    auto got = read_stored_response(data.path(), record.id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "hello body");
    EXPECT_EQ(got->status, 201);
    EXPECT_EQ(got->status_text, "Created");
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->size, 99u);
    EXPECT_EQ(got->time_ms, 12u);
}

TEST_F(ResponseStore, ARecordWithoutBodyReadsWithAnEmptyBody) {
    auto const record = store("");
    // No body reference is a valid state and reads as an empty body, unlike a reference whose blob
    // is missing.
    ASSERT_FALSE(record.body);
    auto got = read_stored_response(data.path(), record.id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "");
}

TEST_F(ResponseStore, BadIdsYieldNothing) {
    auto const record = store("x");
    std::string upper = record.id;
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One character short, one too long, the right length of 64 with a letter outside hex, and the
    // right digits in capitals.
    for (auto const& id : {record.id.substr(1), record.id + "a", std::string(63, 'a') + "g", upper})
        EXPECT_FALSE(read_stored_response(data.path(), id)) << id;
}

TEST_F(ResponseStore, BadRecordsYieldNothing) {
    auto const good = store("body text");
    struct Case {
        std::string name;
        std::function<void(StoredResponse&)> change;
    };
    std::vector<Case> const cases = {
        {"wrong kind", [](StoredResponse& r) { r.kind = "velmor-response-refs"; }},
        {"version 0", [](StoredResponse& r) { r.schema_version = 0; }},
        {"version 2", [](StoredResponse& r) { r.schema_version = 2; }},
        {"other id", [](StoredResponse& r) { r.id = std::string(64, 'b'); }},
        {"other encoding", [](StoredResponse& r) { r.body->encoding = "gzip"; }},
        {"other folder", [](StoredResponse& r) { r.body->path = "../secrets/requests.json"; }},
        {"size changed", [](StoredResponse& r) { r.body->size_bytes += 1; }},
        {"digest changed",
         [](StoredResponse& r) {
             // Digest and path are changed together so that they still agree with each other; the
             // blob they name was never stored.
             r.body->sha256 = std::string(64, 'c');
             r.body->path = "blobs/sha256/cc/" + r.body->sha256 + ".deflate";
         }},
    };
    for (auto const& c : cases) {
        // Starts again from the good record, so a case carries one change and none from the case
        // before. The file goes under the good id, where the good blob is still in place.
        auto bad = good;
        c.change(bad);
        put_record(bad, good.id);
        EXPECT_FALSE(read_stored_response(data.path(), good.id)) << c.name;
    }
    // A required member missing.
    auto text = domain::response::stored_response_file(good);
    auto at = text.find("\"headers\"");
    ASSERT_NE(at, std::string::npos);
    // The quoted name is 9 characters long, quotes included, and its replacement is too, so the
    // rest of the text stays as it was.
    text.replace(at, 9, "\"headerz\"");
    put(root::stored_response_path(data.path(), good.id), text);
    EXPECT_FALSE(read_stored_response(data.path(), good.id));
}

TEST_F(ResponseStore, BadBlobsYieldNothingAndStayOnDisk) {
    auto const record = store("the body");
    auto const blob = root::blob_file_path(data.path(), *record.body);
    auto const original = text_of(blob);
    // A stream cut in half, bytes that do not inflate, and a valid stream of another body. The
    // last inflates without error, to 10 bytes where the record tells of 8, so it has to be caught
    // by comparing with the record.
    for (auto const& bytes : {original.substr(0, original.size() / 2), std::string("not deflate at all"),
                              *platform::compress::deflate_raw("other body")}) {
        put(blob, bytes);
        EXPECT_FALSE(read_stored_response(data.path(), record.id));
        EXPECT_EQ(text_of(blob), bytes);
    }
    fs::remove(blob);
    EXPECT_FALSE(read_stored_response(data.path(), record.id));
}

TEST_F(ResponseStore, TwoRecordsWithTheSameBodyShareOneBlob) {
    auto a = store("same");
    ParkedResponse other;
    other.status = 404;
    other.body = "same";
    auto b = domain::persistence::write_blob(other);
    // Only the record is written here, not b.blob. It reads back because the store call above
    // already put the same bytes at the same path.
    put_record(b.record);
    EXPECT_EQ(a.body->path, b.record.body->path);
    ASSERT_TRUE(read_stored_response(data.path(), b.record.id));
    EXPECT_EQ(read_stored_response(data.path(), b.record.id)->status, 404);
}

}  // namespace
}  // namespace app::storage
