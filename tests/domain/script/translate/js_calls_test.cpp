// Built-in functions as values, RegExp values and keys of maps, and operators on texts, booleans,
// null and undefined, through translation and the engine, with node's results.
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

// Built-ins passed as callbacks still receive the element and its index. parseInt('1', 0) is 1,
// but parseInt('2', 1) and parseInt('3', 2) are NaN because the index is taken as the radix, and
// JSON writes NaN as null. Math.floor, Number and String use only their first argument, so the
// index does no harm there.
TEST(TranslatedValues, BuiltinsAsValues) {
    // A row holds setup code, an expression and the text its value must give. The first argument
    // is code the rows share: the test of updates declares n, m, k and w there and its first row
    // reads them.
    check(R"js()js",
          {
              {R"js()js", R"js(JSON.stringify(['1', '2', '3'].map(parseInt)))js", R"js([1,null,null])js"},
              {R"js()js", R"js(JSON.stringify([1.5, 2.5].map(Math.floor)))js", R"js([1,2])js"},
              {R"js()js", R"js(JSON.stringify([0, 1, '', 'a'].filter(Boolean)))js", R"js([1,"a"])js"},
              {R"js()js", R"js(JSON.stringify(['1', 'x'].map(Number)))js", R"js([1,null])js"},
              {R"js()js", R"js(JSON.stringify([1, 2].map(String)))js", R"js(["1","2"])js"},
              {R"js()js", R"js(typeof parseInt)js", R"js(function)js"},
          });
}

// Keys of maps are texts, so a number used as a key must be converted on both the write and the
// read: after r[7] = 'x', r['7'] and r[k] find the same entry. Arrays go the other way, where the
// text '1' has to select element 1.
TEST(TranslatedValues, ValuesAndKeys) {
    // In the counting row the first 1 finds nothing, so undefined || 0 gives 0 and stores 1; the
    // second 1 finds that entry and stores 2. The date rows count months from zero, which makes
    // them 29 February 2024 at noon. The date is built and read in local time, so the machine's
    // time zone does not change the answers.
    check(R"js()js",
          {
              {R"js()js", R"js(String(/a+b/g))js", R"js(/a+b/g)js"},
              {R"js(var r = {}; [3, 4].forEach(function (v, i) { r[v] = i; });)js",
               R"js(JSON.stringify(r))js", R"js({"3":0,"4":1})js"},
              {R"js(var r = {}; var k = 7; r[k] = 'x';)js", R"js(r['7'] + r[k])js", R"js(xx)js"},
              {R"js(var counts = {}; [1, 1, 2].forEach((n) => { counts[n] = (counts[n] || 0) + 1; });)js",
               R"js(JSON.stringify(counts))js", R"js({"1":2,"2":1})js"},
              {R"js(var a = ['x', 'y']; var i = '1';)js", R"js(a[i])js", R"js(y)js"},
              {R"js()js", R"js(new Date(2024, 1, 29, 12).getDate())js", R"js(29)js"},
              {R"js()js", R"js(new Date(2024, 1, 29, 12).getHours())js", R"js(12)js"},
          });
}

// Values read from headers, bodies and variables are often texts: the
// arithmetic and the orderings convert them as JavaScript does.
TEST(TranslatedValues, OperatorsConvertTextsBooleansAndNull) {
    // Two texts are ordered character by character, so "3" > "12" is true, while 30 > "12"
    // converts the text and compares numbers. A text that is no number becomes NaN, which makes
    // every ordering false, as in "abc" > 0. An array goes through its text first: [3] becomes "3"
    // and then 3. Without an initial value reduce starts from the first element and calls back
    // from index 1, which gives "a" + "b" + 1.
    check(R"js()js", {
                         {R"js()js", R"js("5" * 2)js", R"js(10)js"},
                         {R"js()js", R"js("10" - "2")js", R"js(8)js"},
                         {R"js()js", R"js("7" / "2")js", R"js(3.5)js"},
                         {R"js()js", R"js("7" % "2")js", R"js(1)js"},
                         {R"js()js", R"js("3" ** 2)js", R"js(9)js"},
                         {R"js()js", R"js(5 - "2")js", R"js(3)js"},
                         {R"js()js", R"js("1.5" * 2)js", R"js(3)js"},
                         {R"js()js", R"js(" 5 " * 2)js", R"js(10)js"},
                         {R"js()js", R"js("" * 5)js", R"js(0)js"},
                         {R"js()js", R"js("0x10" * 1)js", R"js(16)js"},
                         {R"js()js", R"js("a" - 1)js", R"js(NaN)js"},
                         {R"js()js", R"js(null - 1)js", R"js(-1)js"},
                         {R"js()js", R"js(null + 1)js", R"js(1)js"},
                         {R"js()js", R"js(undefined * 2)js", R"js(NaN)js"},
                         {R"js()js", R"js(true * 3)js", R"js(3)js"},
                         {R"js()js", R"js(true + 1)js", R"js(2)js"},
                         {R"js()js", R"js(false - 1)js", R"js(-1)js"},
                         {R"js()js", R"js([3] * 2)js", R"js(6)js"},
                         {R"js()js", R"js(-"5")js", R"js(-5)js"},
                         {R"js()js", R"js(30 > "12")js", R"js(true)js"},
                         {R"js()js", R"js("30" > 12)js", R"js(true)js"},
                         {R"js()js", R"js("123" > 0)js", R"js(true)js"},
                         {R"js()js", R"js("abc" > 0)js", R"js(false)js"},
                         {R"js()js", R"js(null < 1)js", R"js(true)js"},
                         {R"js()js", R"js("5" >= 5)js", R"js(true)js"},
                         {R"js()js", R"js([2] > 1)js", R"js(true)js"},
                         {R"js()js", R"js("3" > "12")js", R"js(true)js"},
                         {R"js()js", R"js([1,2,3].reduce((a, b) => a + b))js", R"js(6)js"},
                         {R"js()js", R"js(["a", "b"].reduce((s, v, i) => s + v + i))js", R"js(ab1)js"},
                     });
    // Updates and compound assignments on a text read from a variable.
    check(R"js(var n = "5"; n++; var m = "5"; m -= 2; var k = "4"; k *= 2; var w = null; w += 1;)js",
          {{R"js()js", R"js([n, m, k, w].join(" "))js", R"js(6 3 8 1)js"},
           {R"js()js", R"js([].reduce((a, b) => a + b))js",
            R"js(throws TypeError: Reduce of empty array with no initial value)js"}});
}

