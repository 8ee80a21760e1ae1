/*
 * Builds a request's chain of inherited runtimes by walking from the collection to the innermost
 * folder, filtering each level against the request's own opt-outs. The lookup by id finds the
 * folders and then goes the same way as callers that already have them.
 */
#include "app/run_request/inherited_scripts.h"

#include "domain/collection/tree.h"
#include "domain/script/run_state.h"

namespace app::run_request {

using domain::opencollection::RequestRuntime;

RequestRuntime filter_inherited_scripts(RequestRuntime const& level,
                                        std::optional<std::string_view> folder_id,
                                        RequestRuntime const& request) {
    RequestRuntime out;
    out.assertions = level.assertions;
    out.skip_inherited = level.skip_inherited;
    // The test takes the script's kind, so a level can lose one kind and keep another; the rest
    // stay in order.
    for (auto const& script : level.scripts)
        if (!domain::script::skips_inherited(request, folder_id, script.kind)) out.scripts.push_back(script);
    return out;
}

std::vector<RequestRuntime> collect_inherited_scripts(domain::collection::RequestCollection const& collection,
                                                      std::string_view saved_request_id,
                                                      RequestRuntime const& request) {
    std::vector<domain::collection::CollectionFolder const*> folders;
    domain::collection::find_request_path(collection.items, saved_request_id, folders);
    return collect_inherited_scripts(collection, folders, request);
}

std::vector<RequestRuntime> collect_inherited_scripts(
    domain::collection::RequestCollection const& collection,
    std::span<domain::collection::CollectionFolder const* const> folders, RequestRuntime const& request) {
    // No folder id stands for the collection's level. A level whose scripts are all left out still
    // adds its entry, so two folders give three entries.
    std::vector<RequestRuntime> chain{filter_inherited_scripts(collection.runtime, std::nullopt, request)};
    for (auto const* folder : folders)
        chain.push_back(filter_inherited_scripts(folder->runtime, folder->id, request));
    return chain;
}

}  // namespace app::run_request
