// Completions while typing: the template popup after "{{" with its items,
// filter, paging, wrapping, previews and acceptance, and the script popup's
// word at the caret.
#include "app/template_input/completions.h"

#include <gtest/gtest.h>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "domain/templates/dynamic/dynamic.h"

namespace app::template_input {
namespace {

using domain::variables::Environment;
using domain::variables::EnvVar;
using model::InputField;
using Tag = model::InputFieldTag;

EnvVar var(std::string key, std::string value, bool enabled = true) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.enabled = enabled;
    return v;
}

Environment env(std::string id, std::string name, std::vector<EnvVar> vars) {
    Environment e;
    e.id = std::move(id);
    e.name = std::move(name);
    e.variables = std::move(vars);
    return e;
}

// An app with one request tab and three layers of variables, set up so that each test only has to
// type. The name `abc` sits in all three layers, `host` in two and `token` in one, which lets the
// expected details and previews tell which layer won.
struct Typing {
    // Declared before `app` because the app is handed a raw pointer to this writer: members are
    // destroyed in reverse order, so the writer outlives the app.
    startup::testing::CountingWriter w;
    VelmorApp app{[&] {
        AppEnvironment e;
        e.writer = w.writer.get();
        return e;
    }()};

    Typing() {
        model::RequestTab tab;
        tab.id = "request-tab-1";
        // The header with an empty value and the assertion below give `HeaderValue` 0 and
        // `AssertExpression` 0 a text to type into.
        tab.request.headers.push_back({"Authorization", ""});
        tab.request.runtime.assertions.emplace_back();
        app.tabs.tabs = {tab};
        app.tabs.active_id = "request-tab-1";
        auto& v = app.variables;
        // Only `abc` should be offered from here: `off` is disabled and the last variable has no
        // name. The item count in the first test relies on both being left out.
        v.collection.environments = {env(
            "ce", "Local", {var("abc", "from-collection-env"), var("off", "x", false), var("", "nameless")})};
        v.collection.active_environment_id = "ce";
        v.workspace_environments = {
            env("we", "Staging", {var("abc", "shadowed"), var("host", "api.example")})};
        v.active_environment_id = "we";
        v.collection.variables = {var("abc", "shadowed"), var("host", "shadowed"), var("token", "t-1")};
    }
    // The text of `field` with the caret at the end, then the completions.
    void type(InputField field, std::string text) {
        // Refocusing is skipped when the field already has the focus, so several calls for one
        // field act like uninterrupted typing. The tests of kept selections and cached previews
        // need that.
        if (app.focus.focused_field != field) app.focus_field(field);
        *app.field_text_mut(field) = std::move(text);
        // The caret is a byte offset, not a character count. Text and caret must both be in place
        // before `update_completions`, which works out the placeholder from them.
        app.focus.field_caret = app.field_text(field)->size();
        app.update_completions();
    }
    // Refers to the app's live state rather than a copy, so each call shows what the last update
    // left. Check that it holds a value before reading through it.
    std::optional<OpenCompletion> const& popup() const { return app.focus.completions.template_completion; }
};

// Joins text and detail of the first `count` items, or of all when there are fewer. A result
// shorter than `count` therefore also proves that nothing else matched.
std::vector<std::string> texts(std::vector<CompletionItem> const& items, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < items.size() && i < count; ++i)
        out.push_back(items[i].text + " | " + items[i].detail);
    return out;
}

