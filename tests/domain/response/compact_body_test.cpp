/*
 * Checks how a response body is packed for keeping and brought back. deflate_bytes() compresses
 * it, store_blob() holds the result in memory or in a file of the given folder, and restore_body()
 * reads and inflates it again. compact_body_cached() goes through a BodyBlobCache, so that equal
 * texts share one blob, and stores raw bytes apart only where they are needed. Tests that write
 * files use a fixture with a folder of its own and count what is left there. Missing, damaged or
 * unwritable files must end in a shorter or empty text, or a blob in memory, rather than an error.
 */
#include "domain/response/compact_body.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "domain/opencollection/temp_folder.h"
#include "platform/thread/named_thread.h"

namespace domain::response {
namespace {

namespace fs = std::filesystem;

// A private folder standing in for the runner spill folder.
class SpillFolder : public ::testing::Test {
protected:
    // Counts the entries directly in the folder, which shows whether blobs removed their files.
    std::size_t files() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    ::collection_test::TempFolder scratch_;
    // Must stay below scratch_: members are initialised in the order they are declared, and this
    // one reads the folder's path.
    fs::path const dir_ = scratch_.path();
    // With a folder, store_blob() may write a file; with the empty optional below, the blob stays
    // in memory.
    std::optional<fs::path> const spill_ = dir_;
    std::optional<fs::path> const no_spill_;
};

// Passing no raw leaves view.raw unset, which is not the same as an empty raw. The view is not
// rebuilt, so it has a body but no rows.
ResponseRecord record_with(std::string body, std::optional<std::string> raw,
                           std::vector<HeaderPair> headers = {}) {
    ResponseRecord r;
    r.view.body = std::move(body);
    if (raw) r.view.raw = RawBytes(std::move(*raw));
    r.headers = std::move(headers);
    return r;
}

// Raw bytes that are the body text itself, as a received UTF-8 body has them.
ResponseRecord record_sharing(std::string body, std::vector<HeaderPair> headers = {}) {
    // Builds the record without raw bytes first, then marks them as being the body, so no second
    // copy exists.
    ResponseRecord r = record_with(std::move(body), std::nullopt, std::move(headers));
    r.view.raw = RawBytes::same_as_body();
    return r;
}

TEST(DeflateBytes, RoundTripsAndKeepsWhatPrecedesDamage) {
    std::string text;
    // The multiplication and remainder scatter the numbers, so the packed stream stays long enough
    // to be cut and damaged in the middle.
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 7919 % 100003) + ",";
    std::string const packed = deflate_bytes(text);
    EXPECT_LT(packed.size(), text.size());
    EXPECT_EQ(inflate_bytes(packed), text);
    EXPECT_EQ(inflate_bytes(deflate_bytes("")), "");

    // Cut short: a prefix of the text comes back, never garbage.
    std::string const cut = inflate_bytes(packed.substr(0, packed.size() / 2));
    EXPECT_GT(cut.size(), 0u);
    EXPECT_LT(cut.size(), text.size());
    EXPECT_EQ(text.substr(0, cut.size()), cut);

    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() / 2 + 1] ^= 0xA5;
    std::string const partial = inflate_bytes(damaged);
    // Changed bits may still decode to something, so the content is not compared; only the length
    // is bounded, to 64 KiB past the original.
    EXPECT_LE(partial.size(), text.size() + 65536);
    // A stream that fails at its very start has no good prefix, so nothing comes back.
    EXPECT_EQ(inflate_bytes("\xFF\xFF\xFF garbage"), "");
}

TEST(CompactBody, EmptyBodyWithoutRawHasNoBlobs) {
    // With nothing to keep, both pointers stay null, and restore_body() must read a null text as
    // an empty one.
    auto const body = compact_body("", std::nullopt);
    EXPECT_FALSE(body.text);
    EXPECT_FALSE(body.raw);
    EXPECT_EQ(restore_body(body).text, "");
}

TEST(CompactBody, EmptyTextWithRawKeepsATextBlob) {
    auto const body = compact_body("", std::string_view("\x01\x02"));
    // Once there are raw bytes the empty text gets a blob too, so a null text pointer stands for a
    // body with no content at all.
    ASSERT_TRUE(body.text);
    ASSERT_TRUE(body.raw);
    auto const restored = restore_body(body);
    EXPECT_EQ(restored.text, "");
    EXPECT_EQ(restored.raw, "\x01\x02");
}

