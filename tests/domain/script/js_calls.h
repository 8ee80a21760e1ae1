// Library calls written the way users write them in a Postman or Bruno
// test script, run through the real translation and the real engine, with
// the text each call's value gives: `String(value)` ("undefined" for
// undefined), or "throws " and
// `String(error)` when the call throws. The expected texts come from the
// real npm libraries run the same way in node.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/engine_groups.h"
#include "domain/script/post_response.h"
#include "domain/script/run_state.h"

namespace js_calls {

using domain::opencollection::ScriptSyntax;

struct Call {
    // Statements run first (may be empty), then the expression whose text is
    // compared.
    std::string setup;
    std::string expr;
    std::string expected;
};

// The script one call runs as; the node side wraps calls the same way.
inline std::string call_script(std::string const& prelude, Call const& c) {
    return prelude + "\n" + c.setup + "\nvar __r;\ntry { var __v = " + c.expr +
           "; __r = __v === undefined ? \"undefined\" : String(__v); } catch (e) { __r = \"throws \" + "
           "String(e); }\nconsole.log(__r);\n";
}

// The console lines of the script, or the failed rows when it failed.
inline std::string run_call(std::string const& script, ScriptSyntax syntax) {
    domain::opencollection::RuntimeScript s;
    s.kind = domain::opencollection::ScriptKind::tests;
    s.syntax = syntax;
    s.code = script;
    domain::response::ResponseRecord record;
    record.status = 200;
    record.status_text = "OK";
    record.ok = true;
    record.view.body = "{}";
    record.view.raw = domain::response::RawBytes(record.view.body);
    auto result = domain::script::run_post_response_script(s, record, domain::script::new_script_run_state(),
                                                           {}, domain::script::installed_engine_groups());
    std::string out;
    for (auto const& r : result.rows)
        if (!r.passed) out += "[" + r.name + " FAIL: " + r.error.value_or("") + "]";
    for (std::size_t i = 0; i < result.console_lines.size(); ++i)
        out += (i == 0 ? "" : "\n") + result.console_lines[i];
    return out;
}

inline void check(std::string const& prelude, std::vector<Call> const& calls,
                  ScriptSyntax syntax = ScriptSyntax::postman) {
    for (auto const& c : calls) {
        auto got = run_call(call_script(prelude, c), syntax);
        if (got != c.expected)
            ADD_FAILURE() << "call: " << (c.setup.empty() ? "" : c.setup + " ") << c.expr
                          << "\n  got:  " << got << "\n  want: " << c.expected;
    }
}

}  // namespace js_calls
