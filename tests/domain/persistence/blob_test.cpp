/*
 * Follows a response body into a compressed blob and back. write_blob returns the bytes together
 * with a reference that holds the hash, size, media type, encoding and path; decode_blob takes the
 * size and hash from that reference and rejects bytes that do not agree with them.
 * validate_blob_reference checks the reference itself without needing the bytes.
 */
#include "domain/persistence/blob.h"

#include <gtest/gtest.h>

#include "domain/persistence/response.h"

#include "platform/compress/deflate.h"
#include "platform/crypto/digest.h"

namespace domain::persistence {
namespace {

using response::BlobReference;
using response::HeaderPair;

TEST(Blob, WriteThenDecode) {
    // The first Content-Type wins over the later text/html. It is cut at the semicolon and
    // trimmed, which leaves application/json.
    std::vector<HeaderPair> headers = {
        {"X", "1"}, {"Content-Type", " application/json ; charset=utf-8"}, {"content-type", "text/html"}};
    auto blob = write_blob(R"({"a":1})", headers);
    ASSERT_TRUE(blob);
    ASSERT_TRUE(blob->reference);
    auto const& ref = *blob->reference;
    auto digest = platform::crypto::sha256_hex(R"({"a":1})");
    // Size and hash describe the body before compression: {"a":1} is 7 bytes. The path is built
    // from the hash, with its first two digits as a directory, so equal bodies get the same path.
    EXPECT_EQ(ref, (BlobReference{digest, 7, "application/json", "deflate",
                                  "blobs/sha256/" + digest.substr(0, 2) + "/" + digest + ".deflate"}));
    EXPECT_TRUE(validate_blob_reference(ref));
    auto body = decode_blob(blob->bytes, ref.size_bytes, ref.sha256);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, R"({"a":1})");

    // Nothing is left before the semicolon, so the media type falls back to text/plain.
    auto plain = write_blob("x", std::vector<HeaderPair>{{"content-type", " ; q"}});
    ASSERT_TRUE(plain && plain->reference);
    EXPECT_EQ(plain->reference->media_type, "text/plain");
    // An empty body is a success with no reference and no bytes, so callers must test the
    // reference before they use it.
    auto empty = write_blob("", headers);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->reference);
    EXPECT_TRUE(empty->bytes.empty());
}

TEST(Blob, ReferenceChecks) {
    auto digest = platform::crypto::sha256_hex("x");
    auto good = BlobReference{digest, 1, "text/plain", "deflate", blob_path(digest)};
    struct Case {
        char const* name;
        BlobReference ref;
        // Null means that the message names the path alone. That holds even when the encoding or
        // the digest is at fault, so the message does not tell which field was wrong.
        char const* error;
    };
    // Each case spoils one field of a valid reference, so the refusal can come from that field
    // alone.
    auto with = [&](auto edit) {
        auto r = good;
        edit(r);
        return r;
    };
    Case const cases[] = {
        {"absolute", with([](BlobReference& r) { r.path = "/etc/passwd"; }),
         "absolute or unsafe path: /etc/passwd"},
        {"drive", with([](BlobReference& r) { r.path = "C:/x"; }), "absolute or unsafe path: C:/x"},
        {"escapes", with([](BlobReference& r) { r.path = "blobs/../../x"; }),
         "path escapes its root: blobs/../../x"},
        {"empty component", with([](BlobReference& r) { r.path = "blobs//x"; }), nullptr},
        {"gzip", with([](BlobReference& r) { r.encoding = "gzip"; }), nullptr},
        {"short digest", with([](BlobReference& r) { r.sha256 = "ab"; }), nullptr},
        {"other path", with([](BlobReference& r) { r.path = "blobs/sha256/00/x.deflate"; }), nullptr},
    };
    for (auto const& c : cases) {
        auto r = validate_blob_reference(c.ref);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, "invalid portable path: " + std::string(c.error ? c.error : c.ref.path))
            << c.name;
    }
}

// The checks run in order: the stream must decode, then the size must match, then the hash.
TEST(Blob, DecodeFailures) {
    auto bytes = platform::compress::deflate_raw("hello");
    ASSERT_TRUE(bytes);
    auto digest = platform::crypto::sha256_hex("hello");
    auto shorter = decode_blob(*bytes, 6, digest);
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.error().message, "response blob size mismatch: expected 6, got 5");
    // The data inflates to 5 bytes, yet the message says "more than 3": the full length is not
    // reported once the output passes the expected size.
    auto longer = decode_blob(*bytes, 3, digest);
    ASSERT_FALSE(longer);
    EXPECT_EQ(longer.error().message, "response blob size mismatch: expected 3, got more than 3");
    // The size is right this time, so the hash comparison is reached.
    auto other = decode_blob(*bytes, 5, std::string(64, '0'));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().message,
              "response blob hash mismatch: expected " + std::string(64, '0') + ", got " + digest);
    // The low three bits of 0xff mark a final block of the reserved type 3, which no deflate
    // decoder accepts. The first 30 characters are compared because the rest of the message is
    // left open.
    auto corrupt = decode_blob("\xff\xff", 5, digest);
    ASSERT_FALSE(corrupt);
    EXPECT_EQ(corrupt.error().message.substr(0, 30), "could not decode response blob");
}

TEST(HeaderLookup, FirstMatchIgnoringAsciiCase) {
    std::vector<HeaderPair> headers = {{"X", "1"}, {"Content-Type", "a"}, {"content-type", "b"}};
    auto h = response::find_header(headers, "content-type");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->second, "a");
    EXPECT_FALSE(response::find_header(headers, "content-typ"));
    // These are the UTF-8 bytes of an upper and a lower case accented E. Only ASCII letters are
    // folded, so they do not match.
    std::vector<HeaderPair> accented = {{"\xc3\x89", "1"}};
    EXPECT_FALSE(response::find_header(accented, "\xc3\xa9"));
}

}  // namespace
}  // namespace domain::persistence
