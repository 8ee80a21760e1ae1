/*
 * Turns calendar dates in a text into placeholders relative to the local day of a given clock, and
 * checks the two smaller steps: writing a day offset as a placeholder, and reading a date at a
 * byte position. Bytes around a date must come through untouched, even when they are not valid
 * UTF-8.
 */
#include "domain/templates/relative_dates.h"

#include <gtest/gtest.h>

namespace domain::templates {
namespace {

// Local date 2024-05-01 (+02:00).
DateTime const kRelativeNow{1714566896, 0, 7200};

// Dates up to 366 days away on either side are replaced. From 2024-05-01 back to 2023-05-01 is 366
// days because 29 February 2024 lies between. A date that touches another digit or starts a
// date-time is left alone.
TEST(RelativizeDates, Table) {
    struct Case {
        char const* name;
        std::string text;
        std::string expected;
    } const cases[] = {
        {"today", "from=2024-05-01", "from={{today}}"},
        {"tomorrow and yesterday", "2024-05-02,2024-04-30", "{{tomorrow}},{{yesterday}}"},
        {"days ago", "d=2024-04-28&x", "d={{3daysago}}&x"},
        {"days after", "2024-06-01", "{{31daysafter}}"},
        {"366 days back", "2023-05-01", "{{366daysago}}"},
        {"367 days back stays", "2023-04-30", "2023-04-30"},
        {"366 days ahead", "2025-05-02", "{{366daysafter}}"},
        {"start of a date-time stays", "2024-05-01T10:00:00", "2024-05-01T10:00:00"},
        {"lower-case t also", "2024-05-01t10", "2024-05-01t10"},
        {"digit before stays", "12024-05-01", "12024-05-01"},
        {"digit after stays", "2024-05-011", "2024-05-011"},
        {"impossible date stays", "2024-02-30", "2024-02-30"},
        {"leap day", "2024-02-29", "{{62daysago}}"},
        {"short", "2024-05-0", "2024-05-0"},
        {"non-ASCII around",
         "\xC3\xA9"
         "2024-05-01\xE2\x82\xAC",
         "\xC3\xA9{{today}}\xE2\x82\xAC"},
        {"invalid UTF-8 kept",
         "\xFF"
         "2024-05-01",
         "\xFF{{today}}"},
        {"two dates", "2024-05-01/2024-05-01", "{{today}}/{{today}}"},
    };
    for (Case const& k : cases) EXPECT_EQ(relativize_dates(k.text, kRelativeNow), k.expected) << k.name;
}

TEST(RelativeDatePlaceholder, Table) {
    EXPECT_EQ(relative_date_placeholder(0), "{{today}}");
    EXPECT_EQ(relative_date_placeholder(1), "{{tomorrow}}");
    EXPECT_EQ(relative_date_placeholder(-1), "{{yesterday}}");
    EXPECT_EQ(relative_date_placeholder(2), "{{2daysafter}}");
    EXPECT_EQ(relative_date_placeholder(-3), "{{3daysago}}");
}

TEST(DateAt, GivesTheDateAndItsLength) {
    auto found = date_at("on 2024-12-31.", 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, (CalendarDate{2024, 12, 31}));
    EXPECT_EQ(found->second, 10u);
    // Position 2 is the space before the date; the date must start exactly at the position given,
    // with no searching ahead.
    EXPECT_FALSE(date_at("on 2024-12-31.", 2));
    EXPECT_FALSE(date_at("2024-13-01", 0));
    // Positions at or past the end find nothing and read nothing.
    std::string const text = "2024-12-31";
    EXPECT_FALSE(date_at(text, text.size()));
    EXPECT_FALSE(date_at(text, std::size_t{1} << 40));
    // Adding the date length of 10 to npos would wrap round to 9, so a bounds check written as a
    // sum would let this position through.
    EXPECT_FALSE(date_at(text, std::string_view::npos));
}

}  // namespace
}  // namespace domain::templates
