// Reading dates, rendering them and unit arithmetic of the moment emulation.
#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/js/support.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/arithmetic.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/format_parse.h"
#include "domain/script/moment/parse.h"
#include "domain/script/moment/support.h"

namespace m = domain::script::moment;
using m::INVALID_TIME;
using moment_test::utc;
using namespace js_test;

// Array items count as the arguments of a JavaScript Date, so months start at 0: [2024, 0, 31] is
// 31 January, and [2024, 1, 30] would be 30 February and is invalid. Fields out of range are
// refused, not carried over: 1500 in the milliseconds place does not become a second and a half.
TEST(MomentParse, ReadsValuesAndTexts) {
    // The undefined row reads this clock, so it has to give 1234; with the real clock it could
    // name no exact value.
    domain::script::js_extras::ScopedLibrarySources clock({[] { return std::int64_t{1234}; }, {}});
    struct Row {
        Value input;
        std::int64_t expected;
    };
    // Fractions are cut towards zero, so -1.9 gives -1 and not -2. An offset is subtracted to
    // reach UTC: 10:20:30 at +01:00 is 09:20:30. Second fractions are cut to milliseconds, so
    // .123456789 counts as 123 and .4 as 400. Hour 24 passes as the exact end of a day: 24:00 on 6
    // May is 7 May, but 24:00:01 is invalid.
    Row const rows[] = {
        {undef(), 1234},
        {flt(1.9), 1},
        {flt(-1.9), -1},
        {flt(kNaN), INVALID_TIME},
        {flt(kInf), INVALID_TIME},
        {flt(1e300), INT64_MAX},
        {num(-5), -5},
        {str("2024"), utc(2024, 1, 1)},
        {str("2024-05"), utc(2024, 5, 1)},
        {str("  2024-05-06 \t"), utc(2024, 5, 6)},
        {str("999"), utc(999, 1, 1)},
        {str(""), INVALID_TIME},
        {str("2024-05-06T10:20:30.123Z"), utc(2024, 5, 6, 10, 20, 30, 123)},
        {str("2024-05-06T10:20:30.123456789+01:00"), utc(2024, 5, 6, 9, 20, 30, 123)},
        {str("2024-05-06T10:20+0200"), utc(2024, 5, 6, 8, 20)},
        {str("2024-05-06 10:20"), utc(2024, 5, 6, 10, 20)},
        {str("2024-5-6 1:2:3.4"), utc(2024, 5, 6, 1, 2, 3, 400)},
        {str("2024-05-06T10:20:30-05"), utc(2024, 5, 6, 15, 20, 30)},
        {str("Mon, 06 May 2024 10:20:30 +0200"), utc(2024, 5, 6, 8, 20, 30)},
        {str("-0005-03-01"), utc(2001, 5, 3)},
        {str("+262142-12-31"), utc(262142, 12, 31)},
        {str("2024-02-30"), INVALID_TIME},
        {str("2024-13-01"), INVALID_TIME},
        {str("2024-05-06 24:00"), utc(2024, 5, 7)},
        {str("2024-05-06T24:00:01"), INVALID_TIME},
        {str("yesterday"), INVALID_TIME},
        {arr({num(2024), num(0), num(31)}), utc(2024, 1, 31)},
        {arr({num(2024), num(1), num(30)}), INVALID_TIME},
        {arr({num(2024), num(12)}), INVALID_TIME},
        {arr(), 0},
        {arr({num(2024), num(0), num(1), num(0), num(0), num(0), num(1500)}), INVALID_TIME},
        {arr({str("2024"), flt(kNaN), str(" 2 ")}), INVALID_TIME},
        {arr({num(2024), num(0), num(1), num(0), num(0), num(0), flt(1e300)}), INVALID_TIME},
        {arr({num(262143)}), INVALID_TIME},
        {arr({flt(1e12)}), INVALID_TIME},
        {null(), INVALID_TIME},
    };
    // INT64_MAX in the 1e300 row lies outside the calendar, so expect_time accepts any
    // out-of-range answer there, not just that number.
    for (auto const& r : rows)
        moment_test::expect_time(m::to_millis(r.input), r.expected, platform::rhai::debug_text(r.input));
    EXPECT_EQ(m::number_of(str(" 12.5 ")), 12.5);
    EXPECT_EQ(m::number_of(str("abc")), 0);
    // JavaScript's Number(true) would be 1; number_of gives 0 for a boolean, as it does for text
    // that is no number.
    EXPECT_EQ(m::number_of(boolean(true)), 0);
}

