/*
 * Executes a run's entries one after another, each against a snapshot of the application's state
 * held in the `RunJob`. For each entry the task prepares the request, sends it in the background,
 * picks the next entry, and then applies the outcome to the application and to the job inside one
 * update. Later steps thus see the variables and tokens that earlier ones set. The run id ties the
 * task to its tab: once the tab's run is stopped or replaced, the task ends at its next update
 * that checks it.
 */
#include "app/runner/run_task.h"

#include <fmt/format.h>
#include <algorithm>

#include "app/cookies/app_cookies.h"
#include "app/oauth2/keep_token.h"
#include "app/run_request/request_run.h"
#include "app/runner/runner_ops.h"
#include "app/spill/runner_spill_dir.h"
#include "app/transport/execute.h"
#include "app/transport/execute_filled.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/collection/tree.h"
#include "domain/request_url/query.h"
#include "domain/script/after_response.h"
#include "domain/templates/interpolate_request.h"
#include "domain/variables/vault.h"
#include "platform/text/white_space.h"

namespace app::runner {

namespace coll = domain::collection;
namespace resp = domain::response;
using platform::ui::Context;

namespace {

// The static empty vector gives the reference something lasting to bind to when the id is not
// indexed. The folder pointers belong to the job's collection and last only as long as that
// snapshot.
std::vector<coll::CollectionFolder const*> const& folders_of(RunJob const& job, std::string const& id) {
    static std::vector<coll::CollectionFolder const*> const none;
    auto found = job.folders.find(id);
    return found == job.folders.end() ? none : found->second;
}

// Builds the variables from the job and not from the application, so edits made in the application
// during a step do not reach the run by themselves. Without a collection the scope stays absent,
// and the workspace environments, globals, runtime and request variables remain.
domain::variables::VariableContext snapshot_context(RunJob const& job, coll::SavedRequest const& saved) {
    domain::variables::VariableContext context;
    context.workspace_environments = job.environment.environments;
    context.globals = job.environment.globals;
    context.active_environment_id = job.environment.active_environment_id;
    std::optional<domain::variables::CollectionScope> scope;
    if (job.collection) {
        auto s = coll::variable_scope_in(*job.collection, folders_of(job, saved.id));
        scope = domain::variables::CollectionScope{job.collection_variables, std::move(s.environments),
                                                   std::move(s.folder_variables),
                                                   std::move(s.active_environment_id)};
    }
    // Job locals go after the request's own rows because the later entry of a name wins.
    auto request_vars = saved.request.vars.pre_request;
    request_vars.insert(request_vars.end(), job.locals.begin(), job.locals.end());
    context.runtime = environments::runtime_table(job.runtime, job.collection_id);
    context.set_request_scope(std::move(scope), request_vars, local_now());
    return context;
}

}  // namespace

// Reads the job without changing it, so it must be called afresh for each step, after the previous
// outcome was applied. It hands over the request to send, the script state to run it with, and the
// texts that become the step's result.
PreparedStep prepare_step(RunJob const& job, PlanEntry const& entry) {
    auto const& saved = entry.request;
    run_request::RequestRunInputs inputs;
    inputs.request = saved.request;
    inputs.saved_id = saved.id;
    inputs.name = saved.name;
    inputs.tags = saved.tags;
    inputs.collection = job.collection;
    // Taken from the job rather than from the collection, since the job's rows may be newer than
    // those in the snapshot.
    if (job.collection) inputs.collection_variables = job.collection_variables;
    if (job.collection) inputs.folders = folders_of(job, saved.id);
    inputs.variables = snapshot_context(job, saved);
    inputs.environment_label = job.environment_label;
    inputs.cookies_enabled = job.cookies_enabled;
    inputs.script_memory_bytes = job.script_memory_bytes;
    inputs.iteration_count = job.passes;
    inputs.runtime_rows = environments::runtime_table(job.runtime, job.collection_id);
    inputs.sandbox_globals = job.sandbox_globals;
    auto prepared = run_request::prepare_request_run(std::move(inputs), local_now());

    PreparedStep step;
    step.run = std::move(prepared.run);
    step.postman = prepared.postman;
    // Fills in the result ahead of sending, so that a request that is skipped or has no URL can
    // still be listed with its name, folders, method and URL.
    auto& texts = step.texts;
    texts.request_id = saved.id;
    texts.request_name = saved.name;
    texts.folder_path = entry.folder_path;
    texts.method = prepared.interpolated.method;
    texts.url = domain::request_url::full_url(prepared.interpolated.url, prepared.interpolated.params,
                                              prepared.interpolated.path_params,
                                              prepared.interpolated.settings.encode_url);
    step.request = std::move(prepared.request);
    step.written_url = std::move(prepared.written_url);
    step.script_tokens = std::move(prepared.script_tokens);
    return step;
}

// The folder index points into the collection's items, so index and collection must be replaced
// together. The index and the rows are read before the pointer is moved from. A null collection
// empties both.
void set_job_collection(RunJob& job, std::shared_ptr<coll::RequestCollection const> collection) {
    job.folders = collection ? coll::request_folder_index(collection->items)
                             : std::unordered_map<std::string, std::vector<coll::CollectionFolder const*>>();
    job.collection_variables = collection ? collection->variables : domain::variables::EnvRows();
    job.collection = std::move(collection);
}

namespace {

// Makes a global or workspace environment value set on the job's copy of the
// environments as the application makes it on the profile's, so that the
// job need not copy every variable again: false when the change is of
// another kind, which the job takes a fresh copy for.
bool mirror_environment_set(storage::EnvironmentSet& environments,
                            domain::variables::VariableChange const& change) {
    using domain::variables::VarScope;
    // These changes are left to a full copy of the environments: removals, values with a non-zero
    // tag, and vault names.
    if (change.unset || change.value_tag != 0 || domain::variables::is_vault_variable_name(change.name))
        return false;
    // Stays null for any other scope, and for an environment change with no active environment or
    // one whose id is not in the set. The caller then copies the whole set.
    domain::variables::EnvRows* rows = nullptr;
    if (change.scope == VarScope::Global) rows = &environments.globals.variables;
    if (change.scope == VarScope::Environment && environments.active_environment_id)
        for (auto& environment : environments.environments)
            if (environment.id == *environments.active_environment_id) rows = &environment.variables;
    if (!rows) return false;
    coll::upsert_env_var(*rows, change.name, change.value, domain::variables::stored_kind(change.kind));
    return true;
}

// A collection variable set or removed by name, which the job takes by its
// rows alone.
bool collection_row_change(RunJob const& job, domain::variables::VariableChange const& change) {
    // An unset named "*" does not name one variable, so it counts as a change of the whole
    // collection and not of its rows.
    return job.collection && change.scope == domain::variables::VarScope::Collection &&
           change.value_tag == 0 && !(change.unset && change.name == "*");
}

}  // namespace

// Keeps at most one local for each changed name by erasing before adding. Setting x to 1 and then
// to 2 leaves one row holding 2, and a later unset removes it. Changes of other scopes and values
// with a non-zero tag are passed over.
void remember_locals(std::vector<domain::request::EnvVar>& locals,
                     std::vector<domain::variables::VariableChange> const& changes) {
    for (auto const& change : changes) {
        if (change.scope != domain::variables::VarScope::Request || change.value_tag != 0) continue;
        std::erase_if(locals, [&](domain::request::EnvVar const& v) { return v.key == change.name; });
        if (change.unset) continue;
        domain::request::EnvVar local;
        local.key = change.name;
        local.value = change.value;
        // A later local entry wins over the request's own row of that name.
        local.local = true;
        locals.push_back(std::move(local));
    }
}

// Runs off the UI thread, so it gets all it needs as arguments and touches no application state. A
// token obtained on the way comes back beside the record, for the caller to keep.
StepOutcome run_request_in_background(domain::request::RequestState const& request,
                                      std::optional<transport::CookieLines> const& cookie_lines,
                                      domain::script::ScriptRunState const& run, resp::BodyBlobCache& cache,
                                      std::optional<std::filesystem::path> const& spill_dir,
                                      std::optional<std::string> const& written_url) {
    StepOutcome out;
    transport::ExecuteOptions options;
    // Points into `out`, which therefore has to outlive the call below.
    options.obtained_token = &out.token;
    out.record = transport::execute_request(request, cookie_lines, run, std::move(options), written_url);
    // A skipped request sent nothing, so there is no body to move into the cache.
    if (!out.record.skipped) {
        // The body must be compacted before the view is cleared, since the record is where it is
        // read from.
        out.body = resp::compact_body_cached(out.record, cache, spill_dir);
        // The result keeps the record; its body lives once in the cache.
        out.record.view.clear();
        out.record.view.raw = {};
    }
    return out;
}

namespace {

// One candidate for each entry in the same order, so that an index found among the candidates is
// also an index into the entries.
std::vector<coll::RequestCandidate> candidates_of(std::vector<PlanEntry> const& entries) {
    std::vector<coll::RequestCandidate> out;
    out.reserve(entries.size());
    for (auto const& e : entries) out.push_back({e.request.id, e.request.name, e.folder_path});
    return out;
}

}  // namespace

// An empty index ends the run. A stop request wins over any chosen request. With no choice the run
// moves on by one: after entry 4 of five it gives 5, which equals the size and ends the task's
// loop. A named choice is looked up as a reference seen from the current folder, then as a URL,
// and may point backwards, which is why the task needs its loop guard.
NextStep decide_next(RunJob const& job, std::size_t current, resp::ResponseRecord const& record) {
    using Kind = resp::NextRequestChoice::Kind;
    if (record.stop_requested) return {};
    auto const& choice = record.next_request;
    if (choice.kind == Kind::NotSet) return {current + 1, std::nullopt};
    if (choice.kind == Kind::None) return {};
    auto const& here = job.entries[current].folder_path;
    auto const candidates = candidates_of(job.entries);
    if (auto found = coll::resolve_request_reference(candidates, here, choice.name))
        return {*found, std::nullopt};
    // Compares with the URL as saved in the entry, before variables are filled in, and takes the
    // first exact match.
    for (std::size_t i = 0; i < job.entries.size(); ++i)
        if (job.entries[i].request.request.url == choice.name) return {i, std::nullopt};
    // Serves only to choose the note's wording: the run goes on with the next entry whether or not
    // the name exists elsewhere in the collection.
    bool elsewhere = false;
    if (job.collection) {
        std::vector<coll::RequestCandidate> all;
        for (auto const& p : coll::collect_request_paths(job.collection->items))
            all.push_back({p.request->id, p.request->name, p.folder_names});
        elsewhere = coll::resolve_request_reference(all, here, choice.name).has_value();
    }
    return {current + 1,
            fmt::format("setNextRequest(\"{}\"{}", choice.name, elsewhere ? kNotPartOfRun : kNamesNoRequest)};
}

namespace {

// Hands the token on to the job's own entries as well. They are copies made when the run was
// planned, so without this a later step would still send the replaced token.
void keep_job_token(VelmorApp& app, RunJob& job, std::string const& id,
                    domain::auth::OAuth2Token const& replaced, domain::auth::OAuth2Token const& token) {
    auto const takers =
        oauth2::keep_obtained_token(app, {std::nullopt, job.collection_id, id}, replaced, token);
    for (auto& e : job.entries) takers.give(e.request.request, job.collection_id, e.request.id);
}

// Scripts that run other requests of the collection read them from the
// snapshot.
void renew_job_collection(VelmorApp const& app, RunJob& job) {
    // If the collection is no longer in the profile, the job keeps the snapshot it has.
    for (auto const& c : app.profile.collection_list())
        if (c.id == job.collection_id)
            set_job_collection(job, std::make_shared<coll::RequestCollection const>(c));
}

}  // namespace

// The entry must use OAuth2, as its settings are read without a check. The old token is copied out
// first, because `keep_job_token` may overwrite it in this very entry.
void keep_step_token(VelmorApp& app, RunJob& job, std::size_t index, domain::auth::OAuth2Token const& token) {
    auto const replaced = std::as_const(job.entries[index].request.request).auth.oauth2->token;
    keep_job_token(app, job, job.entries[index].request.id, replaced, token);
    renew_job_collection(app, job);
}

// Taking the tokens marks them as handled, so a second call finds none of them. The collection is
// renewed once after the loop, because that copies all of it.
void keep_script_step_tokens(VelmorApp& app, RunJob& job, run_request::ScriptRunTokens& tokens) {
    auto const obtained = tokens.take();
    if (obtained.empty()) return;
    for (auto const& t : obtained) keep_job_token(app, job, t.request_id, t.replaced, t.obtained);
    renew_job_collection(app, job);
}

namespace {

// Null when the run was stopped, finished or replaced, or when its tab is gone. Unlike
// `record_run_result`, this also requires the run to be in progress.
RunnerTab* live_run(VelmorApp& app, std::uint64_t run_id) {
    for (auto& t : app.runners.tabs)
        if (t.run && t.run->run_id == run_id && t.run->in_progress()) return &t;
    return nullptr;
}

coll::RequestCollection const* collection_of(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id) return &c;
    return nullptr;
}

// Background steps are awaited through named awaiters: g++ 12 destroys the
// temporaries of a co_await expression twice.
struct BackgroundStep {
    // The shared pointers keep the step and the job alive for as long as the background work holds
    // this object, even if the task itself has gone. The job is const here: it is changed only
    // between background steps.
    std::shared_ptr<PreparedStep const> step;
    std::optional<transport::CookieLines> cookie_lines;
    std::shared_ptr<RunJob const> job;
    StepOutcome operator()() const {
        return run_request_in_background(step->request, cookie_lines, step->run, *job->body_cache,
                                         job->spill_dir, step->written_url);
    }
};

}  // namespace

