#include <new>

#include "domain/script/js/error.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/lodash.h"

namespace domain::script::lodash {

namespace {

Table const& table() {
    static Table const t = [] {
        Table t;
        add_text_functions(t);
        add_array_functions(t);
        add_iteration_functions(t);
        add_grouping_functions(t);
        add_object_functions(t);
        add_collection_functions(t);
        return t;
    }();
    return t;
}

}  // namespace

rhai::NativeResult call(rhai::CallContext& ctx, std::string_view name, std::vector<rhai::Value> args) {
    auto it = table().find(name);
    if (it == table().end())
        // An Error, so that a test row shows the message and not a bare text.
        return platform::unexpected(
            js::make_js_error("Error", "lodash: _." + std::string(name) + " is not supported"));
    try {
        rhai::Value subject = arg_or_undefined(args, 0);
        std::vector<rhai::Value> subject_array = array_or_empty(subject);
        return it->second(Call{ctx, name, args, subject, subject_array});
    } catch (std::bad_alloc const&) {
        return platform::unexpected(js_extras::array_too_long());
    }
}

}  // namespace domain::script::lodash
