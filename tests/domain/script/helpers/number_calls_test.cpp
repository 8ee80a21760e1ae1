// Number conversions of null as scripts write them, through translation and
// the engine, with node's results (lodash 4.17.21 for the lodash calls).
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

// Each row holds setup code, an expression and the text its result must give. Null acts as 0
// throughout: 7 % null is 7 % 0 and so NaN, Math.max(null, -3) picks 0 over -3, and repeating a
// text null times leaves it empty.
TEST(ScriptNumberCalls, NullConvertsToZero) {
    // In _.clamp(null, 1, 5) the 0 is raised to the lower bound 1, while in _.clamp(3, null, 5)
    // the lower bound becomes 0 and 3 stays as it is.
    std::vector<js_calls::Call> const calls = {
        {R"js()js", R"js(Number(null))js", R"js(0)js"},
        {R"js()js", R"js(+null)js", R"js(0)js"},
        {R"js()js", R"js(null / 2)js", R"js(0)js"},
        {R"js()js", R"js(7 % null)js", R"js(NaN)js"},
        {R"js()js", R"js(Math.max(null, -3))js", R"js(0)js"},
        {R"js()js", R"js(Math.abs(null))js", R"js(0)js"},
        {R"js()js", R"js(isNaN(null))js", R"js(false)js"},
        {R"js()js", R"js(isFinite(null))js", R"js(true)js"},
        {R"js()js", R"js('ab'.repeat(null))js", R"js()js"},
        {R"js()js", R"js(Number({}))js", R"js(NaN)js"},
        {R"js()js", R"js(Number([]))js", R"js(0)js"},
        {R"js()js", R"js(Number(' 12 '))js", R"js(12)js"},
        {R"js(const _ = require('lodash');)js", R"js(_.clamp(null, 1, 5))js", R"js(1)js"},
        {R"js(const _ = require('lodash');)js", R"js(_.clamp(3, null, 5))js", R"js(3)js"},
    };
    // The same rows run under both syntaxes, so a conversion that is right in just one of them
    // fails.
    for (auto syntax : {ScriptSyntax::postman, ScriptSyntax::bruno}) check(R"js()js", calls, syntax);
}

// An array reads as its text, its elements joined as Array.prototype.join
// joins them (null and undefined empty, nested arrays by their own text),
// wherever a number or a text is made of it.
TEST(ScriptNumberCalls, ArraysReadAsTheirJoinedText) {
    // [null, 5] reads as ",5", where parseInt finds no leading digit, hence NaN. [null] reads as
    // empty text, which is 0 for Number and _.toNumber but NaN for _.parseInt, as that needs a
    // digit. The sort row depends on the same rule: ",1" sorts before "0", whereas "null,1" would
    // sort after it and swap the two elements.
    std::vector<js_calls::Call> const calls = {
        {R"js()js", R"js(Number([null]))js", R"js(0)js"},
        {R"js()js", R"js(Number([undefined]))js", R"js(0)js"},
        {R"js()js", R"js(Number([[3]]))js", R"js(3)js"},
        {R"js()js", R"js(Number([[null]]))js", R"js(0)js"},
        {R"js()js", R"js(Number([' 4 ']))js", R"js(4)js"},
        {R"js()js", R"js(Number([1, 2]))js", R"js(NaN)js"},
        {R"js()js", R"js(+[null])js", R"js(0)js"},
        {R"js()js", R"js([[3]] / 2)js", R"js(1.5)js"},
        {R"js()js", R"js(Math.max([[3]], 1))js", R"js(3)js"},
        {R"js()js", R"js(isNaN([null]))js", R"js(false)js"},
        {R"js()js", R"js(parseInt([[3]]))js", R"js(3)js"},
        {R"js()js", R"js(parseInt([null, 5]))js", R"js(NaN)js"},
        {R"js()js", R"js(parseInt(['12px']))js", R"js(12)js"},
        {R"js()js", R"js(parseFloat([[2.5]]))js", R"js(2.5)js"},
        {R"js()js", R"js(Number.parseInt([[3]]))js", R"js(3)js"},
        {R"js()js", R"js(Number.parseFloat([['1.5']]))js", R"js(1.5)js"},
        {R"js()js", R"js(String([[3]]))js", R"js(3)js"},
        {R"js()js", R"js(String([null]))js", R"js()js"},
        {R"js()js", R"js('' + [[null], 2])js", R"js(,2)js"},
        {R"js()js", R"js([null] == 0)js", R"js(true)js"},
        {R"js()js", R"js([[3]] > 2)js", R"js(true)js"},
        {R"js()js", R"js([undefined] >= 0)js", R"js(true)js"},
        {R"js()js", R"js('x'.repeat([[2]]))js", R"js(xx)js"},
        {R"js()js", R"js('abcd'.slice([[1]], [[3]]))js", R"js(bc)js"},
        {R"js()js", R"js(JSON.stringify([[null, 1], [0]].sort()))js", R"js([[null,1],[0]])js"},
        {R"js(const _ = require('lodash');)js", R"js(_.toNumber([null]))js", R"js(0)js"},
        {R"js(const _ = require('lodash');)js", R"js(_.toNumber([[3]]))js", R"js(3)js"},
        {R"js(const _ = require('lodash');)js", R"js(_.parseInt([[3]]))js", R"js(3)js"},
        {R"js(const _ = require('lodash');)js", R"js(_.parseInt([null]))js", R"js(NaN)js"},
    };
    for (auto syntax : {ScriptSyntax::postman, ScriptSyntax::bruno}) check(R"js()js", calls, syntax);
}

}  // namespace
