/*
 * Runs the scripts and assertions of the request and its inherited levels against a received
 * response, and appends the resulting rows and variable changes to the record. The dialect found
 * across the levels picks the route: Bruno goes phase by phase over all levels at once, the rest
 * finish one level before the next. Both routes work on a copy of the run state, and feed each
 * script's variable changes back into it so that later steps see them. Results gather in an
 * outcome that is returned as well as written to the record.
 */
#include "domain/script/after_response.h"

#include <algorithm>
#include <iterator>

#include "domain/script/assertions/assertions.h"
#include "domain/script/post_response.h"
#include "domain/script/run_script.h"
#include "domain/script/runner_control.h"
#include "platform/text/white_space.h"

namespace domain::script {

void replace_response_body(response::ResponseRecord& record, std::string body, response::BodyKind kind) {
    // The size has to be read before the move below, which leaves `body` unspecified.
    record.size = body.size();
    // The raw bytes are the new text itself.
    record.view.body = std::move(body);
    record.view.raw = response::RawBytes::same_as_body();
    record.body_kind = kind;
}

namespace {

using opencollection::RequestRuntime;
using opencollection::RuntimeAssertion;

// A null flag counts as not stopped.
bool is_set(platform::http::StopFlag const& stop) { return stop && stop->load(std::memory_order_acquire); }

// A level that only skips inherited items is not empty, although it has nothing of its own to run.
bool is_empty_level(RequestRuntime const& level) {
    return level.scripts.empty() && level.assertions.empty() && level.skip_inherited.empty();
}

// Overwriting in place keeps names unique, so the last scope added decides the value.
void insert_value(PlaceholderValues& values, std::string const& name, std::string const& value) {
    auto it = std::find_if(values.begin(), values.end(), [&](auto const& e) { return e.first == name; });
    if (it != values.end())
        it->second = value;
    else
        values.emplace_back(name, value);
}

// Globals, collection and environment, then the data row, then folder and
// request: a later one hides an earlier one of the same name.
PlaceholderValues assertion_values(ScriptRunState const& state) {
    PlaceholderValues values;
    auto add_scope = [&](variables::ScopeMap const& scope) {
        for (auto const& [name, value] : scope.entries()) insert_value(values, name, value);
    };
    if (state.variables) {
        add_scope(state.variables->global);
        add_scope(state.variables->collection);
        add_scope(state.variables->environment);
    }
    if (state.iteration_data)
        for (auto const& [name, value] : *state.iteration_data) insert_value(values, name, value);
    // Variables are checked a second time because the data row must land between these scopes.
    // With `id` as 1 in the environment, 2 in the data row and 3 in the folder, the result is 3;
    // without the folder entry it is 2.
    if (state.variables) {
        add_scope(state.variables->folder);
        add_scope(state.variables->request);
    }
    return values;
}

// An absent value stays absent, and one without "{{" is returned as written, which saves building
// the value table. Otherwise placeholders are filled first, and the interpolator, when there is
// one, gets the text that results.
std::optional<std::string> expected_value(RuntimeAssertion const& assertion, ScriptRunState const& state) {
    if (!assertion.value || assertion.value->find("{{") == std::string::npos) return assertion.value;
    auto values = assertion_values(state);
    auto text = substitute_placeholders(*assertion.value, &values);
    return state.interpolator ? (*state.interpolator)(text) : text;
}

template <class From>
void take_result(AfterResponseOutcome& into, From& from) {
    merge_run_results(into, from);
    into.further_texts.insert(into.further_texts.end(), std::make_move_iterator(from.further_texts.begin()),
                              std::make_move_iterator(from.further_texts.end()));
}

// Runs one level's scripts of one kind in order, skipping blank ones. The stop flag is read only
// between scripts; when it is set the remaining ones are dropped, but what earlier ones produced
// stays in `outcome` and `rows`.
void post_response_entry(RequestRuntime const& level, ScriptKind kind, response::ResponseRecord& record,
                         ScriptRunState& run, SharedSender const& sender, EngineGroups const& groups,
                         AfterResponseOutcome& outcome, std::vector<TestResult>& rows) {
    auto const hook = run.run_request;
    for (auto const& script : level.scripts) {
        if (script.kind != kind || platform::text::is_blank(script.code)) continue;
        if (is_set(run.stop)) break;
        // Wraps the original hook each time, not the previous wrapper, so wrappers do not nest as
        // scripts follow one another.
        run.run_request = with_earlier_levels(hook, outcome.runtime_values, outcome.variable_changes);
        auto result = run_post_response_script(script, record, run, sender, groups);
        // Replaced before the next script, so that script and the later assertions read the new
        // body.
        if (result.replacement_body)
            replace_response_body(record, std::move(*result.replacement_body), result.replacement_kind);
        // Applied before take_result, which receives `result` as mutable and moves parts out of
        // it.
        apply_script_variable_changes(run.variables, result.variable_changes, result.runtime_values);
        rows.insert(rows.end(), std::make_move_iterator(result.rows.begin()),
                    std::make_move_iterator(result.rows.end()));
        take_result(outcome, result);
    }
    // `run` belongs to the caller and outlives this call, so its own hook goes back in place, also
    // after a stop.
    run.run_request = hook;
}

// Disabled and blank assertions give no row. Expected values are resolved against `run`, so they
// can use variables set by the scripts that ran before. The stop flag is not read here.
void evaluate_assertions(RequestRuntime const& level, response::ResponseRecord const& record,
                         ScriptRunState const& run, std::vector<TestResult>& rows) {
    for (auto const& assertion : level.assertions) {
        if (assertion.disabled || platform::text::is_blank(assertion.expression)) continue;
        rows.push_back(assertions::evaluate_assertion(assertion, record, expected_value(assertion, run),
                                                      run.sent_request.get()));
    }
}

// Runtime values that no scoped change records become environment sets;
// Bruno's stay for the session only.
void promote_runtime_values(AfterResponseOutcome& outcome, bool bruno = false) {
    for (auto& change : promoted_runtime_changes(outcome.runtime_values, outcome.variable_changes, bruno)) {
        // Notes the index the change is about to take, so this must come before the push: with
        // three changes present, the first promoted one is recorded as 3.
        outcome.promoted.push_back(outcome.variable_changes.size());
        outcome.variable_changes.push_back(std::move(change));
    }
}

// Appends, because the record may already hold entries from levels that ran earlier. Rows are
// moved, while the changes are copied since the caller still returns `outcome`.
void write_into_record(response::ResponseRecord& record, std::vector<TestResult>&& rows,
                       AfterResponseOutcome const& outcome) {
    record.test_results.insert(record.test_results.end(), std::make_move_iterator(rows.begin()),
                               std::make_move_iterator(rows.end()));
    record.variable_changes.insert(record.variable_changes.end(), outcome.variable_changes.begin(),
                                   outcome.variable_changes.end());
}

// Bruno runs the phases across the levels: every level's post-response
// script (the request's first, the collection's last), then the
// assertions, then every level's tests in the same order, so a request's
// tests see what its folders' and collection's post-response scripts set.
AfterResponseOutcome run_bruno_chain(std::vector<RequestRuntime const*> const& levels,
                                     response::ResponseRecord& record, ScriptRunState const& state,
                                     SharedSender const& sender, EngineGroups const& groups) {
    AfterResponseOutcome outcome;
    if (levels.empty() || record.error) return outcome;
    std::vector<TestResult> rows;
    // One state and one outcome serve all levels and phases, which is how a later phase sees what
    // any level set earlier.
    ScriptRunState run = state;
    for (auto const* level : levels)
        post_response_entry(*level, ScriptKind::after_response, record, run, sender, groups, outcome, rows);
    for (auto const* level : levels) evaluate_assertions(*level, record, run, rows);
    for (auto const* level : levels)
        post_response_entry(*level, ScriptKind::tests, record, run, sender, groups, outcome, rows);
    promote_runtime_values(outcome, /*bruno=*/true);
    write_into_record(record, std::move(rows), outcome);
    return outcome;
}

}  // namespace

// For a Rhai request in a Postman folder under a Bruno collection the answer is Postman: Rhai does
// not settle the search, and the folder is reached before the collection.
std::optional<opencollection::ScriptSyntax> runtime_chain_syntax(RuntimeChain inherited,
                                                                 RequestRuntime const& own) {
    // An import converts a dialect's simplest scripts to Rhai and keeps the
    // rest, so a Rhai script may sit beside the dialect's own: the dialect
    // still decides the order, as it did before the conversion.
    std::optional<opencollection::ScriptSyntax> found;
    // Returns the first dialect other than Rhai in the level; a Rhai script is only remembered in
    // `found`, the fallback when no level has another dialect.
    auto dialect_of = [&](RequestRuntime const& level) -> std::optional<opencollection::ScriptSyntax> {
        for (auto const& script : level.scripts) {
            if (platform::text::is_blank(script.code)) continue;
            if (script.syntax != opencollection::ScriptSyntax::rhai) return script.syntax;
            found = script.syntax;
        }
        return std::nullopt;
    };
    if (auto syntax = dialect_of(own)) return syntax;
    // `inherited` runs from the collection to the innermost folder, so the reverse walk starts
    // nearest the request.
    for (auto it = inherited.rbegin(); it != inherited.rend(); ++it)
        if (auto syntax = dialect_of(*it)) return syntax;
    return found;
}

// A chain without code has no syntax, and an empty optional equals neither value, so the answer is
// false.
bool placeholders_after_scripts(RuntimeChain inherited, RequestRuntime const& own) {
    auto const syntax = runtime_chain_syntax(inherited, own);
    return syntax == opencollection::ScriptSyntax::postman || syntax == opencollection::ScriptSyntax::bruno;
}

bool has_after_response_work(RuntimeChain inherited, RequestRuntime const& own) {
    return !is_empty_level(own) || !std::ranges::all_of(inherited, is_empty_level);
}

// Handles a single level on a copy of `state`. Positions in the returned `promoted` list count
// within this level's own changes, so a caller joining several levels has to shift them.
AfterResponseOutcome run_entry_after_response(RequestRuntime const& level, response::ResponseRecord& record,
                                              ScriptRunState const& state, SharedSender const& sender,
                                              EngineGroups const& groups) {
    AfterResponseOutcome outcome;
    if (is_empty_level(level) || record.error) return outcome;
    std::vector<TestResult> rows;
    ScriptRunState run = state;

    // Scripts come first because they may replace the body or set variables that the assertions
    // read.
    post_response_entry(level, ScriptKind::after_response, record, run, sender, groups, outcome, rows);
    evaluate_assertions(level, record, run, rows);
    post_response_entry(level, ScriptKind::tests, record, run, sender, groups, outcome, rows);
    // Promotion precedes the write, so the promoted changes reach the record too.
    promote_runtime_values(outcome);
    write_into_record(record, std::move(rows), outcome);
    return outcome;
}

AfterResponseOutcome run_after_response_chain(RuntimeChain inherited, RequestRuntime const& own,
                                              response::ResponseRecord& record, ScriptRunState const& state,
                                              SharedSender const& sender) {
    // Fetched once, so all levels of this chain run with the same groups.
    EngineGroups const groups = installed_engine_groups();
    auto const syntax = runtime_chain_syntax(inherited, own);
    if (syntax == opencollection::ScriptSyntax::bruno) {
        std::vector<RequestRuntime const*> levels;
        if (!is_empty_level(own)) levels.push_back(&own);
        for (auto it = inherited.rbegin(); it != inherited.rend(); ++it)
            if (!is_empty_level(*it)) levels.push_back(&*it);
        return run_bruno_chain(levels, record, state, sender, groups);
    }
    AfterResponseOutcome chain;
    ScriptRunState run = state;
    auto visit = [&](RequestRuntime const& level) {
        if (is_empty_level(level) || is_set(run.stop)) return;
        // Starts from the hook in `state`, not the one already in `run`, so each level gets a
        // single wrapper over everything gathered so far.
        run.run_request =
            with_earlier_levels(state.run_request, chain.runtime_values, chain.variable_changes);
        auto outcome = run_entry_after_response(level, record, run, sender, groups);
        // Carries this level's changes, promoted ones included, into the state the next level
        // starts from.
        apply_script_variable_changes(run.variables, outcome.variable_changes, outcome.runtime_values);
        // Read before take_result merges this level's changes. With 4 changes in the chain, a
        // level's promoted positions 0 and 2 become 4 and 6.
        std::size_t const before = chain.variable_changes.size();
        for (auto position : outcome.promoted) chain.promoted.push_back(position + before);
        take_result(chain, outcome);
    };
    if (syntax == opencollection::ScriptSyntax::postman) {
        // Postman runs test scripts from the collection inwards, as it runs
        // the pre-request ones.
        for (auto const& level : inherited) visit(level);
        visit(own);
        return chain;
    }
    // Rhai chains and chains without code end up here, the latter possibly still having assertions
    // to evaluate.
    visit(own);
    for (auto it = inherited.rbegin(); it != inherited.rend(); ++it) visit(*it);
    return chain;
}

}  // namespace domain::script
