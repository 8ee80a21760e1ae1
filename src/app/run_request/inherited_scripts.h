// The inherited script chain of a request (`collect_inherited_scripts`): the
// collection's runtime, then one per enclosing folder from the outside in,
// each without the scripts the request opts out of
// (`filter_inherited_scripts`). Every send and runner step builds it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"

namespace app::run_request {

// A copy of the level's runtime; a script is left out when the request's
// `skip_inherited` holds "<level>|<kind>" ("collection" for the collection's
// level, the folder id otherwise). Assertions and the skip list are copied.
domain::opencollection::RequestRuntime filter_inherited_scripts(
    domain::opencollection::RequestRuntime const& level, std::optional<std::string_view> folder_id,
    domain::opencollection::RequestRuntime const& request);

// The collection's entry alone when the request is not in its tree.
std::vector<domain::opencollection::RequestRuntime> collect_inherited_scripts(
    domain::collection::RequestCollection const& collection, std::string_view saved_request_id,
    domain::opencollection::RequestRuntime const& request);
// The same for a request whose enclosing folders, outermost first, are known.
std::vector<domain::opencollection::RequestRuntime> collect_inherited_scripts(
    domain::collection::RequestCollection const& collection,
    std::span<domain::collection::CollectionFolder const* const> folders,
    domain::opencollection::RequestRuntime const& request);

}  // namespace app::run_request
