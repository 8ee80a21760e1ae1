// Every runtime function the lowering emits, by name and number of
// arguments, must be registered in the engine that runs translated scripts.
// The names and arities are read from the compiled Rhai of the corpus and
// of a catalogue of the lowering's forms.
#include <gtest/gtest.h>

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/variables_api.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "domain/script/crypto_js/register.h"
#include "domain/script/engine_groups.h"
#include "domain/script/event_loop/functions.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/lodash/lodash.h"
#include "domain/script/moment/moment.h"
#include "domain/script/objects/object_model_registry.h"
#include "domain/script/test_functions.h"
#include "domain/script/translate/stub_runtime.h"
#include "domain/script/translate/translate.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/parser.h"
#include "support/test_data.h"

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
// As a script run sets its engine up, with the event loop and the test
// functions its phases add.
std::optional<rhai::Engine> fully_built_engine() {
    std::optional<rhai::Engine> e(std::in_place);
    auto state = domain::script::new_script_run_state();
    auto groups = domain::script::default_engine_groups();
    groups.core(*e, state);
    groups.variables(*e, std::make_shared<domain::script::ScriptVarJournal>(), state);
    auto loop = std::make_shared<domain::script::event_loop::EventLoop>();
    domain::script::event_loop::register_event_loop_fns(*e, loop);
    domain::script::register_test_functions(*e, std::make_shared<domain::script::TestResultList>(), loop,
                                            domain::opencollection::ScriptSyntax::bruno);
    return e;
}

// The runtime's registrations that exist so far.
rhai::Engine landed_engine() {
    rhai::Engine e;
    domain::script::js::register_js_builtin_fns(e);
    domain::script::objects::register_js_object_model_fns(e);
    auto loop = std::make_shared<domain::script::event_loop::EventLoop>();
    domain::script::event_loop::register_event_loop_fns(e, loop);
    domain::script::register_test_functions(e, std::make_shared<domain::script::TestResultList>(), loop,
                                            domain::opencollection::ScriptSyntax::bruno);
    domain::script::crypto_js::register_fns(e);
    domain::script::moment::register_fns(e);
    domain::script::lodash::register_fns(e);
    domain::script::bruno_objects::register_bruno_objects(e);
    auto state = domain::script::new_script_run_state();
    state.syntax = domain::opencollection::ScriptSyntax::bruno;
    domain::script::register_variables_api(e, std::make_shared<domain::script::ScriptVarJournal>(), state);
    return e;
}

// One use of each form the lowering writes with a runtime function.
constexpr char const* kCatalogue = R"js(
let s = "abc", a = [3, 1, 2], o = { k: 1 }, n = 5, f = (x) => x;
s.slice(1); s.substring(); s.substr(1, 2); a.at(-1); s.charAt(1); s.repeat(2); s.padStart(5, "-");
s.indexOf("b"); s.lastIndexOf("b"); a.includes(1); s.replace("a", "b"); s.replaceAll("a", "b");
s.match(/b/); s.match(/x+/g); /b+/.test(s); s.trim(); s.trimStart(); s.trimEnd(); a.join("-"); a.join();
a.sort(); a.sort((x, y) => x - y); a.reverse(); a.push(4); a.concat([5]); a.forEach((v) => v); a.every(f); a.findIndex(f);
s.length; Math.max(1, 2); Math.PI; Number.isInteger(n); Number.MAX_SAFE_INTEGER; parseInt("1"); parseInt("1", 2);
parseFloat("1.5"); String(n); Number(s); n / 2; n % 2; String.fromCharCode(65); Array.from(s); [...a, 1];
Buffer.from(s).toString("hex"); const p = new URLSearchParams("a=1"); p.get("a"); p.getAll("a"); p.has("a");
p.set("a", "2"); p.append("b", "3"); p.delete("b"); new URLSearchParams({ a: 1 }); Object.keys(o); Object.create(o);
Object.freeze(o); Object.isFrozen(o); new Map([[1, 2]]); new Set([1]); const { k, ...rest } = o; const [first] = a;
class A { constructor(x) { this.x = x; } get v() { return this.x; } set v(y) { this.x = y; } m() { return 1; } static s() { return 2; } }
class B extends A { constructor(x) { super(x); } m() { return super.m(); } }
const b = new B(1); b.v = 2; b.v; A.s(); f.call(b, 1); new f(1); f(1);
function* g() { yield 1; yield* [2]; return 3; } for (const x of g()) {} const it = g(); it.next();
async function h() { await Promise.resolve(1); } h(); setTimeout(f, 1); setInterval(f, 1); clearTimeout(1);
Promise.all([h()]); Promise.race([h()]); Promise.any([h()]); Promise.allSettled([h()]); Promise.reject(1).catch(f);
h().then(f); h().then(f, f); h().finally(f); new Promise((r) => r(1));
test("t", () => {}); test("u", async () => { await h(); });
)js";

std::vector<std::pair<tr::ScriptSyntax, std::string>> translated_inputs() {
    std::vector<std::pair<tr::ScriptSyntax, std::string>> out{{tr::ScriptSyntax::bruno, kCatalogue}};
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

// A name the runtime registers must be emitted with an arity it registers.
TEST(TranslateRegistration, EmittedAritiesMatchTheLandedRegistrations) {
    auto engine = landed_engine();
    std::set<std::string> checked;
    for (auto const& [syntax, text] : translated_inputs()) {
        auto out = tr::translate_script(syntax, text);
        for (auto const& [name, arity] : emitted_calls(out.text)) {
            if (!engine.has_native(name)) continue;
            checked.insert(name);
            EXPECT_TRUE(engine.has_native(name, arity)) << name << "/" << arity;
        }
    }
    EXPECT_GE(checked.size(), 60u);
}

TEST(TranslateRegistration, EveryEmittedFunctionIsRegistered) {
    auto engine = fully_built_engine();
    ASSERT_TRUE(engine);
    // Added by the run's own phases: the Postman sandbox and the sender.
    std::set<std::string> const per_run = {"pm_test", "pm_library_function", "http"};
    for (auto const& [syntax, text] : translated_inputs()) {
        auto out = tr::translate_script(syntax, text);
        for (auto const& [name, arity] : emitted_calls(out.text))
            if (!per_run.contains(name)) {
                EXPECT_TRUE(engine->has_native(name, arity)) << name << "/" << arity;
            }
    }
}

}  // namespace
}  // namespace translate_test
