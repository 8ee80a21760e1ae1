/*
 * Picks a text by kind: scalars have a fixed form, custom values are tried as null, host object
 * and word array in turn, and whatever is left falls to the engine's display text.
 */
#include "domain/script/js/plain_text.h"

#include "domain/script/crypto_js/text_of.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/host_object.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

std::string to_plain_string(rhai::Value const& value) {
    if (rhai::Value const* v = read_value(value)) {
        switch (v->kind()) {
            case rhai::Kind::String: return v->text();
            case rhai::Kind::Unit: return {};
            case rhai::Kind::Bool: return v->as_bool() ? "true" : "false";
            case rhai::Kind::Int: return std::to_string(v->as_int());
            case rhai::Kind::Float: return plain_number_text(v->as_float());
            case rhai::Kind::Custom: {
                if (is_js_null(*v)) return "null";
                if (auto host = postman::PmObject::host_of(*v)) {
                    // A host object without display text goes on to the next attempts.
                    if (auto text = host->to_display()) return std::move(*text);
                }
                if (auto text = crypto_js::text_of(*v)) return std::move(*text);
                break;
            }
            default: break;
        }
    }
    // Uses `value`, not `v`, because unreadable values arrive here too and `v` is null for them.
    return rhai::display_text(value);
}

}  // namespace domain::script::js
