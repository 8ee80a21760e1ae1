// The variable functions of every script run: reads and recorded writes of
// the five scopes and of the run's own variables, iteration data, {{name}}
// expansion, the bru_ functions of the run's syntax and, last, the console
// functions. Writes go to the run's journal; reads consult it first.
#pragma once

#include "domain/script/journal.h"
#include "domain/script/run_state.h"
#include "platform/rhai/engine.h"

namespace domain::script {

// What the functions share of the run besides the journal.
struct ScriptRunContext {
    ScriptSyntax syntax = ScriptSyntax::rhai;
    SharedScriptVariables variables;
    std::shared_ptr<IterationData const> iteration_data;
    std::shared_ptr<Interpolator const> finisher;

    // Unset variables read undefined for JavaScript, "" for Rhai.
    bool javascript() const { return syntax != ScriptSyntax::rhai; }
};

ScriptRunContext script_run_context(ScriptRunState const& state);

void register_variables_api(platform::rhai::Engine& engine, SharedJournal const& journal,
                            ScriptRunState const& state);
void register_variables_api(platform::rhai::Engine& engine, SharedJournal const& journal,
                            ScriptRunContext const& context);

// The bru_ variable functions: Bruno's checked forms for a Bruno run, plain
// forwarding ones otherwise.
void register_bru_variable_fns(platform::rhai::Engine& engine, SharedJournal const& journal,
                               ScriptRunContext const& context);

// js_console, log (three forms), warn, info, debug and error.
void register_console_fns(platform::rhai::Engine& engine, SharedJournal const& journal, bool bruno);

// The line js_console appends for a level and its arguments.
std::string js_console_line(std::string_view level, std::vector<platform::rhai::Value> const& args,
                            bool bruno);

}  // namespace domain::script
