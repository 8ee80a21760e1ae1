/*
 * Drives script completion through a real app object, from the text in a field to the rows offered
 * and the text left after accepting one. A field and the syntax in force select a table, the typed
 * prefix filters it into candidates, and the open popup in the app's focus state keeps the
 * selection that moving and accepting work on. The syntax comes from the field's own script where
 * it has code, otherwise from the settings, so tests change either one and read the outcome again.
 * Typed text has to go through focus, text, caret and update in that order before the popup is
 * read.
 */
#include "app/script_translate/completions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "domain/script/translate/translate.h"

namespace app::script_translate::testing {
namespace {

using S = ScriptSyntax;
using K = ScriptKind;
using model::InputField;
using Tag = model::InputFieldTag;

// The one empty assertion gives the assertion fields with index 0 a row to read and write; typing
// into an operator field needs it.
struct Typing : AppFixture {
    Typing() {
        auto& tab = open_tab({});
        tab.request.runtime.assertions.emplace_back();
    }
    // Writes to the first tab rather than the active one, and does not refresh the popup. A test
    // that needs rows afterwards has to type.
    void set_scripts(std::vector<RuntimeScript> scripts) {
        app.tabs.tabs[0].request.runtime.scripts = std::move(scripts);
    }
    // The caret goes to the end of the new text, in bytes, before the update, which works from the
    // field as it then stands. The result of field_text_mut is dereferenced unchecked, so the
    // field must exist in the active tab.
    void type(InputField field, std::string text) {
        if (app.focus.focused_field != field) app.focus_field(field);
        *app.field_text_mut(field) = std::move(text);
        app.focus.field_caret = app.field_text(field)->size();
        app.update_completions();
    }
    std::vector<std::string> labels(InputField field, std::string_view prefix) const {
        std::vector<std::string> out;
        for (auto const& c : completion_candidates(app, field, prefix)) out.emplace_back(c.label());
        return out;
    }
};

TEST(ScriptCompletions, FieldAnalysisReadsTheFirstScriptWithCode) {
    Typing t;
    t.app.settings.script_syntax = S::bruno;
    // The script is labelled Rhai but holds only blanks, so it does not count as code and the
    // Bruno setting decides.
    t.set_scripts({{K::before_request, "  ", S::rhai}});
    auto a = t.app.script_field_analysis(Tag::ScriptPreRequest);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->syntax, S::bruno);
    EXPECT_TRUE(a->warnings.empty());

    // The empty first script is passed over. The second has code, so its Postman label wins over
    // the Bruno setting, and the expected warnings are taken from index 1.
    t.set_scripts({{K::before_request, "", S::rhai}, {K::before_request, "pm.nothing.here(1);", S::postman}});
    a = t.app.script_field_analysis(Tag::ScriptPreRequest);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->syntax, S::postman);
    EXPECT_EQ(a->warnings,
              domain::script::translate::script_warnings(t.app.tabs.tabs[0].request.runtime.scripts[1]));
    EXPECT_FALSE(a->warnings.empty());
    EXPECT_FALSE(t.app.script_field_analysis(Tag::Url));

    // A Rhai script holding Postman JavaScript says which dialect it is, and
    // where Rhai stops reading it; Rhai that parses is Rhai.
    t.set_scripts({{K::before_request, "let a = 1;\npm.test(\"a\", () => {});", S::rhai}});
    a = t.app.script_field_analysis(Tag::ScriptPreRequest);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->syntax, S::rhai);
    EXPECT_TRUE(a->warnings.empty());
    ASSERT_TRUE(a->written_in);
    EXPECT_EQ(a->written_in->syntax, S::postman);
    EXPECT_EQ(a->written_in->line, 1u);
    // Here pm is an ordinary variable holding a Rhai map, so the name alone must not make the
    // script pass for Postman.
    t.set_scripts({{K::before_request, "let pm = #{a: 1}; pm.a", S::rhai}});
    a = t.app.script_field_analysis(Tag::ScriptPreRequest);
    EXPECT_TRUE(a->warnings.empty());
    EXPECT_FALSE(a->written_in);

    // Without an active tab the request fields read the default tab.
    t.app.tabs.tabs.clear();
    // The active id is dropped together with the tabs, so it does not name a tab that is gone. The
    // default tab brings no script code, and the answer falls back to the Bruno setting.
    t.app.tabs.active_id.reset();
    a = t.app.script_field_analysis(Tag::ScriptTests);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->syntax, S::bruno);
}

