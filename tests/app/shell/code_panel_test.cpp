// The generated-code panel over virtual time: the cache that resolves
// variables only when the request, the tab or the variables change, the edit
// that lives until the request or language changes, and the "Copied" mark
// that outlives the latest copy by about two seconds.
#include <gtest/gtest.h>

#include <chrono>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using namespace std::chrono_literals;
using model::CodeLanguage;

void setup(VelmorApp& app) {
    open_tabs(app, 2);
    // The host is a variable, so the generated code can change through the environment alone,
    // while the URL text stays the same.
    app.tabs.tabs[0].request.url = "https://{{host}}/users";
    app.profile.environments.environments = {environment_named("e1", "Dev", {var("host", "dev.example")}),
                                             environment_named("e2", "Prod", {var("host", "prod.example")})};
    app.profile.environments.active_environment_id = "e1";
    // Has to follow the environments and the selection above, because the code is resolved from
    // the refreshed context and not from the profile directly.
    app.refresh_variables();
    // The cache is kept only while the panel is open, so the tests need it open before they
    // refresh.
    app.layout.code_panel_open = true;
}

TEST(ShellCodePanel, TheCacheIsRebuiltOnlyWhenItsKeyChanges) {
    struct Case {
        char const* name;
        void (*change)(VelmorApp&);
        // Whether the change must lead to new code. The text in the next member must be present in
        // either case.
        bool rebuilt;
        std::string contains;
    } const cases[] = {
        {"nothing changed", [](VelmorApp&) {}, false, "dev.example"},
        {"the URL", [](VelmorApp& a) { a.tabs.tabs[0].request.url = "https://{{host}}/orders"; }, true,
         "orders"},
        {"the selected environment",
         [](VelmorApp& a) {
             a.profile.environments.active_environment_id = "e2";
             a.refresh_variables();
         },
         true, "prod.example"},
        {"another tab", [](VelmorApp& a) { a.select_request_tab("request-tab-2"); }, true, "curl"},
        {"the language", [](VelmorApp& a) { a.set_code_language(CodeLanguage::Python); }, true, "requests"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            setup(app);
            app.refresh_code_cache();
            ASSERT_TRUE(app.code_panel.cache);
            EXPECT_NE(app.code_panel.cache->resolved.find("dev.example"), std::string::npos);
            // The marker is written into the cached text itself. A refresh that keeps the cache
            // leaves it at the end, and a rebuild replaces the text and loses it, which makes a
            // rebuild visible without counting calls.
            app.code_panel.cache->resolved += "\n# marker";
            c.change(app);
            app.refresh_code_cache();
        });
        auto const& cache = *s.get().code_panel.cache;
        EXPECT_EQ(cache.resolved.ends_with("# marker"), !c.rebuilt);
        // Losing the marker shows only that something was rebuilt; this checks that it was rebuilt
        // from the new input, for example "prod.example" after switching to "e2".
        EXPECT_NE(cache.resolved.find(c.contains), std::string::npos) << cache.resolved;
    }
    // A closed panel keeps no cache.
    Shell s;
    // The panel is closed before the first refresh, so this covers that no cache is created, not
    // that an existing one is dropped.
    s.with([](VelmorApp& app) {
        setup(app);
        app.layout.code_panel_open = false;
        app.refresh_code_cache();
    });
    EXPECT_FALSE(s.get().code_panel.cache);
}

