// moment and Date calls as scripts write them, through translation and the engine, with moment 2.29.4's and
// node's results (time values are UTC milliseconds, so calls use UTC).
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

// Each row holds setup statements, an expression and the text expected for its value. The first
// argument of check is code shared by the rows, here the line that loads moment.
TEST(MomentCalls, FormatTokens) {
    // 2 January 2021 tells the week tokens apart: w starts weeks on Sunday and counts the one
    // holding 1 January as week 1, while W follows ISO and still places the day in week 53 of the
    // previous year. DDDo for 1 March 2024 is 31 + 29 + 1 = 61 because of the leap day. SSSS
    // extends the milliseconds on the right, so 007 becomes 0070.
    check(
        R"js(const moment = require('moment');)js",
        {
            {R"js()js", R"js(moment.utc('2024-01-10T08:05:03.007Z').format('w wo ww'))js", R"js(2 2nd 02)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T08:05:03.007Z').format('LT LTS'))js",
             R"js(8:05 AM 8:05:03 AM)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T08:05:03.007Z').format('SSSS'))js", R"js(0070)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T08:05:03.007Z').format('YYYY-MM-DD HH:mm:ss.SSS'))js",
             R"js(2024-01-10 08:05:03.007)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T18:05:03Z').format('h:mm A, dddd MMMM Do YYYY'))js",
             R"js(6:05 PM, Wednesday January 10th 2024)js"},
            {R"js()js", R"js(moment.utc('2024-03-01T00:00:00Z').format('Qo DDDo E e'))js",
             R"js(1st 61st 5 5)js"},
            {R"js()js", R"js(moment.utc('2024-03-01T15:04:00Z').format('L LL LLL LLLL l ll [LT] LT'))js",
             R"js(03/01/2024 March 1, 2024 March 1, 2024 3:04 PM Friday, March 1, 2024 3:04 PM 3/1/2024 Mar 1, 2024 LT 3:04 PM)js"},
            {R"js()js", R"js(moment.utc('2021-01-02T00:00:00Z').format('w ww W'))js", R"js(1 01 53)js"},
        });
}

// The hour 24:00 is accepted as midnight of the next day, both with a format and in ISO text.
TEST(MomentCalls, Parsing) {
    // The third argument true asks for strict parsing, which refuses 30 February and also
    // 2024-1-5, because MM and DD need two digits. Unreadable text still gives a moment, but an
    // invalid one: its value is NaN, its ISO text is null and format() says "Invalid date".
    check(R"js(const moment = require('moment');)js",
          {
              {R"js()js", R"js(moment.utc('2024-01-10 24:00', 'YYYY-MM-DD HH:mm').toISOString())js",
               R"js(2024-01-11T00:00:00.000Z)js"},
              {R"js()js", R"js(moment.utc('2024-01-10T24:00:00Z').toISOString())js",
               R"js(2024-01-11T00:00:00.000Z)js"},
              {R"js()js", R"js(moment.utc('2024-02-30', 'YYYY-MM-DD', true).isValid())js", R"js(false)js"},
              {R"js()js", R"js(moment.utc('2024-1-5', 'YYYY-MM-DD', true).isValid())js", R"js(false)js"},
              {R"js()js", R"js(moment.utc('2024-01-05', 'YYYY-MM-DD', true).isValid())js", R"js(true)js"},
              {R"js()js", R"js(moment.utc('March 5th 2024', 'MMMM Do YYYY').toISOString())js",
               R"js(2024-03-05T00:00:00.000Z)js"},
              {R"js()js", R"js(moment.utc('garbage').isValid())js", R"js(false)js"},
              {R"js()js", R"js(moment.utc('garbage').valueOf())js", R"js(NaN)js"},
              {R"js()js", R"js(moment.utc('garbage').toISOString())js", R"js(null)js"},
              {R"js()js", R"js(moment.utc('garbage').format())js", R"js(Invalid date)js"},
          });
}