TEST(CompactBody, RestoreKeepsInvalidUtf8ForTheTextToDecodeOnDemand) {
    // The byte 0xFF occurs in no valid UTF-8. Storing keeps these 8 bytes as they are; only
    // body_text() replaces the bad one with the three bytes of U+FFFD, giving 10.
    auto const body = compact_body("ok \xFF end", std::string_view("ok \xFF end"));
    EXPECT_FALSE(body.text->is_spilled());
    auto const restored = restore_body(body);
    EXPECT_EQ(restored.text, "ok \xFF end") << "held as received, not three bytes per invalid one";
    EXPECT_EQ(body_text(SharedBody(restored.text)), "ok \xEF\xBF\xBD end");
    EXPECT_EQ(restored.raw, "ok \xFF end");
}

// Literal results pin the function, so a change in how it mixes its input fails here instead of
// passing as a new but consistent hash.
TEST(BodyContentHash, IsSipHash13OfTextAndFF) {
    // Checked against an independent SipHash-1-3 with zero keys.
    EXPECT_EQ(body_content_hash("hello"), 0xe037876b880b8ed9ULL);
    EXPECT_EQ(body_content_hash(""), 0x30406ea523c53defULL);
}

TEST_F(SpillFolder, IdenticalBodiesShareOneTextBlob) {
    BodyBlobCache cache;
    auto const a = compact_body_cached(record_with("{\"n\":1}", std::nullopt), cache, spill_);
    auto const b = compact_body_cached(record_with("{\"n\":1}", std::nullopt), cache, spill_);
    auto const c = compact_body_cached(record_with("{\"n\":2}", std::nullopt), cache, spill_);
    ASSERT_TRUE(a.text);
    // Compares the shared pointers, not the contents: both bodies must hold the very same blob.
    EXPECT_EQ(a.text, b.text);
    EXPECT_NE(a.text, c.text);
    // Three records with two different texts leave two cache entries and, below, two files.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(a.text->is_spilled());
    EXPECT_EQ(files(), 2u);
    EXPECT_EQ(restore_body(b).text, "{\"n\":1}");
}

TEST_F(SpillFolder, CacheServesSeveralThreads) {
    BodyBlobCache cache;
    ResponseRecord const record = record_with(std::string(5000, 'q'), std::nullopt);
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t) {
        auto started = platform::thread::start_named_thread("blob cache test", [&] {
            // Each of the 100 results is a temporary, so its hold on the blob ends with the
            // statement. Mismatches are counted in an atomic because four threads may add to it at
            // once.
            for (int i = 0; i < 25; ++i)
                if (restore_body(compact_body_cached(record, cache, spill_)).text != record.view.body) ++bad;
        });
        ASSERT_TRUE(started);
        threads.push_back(std::move(*started));
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(cache.size(), 1u);
    // Only the cached blob keeps a file once the racing losers are released.
    EXPECT_EQ(files(), 1u);
}

// A raw blob is stored when the raw bytes differ from the text or when the Content-Type is an
// image, even if the bytes are the same. In the other cases the text blob already holds them.
TEST_F(SpillFolder, RawStoredOnlyWhenNeeded) {
    struct Case {
        char const* name;
        ResponseRecord record;
        bool text_blob;
        bool raw_blob;
    };
    Case const cases[] = {
        {"raw equals text", record_with("same", "same"), true, false},
        {"raw is the text", record_sharing("same"), true, false},
        {"image whose raw is the text", record_sharing("<svg/>", {{"Content-Type", "image/svg+xml"}}), true,
         true},
        {"no raw", record_with("text", std::nullopt), true, false},
        {"raw differs in content", record_with("abcd", "abce"), true, true},
        {"raw differs in length", record_with("abc", "abcd"), true, true},
        {"image with identical bytes", record_with("GIF89a", "GIF89a", {{"Content-Type", "image/gif"}}), true,
         true},
        {"empty text, equal raw", record_with("", ""), false, false},
        {"empty text, other raw", record_with("", "\x89PNG"), true, true},
    };
    for (auto const& c : cases) {
        // A fresh cache for each case keeps a blob stored for one record from serving another.
        BodyBlobCache cache;
        auto const body = compact_body_cached(c.record, cache, no_spill_);
        EXPECT_EQ(static_cast<bool>(body.text), c.text_blob) << c.name;
        EXPECT_EQ(static_cast<bool>(body.raw), c.raw_blob) << c.name;
        // Holds only for the empty text with equal raw bytes, which has nothing to restore.
        if (!body.text) continue;
        auto const restored = restore_body(body);
        EXPECT_EQ(restored.text, c.record.view.body) << c.name;
        if (c.raw_blob) {
            // raw_bytes() also works for the record whose raw is marked as the body; it then
            // yields the body text.
            EXPECT_EQ(restored.raw, c.record.view.raw_bytes()) << c.name;
        }
        EXPECT_FALSE(body.text->is_spilled()) << c.name;
    }
}

