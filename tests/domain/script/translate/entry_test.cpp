// The translation entry: warnings and their lines, sandbox-path warnings,
// the process-wide cache and the request-row write-back.
#include <gtest/gtest.h>

#include <thread>

#include "domain/script/translate/translate.h"

namespace domain::script::translate {
namespace {

// Writes one line per warning, such as `[2] message`, with `[-]` for a warning that has no line.
// No warnings give an empty string, so the cases can compare count, order, lines and wording at
// once.
std::string render(std::vector<ScriptWarning> const& ws) {
    std::string out;
    for (auto const& w : ws)
        out += "[" + (w.line ? std::to_string(*w.line) : std::string("-")) + "] " + w.message + "\n";
    return out;
}

TEST(TranslateEntry, Warnings) {
    struct Case {
        char const* name;
        ScriptSyntax syntax;
        char const* code;
        char const* warnings;
    } const cases[] = {
        {"a Rhai script", ScriptSyntax::rhai, "let x = ;", ""},
        {"blank code", ScriptSyntax::postman, "  \n \n", ""},
        {"supported paths", ScriptSyntax::postman, "pm.environment.get('a');\npm.test('t', () => {});", ""},
        {"an unsupported path on its line", ScriptSyntax::postman, "let a = 1;\nlet b = 2;\npm.foo.bar(a);",
         "[2] no Velmor equivalent: pm.foo.bar\n"},
        {"every path of a Bruno script", ScriptSyntax::bruno, "let v = pm.environment.get('a');",
         "[0] no Velmor equivalent: pm.environment.get\n"},
        {"one warning per path, at its first line", ScriptSyntax::postman, "x();\npm.foo.a;\npm.foo.a;",
         "[1] no Velmor equivalent: pm.foo.a\n"},
        {"lowering warnings come first", ScriptSyntax::postman, "pm.foo.a;\ndebugger;",
         "[1] unsupported statement: debugger;\n[0] no Velmor equivalent: pm.foo.a\n"},
        {"a line found again after a rewrite added lines", ScriptSyntax::bruno,
         "x = CryptoJS.MD5(a);\ndebugger;", "[1] unsupported statement: debugger;\n"},
        {"legacy postman functions", ScriptSyntax::postman, "postman.setNextRequest('a'); postman.foo();",
         "[0] no Velmor equivalent: postman.foo\n"},
    };
    for (auto const& c : cases) {
        RuntimeScript script{ScriptKind::tests, c.code, c.syntax};
        EXPECT_EQ(render(script_warnings(script)), c.warnings) << c.name;
    }
}

// A bare group such as `pm.info` counts as supported, and so does a path that goes on past a known
// call, like `pm.globals.get.x`. An unknown member directly under a known group does not, as
// `pm.info.other` shows.
TEST(TranslateEntry, SupportedPaths) {
    for (auto path : {"pm", "postman", "pm.expect", "pm.sendRequest", "pm.info", "pm.info.requestName",
                      "pm.test.skip", "pm.vault.get", "pm.execution.setNextRequest", "pm.visualizer.set",
                      "pm.environment.toObject", "pm.collectionVariables.syncVariablesFrom",
                      "postman.__execution", "postman.getResponseHeader", "pm.globals.get.x"})
        EXPECT_TRUE(is_supported_pm_path(path)) << path;
    for (auto path :
         {"pm.foo", "pm.info.other", "pm.test.other", "pm.environment.other", "postman.foo", "other.x"})
        EXPECT_FALSE(is_supported_pm_path(path)) << path;
}

TEST(TranslateEntry, CacheBoundAndKeys) {
    // Fill the cache to its bound with keys of this test's own.
    int n = 0;
    // Starts from whatever earlier tests left in the process-wide cache. A key already present
    // does not raise the size, but `n` still advances, so the loop reaches the bound.
    while (translation_cache_size() < kTranslationCacheEntries)
        translate_script_cached(ScriptSyntax::bruno, ScriptKind::tests, "x = " + std::to_string(n++) + ";");
    translate_script_cached(ScriptSyntax::bruno, ScriptKind::tests, "x = 'the 129th';");
    // A new key at the bound empties the cache before it is stored, instead of pushing out a
    // single entry.
    EXPECT_EQ(translation_cache_size(), 1u);

    auto a = translate_script_cached(ScriptSyntax::postman, ScriptKind::before_request, "y = 1;");
    auto b = translate_script_cached(ScriptSyntax::postman, ScriptKind::after_response, "y = 1;");
    // The script kind is part of the key, so the same source gives two separate objects with equal
    // text. Together with the entry above that makes 3.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(translation_cache_size(), 3u);
    // A repeated key returns the same object, and changing only the syntax does not.
    EXPECT_EQ(translate_script_cached(ScriptSyntax::postman, ScriptKind::before_request, "y = 1;"), a);
    EXPECT_NE(translate_script_cached(ScriptSyntax::bruno, ScriptKind::before_request, "y = 1;"), a);
}

TEST(TranslateEntry, ThreadsShareTheCache) {
    std::string const code =
        "for (let i = 0; i < 3; i++) { pm.test('t' + i, () => pm.expect(i).to.be.a('number')); }";
    auto expected = translate_script(ScriptSyntax::postman, code).text;
    std::vector<std::thread> threads;
    // One counter per thread, so the threads write to separate elements and need no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // Cycles through three kinds, so the threads compete to fill three keys and later
                // rounds can find them cached. The text is expected to be the same for each kind.
                auto kind = static_cast<ScriptKind>(round % 3);
                if (translate_script_cached(ScriptSyntax::postman, kind, code)->text != expected) ++wrong[t];
            }
        });
    // The counters are read only after the joins, which make the threads' writes visible here.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(TranslateEntry, UpsertRequestRow) {
    std::vector<request::KeyValue> rows = {{"Accept", "x", "d", true},
                                           {"Content-Type", "text/plain", "ct", false}};
    // The name matches regardless of case. The row keeps its own spelling and third field, takes
    // the new value and is switched on.
    upsert_request_row(rows, "content-type", "application/json");
    EXPECT_EQ(rows[1], (request::KeyValue{"Content-Type", "application/json", "ct", true}));
    upsert_request_row(rows, "X-New", "1");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (request::KeyValue{"X-New", "1", "", true}));
    // The accented last letter makes this a different name, so a fourth row is appended instead of
    // updating `Content-Type`.
    upsert_request_row(rows, "content-typé", "z");
    EXPECT_EQ(rows.size(), 4u);
}

}  // namespace
}  // namespace domain::script::translate
