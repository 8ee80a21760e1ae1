/*
 * Checks how response bodies are parked, in memory or in files of a spill folder, and how a large
 * one is turned back into text for viewing. Bodies go in through park_response_bodies, may be
 * moved to files later by spill_parked_bodies, and come out through prepare_large_body_view. The
 * view is tested around its size limits: text up to the rebuild limit comes back without an index,
 * while longer text gets one and, if it is one-line JSON, is pretty-printed. The fixture gives
 * each test a temporary folder to spill into.
 */
#include "app/response_parking/response_parking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "domain/opencollection/temp_folder.h"
#include "domain/response/body_view.h"

namespace app::response_parking {
namespace {

namespace fs = std::filesystem;
namespace resp = domain::response;

class Parking : public ::testing::Test {
protected:
    ::collection_test::TempFolder scratch_;
    // Members are built in the order of their declaration, so scratch_ has to stand first: dir_
    // takes its path, and spill_ is then filled from dir_.
    fs::path const dir_ = scratch_.path();
    std::optional<fs::path> const spill_ = dir_;
    std::optional<fs::path> const no_spill_;
};

// Minified JSON of about `bytes` bytes, without any line feed.
std::string parking_json(std::size_t bytes) {
    std::string s = "[";
    // The size is checked before an object is added, so the text ends up a little longer than
    // asked: the last object may pass `bytes`, and the closing bracket comes on top.
    for (int i = 0; s.size() < bytes; ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
    return s + "]";
}

// A JSON text of exactly `bytes` bytes: a string padded to fit.
std::string json_of_size(std::size_t bytes) { return "[\"" + std::string(bytes - 4, 'x') + "\"]"; }

resp::CompactBody parked(std::string text) {
    return park_response_bodies(std::move(text), std::nullopt, false, std::nullopt);
}

TEST_F(Parking, EmptyBodyWithoutRawHasNoBlobsWhateverTheFlag) {
    for (bool spill : {false, true}) {
        auto const body = park_response_bodies("", std::nullopt, spill, spill_);
        EXPECT_FALSE(body.text) << spill;
        EXPECT_FALSE(body.raw) << spill;
    }
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Parking, SpillFlagMovesBothBlobsToFiles) {
    // The byte 0xFF cannot occur in UTF-8, so an equal raw body after the round trip shows that
    // the file gives the bytes back unchanged.
    auto const body = park_response_bodies("text", std::string("raw \xFF"), true, spill_);
    ASSERT_TRUE(body.text && body.raw);
    EXPECT_TRUE(body.text->is_spilled());
    EXPECT_TRUE(body.raw->is_spilled());
    auto const view = prepare_large_body_view(body);
    EXPECT_EQ(view.text, "text");
    EXPECT_EQ(view.raw, "raw \xFF");

    auto const in_memory = park_response_bodies("text", std::nullopt, false, spill_);
    EXPECT_FALSE(in_memory.text->is_spilled());
    EXPECT_FALSE(in_memory.raw);
}

TEST_F(Parking, SpillingSpilledBlobsReturnsThemAsTheyAre) {
    auto const first = park_response_bodies("body", std::string("raw"), true, spill_);
    auto const again = spill_parked_bodies(first, spill_);
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(again.raw, first.raw);
}

TEST_F(Parking, SpillParkedBodiesMovesInMemoryBlobs) {
    auto const body = park_response_bodies("body", std::nullopt, false, spill_);
    auto const spilled = spill_parked_bodies(body, spill_);
    ASSERT_TRUE(spilled.text->is_spilled());
    EXPECT_FALSE(spilled.raw);
    EXPECT_EQ(prepare_large_body_view(spilled).text, "body");
}

TEST_F(Parking, WithoutASpillFolderEveryBlobStaysInMemory) {
    // The flag asks for spilling, but without a folder it has no effect: both blobs are still
    // made, in memory.
    auto const body = park_response_bodies("body", std::string("raw"), true, no_spill_);
    EXPECT_FALSE(body.text->is_spilled());
    EXPECT_FALSE(body.raw->is_spilled());
    auto const again = spill_parked_bodies(body, no_spill_);
    EXPECT_FALSE(again.text->is_spilled());
    EXPECT_FALSE(again.raw->is_spilled());
}

TEST_F(Parking, IndexOnlyAboveTheRebuildLimit) {
    // 131072 is 128 * 1024. Pretty-printing would add four bytes, two line feeds and two spaces,
    // so the unchanged size also shows that text at the limit is not reformatted.
    auto const at_limit = prepare_large_body_view(parked(json_of_size(131072)));
    EXPECT_EQ(at_limit.text.size(), 131072u);
    EXPECT_FALSE(at_limit.index);

    std::string const over = json_of_size(131073);
    auto const above = prepare_large_body_view(parked(over));
    ASSERT_TRUE(above.index);
    EXPECT_EQ(above.text, "[\n  \"" + std::string(131069, 'x') + "\"\n]");
    EXPECT_EQ(*above.index, resp::build_line_index(above.text));
}

TEST_F(Parking, OneLineJsonIsPrettyPrinted) {
    std::string const json = parking_json(200 * 1024);
    auto const view = prepare_large_body_view(parked(json));
    ASSERT_TRUE(view.index);
    EXPECT_EQ(view.text, *resp::parse_body_json(json));
    EXPECT_TRUE(view.text.starts_with("[\n  {\n    \"id\": 0\n  },\n  {\n    \"id\": 1\n"));
    // One row per line: every line is far shorter than a row.
    std::size_t const lines =
        static_cast<std::size_t>(std::count(view.text.begin(), view.text.end(), '\n')) + 1;
    EXPECT_EQ(view.index->rows.size(), lines);
}

TEST_F(Parking, EarlyLineFeedPreventsReformatting) {
    // The line feed goes in behind the first comma found from `at` - 1 on. For 5000 it lands at
    // offset 5006, for 4095 at 4104 and for 100 at 101, so only the last is within the first 4096
    // bytes.
    for (std::size_t at : {5000u, 4095u, 100u}) {
        std::string json = parking_json(200 * 1024);
        // The byte at `at` is a comma between two objects turned into ",\n"
        // or a space turned into LF: both keep the JSON valid.
        std::size_t const comma = json.find(',', at - 1);
        json.insert(comma + 1, "\n");
        std::size_t const lf = json.find('\n');
        auto const view = prepare_large_body_view(parked(json));
        ASSERT_TRUE(view.index);
        // Decided by where the line feed really is, since the search for a comma can carry it past
        // the edge.
        if (lf >= 4096) {
            EXPECT_EQ(view.text, *resp::parse_body_json(json)) << at;
        } else {
            EXPECT_EQ(view.text, json) << at;
            EXPECT_EQ(*view.index, resp::build_line_index(json)) << at;
        }
    }
}

TEST_F(Parking, LineFeedAtTheProbeEdge) {
    // The probe sees offsets 0 to 4095: a line feed at 4095 keeps the text as it is, one at 4096
    // goes unnoticed. The long run of spaces behind it only brings the size above the rebuild
    // limit.
    struct Case {
        std::size_t lf;
        bool reformatted;
    } const cases[] = {{4095, false}, {4096, true}, {5000, true}};
    for (auto const& c : cases) {
        // White space inside an array is valid JSON wherever it stands.
        std::string json = "[" + std::string(c.lf - 1, ' ') + "\n" + std::string(200 * 1024, ' ') + "1]";
        ASSERT_EQ(json.find('\n'), c.lf);
        auto const view = prepare_large_body_view(parked(json));
        EXPECT_EQ(view.text == "[\n  1\n]", c.reformatted) << c.lf;
    }
}

TEST_F(Parking, LongNonJsonLineComesBackInRows) {
    std::string const text(200 * 1024, 'z');
    auto const view = prepare_large_body_view(parked(text));
    EXPECT_EQ(view.text, text);
    ASSERT_TRUE(view.index);
    // A division rounded up: 204800 bytes make exactly 400 rows of 512. The rows hold start
    // offsets, so the second begins at 512.
    EXPECT_EQ(view.index->rows.size(), (text.size() + 511) / 512);
    EXPECT_EQ(view.index->rows[1], 512u);
}

TEST_F(Parking, OneLineJsonOverTheReformatLimitStaysAsItIs) {
    // Valid JSON, but its tree would take many times its size.
    std::string const json = "[\"" + std::string(resp::kMaxReformatBytes, 'x') + "\"]";
    auto const view = prepare_large_body_view(parked(json));
    EXPECT_EQ(view.text, json);
    ASSERT_TRUE(view.index);
    EXPECT_EQ(view.index->rows.size(), (json.size() + resp::kMaxRowBytes - 1) / resp::kMaxRowBytes);
}

TEST_F(Parking, RestoredTextKeepsInvalidUtf8ForItsReadersToDecode) {
    std::string text(140000, 'a');
    // 0xC3 opens a two-byte sequence, which the 'a' after it cannot complete. Decoding puts the
    // three bytes of U+FFFD in its place, so five letters, those three bytes and one more letter
    // make up the nine compared below.
    text[5] = '\xC3';
    auto const view = prepare_large_body_view(park_response_bodies(text, text, true, spill_));
    EXPECT_EQ(view.text, text) << "held as parked, not decoded beside it";
    EXPECT_EQ(resp::body_text(resp::SharedBody(view.text)).substr(0, 9),
              "aaaaa\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(view.raw, text);
}

}  // namespace
}  // namespace app::response_parking
