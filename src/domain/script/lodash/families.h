// The lodash functions that the dispatcher answers, by family: each family
// adds its names and handlers to the dispatcher's table.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/script/lodash/values.h"
#include "platform/rhai/engine.h"

namespace domain::script::lodash {

// One dispatched call: the argument list, the subject value (argument 0)
// and the subject array (argument 0's elements when it is an array).
struct Call {
    rhai::CallContext& ctx;
    std::string_view name;
    Args const& args;
    rhai::Value const& subject;
    std::vector<rhai::Value> const& subject_array;

    rhai::Value arg(std::size_t i) const { return arg_or_undefined(args, i); }
};

using Handler = rhai::NativeResult (*)(Call const&);
using Table = std::unordered_map<std::string_view, Handler>;

void add_text_functions(Table& table);
void add_array_functions(Table& table);
void add_iteration_functions(Table& table);
void add_grouping_functions(Table& table);
void add_object_functions(Table& table);
void add_collection_functions(Table& table);

}  // namespace domain::script::lodash