// A callback's answer counts by its truthiness: filter keeps the elements
// whose answer is 1, a text or an object, as JavaScript's does.
TEST(TranslatedValues, CallbackAnswersCountByTruthiness) {
    // The answers here are mostly not booleans. With i % 2 the indexes 1 and 3 answer 1, which
    // keeps the elements 2 and 4. find stops at the first element, since 1 - 2 is -1 and any
    // number but 0 and NaN counts as true. An object counts as true even without properties, so
    // every accepts {}.
    check(R"js()js",
          {
              {R"js()js", R"js([{id: 1}, {}, {id: 0}, {id: "x"}].filter(x => x.id).length)js", R"js(2)js"},
              {R"js()js", R"js(["a", "", "b"].filter(s => s).join())js", R"js(a,b)js"},
              {R"js()js", R"js([1, 2, 3, 4].filter((x, i) => i % 2).join())js", R"js(2,4)js"},
              {R"js()js", R"js([1, 2, 3].find(x => x - 2))js", R"js(1)js"},
              {R"js()js", R"js([1, 2, 3].some(x => x - 1))js", R"js(true)js"},
              {R"js()js", R"js([0, null, ""].some(x => x))js", R"js(false)js"},
              {R"js()js", R"js([1, "a", {}].every(x => x))js", R"js(true)js"},
          });
}

// JSON holds a date as its ISO text in UTC, wherever the date sits: at the top, in an array or in
// a nested object. An invalid date becomes null and does not throw, unlike a direct call of
// toISOString.
TEST(TranslatedValues, DatesInJsonText) {
    // The rows with d and getTime mix a date with a number taken from it: 1000 ms prints as one
    // second past the epoch, while e stays the number 1001. In the last row d is declared again as
    // 5, so what counts is the value d holds at the call and not its first declaration.
    check(
        R"js()js",
        {
            {R"js()js", R"js(JSON.stringify({d: new Date(0)}))js", R"js({"d":"1970-01-01T00:00:00.000Z"})js"},
            {R"js()js", R"js(JSON.stringify(new Date(0)))js", R"js("1970-01-01T00:00:00.000Z")js"},
            {R"js()js", R"js(JSON.stringify([new Date(86400000), 1]))js",
             R"js(["1970-01-02T00:00:00.000Z",1])js"},
            {R"js()js", R"js(JSON.stringify(new Date(NaN)))js", R"js(null)js"},
            {R"js()js", R"js(JSON.stringify({a: {d: new Date('garbage')}, n: 1}))js",
             R"js({"a":{"d":null},"n":1})js"},
            {R"js(const d = new Date(0);)js", R"js(JSON.stringify({d, t: d.getTime()}))js",
             R"js({"d":"1970-01-01T00:00:00.000Z","t":0})js"},
            {R"js(var d = new Date(1000); var e = d.getTime() + 1;)js",
             R"js(JSON.stringify([d, e], null, 1))js", "[\n \"1970-01-01T00:00:01.000Z\",\n 1001\n]"},
            {R"js(var d = new Date(0); var d = 5;)js", R"js(JSON.stringify({d}))js", R"js({"d":5})js"},
        });
}

// The indent repeats once per level after the cut: twelve "é" become ten before "a" and twenty
// before the nested 1. The text 'abécdefghijk' loses its last two characters and keeps eleven
// bytes. A number is limited in the same way, so 12 gives ten spaces.
TEST(TranslatedValues, JsonIndentTextsAreCutAtTenCharacters) {
    // Not ten bytes: "é" is two bytes and one character.
    check(R"js()js",
          {
              {R"js()js", R"js(JSON.stringify({a: [1]}, null, 'é'.repeat(12)))js",
               "{\néééééééééé\"a\": [\néééééééééééééééééééé1\néééééééééé]\n}"},
              {R"js()js", R"js(JSON.stringify({a: 1}, null, 'abécdefghijk'))js", "{\nabécdefghi\"a\": 1\n}"},
              {R"js()js", R"js(JSON.stringify({a: 1}, null, 12))js", "{\n          \"a\": 1\n}"},
          });
}

