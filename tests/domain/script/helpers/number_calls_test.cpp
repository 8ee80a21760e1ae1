// Number conversions of null as scripts write them, through translation and
// the engine, with node's results (lodash 4.17.21 for the lodash calls).
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

TEST(ScriptNumberCalls, NullConvertsToZero) {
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
    for (auto syntax : {ScriptSyntax::postman, ScriptSyntax::bruno}) check(R"js()js", calls, syntax);
}

}  // namespace