// The sizes are exact, so adding or removing a vocabulary row means changing the matching number
// here.
TEST(ScriptCompletions, TablesByFieldAndSyntax) {
    Typing t;
    EXPECT_EQ(completion_table(t.app, Tag::ScriptPreRequest)->size(), 99u);
    EXPECT_EQ(completion_table(t.app, Tag::ScriptTests)->size(), 117u);
    EXPECT_EQ(completion_table(t.app, InputField::scope_script(K::before_request))->size(), 99u);
    EXPECT_EQ(completion_table(t.app, InputField(Tag::AssertExpression, 0))->size(), 6u);
    EXPECT_EQ(completion_table(t.app, InputField(Tag::EnvCaptureExpression, 0))->size(), 6u);
    EXPECT_EQ(completion_table(t.app, InputField(Tag::AssertOperator, 0))->size(), 28u);
    EXPECT_FALSE(completion_table(t.app, Tag::Url));
    t.set_scripts({{K::after_response, "pm.test('a', () => {});", S::postman}});
    // The setting is still untouched at this point: the Postman script in the field itself selects
    // the table of 60 rows.
    EXPECT_EQ(completion_table(t.app, Tag::ScriptAfterResponse)->size(), 60u);
    t.app.settings.script_syntax = S::bruno;
    // The pre-request field has no script, so it follows the setting, with 49 rows for Bruno and
    // 55 for Postman below, whatever the after-response script is written in.
    EXPECT_EQ(completion_table(t.app, Tag::ScriptPreRequest)->size(), 49u);
    EXPECT_EQ(completion_table(t.app, Tag::ScriptTests)->size(), 55u);
    t.app.settings.script_syntax = S::postman;
    EXPECT_EQ(completion_table(t.app, Tag::ScriptPreRequest)->size(), 55u);
}

TEST(ScriptCompletions, CandidatesAndHighlights) {
    Typing t;
    // An upper-case prefix finds lower-case labels, and the rows keep the table's order instead of
    // ranking by where the match starts.
    auto env = completion_candidates(t.app, Tag::ScriptPreRequest, "ENV");
    std::vector<std::string> names;
    for (auto const& c : env) names.emplace_back(c.label());
    EXPECT_EQ(names, (std::vector<std::string>{"set_env_var", "get_env_var", "env_set", "env_get", "env_has",
                                               "env_unset", "env_clear", "env_to_map"}));
    // The range is half open: in "set_env_var" the match follows the four characters of "set_" and
    // covers 4 to 7, while in "env_set" it covers 0 to 3.
    EXPECT_EQ(env[0].match, (CompletionMatch{false, 4, 7}));
    EXPECT_EQ(env[2].match, (CompletionMatch{false, 0, 3}));

    t.app.settings.script_syntax = S::postman;
    auto header = completion_candidates(t.app, Tag::ScriptAfterResponse, "header");
    auto size = std::find_if(header.begin(), header.end(),
                             [](auto const& c) { return c.label() == "pm.response.size"; });
    ASSERT_NE(size, header.end());
    // The label does not contain "header", so there is no range to highlight in it and the match
    // is marked whole.
    EXPECT_TRUE(size->match.whole);
    EXPECT_TRUE(std::any_of(header.begin(), header.end(), [](auto const& c) {
        // "pm.response." is 12 characters long, so the match in this label starts at 12.
        return c.label() == "pm.response.headers.get" && !c.match.whole && c.match.start == 12;
    }));

    // An empty prefix matches with the default value, which is different from the nullopt of no
    // match.
    EXPECT_EQ(completion_match("Set_Env", "", ""), CompletionMatch{});
    EXPECT_EQ(completion_match("abc", "Nothing", "zz"), std::nullopt);
    EXPECT_TRUE(completion_candidates(t.app, Tag::Url, "env").empty());
    EXPECT_TRUE(completion_candidates(t.app, Tag::ScriptTests, "zzqq").empty());
}

