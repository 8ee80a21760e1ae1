/*
 * Checks how values captured from a response become variable changes and what then reaches the
 * variable store. Each capture row names a variable, an expression and a target scope; the
 * expression is resolved against the response, and the outcome is a change holding either the
 * value or an error text. The list of changes is then inserted into a store, where only successful
 * captures may appear.
 */
#include "domain/script/captures.h"

#include <gtest/gtest.h>

namespace domain::script {
namespace {

using request::PostResponseVar;
using request::VarTarget;
using variables::VariableChange;
using variables::VariableKind;
using variables::VarScope;

TEST(ScriptPostResponseCaptures, TurnResponseValuesIntoChanges) {
    response::ResponseRecord r;
    r.status = 200;
    r.view.body = R"({"n":42,"obj":{"a":[1,"x"]},"nil":null,"s":"text","on":true})";
    // Nine rows give six changes, because a disabled row, a blank name and a blank expression are
    // each dropped silently. A missing field is not dropped: it yields a change with tag 1 whose
    // value is the message.
    std::vector<PostResponseVar> captures{
        {"  num ", "res.body.n", VarTarget::environment, true},
        {"object", "res.body.obj", VarTarget::global, true},
        {"nothing", "res.body.nil", VarTarget::collection, true},
        {"text", "res.body.s", VarTarget::request, true},
        {"flag", "res.body.on", VarTarget::request, true},
        {"disabled", "res.status", VarTarget::folder, false},
        {"   ", "res.status", VarTarget::folder, true},
        {"no expression", " ", VarTarget::folder, true},
        {"missing", "res.body.absent", VarTarget::folder, true},
    };
    auto changes = evaluate_post_response_vars(captures, r);
    // Tag 0 marks a value and tag 1 an error. Null and text take the default plain kind, null as
    // empty text.
    auto change = [](std::uint8_t tag, std::string value, std::string name, VarScope scope,
                     VariableKind kind = VariableKind::Plain) {
        return VariableChange{tag, std::move(value), std::move(name), false, kind, scope};
    };
    // Numbers, booleans, objects and arrays keep their kind.
    std::vector<VariableChange> expected{
        change(0, "42", "num", VarScope::Environment, VariableKind::Number),
        change(0, R"({"a":[1,"x"]})", "object", VarScope::Global, VariableKind::Json),
        change(0, "", "nothing", VarScope::Collection),
        change(0, "text", "text", VarScope::Request),
        change(0, "true", "flag", VarScope::Request, VariableKind::Boolean),
        change(1, "missing field: absent", "missing", VarScope::Folder),
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].value_tag, expected[i].value_tag) << i;
        EXPECT_EQ(changes[i].value, expected[i].value) << i;
        EXPECT_EQ(changes[i].name, expected[i].name) << i;
        EXPECT_EQ(changes[i].unset, false) << i;
        EXPECT_EQ(changes[i].kind, expected[i].kind) << i;
        EXPECT_EQ(changes[i].scope, expected[i].scope) << i;
    }
    // A failed capture is not stored into any scope.
    variables::ScriptVariables vars;
    vars.insert_entries(changes);
    EXPECT_EQ(vars.value_of("missing"), nullptr);
    // Shows that the insertion did store something, so the null above comes from the failed
    // capture itself.
    ASSERT_NE(vars.value_of("num"), nullptr);

    response::ResponseRecord transfer_error;
    transfer_error.error = "connection refused";
    // A transfer error gives no changes at all, not even error entries.
    EXPECT_TRUE(evaluate_post_response_vars(captures, transfer_error).empty());
}

}  // namespace
}  // namespace domain::script