TEST(ShellCodePanel, AnEditLastsUntilTheRequestOrTheLanguageChanges) {
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app);
        app.refresh_code_cache();
        app.focus_code_editor();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::CodeEditor));
        // Focusing the editor fills its field with the generated code, variables already resolved,
        // so typing starts from what the panel showed.
        ASSERT_TRUE(app.field_text(Tag::CodeEditor));
        EXPECT_NE(app.field_text(Tag::CodeEditor)->find("dev.example"), std::string::npos);
        *app.field_text_mut(Tag::CodeEditor) = "edited";
        // The cache goes while an edit exists; the edit survives a frame.
        app.refresh_code_cache();
        // Nothing in the request has changed since the editor was focused, so this call must leave
        // the edit alone. The same call after the URL changes must remove it.
        app.drop_stale_code_edit();
        EXPECT_FALSE(app.code_panel.cache);
        EXPECT_EQ(*app.field_text(Tag::CodeEditor), "edited");
        // Typing in the URL makes it stale.
        app.tabs.tabs[0].request.url += "?page=2";
        app.drop_stale_code_edit();
    });
    // Dropping a stale edit also releases the focus, since the field that held it no longer has
    // any text.
    EXPECT_FALSE(s.get().field_text(Tag::CodeEditor));
    EXPECT_FALSE(s.get().focus.focused_field);

    s.with([](VelmorApp& app) {
        app.focus_code_editor();
        app.code_copied = true;
        app.transient.code_language_menu = true;
        // A language change discards the edit at once, without waiting for drop_stale_code_edit().
        // Unlike there, the focus moves to the URL field instead of going away, and the copied
        // mark and the open language menu are reset too.
        app.set_code_language(CodeLanguage::Go);
    });
    auto const& app = s.get();
    EXPECT_FALSE(app.field_text(Tag::CodeEditor));
    EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
    EXPECT_FALSE(app.code_copied || app.transient.code_language_menu);
}

TEST(ShellCodePanel, EveryLanguageGeneratesWithTheVariablesResolved) {
    Shell s;
    s.with([](VelmorApp& app) { setup(app); });
    for (auto lang : {CodeLanguage::Curl, CodeLanguage::Python, CodeLanguage::JavaScript, CodeLanguage::Go,
                      CodeLanguage::Java}) {
        SCOPED_TRACE(model::code_language_id(lang));
        s.with([&](VelmorApp& app) { app.set_code_language(lang); });
        // Asks for the code without refreshing the cache first, so the result must already follow
        // the language just set.
        auto code = s.get().generated_code();
        EXPECT_NE(code.find("dev.example/users"), std::string::npos) << code;
        EXPECT_FALSE(code.starts_with("// "));
    }
}

TEST(ShellCodePanel, CopiedStaysAboutTwoSecondsAfterTheLatestCopy) {
    Shell s;
    s.with([](VelmorApp& app, Context<VelmorApp>& cx) {
        setup(app);
        app.refresh_code_cache();
        app.copy_generated_code(cx);
    });
    EXPECT_EQ(s.get().status.text, "Copied generated code");
    ASSERT_TRUE(s.ui.platform->clipboard);
    EXPECT_NE(s.ui.platform->clipboard->find("dev.example"), std::string::npos);
    EXPECT_TRUE(s.get().code_copied);

    // From here the clock reads 1 s for the second copy. The checks below then fall at 2.1 s, 2.9
    // s and 3.1 s after the first copy, which is 1.1 s, 1.9 s and 2.1 s after the second.
    s.ui.advance_clock(1s);
    s.with([](VelmorApp& app, Context<VelmorApp>& cx) { app.copy_code_text("second", cx); });
    EXPECT_EQ(s.ui.platform->clipboard, "second");
    // The first copy's check at 2.05 s finds the second copy too recent.
    s.ui.advance_clock(1100ms);
    EXPECT_TRUE(s.get().code_copied);
    s.ui.advance_clock(800ms);
    EXPECT_TRUE(s.get().code_copied);
    // The second copy's check at 3.05 s clears it.
    s.ui.advance_clock(200ms);
    // At 3.1 s the latest copy is 2.1 s old, so the mark and the time kept for it are both gone.
    EXPECT_FALSE(s.get().code_copied);
    EXPECT_FALSE(s.get().code_panel.copied_at);
}

TEST(ShellCodePanel, AnEditIsWhatACopyTakes) {
    Shell s;
    s.with([](VelmorApp& app, Context<VelmorApp>& cx) {
        setup(app);
        // Focusing creates the editor's text, which the next line overwrites; the copy must then
        // take that text and not generate the code again.
        app.focus_code_editor();
        *app.field_text_mut(Tag::CodeEditor) = "my own code";
        app.copy_generated_code(cx);
    });
    EXPECT_EQ(s.ui.platform->clipboard, "my own code");
}

}  // namespace
}  // namespace app::shell::testing