// Blanks and dots before the digits are skipped, but a letter stops the read at once. The last two
// rows try the 64-bit limits: twenty nines do not fit and give no value, while INT64_MIN does,
// although its positive counterpart would overflow.
TEST(MomentParse, TakesNumberTokens) {
    struct Row {
        char const* text;
        std::size_t width;
        std::optional<std::int64_t> value;
        char const* rest;
    };
    Row const rows[] = {
        {"  -12ab", 5, -12, "ab"},
        {"12345", 2, 12, "345"},
        {"abc", 5, std::nullopt, "abc"},
        {"--5", 5, std::nullopt, "-5"},
        {"", 3, std::nullopt, ""},
        {"..7", 3, 7, ""},
        {"99999999999999999999", 20, std::nullopt, ""},
        {"-9223372036854775808", 20, INT64_MIN, ""},
    };
    for (auto const& r : rows) {
        std::string_view cursor = r.text;
        EXPECT_EQ(m::take_number(cursor, r.width), r.value) << r.text;
        // A failed read may still use up text: "--5" leaves "-5", and the twenty nines leave
        // nothing. Code that wants a second try has to keep its own copy of the view.
        EXPECT_EQ(cursor, r.rest) << r.text;
    }
}

TEST(MomentFormat, TokenizesAndRenders) {
    // Millisecond 0 is 1 January 1970, a Thursday, which the dddd row relies on.
    std::int64_t thu = 0;
    std::int64_t t = utc(2024, 5, 6, 14, 5, 9, 87);  // a Monday
    struct Row {
        std::int64_t time;
        char const* format;
        char const* expected;
    };
    // An opening bracket with no partner is plain text, and the YYYY after it still counts as a
    // token. Negative times round down, so -1 ms belongs to second -1, not 0. At midnight h gives
    // 12 and k gives 24; on a Sunday E gives 7 where d gives 0. YYYY pads to four digits but does
    // not cut, so the year 12345 stays whole.
    Row const rows[] = {
        {thu, "YYYY-MM-DDTHH:mm:ss.SSSZ", "1970-01-01T00:00:00.000+00:00"},
        {thu, "x X", "0 0"},
        {-1, "YYYY-MM-DD HH:mm:ss.SSS", "1969-12-31 23:59:59.999"},
        {-1, "X", "-1"},
        {thu, "[Today is] dddd", "Today is Thursday"},
        {thu, "[]YYYY", "1970"},
        {thu, "[YYYY", "[1970"},
        {thu, "YYYYY", "01970"},
        {thu, "SSSS", "0000"},
        {t, "YYYYYY YY Y Q Qo", "+002024 24 2024 2 2nd"},
        {t, "MMMM MMM MM Mo M", "May May 05 5th 5"},
        {t, "DDDD DDDo DDD DD Do D", "127 127th 127 06 6th 6"},
        {t, "dddd ddd dd do d E e", "Monday Mon Mo 1st 1 1 1"},
        {t, "HH H hh h kk k mm m ss s", "14 14 02 2 14 14 05 5 09 9"},
        {t, "SSS SS S ZZ A a", "087 08 0 +0000 PM pm"},
        {utc(2024, 5, 5), "E d do", "7 0 0th"},
        {utc(5, 1, 1), "YYYY YYYYYY", "0005 +000005"},
        {utc(-5, 1, 1), "YYYY YYYYYY YY Y", "-0005 -000005 -05 -0005"},
        {utc(12345, 1, 1), "YYYY", "12345"},
        {utc(2024, 1, 1, 0, 0), "h hh k kk A", "12 12 24 24 AM"},
        {utc(2024, 1, 1, 12, 0), "h A", "12 PM"},
        {utc(2024, 1, 1, 11, 59, 59), "A", "AM"},
        {thu, "[TWGL]", "TWGL"},
        {thu, "", ""},
        {INVALID_TIME, "YYYY", "Invalid date"},
        {platform::time::max_calendar_ms() + 1, "YYYY", "Invalid date"},
        {platform::time::max_calendar_ms(), "YYYY-MM-DD HH:mm:ss.SSS", "262142-12-31 23:59:59.999"},
    };
    for (auto const& r : rows) EXPECT_EQ(m::format_millis(r.time, r.format), r.expected) << r.format;
    // Tokens that touch are split where the letter changes. The flag is true for a token and false
    // for literal text, whose brackets are dropped.
    auto pieces = m::tokenize_format("[a]YYYYYSSSS");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], (m::FormatPiece{false, "a"}));
    EXPECT_EQ(pieces[1], (m::FormatPiece{true, "YYYYY"}));
    EXPECT_EQ(pieces[2], (m::FormatPiece{true, "SSSS"}));
}