TEST_F(SpillFolder, SpillFileLivesUntilTheLastHolderLetsGo) {
    // The file belongs to the blob, and the last shared pointer to go removes it.
    SharedBlob blob = store_blob(deflate_bytes("spilled body"), spill_);
    ASSERT_TRUE(blob->is_spilled());
    // A copy, because the path is still needed after the blob is gone.
    fs::path const path = blob->path();
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_EQ(path.extension(), ".bin");
    EXPECT_EQ(path.stem().string().size(), 36u);
    // Read and write for the owner and nothing for others, since a body may hold private data.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The count is that of the packed bytes on disk, not of the text.
    EXPECT_EQ(blob->byte_count(), fs::file_size(path));
    EXPECT_EQ(inflate_bytes(*read_blob_bytes(*blob)), "spilled body");

    SharedBlob second = blob;
    blob.reset();
    EXPECT_TRUE(fs::exists(path));
    second.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SpillFolder, UnwritableFolderKeepsTheBlobInMemory) {
    // This folder is never created, so the write fails and store_blob() has to keep the bytes
    // itself.
    std::optional<fs::path> const missing = dir_ / "gone";
    SharedBlob const blob = store_blob(deflate_bytes("kept"), missing);
    EXPECT_FALSE(blob->is_spilled());
    EXPECT_EQ(inflate_bytes(*read_blob_bytes(*blob)), "kept");
    EXPECT_FALSE(store_blob("x", no_spill_)->is_spilled());
}

TEST_F(SpillFolder, UnreadableSpillFileRestoresAsEmpty) {
    CompactBody body;
    body.text = store_blob(deflate_bytes("text"), spill_);
    body.raw = store_blob(deflate_bytes("raw"), spill_);
    ASSERT_TRUE(body.text->is_spilled());
    // Takes the files away behind the blobs, which still count as spilled. Reading them then
    // fails, and restore_body() gives empty strings.
    fs::remove(body.text->path());
    fs::remove(body.raw->path());
    auto const restored = restore_body(body);
    EXPECT_EQ(restored.text, "");
    EXPECT_EQ(restored.raw, "");
}

TEST_F(SpillFolder, DamagedSpillFileRestoresWhatDecodes) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i * 7919 % 100003) + ",";
    std::string const packed = deflate_bytes(text);
    struct Case {
        char const* name;
        std::string contents;
        bool prefix;  // else nothing comes back
    } const cases[] = {
        {"cut short", packed.substr(0, packed.size() / 2), true},
        {"garbage", std::string(4096, '\xFF'), false},
        {"empty", "", false},
        {"whole stream then junk", packed + "junk", true},
    };
    for (auto const& c : cases) {
        CompactBody body;
        body.text = store_blob(packed, spill_);
        ASSERT_TRUE(body.text->is_spilled());
        // The temporary stream closes at the end of this statement, so the new contents are in the
        // file before restore_body() reads it.
        std::ofstream(body.text->path(), std::ios::binary | std::ios::trunc) << c.contents;
        std::string const restored = restore_body(body).text;
        // An empty result passes this check for free, so the next one tells a real prefix from
        // nothing. Bytes after the end of a whole stream are ignored.
        EXPECT_EQ(text.substr(0, restored.size()), restored) << c.name;
        EXPECT_EQ(!restored.empty(), c.prefix) << c.name;
    }
    // Each body ended with its turn of the loop and took its overwritten file along.
    EXPECT_EQ(files(), 0u);
}

TEST(DeflateBytes, HighlyCompressibleBodiesRoundTrip) {
    // A 16 MiB body of one byte packs to a small blob and comes back whole.
    std::string const zeros(std::size_t{16} << 20, '0');
    std::string const packed = deflate_bytes(zeros);
    // The limit is 16777216 / 100 = 167772 bytes. Inflating must therefore grow its output to over
    // a hundred times its input.
    EXPECT_LT(packed.size(), zeros.size() / 100);
    EXPECT_EQ(inflate_bytes(packed), zeros);
}

}  // namespace
}  // namespace domain::response