// A function turned into text gives its source as written, with its own name, parameters and body.
// It must remain callable as well, which the row that calls namedFn checks.
TEST(TranslatedValues, DeclaredFunctionNamesAndSource) {
    // The function held by f prints as inner, the name in its source and not that of the variable.
    // In the rows that log, the expected text has the console line first and then the value of the
    // expression, here 1, on a line of its own.
    check(R"js()js",
          {
              {R"js(function namedFn(a, b) { return a + b; })js", R"js(String(namedFn))js",
               R"js(function namedFn(a, b) { return a + b; })js"},
              {R"js(function namedFn() {})js", R"js(`${namedFn}`)js", R"js(function namedFn() {})js"},
              {R"js(function namedFn() { return 1; })js", R"js(namedFn())js", R"js(1)js"},
              {R"js(var f = function inner(x) { return x; };)js", R"js(String(f))js",
               R"js(function inner(x) { return x; })js"},
              {R"js(function namedFn() {} console.log(namedFn);)js", R"js(1)js", "[Function: namedFn]\n1"},
              {R"js(console.log(function () {});)js", R"js(1)js", "[Function (anonymous)]\n1"},
          });
}

// The text of a RegExp has its slashes and flags, and an escaped slash keeps its backslash.
// Concatenation, toString, String and a template must agree on this.
TEST(TranslatedValues, RegExpTexts) {
    // The test and replace rows guard the other side: a literal has to keep working as a pattern
    // and cannot simply be lowered to its text.
    check(R"js()js", {
                         {R"js()js", R"js(String(/abc/))js", R"js(/abc/)js"},
                         {R"js()js", R"js('' + /abc/)js", R"js(/abc/)js"},
                         {R"js()js", R"js(/a/g.toString())js", R"js(/a/g)js"},
                         {R"js()js", R"js(/a\/b/i.toString() + '|')js", R"js(/a\/b/i|)js"},
                         {R"js()js", R"js('x' + /a+b/ + 'y')js", R"js(x/a+b/y)js"},
                         {R"js()js", R"js(`${/ab/m}`)js", R"js(/ab/m)js"},
                         {R"js()js", R"js(/abc/.test('xabcx'))js", R"js(true)js"},
                         {R"js()js", R"js('a-b'.replace(/-/, '+'))js", R"js(a+b)js"},
                     });
}

}  // namespace

// A property an array, a text, a number or a boolean lacks reads as
// undefined; undefined itself still has none, and errors keep their
// message and name.
TEST(TranslatedValues, PropertiesAValueLacks) {
    // Lengths, elements and methods must still work beside the missing names: a.length +
    // a[0].field is 1 + 'user', and n.toFixed(1) is 5.0. The first array comes from JSON.parse, so
    // its shape is known only when the script runs. In the last row name and message do exist on
    // the caught error and must not turn into undefined.
    std::vector<js_calls::Call> const reads = {
        {R"js(var a = JSON.parse('[{"field":"user"}]');)js", R"js(a.id)js", R"js(undefined)js"},
        {R"js(var a = [1];)js", R"js(a['id'])js", R"js(undefined)js"},
        {R"js(var a = [{field: 'user'}];)js", R"js(a.length + a[0].field)js", R"js(1user)js"},
        {R"js(var s = "abc";)js", R"js(s.message)js", R"js(undefined)js"},
        {R"js(var s = "abc";)js", R"js(typeof s.name + s.length + s.toUpperCase())js",
         R"js(undefined3ABC)js"},
        {R"js(var n = 5, b = true;)js", R"js(typeof n.foo + typeof b.bar + n.toFixed(1))js",
         R"js(undefinedundefined5.0)js"},
        {R"js()js",
         R"js((function () { try { throw new TypeError('t'); } catch (e) { return e.name + ' ' + e.message; } })())js",
         R"js(TypeError t)js"},
    };
    // The same rows run under both dialects, which must agree on each result.
    js_calls::check(R"js()js", reads, ScriptSyntax::postman);
    js_calls::check(R"js()js", reads, ScriptSyntax::bruno);
    // Only the first missing step is forgiven: a.id is undefined, and reading x from that throws.
    // The second row catches the error inside the script, so its name and message must be the ones
    // JavaScript gives, naming the property that was read.
    check(R"js()js",
          {
              {R"js(var a = [1];)js", R"js(a.id.x)js",
               R"js(throws TypeError: Cannot read properties of undefined (reading 'x'))js"},
              {R"js()js",
               R"js((function () { try { null.x; } catch (e) { return e.name + ': ' + e.message; } })())js",
               R"js(TypeError: Cannot read properties of null (reading 'x'))js"},
          });
}
