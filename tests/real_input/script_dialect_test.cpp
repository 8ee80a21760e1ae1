// A Postman script typed into a new request whose scripts default to Rhai:
// the editor says under it that the text is Postman JavaScript, one press
// switches that script to Postman, and the send then runs it; before the
// press, Send says the same instead of only Rhai's parse error.
#include "send_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;
using domain::opencollection::ScriptSyntax;

class RealInputScriptDialect : public ::testing::Test {
protected:
    void SetUp() override { put_orders_collection(root.path()); }
    JsonServer server;
    TempDir root;
};

domain::opencollection::RuntimeScript const* script_of(RealWindow& w,
                                                       domain::opencollection::ScriptKind kind) {
    for (auto const& s : w.model().active_tab().request.runtime.scripts)
        if (s.kind == kind) return &s;
    return nullptr;
}

// The script pill, a click into its editor, the code typed key by key.
bool type_script(RealWindow& w, int pill, Tag tag, std::string const& code) {
    if (!click_indexed(w, "script-tab", pill)) return false;
    auto editor = w.window().bounds_of(
        platform::ui::ElementId("field", static_cast<std::int64_t>(InputField(tag).element_number())));
    if (!editor) return false;
    w.click_at({editor->origin.x + 40, editor->origin.y + 20});
    if (!w.wait_for([&] { return w.model().focus.focused_field == InputField(tag); }, 5s)) return false;
    return w.type(code);
}

TEST_F(RealInputScriptDialect, PostmanScriptsTypedInRhaiFieldsSayWhatTheyAreAndSwitchInOnePress) {
    using domain::opencollection::ScriptKind;
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::Url); }));
    ASSERT_TRUE(w.type(server.url("/status")));
    ASSERT_TRUE(w.click("request-tab-script"));

    // Pre-request: what the text is, and the way to run it, under the
    // syntax line; the send stops with the same words, and nothing goes out.
    std::string const pre = R"(pm.request.headers.add({key: "X-Trace", value: "t1"});)";
    ASSERT_TRUE(type_script(w, 1, Tag::ScriptPreRequest, pre));
    ASSERT_TRUE(script_of(w, ScriptKind::before_request));
    ASSERT_EQ(script_of(w, ScriptKind::before_request)->code, pre);
    EXPECT_EQ(script_of(w, ScriptKind::before_request)->syntax, ScriptSyntax::rhai);
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("script-dialect-switch").has_value(); }, 5s))
        << "no switch under the pre-request editor";
    EXPECT_TRUE(drawn(w, "This is Postman JavaScript"));
    // The notice moves the editor under the pointer that clicked into it:
    // the window goes still all the same.
    EXPECT_TRUE(w.settle(5s)) << "the window keeps redrawing";
    EXPECT_TRUE(on_screen(w, "real-input-script-dialect-notice"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    auto const& failed = w.model().active_tab().response;
    ASSERT_TRUE(failed && failed->error);
    EXPECT_NE(failed->error->find("This is Postman JavaScript, not Rhai"), std::string::npos)
        << *failed->error;
    EXPECT_NE(failed->error->find("Switch to Postman"), std::string::npos) << *failed->error;
    EXPECT_TRUE(drawn(w, "Switch to Postman\" above the script editor"));
    EXPECT_EQ(server.received.load(), 0);

    // The press: the script is Postman's now, its text as typed.
    ASSERT_TRUE(w.click("script-dialect-switch"));
    ASSERT_TRUE(w.wait_for(
        [&] { return script_of(w, ScriptKind::before_request)->syntax == ScriptSyntax::postman; }, 5s));
    EXPECT_EQ(script_of(w, ScriptKind::before_request)->code, pre);
    EXPECT_TRUE(drawn(w, "Script syntax: Postman"));
    EXPECT_FALSE(w.bounds("script-dialect-switch"));

    // Tests: the same in the other editor.
    std::string const tests = R"(pm.test("status", () => pm.response.to.have.status(200));)";
    ASSERT_TRUE(type_script(w, 3, Tag::ScriptTests, tests));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("script-dialect-switch").has_value(); }, 5s))
        << "no switch under the tests editor";
    ASSERT_TRUE(w.click("script-dialect-switch"));
    ASSERT_TRUE(
        w.wait_for([&] { return script_of(w, ScriptKind::tests)->syntax == ScriptSyntax::postman; }, 5s));
    EXPECT_EQ(script_of(w, ScriptKind::tests)->code, tests);
    EXPECT_TRUE(on_screen(w, "real-input-script-dialect-switched"));

    auto const before = w.model().send_flow.send_sequence;
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(w.wait_for(
        [&] { return w.model().send_flow.send_sequence > before && !w.model().active_tab_sending(); }));
    EXPECT_EQ(shown_test_rows(w), std::vector<std::string>{"status"});
    EXPECT_EQ(server.received.load(), 1);
}

