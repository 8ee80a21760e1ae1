// One script's switch to the dialect it is written in, for the request's
// fields and the scripts panel's: only a Rhai script that is another
// dialect's JavaScript changes, its text as it was.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace app::script_translate::testing {
namespace {

using S = ScriptSyntax;
using K = ScriptKind;
using model::InputField;
using Tag = model::InputFieldTag;

// The last three rows each miss one condition of the switch: the text must not be valid Rhai, the
// script must still be marked Rhai, and the field named must be the one that holds the script.
TEST(WrittenDialect, ARhaiScriptOfAnotherDialectTakesItsSyntaxAndKeepsItsText) {
    struct Case {
        char const* name;
        RuntimeScript script;
        Tag field;
        std::optional<S> becomes;  // none: nothing changes
    } const cases[] = {
        {"Postman in the tests",
         {K::tests, R"(pm.test("s", () => pm.response.to.have.status(200));)", S::rhai},
         Tag::ScriptTests,
         S::postman},
        {"Bruno before the request",
         {K::before_request, R"(req.setHeader("a", "b"); const x = () => 1;)", S::rhai},
         Tag::ScriptPreRequest,
         S::bruno},
        {"Bruno after the response",
         {K::after_response, R"(bru.setVar("a", res.getStatus()); var b;)", S::rhai},
         Tag::ScriptAfterResponse,
         S::bruno},
        {"Rhai that parses stays Rhai",
         {K::tests, R"(test("ok", res.status == 200);)", S::rhai},
         Tag::ScriptTests,
         std::nullopt},
        {"a Postman script is not switched",
         {K::tests, R"(pm.test("s", () => {});)", S::postman},
         Tag::ScriptTests,
         std::nullopt},
        {"another field's script is not this one",
         {K::tests, R"(pm.test("s", () => {});)", S::rhai},
         Tag::ScriptPreRequest,
         std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        f.open_tab({c.script});
        // The result tells whether anything changed, so it must be false in exactly the rows
        // without a new dialect.
        EXPECT_EQ(f.app.switch_script_to_written_dialect(InputField(c.field)), c.becomes.has_value());
        auto const& after = f.app.tabs.tabs[0].request.runtime.scripts[0];
        // Where no change is expected, the syntax is compared with the script's own: Postman in
        // the fifth row, Rhai in the fourth and sixth.
        EXPECT_EQ(after.syntax, c.becomes.value_or(c.script.syntax));
        EXPECT_EQ(after.code, c.script.code);
        if (c.becomes) {
            EXPECT_EQ(f.app.status.text, "Script syntax: " + std::string(script_syntax_label(*c.becomes)));
        }
    }
}

TEST(WrittenDialect, TheScriptsPanelsFolderScriptSwitchesAndIsSaved) {
    AppFixture f;
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.items.push_back(folder_with(
        "f1", {{K::before_request, R"(pm.environment.set("a", "1"); var b = {};)", S::rhai}}, {}));
    f.add_collection(c);
    // A scope_script field names only the kind of script. Which collection and folder it belongs
    // to comes from this scope, so it has to be set before the switch is called.
    f.app.boxes.scripts_scope = model::ScriptsScope{"c1", std::string("f1")};
    // The fixture's setup may have raised the revision already, so only a rise from here on shows
    // that the switch asked for a save.
    auto const saves = f.app.saves.save_revision;
    ASSERT_TRUE(f.app.switch_script_to_written_dialect(InputField::scope_script(K::before_request)));
    auto const& folder = *f.app.profile.collection_list()[0].items[0].folder();
    EXPECT_EQ(folder.runtime.scripts[0].syntax, S::postman);
    EXPECT_GT(f.app.saves.save_revision, saves);
    // The collection's own level has no such script.
    f.app.boxes.scripts_scope = model::ScriptsScope{"c1", std::nullopt};
    // The same field now points at the collection itself; the folder's script must not be found
    // from there, and the call reports no change.
    EXPECT_FALSE(f.app.switch_script_to_written_dialect(InputField::scope_script(K::before_request)));
}

}  // namespace
}  // namespace app::script_translate::testing
