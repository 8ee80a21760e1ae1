/*
 * Decides JavaScript truthiness by reading through shared cells and switching on the kind found,
 * so a shared false is as falsy as a plain one.
 */
#include "domain/script/js/truthy.h"

#include <cmath>

#include "domain/script/js/null.h"
#include "domain/script/js/value_access.h"

namespace domain::script::js {

bool is_js_truthy(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    // A cell being written has no readable value and counts as true.
    if (!v) return true;
    switch (v->kind()) {
        case rhai::Kind::Unit: return false;
        case rhai::Kind::Bool: return v->as_bool();
        case rhai::Kind::Int: return v->as_int() != 0;
        case rhai::Kind::Float: return v->as_float() != 0 && !std::isnan(v->as_float());
        case rhai::Kind::String: return !v->text().empty();
        case rhai::Kind::Custom: return !is_js_null(*v);
        default: return true;
    }
}

}  // namespace domain::script::js
