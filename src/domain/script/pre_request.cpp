/*
 * Runs the before-request scripts level by level and folds what they did into the request. For
 * each level an engine, a journal and an event loop are set up, the scripts run in turn over one
 * scope, and the engine is torn down before anything is written back. Write-back has a fixed
 * order: first the Bruno or Postman request object, then the changes recorded in the journal, then
 * the placeholders the scripts' values can fill. The chain function repeats this for the inherited
 * levels and the request's own, merging each outcome into one.
 */
#include "domain/script/pre_request.h"

#include <algorithm>
#include <iterator>

#include "domain/request_url/query.h"
#include "domain/script/engine_build.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/request_mutation.h"
#include "domain/script/run_script.h"
#include "domain/script/runner_control.h"
#include "domain/script/script_maps.h"
#include "domain/script/set_values.h"
#include "domain/templates/object_path.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"
#include "platform/url/percent.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using opencollection::RequestRuntime;
using opencollection::RuntimeScript;
using request::RequestState;

// A blank script counts as absent, so a level holding nothing else builds no engine.
bool runs_before(RuntimeScript const& script) {
    return script.kind == ScriptKind::before_request && !platform::text::is_blank(script.code);
}

std::string effective_url(RequestState const& request) {
    return request_url::full_url(request.url, request.params, request.path_params,
                                 request.settings.encode_url);
}

// The new text is taken as the complete URL, query included. Param rows left in place would be
// joined to it again when the full URL is next built.
void take_url(RequestState& request, std::string const& url) {
    request.url = url;
    request.params.clear();
}

// False for a value that cannot be read. `write_back_bruno` relies on that when it uses `fields`
// without a null check.
bool is_object_or_array(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    return v && (v->kind() == rhai::Kind::Map || v->kind() == rhai::Kind::Array);
}

// The extra characters are those that JavaScript's encodeURIComponent leaves alone besides the
// unreserved set.
std::string encode_component(std::string_view text) {
    return platform::url::percent_encode_unreserved(text, "!*'()");
}

// An object body as Bruno sends it on a url-encoded request: members as
// URI components, arrays as repeated keys, objects as key[member], null as
// an empty value and undefined left out.
void append_form_field(std::string& out, std::string const& key, rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v || v->is_unit()) return;
    // Items recurse under the unchanged key, without an index, so an empty array writes nothing at
    // all.
    if (v->kind() == rhai::Kind::Array) {
        for (auto const& item : v->items()) append_form_field(out, key, item);
        return;
    }
    if (v->kind() == rhai::Kind::Map) {
        for (auto const& [member, entry] : v->entries().items())
            append_form_field(out, key + "[" + member + "]", entry);
        return;
    }
    // The separator depends on the output so far, so skipped fields leave no stray "&". The key is
    // encoded whole, brackets included: {a: [1, 2], b: {c: "x y"}} gives a=1&a=2&b%5Bc%5D=x%20y.
    if (!out.empty()) out += '&';
    out +=
        encode_component(key) + "=" + (js::is_js_null(*v) ? "" : encode_component(js::to_plain_string(*v)));
}

// The argument must already be a readable map; the caller has ruled out arrays and unreadable
// values.
std::string form_text_of(rhai::Value const& object) {
    std::string out;
    for (auto const& [key, entry] : object.entries().items()) append_form_field(out, key, entry);
    return out;
}

