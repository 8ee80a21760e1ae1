/*
 * Prepares a run in two halves that share state: the run the execution takes, and the context from
 * which requests started by its scripts are resolved. The inputs are taken apart on the way, so
 * each value is copied or read before the step that moves it away. The choice between the filled
 * and the written request comes last, since it needs the finished inherited chain.
 */
#include "app/run_request/request_run.h"

#include "app/run_request/inherited_scripts.h"
#include "app/run_request/resolver.h"
#include "domain/collection/tree.h"
#include "domain/script/after_response.h"
#include "domain/templates/interpolate_request.h"

namespace app::run_request {

PreparedRequestRun prepare_request_run(RequestRunInputs inputs, domain::templates::DateTime const& now) {
    PreparedRequestRun out;
    out.interpolated = domain::templates::interpolate_request(inputs.request, now, inputs.variables);
    out.written_url = inputs.request.url;
    auto const* collection = inputs.collection.get();

    auto& run = out.run;
    run = domain::script::new_script_run_state();
    run.label = std::move(inputs.name);
    run.request_id = inputs.saved_id;
    run.tags = std::move(inputs.tags);
    run.environment_label = inputs.environment_label;
    run.collection_name = collection ? collection->name : "";
    std::vector<domain::collection::CollectionFolder const*> folders;
    if (inputs.folders)
        folders = std::move(*inputs.folders);
    else if (collection)
        domain::collection::find_request_path(collection->items, inputs.saved_id, folders);
    if (collection)
        run.inherited_chain = collect_inherited_scripts(*collection, folders, inputs.request.runtime);
    // Merged here because the variables move into the context further down.
    auto store = inputs.variables.merged();
    store.no_collection = collection == nullptr;
    // A request directly under the collection has a collection but no folder, so the two flags can
    // differ.
    store.no_folder = !collection || folders.empty();
    run.variables = std::make_shared<domain::variables::ScriptVariables const>(std::move(store));
    run.iteration = inputs.iteration;
    run.iteration_count = inputs.iteration_count;
    run.stop = inputs.stop;
    run.script_memory_bytes = inputs.script_memory_bytes;
    // Without shared globals the run keeps what its new state came with.
    if (inputs.sandbox_globals) run.sandbox_globals = std::move(inputs.sandbox_globals);

    auto context = std::make_shared<RunRequestContext>();
    context->variables =
        std::make_shared<domain::variables::VariableContext const>(std::move(inputs.variables));
    run.variable_context = context->variables;
    context->runtime_rows = std::move(inputs.runtime_rows);
    context->environment_label = std::move(inputs.environment_label);
    context->collection = std::move(inputs.collection);
    context->collection_variables = std::move(inputs.collection_variables);
    // The run's own control and, below, its cookie jar, so requests its scripts start work with
    // the same ones.
    context->run_control = run.run_control;
    context->cookies_enabled = inputs.cookies_enabled;
    context->cookie_jar = run.cookie_jar;
    context->script_memory_bytes = inputs.script_memory_bytes;
    context->stop = inputs.stop;
    // Taken before the context moves into the resolver; the caller and the resolver then hold the
    // same token list.
    out.script_tokens = context->tokens;
    run.run_request = new_run_request_resolver(std::move(context), inputs.saved_id);

    out.postman = domain::script::runtime_chain_syntax(run.inherited_chain, inputs.request.runtime) ==
                  domain::opencollection::ScriptSyntax::postman;
    bool const as_written =
        domain::script::placeholders_after_scripts(run.inherited_chain, inputs.request.runtime);
    out.request = as_written ? std::move(inputs.request) : out.interpolated;
    return out;
}

}  // namespace app::run_request
