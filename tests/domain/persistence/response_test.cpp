/*
 * Pins how a parked response is stored: write_blob splits it into a small record and a compressed
 * body blob, and response_from_stored joins the two again. Most tests start from sample(), change
 * one thing, write it, then compare ids, paths or the restored value. The golden test fixes the
 * byte layout behind the content id, since any change there gives equal responses new ids. The
 * later tests damage paths, digests, blob bytes or text encoding and pin the exact error texts, so
 * rewording a message breaks them.
 */
#include "domain/persistence/response.h"

#include <gtest/gtest.h>

#include "domain/persistence/blob.h"
#include "platform/compress/deflate.h"
#include "platform/crypto/digest.h"

namespace domain::persistence {
namespace {

using response::BlobReference;
using response::ParkedResponse;
using response::TestResult;

// The size of 11 is the byte length of the body, so the record and the blob reference agree on it.
// The two test results cover both extremes: the first leaves its optional parts at their defaults,
// the second fills each of them, which shows which keys the canonical form leaves out.
ParkedResponse sample() {
    ParkedResponse r;
    r.status = 200;
    r.status_text = "OK";
    r.ok = true;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"X-N", "1"}};
    r.body = R"({"ok":true})";
    r.size = 11;
    r.time_ms = 42;
    r.test_results = {TestResult{"status is 200", true, std::nullopt, {}, false},
                      TestResult{"body", false, "expected 1", {"login", "me"}, true}};
    return r;
}

TEST(StoredResponse, ContentIdGolden) {
    // The digest of the canonical JSON written out by hand.
    std::string canonical =
        R"({"error":null,"status":200,"status_text":"OK","ok":true,"time_ms":42,"size":11,)"
        R"("headers":[["Content-Type","application/json; charset=utf-8"],["X-N","1"]],)"
        R"("body":"{\"ok\":true}","test_results":[{"name":"status is 200","passed":true,"error":null},)"
        R"({"name":"body","passed":false,"error":"expected 1","via":["login","me"],"skipped":true}]})";
    // The first test result has no via or skipped key because its list is empty and its flag
    // false, yet its empty error is still written as null. Key order matters as much as the
    // values, because the id is a hash over these exact bytes.
    EXPECT_EQ(response_content_id(sample()), platform::crypto::sha256_hex(canonical));

    // A default response still writes its header and result lists as empty arrays and its status
    // as null, so an unset status hashes differently from a status of 0.
    ParkedResponse empty;
    std::string bare =
        R"({"error":null,"status":null,"status_text":"","ok":false,"time_ms":0,"size":0,"headers":[],"body":"","test_results":[]})";
    EXPECT_EQ(response_content_id(empty), platform::crypto::sha256_hex(bare));
}

TEST(StoredResponse, SameContentSameIdAndBlob) {
    auto a = write_blob(sample());
    auto b = write_blob(sample());
    EXPECT_EQ(a.record.id, b.record.id);
    ASSERT_TRUE(a.record.body && b.record.body);
    EXPECT_EQ(a.record.body->path, b.record.body->path);
    // The time is part of the hashed JSON, so 43 instead of 42 changes the record id. The blob
    // path depends on the body alone, so both records point at the same blob.
    auto slower = sample();
    slower.time_ms = 43;
    auto c = write_blob(slower);
    EXPECT_NE(c.record.id, a.record.id);
    EXPECT_EQ(c.record.body->path, a.record.body->path);
}

TEST(StoredResponse, WriteThenRestore) {
    auto r = sample();
    auto written = write_blob(r);
    auto const& rec = written.record;
    EXPECT_EQ(rec.kind, "velmor-response");
    EXPECT_EQ(rec.schema_version, 1u);
    EXPECT_EQ(rec.duration_ms, 42u);
    EXPECT_EQ(rec.size_bytes, 11u);
    ASSERT_TRUE(rec.body);
    auto digest = platform::crypto::sha256_hex(r.body);
    // The media type is the header value cut at the semicolon, so the charset is dropped. The
    // folder is the first two hex digits of the digest: a digest starting with 3f lands in
    // blobs/sha256/3f/.
    EXPECT_EQ(*rec.body, (BlobReference{digest, 11, "application/json", "deflate",
                                        "blobs/sha256/" + digest.substr(0, 2) + "/" + digest + ".deflate"}));
    ASSERT_TRUE(written.blob);
    EXPECT_TRUE(validate_blob_reference(*rec.body));
    auto restored = response_from_stored(rec, *written.blob);
    ASSERT_TRUE(restored) << restored.error().message;
    // Comparing the whole value shows that status text, headers, timing and test results come back
    // from the record, while the body comes from the blob.
    EXPECT_EQ(*restored, r);

    // Through the record file and back.
    auto reread = response::read_stored_response_text(response::stored_response_file(rec));
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, rec);
}

