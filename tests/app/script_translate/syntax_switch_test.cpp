/*
 * Exercises the switch of the app-wide script syntax and what it does to scripts that already
 * exist. Tests fill a fixture with a collection, an open tab or both, call set_script_syntax, then
 * read back each script's text and syntax tag, the status line and the number of saves. A script
 * that converts gets new text and a new tag together; one that is refused keeps both. The
 * converted and kept counts run over collections and open tabs alike and end up in the one line
 * that script_syntax_status words, which the first test pins on its own.
 */
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace app::script_translate::testing {
namespace {

using S = ScriptSyntax;
using K = ScriptKind;

TEST(ScriptSyntaxSwitch, StatusTextOfEveryDirection) {
    // Each count has its own clause, and a zero drops that clause: 2 and 1 give both, 3 and 0 only
    // the converted one, 0 and 4 only the kept one, 0 and 0 the bare label.
    EXPECT_EQ(script_syntax_status(S::postman, 2, 1),
              "Scripts: Postman, converted 2, 1 kept as written (no Postman form known to behave the same)");
    EXPECT_EQ(script_syntax_status(S::bruno, 3, 0), "Scripts: Bruno, converted 3");
    EXPECT_EQ(script_syntax_status(S::postman, 0, 0), "Scripts: Postman");
    EXPECT_EQ(script_syntax_status(S::rhai, 0, 0), "Scripts: Velmor (Rhai)");
    EXPECT_EQ(script_syntax_status(S::bruno, 0, 4),
              "Scripts: Bruno, 4 kept as written (no Bruno form known to behave the same)");
}

TEST(ScriptSyntaxSwitch, BrunoToPostmanConvertsNestedFoldersAndOpenTabs) {
    AppFixture f;
    f.app.settings.script_syntax = S::bruno;
    RequestCollection c;
    c.id = "c1";
    c.name = "C";
    c.runtime.scripts = {{K::tests, "bru.setEnvVar('a', 1);", S::bruno}};
    c.items = {folder_with(
        "f1", {{K::tests, "   \n", S::bruno}},
        {folder_with(
            "f2", {},
            {request_with("r1",
                          {{K::after_response, "bru.runner.stopExecution();", S::bruno},
                           {K::tests, "test('ok', () => expect(res.getStatus()).to.equal(200));", S::bruno},
                           {K::tests, "set_var(\"a\", 1);", S::rhai}})})})};
    f.add_collection(c);
    f.open_tab({{K::before_request, "const h = bru.getProcessEnv('HOME');", S::bruno}});
    // Left open across the switch, which has to close it as it rewrites script text.
    f.app.focus.completions.script_completion =
        model::OpenCompletion{"x", model::InputFieldTag::ScriptTests, 0, 3};
    // Read after the setup, so saves made while filling the fixture do not count. The switch then
    // adds exactly one save, however many scripts it rewrites.
    auto const saves = f.w.count();

    f.app.set_script_syntax(S::postman);
    EXPECT_EQ(f.app.settings.script_syntax, S::postman);
    // Converted are the collection's setEnvVar and r1's stopExecution; kept are r1's res.getStatus
    // test and the open tab's getProcessEnv. Both levels of folders and the tab have to be walked
    // to reach these numbers.
    EXPECT_EQ(f.app.status.text,
              "Scripts: Postman, converted 2, 2 kept as written (no Postman form known to behave the same)");
    EXPECT_FALSE(f.app.focus.completions.script_completion);
    EXPECT_EQ(f.w.count(), saves + 1);

    auto const& got = f.app.profile.collection_list()[0];
    EXPECT_EQ(got.runtime.scripts[0], (RuntimeScript{K::tests, "pm.environment.set('a', 1);", S::postman}));
    auto const& folder = *got.items[0].folder();
    // Blank and Rhai scripts are neither touched nor counted.
    EXPECT_EQ(folder.runtime.scripts[0], (RuntimeScript{K::tests, "   \n", S::bruno}));
    auto const& scripts = folder.children[0].folder()->children[0].request()->request.runtime.scripts;
    EXPECT_EQ(scripts[0], (RuntimeScript{K::after_response, "pm.setNextRequest(null);", S::postman}));
    // A test whose Postman form is not known to behave the same stays.
    EXPECT_EQ(scripts[1], (RuntimeScript{K::tests, "test('ok', () => expect(res.getStatus()).to.equal(200));",
                                         S::bruno}));
    EXPECT_EQ(scripts[2].syntax, S::rhai);
    // Refused: byte for byte as it was.
    EXPECT_EQ(f.app.tabs.tabs[0].request.runtime.scripts[0],
              (RuntimeScript{K::before_request, "const h = bru.getProcessEnv('HOME');", S::bruno}));
}

TEST(ScriptSyntaxSwitch, PostmanToBrunoConvertsOnlyScriptsKnownToBehaveTheSame) {
    AppFixture f;
    f.app.settings.script_syntax = S::postman;
    RequestCollection c;
    c.id = "c1";
    // The first two scripts have the same text and differ only in kind, yet only the one in the
    // tests converts: whether a form is known to behave the same depends on where it runs.
    c.items = {request_with("r1", {{K::tests, "pm.environment.set('a', 1);", S::postman},
                                   {K::before_request, "pm.environment.set('a', 1);", S::postman},
                                   {K::tests, "pm.nothing.like.this();", S::postman},
                                   {K::tests, "", S::postman}})};
    f.add_collection(c);
    f.open_tab({{K::tests, "pm.test('t', () => {});", S::postman}});
    f.app.set_script_syntax(S::bruno);
    // Kept are the before-request script, the unknown call and the open tab's pm.test. The empty
    // script is in neither number.
    EXPECT_EQ(f.app.status.text,
              "Scripts: Bruno, converted 1, 3 kept as written (no Bruno form known to behave the same)");
    auto const& scripts = f.app.profile.collection_list()[0].items[0].request()->request.runtime.scripts;
    EXPECT_EQ(scripts[0], (RuntimeScript{K::tests, "bru.setEnvVar('a', 1);", S::bruno}));
    EXPECT_EQ(scripts[1].syntax, S::postman);
    EXPECT_EQ(f.app.tabs.tabs[0].request.runtime.scripts[0].code, "pm.test('t', () => {});");
}

TEST(ScriptSyntaxSwitch, SameSyntaxAndRhaiChangeNoScript) {
    AppFixture f;
    f.app.settings.script_syntax = S::postman;
    RequestCollection c;
    c.id = "c1";
    // The Bruno script does not match the setting, so it would show if choosing Postman again
    // converted strays.
    c.runtime.scripts = {{K::tests, "pm.test('t', () => {});", S::postman},
                         {K::tests, "bru.setVar('a', 1);", S::bruno}};
    f.add_collection(c);
    auto const saves = f.w.count();
    auto const status_before = f.app.status.text;

    f.app.set_script_syntax(S::postman);
    EXPECT_EQ(f.app.status.text, status_before);
    // Choosing the syntax already set ends without a status or a save.
    EXPECT_EQ(f.w.count(), saves);

    f.app.set_script_syntax(S::rhai);
    EXPECT_EQ(f.app.status.text, "Scripts: Velmor (Rhai)");
    EXPECT_EQ(f.app.profile.collection_list()[0].runtime.scripts, c.runtime.scripts);
    // Rhai converts nothing, but the setting itself changed and has to be saved.
    EXPECT_EQ(f.w.count(), saves + 1);
}

TEST(ScriptSyntaxSwitch, OnlyRhaiScriptsShowTheBareLabel) {
    AppFixture f;
    f.open_tab({{K::tests, "test(\"a\", true);", S::rhai}});
    f.app.set_script_syntax(S::postman);
    // A Rhai script is not counted as kept, so both counts are zero and no clause follows the
    // label.
    EXPECT_EQ(f.app.status.text, "Scripts: Postman");
    EXPECT_EQ(f.app.tabs.tabs[0].request.runtime.scripts[0].code, "test(\"a\", true);");
}

}  // namespace
}  // namespace app::script_translate::testing