void write_back_bruno(RequestState& request, BrunoRequest const& object) {
    BrunoRequestState state = object.state();
    request.method = platform::ascii::uppered(platform::text::trim(state.method));
    // The script's URL is compared with both the bare and the full form, and either match means it
    // was not changed. Taking an unchanged full URL would clear the param rows for a script that
    // never touched them.
    if (state.url != request.url && state.url != effective_url(request)) take_url(request, state.url);

    std::vector<request::KeyValue> headers;
    for (auto const& [name, value] : state.headers) {
        rhai::Value const* v = rhai::readable(value);
        // Setting a header to null or undefined is a way to delete it, because the list is rebuilt
        // from what is left.
        if (!v || v->is_unit() || js::is_js_null(*v)) continue;
        headers.push_back(request::KeyValue{name, js::to_plain_string(value), {}, true});
    }
    // Disabled rows are held apart from the script's headers, so they must be added back or the
    // rebuild would lose them. They go to the end and are forced to stay disabled.
    for (auto row : state.disabled_headers) {
        row.enabled = false;
        headers.push_back(std::move(row));
    }
    request.headers = std::move(headers);
    // The limit also decides whether redirects are followed: 0 turns following off, 5 turns it on
    // with a limit of 5. When the script sets no limit, both settings stay as they were.
    if (state.max_redirects) {
        request.settings.max_redirects = *state.max_redirects;
        request.settings.follow_redirects = *state.max_redirects > 0;
    }

    // Every path below switches the body to raw. Leaving here keeps the mode and the form rows of
    // a body the script did not change.
    if (!state.body_changed) return;
    rhai::Value const& body = state.body;
    // The fields are turned into text here and the mode becomes raw, so the request carries the
    // finished text and not its form rows.
    if (request.body_mode == request::BodyMode::form_url_encoded && is_object_or_array(body)) {
        rhai::Value const* fields = rhai::readable(body);
        if (fields->kind() == rhai::Kind::Array) {
            // Sent as the rows stand, an empty name and repeated names included.
            std::vector<platform::url::FormPair> pairs;
            for (auto& row : object.rows_of(body))
                pairs.emplace_back(std::move(row.key), std::move(row.value));
            request.body_mode = request::BodyMode::raw;
            request.body = platform::url::form_urlencoded_serialize(pairs);
            return;
        }
        request.body_mode = request::BodyMode::raw;
        request.body = form_text_of(*fields);
        return;
    }
    // From here on the mode is raw whatever it was before; only the way the text is made differs.
    request.body_mode = request::BodyMode::raw;
    rhai::Value const* v = rhai::readable(body);
    if (!v || v->is_unit() || js::is_js_null(*v)) {
        request.body.clear();
        return;
    }
    // A string is used as it stands. Letting it reach the JSON step would wrap it in quotes.
    if (v->kind() == rhai::Kind::String) {
        request.body = v->text();
        return;
    }
    // Looks at the headers as the script left them. The name matches in any case, and the value
    // only has to contain the form type, so "application/x-www-form-urlencoded; charset=utf-8"
    // counts too.
    bool form = std::any_of(state.headers.begin(), state.headers.end(), [](auto const& header) {
        return platform::ascii::equals_ignoring_case(header.first, "content-type") &&
               js::to_plain_string(header.second).find("x-www-form-urlencoded") != std::string::npos;
    });
    if (form) {
        std::string text;
        for (auto const& row : object.rows_of(body)) {
            if (!text.empty()) text += '&';
            text += encode_component(row.key) + "=" + encode_component(row.value);
        }
        request.body = std::move(text);
        return;
    }
    // A value that cannot be written as JSON leaves an empty body, not the earlier one.
    std::string json;
    request.body = js::json_stringify_into(body, "", "", json) ? std::move(json) : std::string();
}

// URL and body are compared with the copies the state itself carries from its creation, so only a
// real edit replaces them. Headers are replaced outright, since each one brings its own disabled
// flag.
void write_back_postman(RequestState& request, PostmanRequestState const& state) {
    request.method = platform::ascii::uppered(platform::text::trim(state.method));
    if (state.url != state.created_url) take_url(request, state.url);
    request.headers.clear();
    for (auto const& header : state.headers)
        request.headers.push_back(request::KeyValue{header.key, header.value, {}, !header.disabled});
    // A body in any other mode is left alone, along with its form rows.
    if (state.body_mode == "raw" && state.body_text != state.created_body) {
        request.body_mode = request::BodyMode::raw;
        request.body = state.body_text;
    }
}

// The values scripts set, for the placeholders the send left in the request.
std::optional<std::string> script_set_value(std::vector<SetValue> const& set, std::string_view name) {
    auto find = [&](std::string_view wanted) {
        return std::find_if(set.begin(), set.end(),
                            [&](SetValue const& entry) { return entry.name == wanted; });
    };
    // An exact match comes first, so a variable literally named "user.name" wins over the member
    // `name` of a variable `user`.
    if (auto it = find(name); it != set.end()) return it->value;
    // {{user.name}} over an object a script set as user.
    return templates::object_path_value(name, [&](std::string_view head) -> std::optional<std::string> {
        auto it = find(head);
        // Only a value of Json kind is looked into. A plain text value is not, even if its text
        // happens to look like an object.
        if (it == set.end() || it->kind != variables::VariableKind::Json) return std::nullopt;
        return it->value;
    });
}

// Fills the values of rows, not their names. Multipart rows that are not text are skipped, and of
// the auth settings only the token and the API key value are filled.
void substitute_script_values(RequestState& request, std::vector<SetValue> const& values) {
    if (values.empty()) return;
    auto fill = [&](std::string& text) {
        if (text.find("{{") == std::string::npos) return;
        text = fill_placeholders(text, [&](std::string_view name) { return script_set_value(values, name); });
    };
    fill(request.url);
    fill(request.body);
    for (auto* rows : {&request.params, &request.headers, &request.path_params, &request.form_params})
        for (auto& row : *rows) fill(row.value);
    for (auto& row : request.multipart_params)
        if (row.kind == request::MultipartKind::text) fill(row.value);
    fill(request.auth.token);
    fill(request.auth.api_key_value);
}

