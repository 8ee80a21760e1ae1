/*
 * Tests the two UUID generators, the text form and its parser. Version 4 values are checked for
 * their fixed bits and for being distinct. Version 7 values are checked for clock time and strict
 * ordering, first through uuid_v7 with the real clock and several threads, then through next_v7
 * with a sequence, clock and random bytes chosen by the test, so that exact values can be
 * asserted. Small helpers decode the fields from the raw bytes.
 */
#include "platform/uuid/uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace platform::uuid {
namespace {

bool has_rfc_variant(Uuid const& id) { return (id.bytes[8] & 0xc0) == 0x80; }

// The first six bytes hold 48 bits of milliseconds, most significant byte first, which is what
// makes byte order follow time.
std::uint64_t timestamp_ms(Uuid const& id) {
    std::uint64_t ms = 0;
    for (int i = 0; i < 6; ++i) ms = ms << 8 | id.bytes[i];
    return ms;
}

// Twelve bits: the low half of byte 6, then byte 7. The high half of byte 6 is the version and is
// masked off.
int counter(Uuid const& id) { return (id.bytes[6] & 0x0f) << 8 | id.bytes[7]; }

std::uint64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(Uuid, V4HasVersionAndVariantAndVaries) {
    std::set<Uuid> seen;
    for (int i = 0; i < 200; ++i) {
        Uuid id = *uuid_v4();
        EXPECT_EQ(id.version(), 4);
        EXPECT_TRUE(has_rfc_variant(id));
        std::string text = to_string(id);
        // Position 14 is the first digit of the third group (8 + 1 + 4 + 1). Position 19 is that
        // of the fourth, where the variant bits 10 leave 8, 9, a or b.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, V7CarriesTheCurrentUnixMilliseconds) {
    std::uint64_t before = now_ms();
    Uuid id = *uuid_v7();
    std::uint64_t after = now_ms();
    EXPECT_EQ(id.version(), 7);
    EXPECT_TRUE(has_rfc_variant(id));
    // The counter may borrow a few milliseconds ahead under load; never behind.
    EXPECT_GE(timestamp_ms(id), before);
    EXPECT_LE(timestamp_ms(id), after + 2);
}

// Many values per millisecond, from several threads: each thread's values come
// out strictly increasing, as bytes and as text.
TEST(Uuid, V7SortsInCreationOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    // Sized up front so that the threads append to separate inner vectors without a lock; growing
    // the outer one while they run would be a race.
    std::vector<std::vector<Uuid>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) made[t].push_back(*uuid_v7());
        });
    for (auto& th : threads) th.join();
    std::set<Uuid> all;
    for (auto const& list : made) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            ASSERT_LT(list[i - 1], list[i]) << i;
            // Text order matches byte order because the hyphens are in fixed places and lowercase
            // hex digits sort by value.
            ASSERT_LT(to_string(list[i - 1]), to_string(list[i])) << i;
        }
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), std::size_t{kThreads * kEach});
}

TEST(Uuid, V7SequenceCountsWithinAMillisecondAndSurvivesClockSteps) {
    std::array<std::uint8_t, 10> noise;
    noise.fill(0xff);  // largest counter seed (0x7ff) and all-ones rand_b
    V7Sequence seq;
    std::uint64_t const t = 0x0123456789ab;
    std::vector<Uuid> ids;
    // A whole spent counter: 0x7ff..0xfff is 2049 values, then the timestamp is
    // borrowed from the next millisecond.
    for (int i = 0; i < 2100; ++i) ids.push_back(next_v7(seq, t, noise));
    // By now indexes 2049 to 2099 sit on t + 1 with counters from 0. The step back has to stay on
    // t + 1 and still sort after them.
    ids.push_back(next_v7(seq, t - 5000, noise));  // clock stepped back
    ids.push_back(next_v7(seq, t + 10, noise));    // clock catches up
    for (std::size_t i = 1; i < ids.size(); ++i) ASSERT_LT(ids[i - 1], ids[i]) << i;

    EXPECT_EQ(timestamp_ms(ids[0]), t);
    EXPECT_EQ(counter(ids[0]), 0x7ff);
    EXPECT_EQ(counter(ids[2048]), 0xfff);
    EXPECT_EQ(timestamp_ms(ids[2048]), t);
    EXPECT_EQ(timestamp_ms(ids[2049]), t + 1);
    // The borrowed millisecond starts at 0, not at the seed that noise would give.
    EXPECT_EQ(counter(ids[2049]), 0);
    EXPECT_EQ(timestamp_ms(ids[2100]), t + 1);  // never goes back
    EXPECT_EQ(timestamp_ms(ids.back()), t + 10);
    for (auto const& id : ids) {
        EXPECT_EQ(id.version(), 7);
        EXPECT_TRUE(has_rfc_variant(id));
        EXPECT_EQ(id.bytes[9], 0xff);  // rand_b comes from the random bytes
    }
    // 77ff is version 7 followed by counter 7ff, and bf is ff with its top two bits set to the
    // variant 10.
    EXPECT_EQ(to_string(ids[0]), "01234567-89ab-77ff-bfff-ffffffffffff");
}

TEST(Uuid, TextFormRoundTripsAndParserRejectsOtherShapes) {
    Uuid id = *uuid_v7();
    EXPECT_EQ(*parse_uuid(to_string(id)), id);
    Uuid parsed = *parse_uuid("0190B1D4-3F2A-7C01-8E5D-2B6F9A0C4D17");
    EXPECT_EQ(to_string(parsed), "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17");
    EXPECT_EQ(to_string(*parse_uuid("00000000-0000-0000-0000-000000000000")),
              "00000000-0000-0000-0000-000000000000");
    // The strings with a moved hyphen, a bad digit or a plus sign have the right length of 36, so
    // a length check alone would let them pass.
    for (char const* bad : {
             "",
             "0190b1d43f2a7c018e5d2b6f9a0c4d17",        // no hyphens
             "{0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17}",  // braces
             "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d1",     // short
             "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17 ",   // trailing space
             "0190b1d43-f2a-7c01-8e5d-2b6f9a0c4d17",    // hyphen moved
             "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d1g",    // not hex
             "0190b1d4-3f2a-7c01-8e5d+2b6f9a0c4d17",    // other separator
         }) {
        SCOPED_TRACE(bad);
        auto r = parse_uuid(bad);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, kUuidBadText);
    }
}

}  // namespace
}  // namespace platform::uuid
