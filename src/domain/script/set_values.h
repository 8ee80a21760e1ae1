// The values a request's before-request scripts set, as its placeholders
// read them: the request's own variables and the run's context with those
// values in front, for the sends that fill the request's placeholders once
// its scripts have run (Postman's and Bruno's).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "domain/script/run_state.h"
#include "domain/variables/variable_context.h"

namespace domain::script {

struct SetValue {
    std::string name;
    std::string value;
    variables::VariableKind kind = variables::VariableKind::Plain;
    variables::VarScope scope = variables::VarScope::Request;
};

// Scoped changes in the order made (an unset takes the name out), then the
// request's own runtime values; a name set twice keeps its last value, in
// the place of that last set. With `by_scope`, a name keeps its last value
// in each scope that set it.
std::vector<SetValue> script_set_values(std::span<variables::VariableChange const> changes,
                                        RuntimeValues const& runtime, bool by_scope = false);

// JavaScript's String() of a value kept as JSON text: an array's elements
// joined with ",", an object "[object Object]"; text that is no JSON stays.
std::string js_text_of_json(std::string_view json);

// The context with the values in front of every scope. With `postman`,
// each value goes in front of its own scope instead, so a narrower scope
// still wins over it as in newman (pm.variables over the environment, the
// environment over collection variables), and every value kept as a JSON
// object or array reads as its String() text, as newman fills it in
// ("Red,Blue"), and is no longer walked by a path.
variables::VariableContext context_with_script_values(variables::VariableContext context,
                                                      std::vector<SetValue> const& values, bool postman);

}  // namespace domain::script
