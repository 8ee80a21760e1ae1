// Every call on the list of exact conversions, converted as an import or the
// syntax switch converts it, gives on every recorded exchange what the
// script gives in its own dialect; scripts with anything else in them stay
// as written, byte for byte, with the reason.
#include <gtest/gtest.h>

#include "domain/script/translate/convert_scripts.h"
#include "domain/script/translate/exact_conversions.h"
#include "exchange_runs.h"

namespace domain::script::testing {
namespace {

using opencollection::RuntimeScript;
using translate::ArgShape;
using translate::ScriptConverter;

// Full lists of syntaxes and kinds; the bit masks of each entry pick the combinations that are
// tested.
constexpr ScriptSyntax kSyntaxes[] = {ScriptSyntax::rhai, ScriptSyntax::postman, ScriptSyntax::bruno};
constexpr ScriptKind kKinds[] = {ScriptKind::before_request, ScriptKind::after_response, ScriptKind::tests};

// Calls of the entry with each literal its arguments may take.
std::vector<std::string> sample_calls(translate::ExactCall const& entry) {
    // One name in double quotes and one in single quotes with a dash, an underscore and a dot, so
    // both quoting styles and the punctuation are covered.
    std::vector<std::string> const names = {R"("token")", R"('a-b_c.d')"};
    std::vector<std::string> const literals = {R"("v")", "'a\\n\\u00e9'", "5",    "-3",
                                               "1.5",    "true",          "null", R"("")"};
    std::vector<std::string> out;
    // Without arguments each variant would be the same text, so one is enough.
    std::size_t const variants = entry.args.empty() ? 1 : literals.size();
    for (std::size_t v = 0; v < variants; ++v) {
        std::string args;
        for (std::size_t i = 0; i < entry.args.size(); ++i) {
            if (i) args += ", ";
            // Names alternate while values walk the whole list. For a callee f taking a name and a
            // value, v = 0 gives f("token", "v") and v = 3 gives f('a-b_c.d', -3).
            args += entry.args[i] == ArgShape::name ? names[v % names.size()] : literals[v];
        }
        out.push_back(std::string(entry.callee) + "(" + args + ");");
        // The extra arguments begin with a comma, so an entry with `more` needs at least one
        // listed argument. The parenthesised string checks that an extra argument need not be a
        // bare literal.
        if (entry.more) out.push_back(std::string(entry.callee) + "(" + args + ", 2, (\"x\"));");
    }
    return out;
}

TEST(ExactConversions, EveryListedCallBehavesAsInItsDialect) {
    auto const exchanges = recorded_exchanges();
    // Counts comparisons, so that masks which filter everything out cannot let the test pass
    // without having compared anything.
    std::size_t checked = 0;
    for (auto const& entry : translate::exact_calls()) {
        for (auto target : kSyntaxes) {
            if (!(entry.targets & translate::bit(target))) continue;
            for (auto kind : kKinds) {
                if (!(entry.kinds & translate::bit(kind))) continue;
                auto calls = sample_calls(entry);
                // Several listed calls with comments between them.
                calls.push_back("// first\n" + calls.front() + "\n/* then */ " + calls.back() + "\n;");
                for (auto const& code : calls) {
                    // Kept apart because convert_all rewrites the vector in place; the comparison
                    // below needs the script as it was.
                    RuntimeScript const original{kind, code, entry.dialect};
                    std::vector<RuntimeScript> scripts{original};
                    ScriptConverter converter(target);
                    converter.convert_all(scripts, "C / R");
                    // Has to stop the test here: a refused script stays unchanged and would go on
                    // to be compared with itself. The emptiness check keeps the message from
                    // reading refused[0] when there is no refusal.
                    ASSERT_EQ(converter.counts().converted, 1u)
                        << code << "\n"
                        << (converter.counts().refused.empty() ? "" : converter.counts().refused[0].reason);
                    // The syntax field decides in which dialect observe runs the text, so the
                    // conversion has to change it along with the code.
                    ASSERT_EQ(scripts[0].syntax, target) << code;
                    for (auto const& exchange : exchanges) {
                        // Both runs start from the same exchange and fresh state, so a difference
                        // in the text comes from the script. Each code text adds one comparison
                        // per exchange.
                        EXPECT_EQ(observe(scripts[0], exchange), observe(original, exchange))
                            << code << "\nconverted: " << scripts[0].code << "\non " << exchange.name;
                        ++checked;
                    }
                }
            }
        }
    }
    // With six recorded exchanges, passing 1000 takes at least 167 converted texts (167 * 6 =
    // 1002).
    EXPECT_GT(checked, 1000u);
}

TEST(ExactConversions, ScriptsWithAnythingElseStayAsWritten) {
    // A null `reason` means that the wording is not compared; it still has to be non-empty.
    struct Case {
        char const* name;
        ScriptSyntax from;
        ScriptSyntax to;
        ScriptKind kind;
        char const* code;
        char const* reason;
    };
    Case const cases[] = {
        {"a test block", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "bru.setVar(\"a\", 1);\ntest(\"status\", function () { expect(res.status).to.equal(200); });",
         "line 2, \"test(\"status\", function () { expect(res.status).…\", has no conversion "
         "known to behave the same"},
        {"a value read from the response", ScriptSyntax::bruno, ScriptSyntax::rhai,
         ScriptKind::after_response, "bru.setVar(\"token\", res.body.token);", nullptr},
        {"a variable argument", ScriptSyntax::bruno, ScriptSyntax::postman, ScriptKind::tests,
         "const k = \"a\";\nbru.setVar(k, 1);", nullptr},
        {"a template literal", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "console.log(`x ${1}`);", nullptr},
        {"a Bruno before-request script", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::before_request,
         "bru.setVar(\"a\", \"b\");", nullptr},
        {"into a Bruno before-request script", ScriptSyntax::postman, ScriptSyntax::bruno,
         ScriptKind::before_request, "pm.environment.set(\"a\", \"b\");", nullptr},
        {"a name Bruno refuses", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "bru.setVar(\"with space\", 1);", nullptr},
        {"a call with more arguments", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "bru.setEnvVar(\"a\", \"b\", {persist: true});", nullptr},
        {"an optional call", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "bru.setVar?.(\"a\", 1);", nullptr},
        {"a Postman sandbox call", ScriptSyntax::postman, ScriptSyntax::rhai, ScriptKind::tests,
         "pm.environment.set(\"a\", \"b\");", nullptr},
        {"a Postman test", ScriptSyntax::postman, ScriptSyntax::bruno, ScriptKind::tests,
         "pm.test(\"s\", () => pm.response.to.have.status(200));", nullptr},
        {"no postman form", ScriptSyntax::bruno, ScriptSyntax::postman, ScriptKind::tests,
         "bru.runner.skipRequest();", nullptr},
        {"text that does not parse", ScriptSyntax::bruno, ScriptSyntax::rhai, ScriptKind::tests,
         "bru.setVar(\"a\", ", "it does not read as JavaScript"},
    };
    for (auto const& c : cases) {
        RuntimeScript const original{c.kind, c.code, c.from};
        std::vector<RuntimeScript> scripts{original};
        ScriptConverter converter(c.to);
        converter.convert_all(scripts, "C / R");
        auto const& counts = converter.counts();
        // A refusal shows in three places: nothing counted as converted, one script counted as
        // kept, and one entry in `refused` that carries the reason.
        EXPECT_EQ(counts.converted, 0u) << c.name;
        EXPECT_EQ(counts.kept, 1u) << c.name;
        EXPECT_EQ(scripts[0], original) << c.name;
        ASSERT_EQ(counts.refused.size(), 1u) << c.name;
        // The location is the label passed to convert_all, handed through unchanged.
        EXPECT_EQ(counts.refused[0].location, "C / R");
        if (c.reason) {
            // Compares just the end, so text that the reason puts in front does not matter.
            EXPECT_TRUE(counts.refused[0].reason.ends_with(c.reason)) << counts.refused[0].reason;
        }
        // The script stays in its dialect, as written.
        EXPECT_EQ(counts.refused[0].syntax, c.from) << c.name;
        EXPECT_FALSE(counts.refused[0].reason.empty()) << c.name;
    }
}

}  // namespace
}  // namespace domain::script::testing
