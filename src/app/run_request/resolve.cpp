/*
 * Carries a script's runRequest from a target name to a response record. The target is looked up
 * in the shared request list relative to the caller's folder, checked against the chain of
 * callers, given fresh tokens and the caller's variable changes, and then executed with a resolver
 * one level deeper. Runs started from the same context share its request list and tokens, so a
 * token obtained by one reaches the next. Failures before the execution come back as an error
 * text.
 */
#include "app/run_request/resolve.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/run_request/inherited_scripts.h"
#include "app/transport/execute.h"
#include "app/transport/execute_filled.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/collection/tree.h"
#include "domain/templates/interpolate_request.h"
#include "domain/variables/env_var.h"

namespace app::run_request {

namespace {

using domain::response::ResponseRecord;

// Each entry holds copies of the request, its folder names and its filtered script chain, so later
// steps need no second walk of the tree. Without a collection the list is empty.
std::vector<RunEntry> build_run_entries(RunRequestContext const& context) {
    std::vector<RunEntry> entries;
    if (!context.collection) return entries;
    auto const& collection = *context.collection;
    for (auto const& path : domain::collection::collect_request_paths(collection.items)) {
        RunEntry entry;
        entry.request = *path.request;
        entry.folder_names = path.folder_names;
        entry.inherited =
            collect_inherited_scripts(collection, path.request->id, path.request->request.runtime);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The pointer leads into the list and stays good because the list is not changed once built.
RunEntry const* entry_with_id(std::vector<RunEntry> const& entries, std::string_view id) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.request.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

// Falls back to the id itself for a caller that is not in the list, such as a request not saved in
// the collection.
std::string chain_name(std::vector<RunEntry> const& entries, std::string const& id) {
    auto const* entry = entry_with_id(entries, id);
    return entry ? entry->request.name : id;
}

std::optional<domain::variables::CollectionScope> collection_scope(RunRequestContext const& context,
                                                                   std::string_view request_id) {
    if (!context.collection) return std::nullopt;
    auto s = context.collection->variable_scope(request_id);
    // The context's own set replaces the collection's rows as a whole; the two are not merged.
    if (context.collection_variables) s.collection_variables = *context.collection_variables;
    return domain::variables::CollectionScope{std::move(s.collection_variables), std::move(s.environments),
                                              std::move(s.folder_variables),
                                              std::move(s.active_environment_id)};
}

std::optional<transport::CookieLines> live_cookie_lines(RunRequestContext const& context) {
    // Cookies turned off give no value, while a missing jar gives an empty set of lines, so the
    // execution can tell the two apart.
    if (!context.cookies_enabled) return std::nullopt;
    if (!context.cookie_jar) return transport::CookieLines{};
    // The jar is shared with the run that started this one, so its lines are read under its lock,
    // at the time of the call.
    std::lock_guard lock(context.cookie_jar->cookie_jar_lock);
    return context.cookie_jar->jar.netscape_lines(domain::cookies::system_now_ms());
}

}  // namespace

std::vector<RunEntry> const& run_entries(RunRequestContext const& context) {
    auto& list = *context.entry_list;
    // Callers arriving together wait for the one build, and all of them then read the same
    // unchanging list.
    std::call_once(list.once, [&] { list.entries = build_run_entries(context); });
    return list.entries;
}

platform::Result<ResponseRecord> resolve_run_request(
    ResolverState const& resolver, std::string_view target,
    std::vector<domain::variables::VariableChange> const& changes) {
    // Stands in for a resolver without a context; it outlives the call because references into it
    // are used throughout.
    static RunRequestContext const kNoContext;
    auto const& context = resolver.context ? *resolver.context : kNoContext;
    auto const& entries = run_entries(context);

    std::vector<std::string> base;
    // The last id in the chain is the request whose script is calling. When it is not in the list,
    // the base stays empty.
    if (!resolver.chain.empty())
        if (auto const* caller = entry_with_id(entries, resolver.chain.back())) base = caller->folder_names;

    std::vector<domain::collection::RequestCandidate> candidates;
    candidates.reserve(entries.size());
    for (auto const& e : entries) candidates.push_back({e.request.id, e.request.name, e.folder_names});
    auto found = domain::collection::resolve_request_reference(candidates, base, target);
    if (!found) return platform::fail(fmt::format("{}{}", kTargetNotFound, target));
    auto const& entry = entries[*found];

    // With A calling B and B calling A, the chain is A, B and the text reads "A → B → A" after the
    // prefix.
    if (std::find(resolver.chain.begin(), resolver.chain.end(), entry.request.id) != resolver.chain.end()) {
        std::string text(kCycle);
        for (auto const& id : resolver.chain) text += chain_name(entries, id) + " \u2192 ";
        return platform::fail(text + entry.request.name);
    }
    // The chain counts the request that started it all, so its own runRequest sees 1. Seven levels
    // can run below it; a call from the seventh sees 8 and is refused.
    if (resolver.chain.size() >= kMaxRunRequestDepth)
        return platform::fail(fmt::format("runRequest nested more than {} deep at {}", kMaxRunRequestDepth,
                                          entry.request.name));

    auto const now = local_now();
    // With the tokens the runs before it obtained: the snapshot holds the
    // ones they replaced, whose refresh tokens are spent.
    auto target_request = entry.request.request;
    context.tokens->give(target_request, entry.request.id);
    auto variables = *context.variables;
    // Runtime rows go back to those the context was made with; what the caller's scripts changed
    // since arrives through the changes applied below.
    variables.runtime = context.runtime_rows;
    variables.set_request_scope(collection_scope(context, entry.request.id), target_request.vars.pre_request,
                                now);
    auto store = variables.merged();
    // The changes go to two places: the store the target's scripts read, and, in the loop, the
    // rows that fill the request's placeholders. Missing either would let the two disagree.
    store.insert_entries(changes);
    for (auto const& change : changes) {
        // Such a change is in the store already but does not become a row for placeholders.
        if (change.value_tag != 0) continue;
        auto const kind = domain::variables::stored_kind(change.kind);
        // The first row of the name takes the value, a runtime row after the
        // request's own.
        bool const own = std::any_of(variables.request_variables.begin(), variables.request_variables.end(),
                                     [&](auto const& row) { return row.key == change.name; });
        // If "id" is both a request row and a runtime row, the request row takes the value. If it
        // is in the runtime table alone, that row is copied, changed and put back enabled; in
        // neither, a request row is added.
        if (auto const* row = own ? nullptr : variables.runtime.find(change.name)) {
            auto changed = *row;
            changed.value = change.value;
            changed.kind = kind;
            changed.enabled = true;
            variables.runtime.set(std::move(changed));
            continue;
        }
        domain::collection::upsert_env_var(variables.request_variables, change.name, change.value, kind);
    }
    store.no_collection = !context.collection;
    store.no_folder = entry.folder_names.empty();

    auto prepared = domain::templates::interpolate_request(target_request, now, variables);

    auto run = domain::script::new_script_run_state();
    run.label = entry.request.name;
    run.request_id = entry.request.id;
    run.tags = entry.request.tags;
    run.environment_label = context.environment_label;
    run.collection_name = context.collection ? context.collection->name : "";
    run.inherited_chain = entry.inherited;
    run.variable_context = std::make_shared<domain::variables::VariableContext const>(variables);
    run.variables = std::make_shared<domain::variables::ScriptVariables const>(std::move(store));
    // Sharing the caller's control replaces the one the new state came with; without one in the
    // context, that one stays.
    if (context.run_control) run.run_control = context.run_control;
    run.stop = context.stop;
    run.script_memory_bytes = context.script_memory_bytes;
    // The target joins the chain here, which is what the cycle and depth checks see when its own
    // scripts call runRequest.
    run.run_request = nested_resolver(resolver, entry.request.id);

    std::optional<domain::auth::OAuth2Token> obtained;
    transport::ExecuteOptions options;
    // The execution writes through this pointer, so the variable has to outlive the call.
    options.obtained_token = &obtained;
    auto record = transport::execute_request(prepared, live_cookie_lines(context), run, std::move(options),
                                             target_request.url);
    if (obtained && context.collection) {
        // This is the token the target was sent with, possibly one that an earlier run obtained
        // and that was given to it above.
        auto const& replaced = std::as_const(target_request).auth.oauth2->token;
        // Built before the new token is moved into the list, since it reads that token too.
        oauth2::TokenTakers takers(context.collection.get(), entry.request.id, target_request.auth, replaced,
                                   *obtained);
        context.tokens->add(
            {context.collection->id, entry.request.id, replaced, std::move(*obtained), std::move(takers)});
    }
    // The name goes in front, so the path reads from the outside in: a result already marked C
    // leaves B as B, C.
    for (auto& result : record.test_results) result.via.insert(result.via.begin(), entry.request.name);
    return record;
}

}  // namespace app::run_request