// A one-line script of another dialect that Rhai reads well enough, typed
// as the pre-request script of a new request: the notice and its switch all
// the same, Send stops with the same words, and the Tests tab says the
// pre-request script is why no tests ran.
TEST_F(RealInputScriptDialect, OneLineDialectScriptsThatParseAsRhaiGetTheNoticeToo) {
    using domain::opencollection::ScriptKind;
    struct Case {
        char const* name;
        char const* pre;
        ScriptSyntax syntax;
        char const* words;
    } const cases[] = {
        {"postman", R"(pm.environment.set("greeting","Hello World");)", ScriptSyntax::postman, "Postman"},
        {"bruno", R"(bru.setVar("a",1))", ScriptSyntax::bruno, "Bruno"},
    };
    SEND_WINDOW(w, root.path());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const words = c.words;
        ASSERT_TRUE(w.click("request-tab-add-button"));
        ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::Url); }));
        ASSERT_TRUE(w.type(server.url("/status")));
        ASSERT_TRUE(w.click("request-tab-script"));
        ASSERT_TRUE(type_script(w, 3, Tag::ScriptTests, "test(\"ok\", res.status == 200);"));
        EXPECT_FALSE(w.bounds("script-dialect-switch")) << "a Rhai test took the notice";
        ASSERT_TRUE(type_script(w, 1, Tag::ScriptPreRequest, c.pre));
        EXPECT_EQ(script_of(w, ScriptKind::before_request)->syntax, ScriptSyntax::rhai);
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("script-dialect-switch").has_value(); }, 5s))
            << "no switch under the pre-request editor";
        EXPECT_TRUE(drawn(w, "This is " + words + " JavaScript"));
        EXPECT_TRUE(on_screen(w, std::string("real-input-one-line-notice-") + c.name));

        auto const before = server.received.load();
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(send_done(w));
        auto const& failed = w.model().active_tab().response;
        ASSERT_TRUE(failed && failed->error);
        EXPECT_NE(failed->error->find("This is " + words + " JavaScript, not Rhai"), std::string::npos)
            << *failed->error;
        EXPECT_EQ(failed->error->find("Variable not found"), std::string::npos) << *failed->error;
        EXPECT_EQ(server.received.load(), before);
        ASSERT_TRUE(w.click("response-tab-tests"));
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, "The pre-request script failed"); }, 5s));
        EXPECT_FALSE(drawn(w, "Send the request again to run its tests"));
        EXPECT_TRUE(on_screen(w, std::string("real-input-one-line-tests-note-") + c.name));

        ASSERT_TRUE(w.click("script-dialect-switch"));
        ASSERT_TRUE(
            w.wait_for([&] { return script_of(w, ScriptKind::before_request)->syntax == c.syntax; }, 5s));
        EXPECT_EQ(script_of(w, ScriptKind::before_request)->code, c.pre);
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(w.wait_for([&] { return server.received.load() == before + 1; }));
        ASSERT_TRUE(send_done(w));
        EXPECT_FALSE(w.model().active_tab().response->error);
        EXPECT_EQ(shown_test_rows(w), std::vector<std::string>{"ok"});
    }
}

// The Scripts page of Settings says its choice is for new scripts.
TEST_F(RealInputScriptDialect, TheScriptsSettingsPageSaysTheDefaultIsForNewScripts) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(w.tap("ctrl+comma"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().settings_window_open(); }, 5s));
    ASSERT_TRUE(click_indexed(w, "settings-nav-page", 3)) << "no Scripts page in the list";
    ASSERT_TRUE(w.wait_for([&] { return drawn(w, "new scripts"); }, 5s));
    EXPECT_TRUE(on_screen(w, "real-input-scripts-settings"));
}

}  // namespace
}  // namespace real_input