TEST(ScriptCompletions, SamplesAndSupportMarks) {
    // A missing label records a failure and yields an empty entry, so the end iterator is not
    // dereferenced and the remaining cases still run.
    auto entry_of = [](Vocabulary v, std::string_view label) {
        auto table = vocabulary(v);
        auto it = std::find_if(table.begin(), table.end(), [&](auto const& e) { return e.label == label; });
        if (it == table.end()) ADD_FAILURE() << "no row " << label;
        return it == table.end() ? CompletionEntry{} : *it;
    };
    // Samples are complete statements: arguments become "x", callbacks become empty arrow
    // functions, and a property gets no parentheses. pm.expect alone would check nothing, so its
    // sample carries on to an equal call.
    struct Case {
        std::string_view label;
        char const* sample;
    } const cases[] = {
        {"pm.response.to.have.status", "pm.response.to.have.status(\"x\");"},
        {"pm.test", "pm.test(\"x\", () => {});"},
        {"pm.sendRequest", "pm.sendRequest(\"x\", () => {});"},
        {"pm.expect", "pm.expect(\"x\").to.equal(\"x\");"},
        {"pm.environment.toObject", "pm.environment.toObject();"},
        {"pm.response.code", "pm.response.code;"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(completion_sample(entry_of(Vocabulary::postman_after_response, c.label)), c.sample);
    EXPECT_EQ(completion_sample(entry_of(Vocabulary::postman_before_request, "pm.request.headers.add")),
              "pm.request.headers.add({key: \"x\", value: \"x\"});");
    EXPECT_EQ(completion_sample(entry_of(Vocabulary::bruno_after_response, "expect")),
              "expect(\"x\").to.equal(\"x\");");
    EXPECT_EQ(argument_placeholder("null"), "null");
    // A bracketed parameter gets the quoted placeholder, whereas null above is passed through as
    // the literal it is.
    EXPECT_EQ(argument_placeholder("[timestamp]"), "\"x\"");

    Typing t;
    t.app.settings.script_syntax = S::postman;
    t.type(Tag::ScriptAfterResponse, "pm.");
    auto rows = t.app.script_completion_items();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows[0].selected);
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string(row.candidate.label()));
        // The mark must agree with the translator for each row, under the same syntax and script
        // kind as the field typed into.
        EXPECT_EQ(row.supported, translates_cleanly(S::postman, K::after_response, *row.candidate.entry));
    }
    // In Rhai nothing is checked.
    t.app.settings.script_syntax = S::rhai;
    t.type(Tag::ScriptAfterResponse, "res");
    rows = t.app.script_completion_items();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](auto const& r) { return r.supported; }));
    t.app.focus.completions.script_completion.reset();
    EXPECT_TRUE(t.app.script_completion_items().empty());
}

TEST(ScriptCompletions, SelectionWraps) {
    Typing t;
    t.type(Tag::ScriptPreRequest, "env_");
    auto n = completion_candidates(t.app, Tag::ScriptPreRequest, "env_").size();
    // The last step below expects index 2, which exists only with at least three rows.
    ASSERT_GT(n, 2u);
    // A reference to the app's own popup state, so each check reads the selection as the move
    // before it left it.
    auto& open = t.app.focus.completions.script_completion;
    ASSERT_TRUE(open);
    t.app.move_completion_selection(-1);
    EXPECT_EQ(open->selected, n - 1);
    t.app.move_completion_selection(1);
    EXPECT_EQ(open->selected, 0u);
    // Starting from 0, n + 2 steps go once round and end at 2; with eight rows that is ten steps.
    // The cast keeps the sum signed, as steps may be negative.
    t.app.move_completion_selection(static_cast<std::int64_t>(n) + 2);
    EXPECT_EQ(open->selected, 2u);
    EXPECT_EQ(t.app.script_completion_items()[2].selected, true);
}

