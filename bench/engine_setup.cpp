// Figures for setting up one script engine: the whole core library that
// translated scripts call into, registered the way every script run does,
// for each syntax; and the variable functions beside it.
#include <fmt/format.h>

#include <chrono>

#include "domain/script/engine_groups.h"
#include "domain/script/journal.h"
#include "platform/rhai/engine.h"

int main() {
    using namespace domain::script;
    constexpr int kRounds = 500;
    auto groups = default_engine_groups();
    for (auto syntax : {ScriptSyntax::rhai, ScriptSyntax::postman, ScriptSyntax::bruno}) {
        auto state = new_script_run_state();
        state.syntax = syntax;
        auto journal = std::make_shared<ScriptVarJournal>();
        auto const t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            platform::rhai::Engine engine;
            groups.core(engine, state);
            groups.variables(engine, journal, state);
        }
        double const us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
            kRounds;
        fmt::print("engine_setup: {} engine with the core library: {:.0f} us\n",
                   syntax == ScriptSyntax::rhai      ? "rhai"
                   : syntax == ScriptSyntax::postman ? "postman"
                                                     : "bruno",
                   us);
    }
    return 0;
}
