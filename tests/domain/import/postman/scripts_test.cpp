/*
 * Passes short lists of event names and script texts to import_postman_events and checks the
 * scripts, warnings and counts it returns. The first test fixes how an event name picks the script
 * kind and which scripts are dropped, the second how problems in the code add up in the attention
 * count.
 */
#include "domain/import/postman/scripts.h"

#include <gtest/gtest.h>

namespace domain::import::postman {
namespace {

using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

TEST(PostmanEventImport, KindsOrderAndBlankScripts) {
    // Names match whatever their case, outer spaces or hyphen, and an unknown one such as
    // something-else becomes a tests script. The last two events hold only blank code and give
    // nothing, so seven events leave five scripts in input order.
    auto out = import_postman_events({
        {"prerequest", "a();"},
        {" PreRequest ", "b();"},
        {"pre-request", "c();"},
        {"test", "d();"},
        {"something-else", "e();"},
        {"test", "\n\n\n"},
        {"prerequest", ""},
    });
    ASSERT_EQ(out.scripts, 5u);
    // Stops the test on a wrong size, because the loop below indexes five entries.
    ASSERT_EQ(out.runtime.scripts.size(), 5u);
    ScriptKind const kinds[] = {ScriptKind::before_request, ScriptKind::before_request,
                                ScriptKind::before_request, ScriptKind::tests, ScriptKind::tests};
    char const* codes[] = {"a();", "b();", "c();", "d();", "e();"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(out.runtime.scripts[i].kind, kinds[i]);
        EXPECT_EQ(out.runtime.scripts[i].syntax, ScriptSyntax::postman);
        EXPECT_EQ(out.runtime.scripts[i].code, codes[i]);
    }
    EXPECT_EQ(out.attention, 0u);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_TRUE(out.runtime.assertions.empty());
}

TEST(PostmanEventImport, AttentionCountsWarningsAndUntranslatedLines) {
    // Each unsupported construct gives a warning and a marked line.
    std::string const code = "debugger;\r\nwith (a) { b(); }\nx = import.meta;\n";
    auto out = import_postman_events(
        {{"test", "pm.test('ok', () => {});"}, {"test", code}, {"test", "let a = 1 +* 2;"}});
    EXPECT_EQ(out.scripts, 3u);
    // 3 warnings and 3 marked lines, then one parse error without a line.
    EXPECT_EQ(out.attention, 7u);
    // Three for the unsupported constructs, then the parse error of the third script.
    ASSERT_EQ(out.warnings.size(), 4u);
    EXPECT_EQ(out.warnings[0], "unsupported statement: debugger;");
    EXPECT_EQ(out.warnings[2], "unsupported expression: import.meta");
    EXPECT_NE(out.warnings[3].find("unexpected"), std::string::npos);
    // Stored as imported, never the translation.
    EXPECT_EQ(out.runtime.scripts[1].code, code);
}

}  // namespace
}  // namespace domain::import::postman