TEST(TemplateCompletion, ItemsInOrderWithShadowingAndFilter) {
    Typing t;
    auto const all = variable_completion_items(t.app.variables, "Col", "");
    // The collection's active environment beats the workspace's, which beats the collection's own
    // variables: `abc` is listed once, from Local, and `host` once, from Staging. Only `token` is
    // left to the collection, whose name comes from the "Col" argument.
    std::vector<std::string> const head{"{{env.abc}} | Local variable", "{{env.host}} | Staging variable",
                                        "{{token}} | Col variable", "{{$today}} | Today's date",
                                        "{{$yesterday}} | Yesterday's date"};
    EXPECT_EQ(texts(all, 5), head);
    // Three variables remain after shadowing, then 16 date keywords, then the dynamic variables.
    // The last date keyword is thus at index 18 and the first dynamic variable at 19.
    EXPECT_EQ(all.size(), 3 + 16 + domain::templates::dynamic::DYNAMIC_VARIABLES.size());
    EXPECT_EQ(all[3 + 15].text, "{{$utc.7daysafter}}");
    EXPECT_EQ(all[3 + 16].text,
              "{{" + std::string(domain::templates::dynamic::DYNAMIC_VARIABLES[0].name) + "}}");

    struct Case {
        char const* name;
        std::string filter;
        std::vector<std::string> first;
    } const cases[] = {
        {"by stripped text, any case", "ENV.A", {"{{env.abc}} | Local variable"}},
        {"by detail", "staging", {"{{env.host}} | Staging variable"}},
        {"braces are not part of the text", "}}", {}},
        {"date keywords",
         "utc.7",
         {"{{$utc.7daysago}} | N days before today in UTC",
          "{{$utc.7daysafter}} | N days after today in UTC"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(variable_completion_items(t.app.variables, "Col", c.filter), 2), c.first);
    }
}

TEST(TemplateCompletion, OpensFollowsAndCloses) {
    struct Case {
        char const* name;
        InputField field;
        std::string text;
        std::optional<std::size_t> caret;   // the end when none
        std::optional<std::string> prefix;  // closed when none
        std::size_t start = 0;
    } const cases[] = {
        {"just typed in the URL", Tag::Url, "https://x/{{", {}, "", 10},
        {"two more letters", Tag::Url, "https://x/{{ho", {}, "ho", 10},
        {"a header value", InputField(Tag::HeaderValue, 0), "Bearer {{tok", {}, "tok", 7},
        {"the body", Tag::Body, "{\"a\": \"{{abc", {}, "abc", 7},
        {"closed by the braces", Tag::Url, "{{host}}", {}, std::nullopt},
        {"closed by an ampersand", Tag::Url, "{{a&", {}, std::nullopt},
        {"closed by a line feed", Tag::Body, "{{a\nb", {}, std::nullopt},
        {"back inside an earlier placeholder", Tag::Url, "{{host}}/{{token}}", 5, "hos", 0},
        {"nothing matches", Tag::Url, "{{qqqqzz", {}, std::nullopt},
        {"not a template field", Tag::AuthApiKeyName, "{{", {}, std::nullopt},
        {"a caret in the middle of a character", Tag::Url, "{{h\xC3\xA9", 4, "h", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Typing t;
        // Done by hand instead of through `type`, which would always put the caret at the end.
        t.app.focus_field(c.field);
        *t.app.field_text_mut(c.field) = c.text;
        t.app.focus.field_caret = c.caret.value_or(c.text.size());
        t.app.update_completions();
        // Has to be an ASSERT: the checks below read through the popup and must not run when it is
        // unexpectedly closed.
        ASSERT_EQ(t.popup().has_value(), c.prefix.has_value());
        if (!c.prefix) continue;
        EXPECT_EQ(t.popup()->prefix, *c.prefix);
        EXPECT_EQ(t.popup()->start, c.start);
        EXPECT_EQ(t.popup()->field, c.field);
    }
    // Focus leaving the field closes it.
    Typing t;
    t.type(Tag::Url, "{{");
    ASSERT_TRUE(t.popup());
    t.app.clear_focus();
    t.app.update_completions();
    EXPECT_FALSE(t.popup());
}

TEST(TemplateCompletion, PagesWrapsAndKeepsTheSelection) {
    Typing t;
    std::vector<EnvVar> many;
    for (int i = 0; i < 30; ++i) many.push_back(var("qx" + std::to_string(i), std::to_string(i)));
    // Replaces the variables of the active environment, so that exactly the 30 new ones match
    // "qx".
    t.app.variables.collection.environments[0].variables = many;
    t.type(Tag::Url, "{{qx");
    ASSERT_EQ(t.app.variable_completion_items("qx").size(), 30u);
    t.app.move_variable_completion(25);
    auto rows = t.app.template_completion_rows();
    // Only the page around the selection is returned. With six rows a page, index 25 falls on the
    // page from 24 to 29 and is its second row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().index, 24u);
    EXPECT_EQ(rows.back().index, 29u);
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].preview, "25");

    // Each step starts where the one before ended, and moves wrap modulo the 30 items: 25 + 4 is
    // 29, one more wraps to 0, a full turn of -30 stays at 29, and 29 + 61 = 90 lands on 0.
    struct Step {
        std::int64_t by;
        std::size_t to;
    } const steps[] = {{4, 29}, {1, 0}, {-1, 29}, {-30, 29}, {61, 0}};
    for (auto const& s : steps) {
        t.app.move_variable_completion(s.by);
        EXPECT_EQ(t.popup()->selected, s.to) << s.by;
    }
    // Typing on in the same placeholder keeps the selection, clamped.
    t.app.move_variable_completion(-1);
    t.type(Tag::Url, "{{qx2");  // qx2, qx20..qx29: 11 items
    // The selection was at 29, having wrapped back from 0, and is cut to the last of the 11
    // remaining items.
    EXPECT_EQ(t.popup()->selected, 10u);
    // A new placeholder starts at the top.
    t.type(Tag::Url, "{{qx2}} {{qx");
    // All 30 items match again, so the old selection of 10 would still be valid: 0 shows a reset,
    // not a clamp.
    EXPECT_EQ(t.popup()->selected, 0u);
}

