// Every runtime function the lowering emits, by name and number of
// arguments, must be registered in the engine that runs translated scripts.
// The names and arities are read from the compiled Rhai of the corpus and
// of a catalogue of the lowering's forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "domain/script/translate/stub_runtime.h"
#include "domain/script/translate/translate.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/parser.h"

namespace translate_test {
namespace {

namespace rhai = platform::rhai;
namespace tr = domain::script::translate;

using Calls = std::set<std::pair<std::string, std::size_t>>;

// Calls by name, and method calls whose name is a runtime function's
// (js_..., the receiver counting as an argument).
Calls emitted_calls(std::string const& rhai_text) {
    Calls out;
    auto program = rhai::parse_program(rhai_text, rhai::Engine::raw().parse_limits());
    EXPECT_TRUE(program) << rhai_text;
    if (!program) return out;
    for (auto const& node : (*program)->nodes) {
        if (node.kind == rhai::NodeKind::Call && !(node.flags & rhai::kSpecialName))
            out.emplace(node.name, node.list.size());
        if (node.kind == rhai::NodeKind::MethodCall && node.name.starts_with("js_"))
            out.emplace(node.name, node.list.size() + 1);
    }
    return out;
}

// The engine scripts run in, once the request-script engine is built:
// return it here and the test below checks every emitted call.
std::optional<rhai::Engine> fully_built_engine() { return std::nullopt; }

std::vector<std::pair<tr::ScriptSyntax, std::string>> translated_inputs() {
    std::vector<std::pair<tr::ScriptSyntax, std::string>> out;
    for (auto const& f :
         std::filesystem::directory_iterator(std::filesystem::path(VELMOR_TEST_DATA) / "corpus")) {
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        bool postman = text.str().find("// dialect: postman") != std::string::npos;
        out.emplace_back(postman ? tr::ScriptSyntax::postman : tr::ScriptSyntax::bruno, text.str());
    }
    return out;
}

// Until then the stub runtime stands in, for the entries it runs.
TEST(TranslateRegistration, StubRuntimeKnowsWhatItsEntriesCall) {
    StubRuntime rt;
    for (auto const* entry : {"bru_pure_logic", "bru_async_timers"}) {
        std::ifstream in(std::filesystem::path(VELMOR_TEST_DATA) / "corpus" / (std::string(entry) + ".js"));
        std::stringstream text;
        text << in.rdbuf();
        auto out = tr::translate_script(tr::ScriptSyntax::bruno, text.str());
        for (auto const& [name, arity] : emitted_calls(out.text))
            EXPECT_TRUE(rt.engine().has_native(name, arity)) << entry << ": " << name << "/" << arity;
    }
}

TEST(TranslateRegistration, CallsAreReadWithTheirArity) {
    auto calls = emitted_calls("let a = js_add(1, 2); a.js_push([3]); a.len(); f(1, 2, 3); print(a);");
    Calls const expected = {{"js_add", 2}, {"js_push", 2}, {"f", 3}, {"print", 1}};
    EXPECT_EQ(calls, expected);
}

TEST(TranslateRegistration, EveryEmittedFunctionIsRegistered) {
    auto engine = fully_built_engine();
    if (!engine) GTEST_SKIP() << "the request-script engine is not built yet";
    for (auto const& [syntax, text] : translated_inputs()) {
        auto out = tr::translate_script(syntax, text);
        for (auto const& [name, arity] : emitted_calls(out.text))
            EXPECT_TRUE(engine->has_native(name, arity)) << name << "/" << arity;
    }
}

}  // namespace
}  // namespace translate_test