// The coroutine owns the job and holds the application weakly. State of the application is reached
// only inside `app.update`, and a tab is looked up again each time, since tabs may change while a
// step is awaited. An update that yields nothing, or false, ends the task without a closing
// message.
platform::ui::Task<void> runner_task(platform::ui::WeakEntity<VelmorApp> app, platform::ui::App& ui,
                                     std::shared_ptr<RunJob> job) {
    std::uint64_t attempts = 0;
    bool loop_guard = false;
    std::size_t index = 0;
    while (index < job->entries.size()) {
        // Steps without a URL count too. With a guard of N the task makes N attempts, and attempt
        // N + 1 ends the run, which stops scripts that keep sending it back to an earlier entry.
        if (++attempts > kLoopGuard) {
            loop_guard = true;
            break;
        }
        auto step = std::make_shared<PreparedStep>(prepare_step(*job, job->entries[index]));
        // Checked on the prepared request, so a URL that comes out blank after preparation is
        // recorded as skipped and not sent.
        if (platform::text::is_blank(step->request.url)) {
            auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
                if (!live_run(v, job->run_id)) return false;
                auto result = step->texts;
                result.skip_reason = std::string(kNoUrl);
                runner::record_run_result(v, job->run_id, std::move(result));
                cx.notify();
                return true;
            });
            if (!alive || !*alive) co_return;
            ++index;
            continue;
        }
        auto cookies = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>&) {
            return cookies::request_cookie_lines(v, step->request);
        });
        // Stays empty when the update yields nothing. It outlives the exchange because storing the
        // response cookies needs `handed_over` again.
        cookies::RequestCookies handed;
        if (cookies) handed = std::move(*cookies);
        auto exchange = ui.background(BackgroundStep{step, handed.lines, job});
        StepOutcome outcome = co_await exchange;
        // Decided before the update, which moves the record into the result and may replace the
        // job's collection.
        NextStep next = decide_next(*job, index, outcome.record);

        auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            // The refresh token it replaced may be spent: kept even when the
            // outcome is dropped.
            if (outcome.token) keep_step_token(v, *job, index, *outcome.token);
            if (step->script_tokens) keep_script_step_tokens(v, *job, *step->script_tokens);
            // The step was awaited, so the run may have been stopped meanwhile. From here on its
            // cookies, variables and result are dropped; the tokens above are already kept.
            if (!live_run(v, job->run_id)) return false;
            auto& record = outcome.record;
            runner::store_response_cookies(v, step->texts.url, record, handed.handed_over);
            auto const& saved = job->entries[index].request;
            RunResult result = step->texts;
            // Taken out of the record, so the stored result does not carry them along.
            auto changes = std::exchange(record.variable_changes, {});
            if (step->postman) remember_locals(job->locals, changes);
            // The application takes the changes first: the job's runtime
            // variables then share the rows it made.
            if (!changes.empty())
                v.apply_captured_variables(std::nullopt, job->collection_id, saved.id, changes);
            // Runtime variables live in the job and the session only, and
            // global and workspace environment values in the environments
            // only: the job copies again only what a step changed.
            using domain::variables::VarScope;
            // Tells where an environment change belongs: with an environment active in the
            // collection it concerns the collection, otherwise the workspace.
            bool const collection_environment = job->collection && job->collection->active_environment_id;
            bool collection_changed = false;
            bool collection_rows_changed = false;
            std::vector<domain::variables::VariableChange const*> environment_changes;
            // Sorts each change by the least that must be copied for it. A runtime change is
            // applied at once. A global one is queued for mirroring. A collection variable set by
            // name needs just the rows. What remains, such as an environment change while the
            // collection has an active environment, needs a new snapshot of the collection.
            for (auto const& change : changes) {
                if (environments::apply_runtime_change_from(job->runtime, v.runtime_variables,
                                                            job->collection_id, change))
                    continue;
                bool const outside_collection =
                    change.value_tag == 0 &&
                    (change.scope == VarScope::Global ||
                     (change.scope == VarScope::Environment && !collection_environment));
                if (outside_collection)
                    environment_changes.push_back(&change);
                else if (collection_row_change(*job, change))
                    collection_rows_changed = true;
                else
                    collection_changed = true;
            }
            // Post-response variables on the request force both full copies below, whatever the
            // list of changes holds.
            bool const has_captures = !saved.request.vars.post_response.empty();
            if (record.skipped) {
                // `skip_reason` also decides the class of the result, so the tests saved here are
                // listed but not counted as a pass or a failure.
                result.skip_reason = std::string(record.stop_requested ? kStoppedByScript : kSkippedByScript);
                result.tests = std::move(record.test_results);
            } else {
                // The URL really sent replaces the one worked out before sending. It is read
                // before the record is moved on the next line.
                if (record.sent_url) result.url = *record.sent_url;
                result.outcome = std::move(record);
                result.shared_body = std::move(outcome.body);
            }
            result.note = std::move(next.note);
            runner::record_run_result(v, job->run_id, std::move(result));
            bool copy_environments = collection_changed || has_captures;
            if (!environment_changes.empty() && !copy_environments) {
                // The application picks the environment a change lands in
                // from its own state: mirrored only while that is the job's.
                auto const* c = collection_of(v, job->collection_id);
                copy_environments =
                    job->environment.active_environment_id != v.profile.environments.active_environment_id ||
                    (c ? c->active_environment_id : std::nullopt) !=
                        (job->collection ? job->collection->active_environment_id : std::nullopt);
                // Once one change cannot be mirrored the others are not tried, as the full copy
                // below brings them all.
                for (auto const* change : environment_changes)
                    copy_environments =
                        copy_environments || !mirror_environment_set(job->environment, *change);
            }
            // The application already holds the changes at this point, so its environments can
            // replace the job's outright.
            if (copy_environments) job->environment = v.profile.environments;
            // A full snapshot also brings the collection's rows, so the lighter copy further down
            // is left for the case where only rows changed.
            if (collection_changed || has_captures)
                if (auto const* c = collection_of(v, job->collection_id))
                    set_job_collection(*job, std::make_shared<coll::RequestCollection const>(*c));
            // The application's rows, shared: a table copies in constant time.
            if (collection_rows_changed && !collection_changed && !has_captures)
                if (auto const* c = collection_of(v, job->collection_id))
                    job->collection_variables = c->variables;
            cx.notify();
            return true;
        });
        if (!alive || !*alive) co_return;
        // No next index means that a script ended the run; the closing update still follows.
        if (!next.index) break;
        index = *next.index;
    }
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto* tab = live_run(v, job->run_id);
        if (!tab) return;
        // Called for a guarded run as well, because `finish` is what closes it. Only the status
        // text differs.
        auto summary = tab->run->finish(cx.app().dispatcher().now());
        if (loop_guard)
            show_run_status(v, tab->id, std::string(kLoopGuardMessage), true);
        else
            show_run_status(v, tab->id, std::move(summary));
        cx.notify();
    });
}

}  // namespace app::runner