// Changing the month keeps the day where possible and otherwise falls back to the last day, so 31
// January moves to 29 February in a leap year.
TEST(MomentCalls, Arithmetic) {
    // Fractions are settled in the unit actually added: half a year is 6 months and ends on 31
    // July, while 1.5 days is rounded to 2. An ISO week runs from Monday to Sunday, so 10 January
    // 2024 lies between the 8th and the 14th. add changes the moment it is called on, so the row
    // that measures 120 minutes adds to a clone; without it both names would refer to one moment
    // and the difference would be 0.
    check(
        R"js(const moment = require('moment');)js",
        {
            {R"js()js", R"js(moment.utc('2024-01-31T00:00:00Z').month(1).toISOString())js",
             R"js(2024-02-29T00:00:00.000Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-31T00:00:00Z').add(1, 'months').toISOString())js",
             R"js(2024-02-29T00:00:00.000Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-31T00:00:00Z').add(0.5, 'years').toISOString())js",
             R"js(2024-07-31T00:00:00.000Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-31T00:00:00Z').add(1.5, 'days').toISOString())js",
             R"js(2024-02-02T00:00:00.000Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T10:00:00Z').endOf('isoWeek').toISOString())js",
             R"js(2024-01-14T23:59:59.999Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T10:00:00Z').startOf('isoWeek').toISOString())js",
             R"js(2024-01-08T00:00:00.000Z)js"},
            {R"js()js", R"js(moment.utc('2024-01-10T10:00:00Z').endOf('month').toISOString())js",
             R"js(2024-01-31T23:59:59.999Z)js"},
            {R"js(var a = moment.utc('2024-01-10T00:00:00Z');)js", R"js(a.add(1, 'd').toISOString())js",
             R"js(2024-01-11T00:00:00.000Z)js"},
            {R"js(var a = moment.utc('2024-01-10T00:00:00Z'); var b = a.clone().add(2, 'hours');)js",
             R"js(b.diff(a, 'minutes'))js", R"js(120)js"},
            {R"js(var a = moment.utc('2024-01-10T00:00:00Z');)js", R"js(a.format('YYYY'))js", R"js(2024)js"},
        });
}

// The neighbouring rows sit on either side of a threshold: 44 seconds is still "a few seconds" but
// 45 is "a minute", and 25 days are counted while 26 become "a month".
TEST(MomentCalls, RelativeTime) {
    // Larger spans are rounded to the nearest unit: 11 months reads as "a year", and 19 months,
    // about 1.6 years, as "2 years". Passing true drops the "ago". The rows that start from
    // moment() measure a distance of three days, so their text does not depend on the current
    // date.
    check(
        R"js(const moment = require('moment');)js",
        {
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-02-16T00:00:00Z')))js",
             R"js(a month ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-01-26T00:00:00Z')))js",
             R"js(25 days ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-01-27T00:00:00Z')))js",
             R"js(a month ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-01-01T00:00:44Z')))js",
             R"js(a few seconds ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-01-01T00:00:45Z')))js",
             R"js(a minute ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-12-01T00:00:00Z')))js",
             R"js(a year ago)js"},
            {R"js()js", R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2025-08-01T00:00:00Z')))js",
             R"js(2 years ago)js"},
            {R"js()js",
             R"js(moment.utc('2024-01-01T00:00:00Z').from(moment.utc('2024-01-01T05:00:00Z'), true))js",
             R"js(5 hours)js"},
            {R"js()js", R"js(moment().subtract(3, 'days').fromNow(true))js", R"js(3 days)js"},
            {R"js()js", R"js(moment().subtract(3, 'days').fromNow())js", R"js(3 days ago)js"},
            {R"js()js", R"js(typeof require('moment').utc)js", R"js(function)js"},
        });
}

// An invalid Date differs from an invalid moment: getTime() gives NaN in the same way as
// valueOf(), but toISOString() throws a RangeError where moment returns null.
TEST(MomentCalls, Dates) {
    // Date is built in, so the shared code is empty. Months count from 0, which makes month 1 with
    // day 29 the leap day of 2024. The row using getDate() both builds and reads the date in local
    // time, so the zone cancels out, while the Date.UTC row fixes the instant itself.
    check(R"js()js",
          {
              {R"js()js", R"js(new Date('garbage').getTime())js", R"js(NaN)js"},
              {R"js()js", R"js(new Date('garbage').toISOString())js",
               R"js(throws RangeError: Invalid time value)js"},
              {R"js()js", R"js(new Date(2024, 1, 29, 12).getDate())js", R"js(29)js"},
              {R"js()js", R"js(new Date(Date.UTC(2024, 1, 29, 12)).toISOString())js",
               R"js(2024-02-29T12:00:00.000Z)js"},
              {R"js()js", R"js(new Date(0).toISOString())js", R"js(1970-01-01T00:00:00.000Z)js"},
              {R"js()js", R"js(new Date('2024-02-29T12:00:00Z').getTime())js", R"js(1709208000000)js"},
              {R"js()js", R"js(isNaN(new Date('garbage')))js", R"js(true)js"},
          });
}

}  // namespace