// Moves the rows out of `level`, so the caller must be done with them by then. Rows are appended,
// which keeps the results in the order the levels ran.
void merge_level(ScriptChainOutcome& into, ScriptChainOutcome& level) {
    merge_run_results(into, level);
    into.nested_results.insert(into.nested_results.end(),
                               std::make_move_iterator(level.nested_results.begin()),
                               std::make_move_iterator(level.nested_results.end()));
    into.test_results.insert(into.test_results.end(), std::make_move_iterator(level.test_results.begin()),
                             std::make_move_iterator(level.test_results.end()));
}

}  // namespace

bool has_before_request_script(RequestRuntime const& runtime) {
    return std::any_of(runtime.scripts.begin(), runtime.scripts.end(), runs_before);
}

ScriptChainOutcome run_pre_request_script(std::span<RuntimeScript const> scripts, RequestState& request,
                                          SharedSender const& sender, ScriptRunState const& state,
                                          EngineGroups const& groups) {
    auto first = std::find_if(scripts.begin(), scripts.end(), runs_before);
    if (first == scripts.end()) return {};
    ScriptRunState run = state;
    run.event_name = std::string(script_kind_name(ScriptKind::before_request));
    // The first script that will run decides which objects the whole level gets. Each script is
    // still translated by its own syntax further down.
    run.syntax = first->syntax;

    auto journal = std::make_shared<ScriptVarJournal>();
    auto results = std::make_shared<TestResultList>();
    auto loop = std::make_shared<event_loop::EventLoop>(results, event_loop::monotonic_clock(), state.stop);
    // `failure` ends the chain, while `dropped` only discards this level's changes. A Postman
    // script stopped by the memory limit sets `dropped` alone, so the chain goes on.
    std::optional<std::string> failure;
    // The level's request and variable changes are left out: it failed, or
    // the memory limit stopped it.
    bool dropped = false;
    std::vector<TestResult> error_rows;
    // These two live outside the block below because write-back needs them after the engine, scope
    // and sandbox have been destroyed.
    SharedBrunoRequest bruno;
    std::optional<PostmanRequestState> postman_request;
    {
        auto engine = register_request_api(journal, results, sender, run, loop, groups);
        rhai::Scope scope;
        SharedPostmanSandbox sandbox;
        switch (run.syntax) {
            case ScriptSyntax::postman:
                sandbox = groups.postman(PostmanSandboxInputs{
                    journal, results, run, ScriptKind::before_request, loop, sender, request});
                if (sandbox) {
                    sandbox->register_functions(engine);
                    loop->postman_sandbox = true;
                    loop->quiet_unhandled_rejections = true;
                    loop->continue_after_timer_error = true;
                }
                break;
            case ScriptSyntax::bruno: bruno = groups.bruno_request(request, run.label, run.tags); break;
            case ScriptSyntax::rhai: break;
        }
        // Without the Bruno objects a Bruno level sees the Rhai request map.
        if (bruno)
            scope.push("req", bruno->script_value());
        else if (run.syntax != ScriptSyntax::postman)
            scope.push("req", rhai::Value::map(script_request_map(request)));
        // Postman levels get none of these names; their scripts work through `pm`, which is pushed
        // with the first script that runs.
        if (run.syntax != ScriptSyntax::postman) {
            scope.push("info", rhai::Value::map(script_info_map(run)));
            scope.push("data", rhai::Value::map(script_data_map(run.iteration_data ? *run.iteration_data
                                                                                   : IterationData{})));
        }
        auto hook = sandbox_completion_hook(sandbox);
        for (auto const& script : scripts) {
            if (!runs_before(script)) continue;
            // The check on the scope makes this happen once per level. Later scripts find the same
            // `pm` there.
            if (sandbox && !scope.contains("pm")) sandbox->push_pm(scope, script.code);
            // Declared outside the condition because `text` may view it, so it has to live until
            // the script has run.
            std::string translated;
            if (script.syntax != ScriptSyntax::rhai)
                translated = groups.translate(script.syntax, ScriptKind::before_request, script.code);
            std::string_view text =
                script.syntax == ScriptSyntax::rhai ? std::string_view(script.code) : translated;
            auto ran = run_script_and_drain(engine, scope, text, loop, hook);
            if (ran) continue;
            // A skip signal arrives as an error but is not one. It ends the level's remaining
            // scripts with `dropped` still false, so the changes made so far are kept.
            if (is_skip_request_signal(ran.error())) break;
            std::string described = helpers::describe_script_failure(ran.error(), script);
            if (script.syntax == ScriptSyntax::postman) {
                // Postman reports the error and still sends the request. What
                // a run stopped by the memory limit made of the request and
                // the variables is unfinished and may be as large as the
                // limit: the request goes as it was.
                TestResult row;
                row.name = std::string(script_kind_name(ScriptKind::before_request)) + " script";
                row.error = std::move(described);
                error_rows.push_back(std::move(row));
                // Any other Postman error leaves the level running: its row is noted and the next
                // script starts. Scripts of other syntaxes take the path below, where the first
                // error ends the level.
                if (ran.error().innermost().kind != rhai::ErrorKind::TooMuchMemory) continue;
                dropped = true;
                break;
            }
            failure = std::string(kBeforeRequestFailure) + described;
            dropped = true;
            break;
        }
        // The state has to be copied out here, while the sandbox still exists.
        if (sandbox && !dropped) postman_request = sandbox->request_state();
    }

    ScriptChainOutcome outcome;
    outcome.test_results = results->take_rows();
    // Script error rows follow the rows of the tests, whatever order they occurred in.
    outcome.test_results.insert(outcome.test_results.end(), error_rows.begin(), error_rows.end());
    if (run.syntax == ScriptSyntax::bruno)
        for (auto& row : outcome.test_results)
            if (row.error) row.error = std::string(strip_error_kind_prefix(*row.error));
    // The request object goes back before the journal's changes are applied. In the opposite order
    // its rebuilt header list would wipe out headers recorded in the journal.
    if (bruno && !dropped) write_back_bruno(request, *bruno);
    if (postman_request) write_back_postman(request, *postman_request);

    // The engine, scope and sandbox are gone: only this frame holds the
    // journal unless a script kept a value that refers to it.
    loop.reset();
    JournalContents recorded = take_journal(std::move(journal));
    // Only the console lines survive a dropped level. The emptied record then makes
    // `apply_request_changes` a no-op and leaves no variable changes, next request, skip or stop
    // in the outcome; test rows were taken earlier and remain.
    if (dropped) {
        JournalContents lines_only;
        lines_only.console_lines = std::move(recorded.console_lines);
        recorded = std::move(lines_only);
    }
    apply_request_changes(request, recorded);
    // A send that fills the placeholders after the scripts does so with
    // these values itself, nested names included.
    if (!state.placeholders_after_scripts)
        substitute_script_values(request, script_set_values(recorded.changes, recorded.runtime));

    // The record is emptied piece by piece only now, because the placeholder step above still
    // reads its changes and runtime values.
    outcome.runtime_values = std::move(recorded.runtime);
    outcome.variable_changes = std::move(recorded.changes);
    outcome.console_lines = std::move(recorded.console_lines);
    outcome.nested_results = std::move(recorded.nested_results);
    outcome.failure = std::move(failure);
    outcome.next_request = std::move(recorded.next_request);
    outcome.skip = recorded.skip_request;
    outcome.stop = recorded.stop_execution;
    return outcome;
}

platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain inherited, RequestRuntime const& own,
                                                           RequestState& request, SharedSender const& sender,
                                                           ScriptRunState const& state) {
    ScriptRunState chain = state;
    ScriptChainOutcome accumulated;
    EngineGroups const groups = installed_engine_groups();
    auto run_level = [&](RequestRuntime const& level) -> std::optional<std::string> {
        if (!has_before_request_script(level)) return std::nullopt;
        // Built each time from the caller's `state.run_request`, not from the previous level's
        // wrapper, so the accumulated values are layered on once instead of once per level.
        chain.run_request =
            with_earlier_levels(state.run_request, accumulated.runtime_values, accumulated.variable_changes);
        auto outcome = run_pre_request_script(level.scripts, request, sender, chain, groups);
        // A failure ends the chain with nothing of the level kept.
        if (outcome.failure) return std::move(outcome.failure);
        // Must come before `merge_level`, which receives the outcome as something it may move
        // from.
        apply_script_variable_changes(chain.variables, outcome.variable_changes, outcome.runtime_values);
        merge_level(accumulated, outcome);
        return std::nullopt;
    };
    // Reads the merged outcome, so it is meaningful only after `run_level` has merged the level.
    auto stopped = [&] { return accumulated.skip || accumulated.stop; };
    for (auto const& level : inherited) {
        if (auto failure = run_level(level)) return platform::fail(std::move(*failure));
        if (stopped()) return accumulated;
    }
    if (auto failure = run_level(own)) return platform::fail(std::move(*failure));
    return accumulated;
}

}  // namespace domain::script