TEST(TemplateCompletion, PreviewsAreCachedWhileOpen) {
    Typing t;
    t.type(Tag::Url, "{{env.ab");
    EXPECT_EQ(t.app.template_completion_rows().at(0).preview, "from-collection-env");
    // Changes the value behind the open popup without an update, so a preview computed afresh
    // would differ from the cached one.
    t.app.variables.collection.environments[0].variables[0].value = "changed";
    EXPECT_EQ(t.app.template_completion_rows().at(0).preview, "from-collection-env");
    // Text without a placeholder closes the popup, which drops its previews; the next call opens a
    // new one.
    t.type(Tag::Url, "x");
    t.type(Tag::Url, "{{env.ab");
    EXPECT_EQ(t.app.template_completion_rows().at(0).preview, "changed");
}

// The popup staying open but moving to another placeholder, or another
// field, computes its previews again; typing on in the same one does not.
TEST(TemplateCompletion, PreviewsAreRecomputedWhenThePopupMovesOn) {
    // The last two cases keep the prefix "env.ab" and change one thing each: the start moves from
    // 0 to 11, or the field differs while the start stays 0. Either alone must be enough to drop
    // the cached previews.
    struct Case {
        char const* name;
        InputField field;
        std::string text;
        char const* preview;
    } const cases[] = {
        {"typing on in the same placeholder", Tag::Url, "{{env.abc", "from-collection-env"},
        {"another placeholder of the field", Tag::Url, "{{env.ab}}/{{env.ab", "changed"},
        {"the same place in another field", InputField(Tag::HeaderValue, 0), "{{env.ab", "changed"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Typing t;
        t.type(Tag::Url, "{{env.ab");
        // Reads the preview before the value changes, so that the old text afterwards can only
        // come from the cache.
        ASSERT_EQ(t.app.template_completion_rows().at(0).preview, "from-collection-env");
        t.app.variables.collection.environments[0].variables[0].value = "changed";
        t.type(c.field, c.text);
        ASSERT_TRUE(t.popup());
        EXPECT_EQ(t.app.template_completion_rows().at(0).preview, c.preview);
    }
}

TEST(TemplateCompletion, AcceptReplacesWhatWasTyped) {
    Typing t;
    t.type(Tag::Url, "https://x/{{ho");
    EXPECT_TRUE(t.app.accept_variable_completion());
    // The replacement runs from the opening braces to the caret, since the item's text brings its
    // own braces and the `env.` part. What stood before the placeholder stays, and the caret ends
    // up behind the closing braces.
    EXPECT_EQ(t.app.active_tab().request.url, "https://x/{{env.host}}");
    EXPECT_EQ(t.app.focus.field_caret, std::string("https://x/{{env.host}}").size());
    EXPECT_FALSE(t.popup());

    // A selection past the items inserts nothing and just closes.
    t.type(Tag::Url, "{{ho");
    t.app.focus.completions.template_completion->selected = 99;
    EXPECT_FALSE(t.app.accept_variable_completion());
    EXPECT_EQ(t.app.active_tab().request.url, "{{ho");
    EXPECT_FALSE(t.popup());
    // With no popup open, accepting reports false as well.
    EXPECT_FALSE(t.app.accept_variable_completion());
}

TEST(TemplateCompletion, ScriptWordAtTheCaret) {
    // `start` is where the word begins in the whole text, not in its line: "let a = 1;" and the
    // line feed take 11 bytes. A word that equals its only match opens nothing, as accepting it
    // would change nothing.
    struct Case {
        char const* name;
        InputField field;
        std::string text;
        std::optional<std::string> prefix;
        std::size_t start = 0;
    } const cases[] = {
        {"a word", Tag::ScriptPreRequest, "let a = 1;\nset_e", "set_e", 11},
        {"an assertion expression", InputField(Tag::AssertExpression, 0), "res.st", "res.st", 0},
        {"right after a brace", Tag::ScriptTests, "if (x) {set", std::nullopt},
        {"no word", Tag::ScriptTests, "x = ", std::nullopt},
        {"the only entry is what was typed", Tag::ScriptTests, "test_index", std::nullopt},
        {"nothing matches", Tag::ScriptTests, "zzqq", std::nullopt},
        {"not a script field", Tag::Url, "set_e", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Typing t;
        t.type(c.field, c.text);
        ASSERT_EQ(t.app.focus.completions.script_completion.has_value(), c.prefix.has_value());
        if (c.prefix) {
            EXPECT_EQ(t.app.focus.completions.script_completion->prefix, *c.prefix);
            EXPECT_EQ(t.app.focus.completions.script_completion->start, c.start);
        }
    }
    // An open template popup keeps the script popup shut.
    Typing t;
    t.type(Tag::Body, "set_e {{");
    EXPECT_TRUE(t.popup());
    EXPECT_FALSE(t.app.focus.completions.script_completion);
}

}  // namespace
}  // namespace app::template_input