TEST(MomentFormat, OrdinalsRelativeAndCalendar) {
    std::string ordinals;
    // The last two digits decide before the last one does: 11 and 111 take th, although 21 and 101
    // take st.
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 4u, 11u, 12u, 13u, 21u, 101u, 111u, 112u})
        ordinals += m::ordinal(n) + " ";
    EXPECT_EQ(ordinals, "0th 1st 2nd 3rd 4th 11th 12th 13th 21st 101st 111th 112th ");
    // moment 2.29.4's from() of ref + difference against ref.
    constexpr std::int64_t kDay = 86'400'000;
    // Months are counted on the calendar from this date, so moving it can change the expected
    // texts. 46 days after 8 May is 23 June, one month and 15 days, which rounds to one month; 46
    // days over an average month of about 30.4 would round to two.
    std::int64_t const from_ref = utc(2024, 5, 8, 9, 0);
    struct Row {
        std::int64_t difference;
        char const* expected;
    };
    // Seconds are rounded before the wording is chosen: 44.499 s counts as 44 and stays "a few
    // seconds", 44.5 s counts as 45 and becomes "a minute". A difference of 0 is worded as past.
    Row const rows[] = {
        {0, "a few seconds ago"},
        {44'499, "in a few seconds"},
        {44'500, "in a minute"},
        {-89'999, "a minute ago"},
        {45 * 60'000, "in an hour"},
        {21 * 3'600'000 + 1'800'000, "in a day"},
        {25 * kDay + kDay / 2, "in a month"},
        {320 * kDay, "in a year"},
        {548 * kDay, "in a year"},
        {-3 * kDay, "3 days ago"},
        {5 * 3'600'000, "in 5 hours"},
        {100 * kDay, "in 3 months"},
        {46 * kDay, "in a month"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(m::relative_text(from_ref + r.difference, from_ref, false), r.expected) << r.difference;
    EXPECT_EQ(m::relative_text(from_ref - 5 * 60'000, from_ref, true), "5 minutes");
    EXPECT_EQ(m::relative_text(INVALID_TIME, from_ref, false), "Invalid date");

    // The wording goes by dates, not by 24-hour spans: midnight of 7 May is 33 hours before this
    // reference and still Yesterday.
    std::int64_t ref = utc(2024, 5, 8, 9, 0);  // a Wednesday
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 8, 15, 5), ref), "Today at 3:05 PM");
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 7, 0, 0), ref), "Yesterday at 12:00 AM");
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 9, 23, 59), ref), "Tomorrow at 11:59 PM");
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 10, 8, 0), ref), "Friday at 8:00 AM");
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 6, 8, 0), ref), "Last Monday at 8:00 AM");
    // Seven days away in either direction the weekday name would be the same as the reference's,
    // so the plain date is shown.
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 15, 8, 0), ref), "05/15/2024");
    EXPECT_EQ(m::calendar_text(utc(2024, 5, 1, 8, 0), ref), "05/01/2024");
    EXPECT_EQ(m::calendar_text(INVALID_TIME, ref), "Invalid date");
    EXPECT_EQ(m::calendar_text(ref, INVALID_TIME), "05/08/2024");
}