TEST(ScriptCompletions, AcceptingInsertsTheLabel) {
    Typing t;
    t.type(Tag::ScriptPreRequest, "let a = get_e");
    ASSERT_TRUE(t.app.focus.completions.script_completion);
    EXPECT_EQ(t.app.script_completion_items()[0].candidate.label(), "get_env_var");
    EXPECT_TRUE(t.app.accept_completion());
    auto const& code = *t.app.field_text(Tag::ScriptPreRequest);
    // Only the word being typed, "get_e", is replaced; "let a = " stays. A function gains
    // parentheses and the caret lands between them, at 20 in a text of 21 characters.
    EXPECT_EQ(code, "let a = get_env_var()");
    EXPECT_EQ(t.app.focus.field_caret, code.size() - 1);
    EXPECT_FALSE(t.app.focus.completions.script_completion);
    // The first accept closed the popup, so there is nothing left to accept and the call reports
    // false.
    EXPECT_FALSE(t.app.accept_completion());

    InputField const op(Tag::AssertOperator, 0);
    t.type(op, "eq");
    ASSERT_TRUE(t.app.focus.completions.script_completion);
    EXPECT_TRUE(t.app.accept_completion());
    // An operator is inserted bare, without parentheses, and the caret goes after its two
    // characters.
    EXPECT_EQ(*t.app.field_text(op), "eq");
    EXPECT_EQ(t.app.focus.field_caret, 2u);

    // A selection past the list, or a focus elsewhere, only closes.
    t.type(Tag::ScriptPreRequest, "env_");
    t.app.focus.completions.script_completion->selected = 999;
    EXPECT_FALSE(t.app.accept_completion());
    EXPECT_FALSE(t.app.focus.completions.script_completion);
    t.type(Tag::ScriptPreRequest, "env_");
    t.app.focus_field(Tag::Url);
    // The popup is put back by hand after the focus has moved, so it is certainly open for a field
    // that is not focused. Accepting must then leave "env_" as it was.
    t.app.focus.completions.script_completion = model::OpenCompletion{"env_", Tag::ScriptPreRequest, 0, 0};
    EXPECT_FALSE(t.app.accept_completion());
    EXPECT_EQ(*t.app.field_text(Tag::ScriptPreRequest), "env_");
}

TEST(ScriptCompletions, ResponseSuggestionsFollowTheTable) {
    Typing t;
    domain::response::ParkedResponse r;
    r.status = 200;
    r.status_text = "OK";
    r.ok = true;
    r.headers = {{"X-Id", "7"}, {"Content-Type", "application/json"}};
    r.body = R"({"b": 1, "a": {"c": true}})";
    t.app.tabs.tabs[0].response = r;
    InputField const field(Tag::AssertExpression, 0);
    auto all = t.labels(field, "");
    ASSERT_GT(all.size(), 6u);
    std::vector<std::string> const table{"res.status",       "res.statusText", "res.body",
                                         "res.responseTime", "res.size",       "res.headers"};
    // The fixed rows come first in table order, and the rows drawn from the response follow,
    // sorted among themselves. The size check above keeps begin() + 6 in range.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6), table);
    std::vector<std::string> rest(all.begin() + 6, all.end());
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
    // Counts of one show that the response adds no second copy of a table row, and that a nested
    // key such as c inside a gets a full path.
    EXPECT_EQ(std::count(all.begin(), all.end(), "res.status"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "res.headers.X-Id"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "res.body.a.c"), 1);
    // Filtered by the same rule, and only for expression fields.
    EXPECT_EQ(t.labels(field, "x-id"), (std::vector<std::string>{"res.headers.X-Id"}));
    EXPECT_EQ(t.labels(InputField(Tag::AssertOperator, 0), "x-id"), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace app::script_translate::testing