namespace app {

// Expects the tab's run to carry `run_id` already, as results and the closing message are matched
// by it. Everything the run needs is copied into the job here, before the task begins.
void runner::start_runner(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, std::uint64_t run_id,
                          std::string const& collection_id, storage::EnvironmentSet environment,
                          std::vector<runner::PlanEntry> entries, std::uint64_t passes) {
    auto job = std::make_shared<runner::RunJob>();
    job->run_id = run_id;
    job->collection_id = collection_id;
    for (auto const& c : app.profile.collection_list())
        if (c.id == collection_id) {
            // Has to come before the environment label, which is looked up from the job's
            // collection. With an unknown id the job goes on without a collection.
            runner::set_job_collection(*job,
                                       std::make_shared<domain::collection::RequestCollection const>(c));
            break;
        }
    job->environment = std::move(environment);
    job->runtime = app.runtime_variables;
    // The run's own collection, not the active tab's, has the environment.
    job->environment_label = app.environment_label_of(job->collection.get());
    job->cookies_enabled = app.cookies_enabled();
    job->script_memory_bytes = model::script_memory_bytes(app.settings);
    job->passes = passes;
    job->entries = std::move(entries);
    job->spill_dir = spill::runner_spill_dir();
    // Tests the saved URLs, before variables are filled in. One that is not blank is enough to
    // start the task, which then skips the blank ones itself.
    bool const any_url = std::ranges::any_of(
        job->entries, [](auto const& e) { return !platform::text::is_blank(e.request.request.url); });
    if (any_url) {
        auto& ui = cx.app();
        // The job is moved into the task, so nothing below may use it on this path.
        ui.spawn(runner::runner_task(cx.weak_entity(), ui, std::move(job))).detach();
        return;
    }
    // With no URL at all the run completes right here, without a task. Two passes over three
    // entries record six skipped results, with iterations 0, 0, 0, 1, 1, 1.
    for (std::uint64_t pass = 0; pass < passes; ++pass)
        for (auto const& e : job->entries) {
            runner::RunResult result;
            result.request_id = e.request.id;
            result.request_name = e.request.name;
            result.folder_path = e.folder_path;
            result.method = e.request.request.method;
            result.url = e.request.request.url;
            result.skip_reason = std::string(runner::kNoUrl);
            result.iteration = pass;
            record_run_result(app, run_id, std::move(result));
        }
    // The tab is found by run id, as the run need not belong to the first one. Finishing closes
    // the run, which would otherwise stay in progress and block the next start.
    for (auto& t : app.runners.tabs)
        if (t.run && t.run->run_id == run_id) {
            runner::show_run_status(app, t.id, t.run->finish(cx.app().dispatcher().now()));
            break;
        }
}

}  // namespace app
