/*
 * Sets up an engine for the Bruno script objects: the three host types get their names first, then
 * come the functions of requests, header lists and responses, the request ones declaring their
 * receiver by such a name.
 */
#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/bruno_objects/header_list.h"
#include "domain/script/bruno_objects/object_fns.h"
#include "domain/script/bruno_objects/response_state.h"

namespace domain::script::bruno_objects {

void register_bruno_type_names(platform::rhai::Engine& engine) {
    engine.register_type_with_name<JsRequest>(kJsRequestTypeName);
    engine.register_type_with_name<JsResponse>(kJsResponseTypeName);
    engine.register_type_with_name<JsHeaderList>(kHeaderListTypeName);
}

void register_bruno_objects(platform::rhai::Engine& engine) {
    register_bruno_type_names(engine);
    register_request_fns(engine);
    register_header_list_fns(engine);
    register_response_fns(engine);
}

}  // namespace domain::script::bruno_objects
