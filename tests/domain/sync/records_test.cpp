/*
 * Checks how the sync records are read from JSON and written back: which fields may be left out,
 * which errors come out and how the text is laid out. The tables pair an input with "ok " and the
 * record written compactly, or "error " and a message; the other tests call the read and write
 * functions directly. An error position in these cases is the column, counted from 1, where the
 * offending token ends, or the closing brace or bracket when something is absent.
 */
#include "domain/sync/records.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"

namespace domain::sync {
namespace {

using domain::testing::JsonCase;

// The scope that results when no field is given: everything on except environments. The cases that
// leave fields out expect these same values.
constexpr char kDefaultScope[] =
    R"(ok {"history":true,"favorites":true,"collections":true,"environments":false,"settings":true})";

// A missing flag takes its default, but a null one is an error: in {"history":null} the null ends
// at column 15. An array is read by position, so [false] sets history and the later fields keep
// their defaults.
JsonCase const kScopeCases[] = {
    {"empty", "{}", kDefaultScope},
    {"environments on", R"({"environments":true})",
     R"(ok {"history":true,"favorites":true,"collections":true,"environments":true,"settings":true})"},
    {"null flag", R"({"history":null})", "error invalid type: null, expected a boolean at line 1 column 15"},
    {"text flag", R"({"history":"true"})",
     "error invalid type: string \"true\", expected a boolean at line 1 column 17"},
    {"short array", "[false]",
     R"(ok {"history":false,"favorites":true,"collections":true,"environments":false,"settings":true})"},
};

TEST(SyncScopeReader, Cases) { domain::testing::run_text_cases<SyncScope>(kScopeCases); }

JsonCase const kRemoteCases[] = {
    {"no scope", R"({"url":"git@h:r"})",
     R"(ok {"url":"git@h:r","scope":{"history":true,"favorites":true,"collections":true,"environments":false,"settings":true}})"},
    {"no url", R"({"scope":{}})", "error missing field `url` at line 1 column 12"},
};

TEST(SyncRemoteReader, Cases) { domain::testing::run_text_cases<SyncRemote>(kRemoteCases); }

// A base is a variant: a bare commit is written as a JSON string, a SyncBase as an object. Reading
// has to choose the same alternative again, because std::get throws on the wrong one.
TEST(SyncBases, BareCommitsAndRecordedBases) {
    SyncBases bases;
    bases["main"] = RecordedBase(std::string("abc"));
    bases["settings"] = RecordedBase(SyncBase{"def", SyncScope{}});
    auto text = platform::records::write_json_compact(bases);
    EXPECT_EQ(text, R"({"main":"abc","settings":{"sha":"def","scope":{"history":true,"favorites":true,)"
                    R"("collections":true,"environments":false,"settings":true}}})");
    auto back = platform::records::read_json<SyncBases>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<std::string>((*back)["main"]), "abc");
    EXPECT_EQ(std::get<SyncBase>((*back)["settings"]).sha, "def");
}

// The unknown member x does not reach the result. Costs must fit an unsigned 32-bit number, so -1
// and 4294967296, one past the largest, are refused. A repeated field fails at the end of its
// second key. Unlike a SyncScope, an array with fewer than six elements is an error rather than
// being filled from defaults.
JsonCase const kWrapCases[] = {
    {"whole",
     R"({"kdf":"argon2id","m_cost":19456,"t_cost":2,"p_cost":1,"salt":"AAAA","wrapped_key":"BBBB","x":1})",
     R"(ok {"kdf":"argon2id","m_cost":19456,"t_cost":2,"p_cost":1,"salt":"AAAA","wrapped_key":"BBBB"})"},
    {"no salt", R"({"kdf":"k","m_cost":1,"t_cost":1,"p_cost":1,"wrapped_key":"w"})",
     "error missing field `salt` at line 1 column 62"},
    {"negative cost", R"({"m_cost":-1})",
     "error invalid value: integer `-1`, expected u32 at line 1 column 12"},
    {"cost past u32", R"({"m_cost":4294967296})",
     "error invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
    {"salt twice", R"({"salt":"a","salt":"b"})", "error duplicate field `salt` at line 1 column 18"},
    {"short array", R"(["argon2id",1])",
     "error invalid length 2, expected struct PasswordWrap with 6 elements at line 1 column 14"},
};

TEST(PasswordWrapReader, Cases) { domain::testing::run_text_cases<PasswordWrap>(kWrapCases); }

TEST(GalleryListing, Cases) {
    auto ok = platform::records::read_json<Listing>(R"({"data":[{"id":"i","name":"n","version":"1"}]})");
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->data.size(), 1u);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    // Fields absent from the JSON come out empty, and the count as 0.
    EXPECT_EQ(ok->data[0], (GalleryExtension{"i", "n", "1", std::nullopt, {}, std::nullopt, 0}));
    EXPECT_TRUE(platform::records::read_json<Listing>(R"({"data":[]})"));
    auto none = platform::records::read_json<Listing>("{}");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "missing field `data` at line 1 column 2");
    // The count may be left out, as above, but an explicit null is refused.
    auto count = platform::records::read_json<Listing>(
        R"({"data":[{"id":"i","name":"n","version":"1","download_count":null}]})");
    ASSERT_FALSE(count);
    EXPECT_EQ(count.error().message, "invalid type: null, expected u64 at line 1 column 65");
}

TEST(OverlayValues, LaterKeyWinsAndNullFails) {
    auto v = platform::records::read_json<OverlayValues>(R"({"a":"1","a":"2"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), 1u);
    EXPECT_EQ(v->at("a"), "2");
    EXPECT_FALSE(platform::records::read_json<OverlayValues>(R"({"a":null})"));
    // The pairs go in as b, a and come out as a, b: the output follows key order, not insertion
    // order.
    EXPECT_EQ(platform::records::write_json_compact(OverlayValues{{"b", "2"}, {"a", "1"}}),
              R"({"a":"1","b":"2"})");
    EXPECT_EQ(platform::records::write_json_pretty(OverlayValues{}), "{}");
}

TEST(SyncRecords, RandomRoundTrip) {
    domain::testing::Gen g(119);
    for (int i = 0; i < 100; ++i) {
        SyncRemote remote{g.text(), {g.flag(), g.flag(), g.flag(), g.flag(), g.flag()}};
        domain::testing::expect_round_trip(remote);
        PasswordWrap wrap{g.text(),
                          g.integer<std::uint32_t>(),
                          g.integer<std::uint32_t>(),
                          g.integer<std::uint32_t>(),
                          g.text(),
                          g.text()};
        domain::testing::expect_round_trip(wrap);
    }
}

}  // namespace
}  // namespace domain::sync

namespace domain::sync {
namespace {

TEST(SyncRemoteFile, ReadAndWrite) {
    // The unknown member is accepted on reading and is gone from the text written back below.
    auto r = read_sync_remote(R"({"url":"u","other":{"x":1}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->scope, SyncScope::defaults());
    EXPECT_EQ(sync_remote_text(*r),
              "{\n  \"url\": \"u\",\n  \"scope\": {\n    \"history\": true,\n    \"favorites\": true,\n"
              "    \"collections\": true,\n    \"environments\": false,\n    \"settings\": true\n  }\n}");
    auto none = read_sync_remote("{}");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "missing field `url` at line 1 column 2");
    EXPECT_EQ(sync_bases_text({}), "{}");
}

}  // namespace
}  // namespace domain::sync