TEST(StoredResponse, EmptyBodyHasNoBlob) {
    auto r = sample();
    r.body.clear();
    r.headers.clear();
    auto written = write_blob(r);
    EXPECT_FALSE(written.record.body);
    EXPECT_FALSE(written.blob);
    // The record holds no body reference, so the supplied bytes are never decoded. They are not
    // valid compressed data, and restoring still succeeds with an empty body.
    auto restored = response_from_stored(written.record, std::string_view("ignored"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->body, "");
    EXPECT_EQ(*restored, r);
}

TEST(StoredResponse, MediaType) {
    auto r = sample();
    // With no content type header the media type falls back to text/plain. The second case shows
    // that the header name matches in either letter case, and that spaces around the value are
    // trimmed once the parameter is cut off.
    r.headers = {{"x", "y"}};
    EXPECT_EQ(write_blob(r).record.body->media_type, "text/plain");
    r.headers = {{"CONTENT-TYPE", " text/html ;q=1"}};
    EXPECT_EQ(write_blob(r).record.body->media_type, "text/html");
}

// Both slash kinds count as separators on every platform, so a path gets the same verdict wherever
// it is checked. Doubled slashes, an inner dot and a trailing slash are accepted, but a leading
// dot is refused, and so is a parent step even when it would stay inside the root, as in a/../b.
TEST(StoredResponse, PortablePaths) {
    struct Case {
        char const* path;
        PortablePath outcome;
    };
    Case const cases[] = {
        {"blobs/sha256/ab/x.deflate", PortablePath::clean},
        {"a\\b", PortablePath::clean},
        {"a//b/./c/", PortablePath::clean},
        {"", PortablePath::absolute_or_unsafe},
        {"/etc/passwd", PortablePath::absolute_or_unsafe},
        {"\\\\server\\share", PortablePath::absolute_or_unsafe},
        {"C:\\x", PortablePath::absolute_or_unsafe},
        {"c:x", PortablePath::absolute_or_unsafe},
        {"a/../b", PortablePath::escapes_root},
        {"a\\..\\..\\b", PortablePath::escapes_root},
        {"./a", PortablePath::escapes_root},
        {"..", PortablePath::escapes_root},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(check_portable_path(c.path), c.outcome) << c.path;
    }
    // The explicit length of 5 keeps the zero byte and the c inside the view. Built from the bare
    // literal, the view would end at a/b and the check would see a harmless path.
    EXPECT_EQ(check_portable_path(std::string_view("a/b\0c", 5)), PortablePath::absolute_or_unsafe);
}

TEST(StoredResponse, ReferenceValidation) {
    auto digest = platform::crypto::sha256_hex("x");
    auto good = BlobReference{digest, 1, "text/plain", "deflate", blob_path(digest)};
    EXPECT_TRUE(validate_blob_reference(good));
    auto upper = good;
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // values other than EOF. The path is rebuilt afterwards, since it must repeat the digest in
    // the same letter case to match.
    for (auto& c : upper.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper.path = blob_path(upper.sha256);
    EXPECT_TRUE(validate_blob_reference(upper));

    struct Case {
        char const* name;
        // A plain function pointer takes only lambdas without captures, so each edit works from
        // the reference it is given and cannot use the local digest.
        void (*edit)(BlobReference&);
        std::string error;
    };
    // Built only to spell the expected message. The letters zz are not hex digits, so this folder
    // can never match the start of a digest.
    auto other_folder = good;
    other_folder.path = "blobs/sha256/zz/" + digest + ".deflate";
    Case const cases[] = {
        {"folder digits", [](BlobReference& r) { r.path = "blobs/sha256/zz/" + r.sha256 + ".deflate"; },
         "invalid portable path: " + other_folder.path},
        {"encoding", [](BlobReference& r) { r.encoding = "gzip"; }, "invalid portable path: " + good.path},
        {"63 digits",
         [](BlobReference& r) {
             // The path is rebuilt from the shortened digest so that the two still agree, which
             // leaves the length of 63 as the only reason to refuse.
             r.sha256.pop_back();
             r.path = blob_path(r.sha256);
         },
         "invalid portable path: " + blob_path(digest.substr(0, 63))},
        {"dot dot", [](BlobReference& r) { r.path = "blobs/../x"; },
         "invalid portable path: path escapes its root: blobs/../x"},
        {"absolute", [](BlobReference& r) { r.path = "/x"; },
         "invalid portable path: absolute or unsafe path: /x"},
    };
    for (auto const& c : cases) {
        // Each case edits a fresh copy, so one broken field never carries over into the next case.
        auto ref = good;
        c.edit(ref);
        auto r = validate_blob_reference(ref);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.error) << c.name;
    }
}

TEST(StoredResponse, BrokenBlobs) {
    auto written = write_blob(sample());
    auto const& rec = written.record;
    auto const& blob = *written.blob;

    auto missing = response_from_stored(rec, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "no blob supplied for response " + rec.id);

    // Half a stream may fail to decode or may yield too few bytes, depending on where the cut
    // falls, so either message is accepted. Calling rfind with position 0 tests for a prefix.
    auto cut = response_from_stored(rec, std::string_view(blob).substr(0, blob.size() / 2));
    ASSERT_FALSE(cut);
    auto const& cut_text = cut.error().message;
    EXPECT_TRUE(cut_text.rfind("could not decode response blob: ", 0) == 0 ||
                cut_text.rfind("response blob size mismatch: ", 0) == 0)
        << cut_text;

    // This body is also 11 bytes long, so the size check passes and only the digest can tell it
    // from the stored one.
    auto swapped = platform::compress::deflate_raw(R"({"ok":null})");
    ASSERT_TRUE(swapped);
    auto other = response_from_stored(rec, *swapped);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().message, "response blob hash mismatch: expected " + rec.body->sha256 + ", got " +
                                         platform::crypto::sha256_hex(R"({"ok":null})"));

    // The digest is right and only the expected size is off by one, which isolates the size check.
    auto shorter = read_blob(blob, rec.body->sha256, 12);
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.error().message, "response blob size mismatch: expected 12, got 11");
}

// Writing takes these bodies as they are; the encoding is checked when they are restored. A
// sequence cut off by the end of the body is reported as incomplete, as with e2 82 after the a. If
// a wrong byte follows instead, as in e2 82 and a bracket, the sequence is invalid and its length
// counts the 2 bytes that were still acceptable.
TEST(StoredResponse, BodyMustBeUtf8) {
    struct Case {
        std::string body;
        char const* error;
    };
    Case const cases[] = {
        {"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xe2\x82", "incomplete utf-8 byte sequence from index 1"},
        {"\xe2\x82(", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"\xc0\xaf", "invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (auto const& c : cases) {
        auto r = sample();
        r.body = c.body;
        auto written = write_blob(r);
        auto restored = response_from_stored(written.record, *written.blob);
        ASSERT_FALSE(restored) << c.error;
        EXPECT_EQ(restored.error().message, c.error);
    }
}

}  // namespace
}  // namespace domain::persistence