TEST(MomentArithmetic, AddsUnitsAndMeasuresMonths) {
    struct Row {
        std::int64_t time;
        double amount;
        char const* unit;
        std::int64_t expected;
    };
    std::int64_t t = utc(2024, 5, 6, 10, 0);
    // Case matters for one-letter units: M is a month, m a minute and Q a quarter, while q counts
    // as milliseconds, like the unknown foo. Adding months keeps the day if it exists and
    // otherwise takes the last day of the month. Fractions of a year turn into months first: 0.4 *
    // 12 = 4.8 rounds to 5, so May becomes October.
    Row const rows[] = {
        {utc(2024, 1, 31, 7, 8), 1, "month", utc(2024, 2, 29, 7, 8)},
        {utc(2024, 2, 29), 1, "year", utc(2025, 2, 28)},
        {utc(2024, 3, 31), -1, "M", utc(2024, 2, 29)},
        {t, 1, "Q", utc(2024, 8, 6, 10)},
        {t, 1, "quarters", utc(2024, 8, 6, 10)},
        {t, 1, "q", t + 1},
        {t, 5, "foo", t + 5},
        {t, 2, "", t + 2000},
        // moment rounds days and months half away from zero (moment 2.29.4).
        {t, 1.5, "days", t + 2 * 86'400'000},
        {t, 1.5, "hours", t + 5'400'000},
        {t, 1.5, "months", utc(2024, 7, 6, 10)},
        {t, -1.5, "months", utc(2024, 3, 6, 10)},
        {t, 0.4, "years", utc(2024, 10, 6, 10)},
        {t, 2, "isoWeeks", t + 2 * 604'800'000},
        {t, 3, "HOURS", t + 3 * 3'600'000},
        {t, 1, "m", t + 60'000},
        {t, 1, "MM", t + 1},
        {t, 1, "ss", t + 1000},
        {t, kNaN, "day", t},
        {INVALID_TIME, 1, "day", INVALID_TIME},
        {t, 1e300, "day", INVALID_TIME},
        {t, 3e9, "month", INVALID_TIME},
        {utc(262142, 12, 1), 1, "month", INVALID_TIME},
        {platform::time::max_calendar_ms(), 1e10, "ms", platform::time::max_calendar_ms() + 10'000'000'000},
        {platform::time::min_calendar_ms(), -9.22e18, "ms", INVALID_TIME},
    };
    // Leaving the calendar by a month gives INVALID_TIME, but milliseconds added past its end give
    // the plain sum as long as it fits in 64 bits. An amount of NaN leaves the time unchanged.
    for (auto const& r : rows)
        EXPECT_EQ(m::add_units(r.time, r.amount, r.unit), r.expected) << r.amount << " " << r.unit;

    EXPECT_EQ(m::month_diff(utc(2024, 3, 15), utc(2024, 1, 15)), 2);
    EXPECT_EQ(m::month_diff(utc(2025, 1, 1), utc(2024, 1, 1)), 12);
    EXPECT_EQ(m::month_diff(utc(2024, 2, 29), utc(2024, 1, 31)), 1);
    // A part of a month is measured against the month it falls in: 15 days have passed since 31
    // January, out of the 29 that lead to 29 February.
    EXPECT_DOUBLE_EQ(m::month_diff(utc(2024, 2, 15), utc(2024, 1, 31)), 15.0 / 29);
    EXPECT_DOUBLE_EQ(m::month_diff(utc(2024, 1, 31), utc(2024, 2, 15)), -15.0 / 29);
    EXPECT_EQ(m::month_diff(utc(2024, 1, 1), utc(2024, 1, 1)), 0);
    // EXPECT_EQ takes -0.0 as equal to 0, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(m::month_diff(utc(2024, 1, 1), utc(2024, 1, 1))));
    EXPECT_TRUE(std::isnan(m::month_diff(INVALID_TIME, 0)));
}

// Text after the last token is ignored, but a field that cannot be read or is out of range makes
// the whole time invalid. Month names match in any case, short or long; Ma is refused, and it
// begins both March and May. The hour is adjusted only where needed: 12 am is 0, 0 pm is 12, and
// 13 pm stays 13.
TEST(MomentFormatParse, WalksTheFormat) {
    domain::script::js_extras::ScopedLibrarySources clock({[] { return std::int64_t{777}; }, {}});
    struct Row {
        char const* text;
        char const* format;
        std::int64_t expected;
    };
    // Fields the format does not name start from 1 January 1970, so 10:30 PM alone is 22.5 hours,
    // or 81,000,000 ms. The two-digit year 68 means 2068 and 70 means 1970. X sets the whole time,
    // overriding a year read before it, and keeps its minus sign, while a dash before a year or an
    // hour is skipped.
    Row const rows[] = {
        {"2024-05-06", "YYYY-MM-DD", utc(2024, 5, 6)},
        {"2024-05-06", "DD/MM/YYYY", INVALID_TIME},
        {"06.05.2024 14:30", "DD.MM.YYYY HH:mm", utc(2024, 5, 6, 14, 30)},
        {"06.05.2024 14:30 and more", "DD.MM.YYYY HH:mm", utc(2024, 5, 6, 14, 30)},
        {"10:30 PM", "h:mm A", 81'000'000},
        {"12:15 am", "hh:mm a", utc(1970, 1, 1, 0, 15)},
        {"12:15 pm", "hh:mm a", utc(1970, 1, 1, 12, 15)},
        {"0:15 pm", "H:mm a", utc(1970, 1, 1, 12, 15)},
        {"13:15 pm", "H:mm a", utc(1970, 1, 1, 13, 15)},
        {"6 May 2024", "D MMMM YYYY", utc(2024, 5, 6)},
        {"6 May 2024", "D MMM YYYY", utc(2024, 5, 6)},
        {"6 may 2024", "D MMMM YYYY", utc(2024, 5, 6)},
        {"6 September 2024", "D MMM YYYY", utc(2024, 9, 6)},
        {"6 Mai 2024", "D MMMM YYYY", INVALID_TIME},
        {"Sept 2024", "MMMM YYYY", utc(2024, 9, 1)},
        {"Ma", "MMM", INVALID_TIME},
        {"24/05/06", "YY/MM/DD", utc(2024, 5, 6)},
        {"70/05/06", "YY/MM/DD", utc(1970, 5, 6)},
        {"68/05/06", "YY/MM/DD", utc(2068, 5, 6)},
        {"86400", "X", 86'400'000},
        {"1500", "x", 1500},
        {"2024 86400", "YYYY X", 86'400'000},
        {"-86400", "X", -86'400'000},
        {"1 2", "x X", 2000},
        {"2024-05-06T10:20:30.5", "YYYY-MM-DDTHH:mm:ss.S", utc(2024, 5, 6, 10, 20, 30, 500)},
        {"anything", "", INVALID_TIME},
        {"", "YYYY", INVALID_TIME},
        {"abc", "YYYY", INVALID_TIME},
        {"2024-13-01", "YYYY-MM-DD", INVALID_TIME},
        {"2024-02-30", "YYYY-MM-DD", INVALID_TIME},
        {"2024-02-29", "YYYY-MM-DD", utc(2024, 2, 29)},
        {"2023-02-29", "YYYY-MM-DD", INVALID_TIME},
        {"002024-05-06", "YYYYYY-MM-DD", utc(2024, 5, 6)},
        {"-5-01-01", "YYYY-MM-DD", utc(5, 1, 1)},
        {"2024-01-01 -3", "YYYY-MM-DD HH", utc(2024, 1, 1, 3)},
        {"999999-01-01", "YYYY-MM-DD", utc(9999, 1, 1)},
        {" 2024-05-06 ", "YYYY-MM-DD", utc(2024, 5, 6)},
    };
    for (auto const& r : rows)
        moment_test::expect_time(m::from_format_text(r.text, r.format), r.expected,
                                 std::string(r.text) + " / " + std::string(r.format));
    // A number is already a time in milliseconds, so the format plays no part.
    EXPECT_EQ(m::from_format(num(1500), "YYYY"), 1500);
    EXPECT_EQ(m::from_format(undef(), "YYYY"), 777);
    EXPECT_EQ(m::from_format(cell(str("2024")), "YYYY"), utc(2024, 1, 1));
}
