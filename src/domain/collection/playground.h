// The sample collection "Velmor Playground" that a new profile gets: six
// requests against the product's public playground service that show
// collection variables, path and query parameters, after-response scripts,
// tests and assertions. Built in memory with new ids on every call.
#pragma once

#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "platform/result.h"

namespace domain::collection {

inline constexpr std::string_view kPlaygroundName = "Velmor Playground";
// The public site that serves the playground paths.
inline constexpr std::string_view kPlaygroundBaseUrl = "https://velmor.dev";

// Fails only when no random id can be made.
platform::Result<RequestCollection> build_playground_collection();

// A new request with the URL and one header, Accept: application/json.
request::RequestState playground_request(std::string_view url);

platform::Result<CollectionItem> playground_item(std::string_view name, request::RequestState request,
                                                 std::vector<opencollection::RuntimeScript> scripts,
                                                 std::vector<opencollection::RuntimeAssertion> assertions);

opencollection::RuntimeAssertion playground_assertion(std::string_view expression, std::string_view value,
                                                      std::string_view description);

}  // namespace domain::collection
