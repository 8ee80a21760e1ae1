/*
 * Looks up one key and reads it through shared cells; a missing entry, a cell being written and a
 * non-string all give the empty text.
 */
#include "domain/script/js_extras/map_entry.h"

#include "domain/script/js/value_access.h"

namespace domain::script::js_extras {

std::string map_entry_text(platform::rhai::Map const& map, std::string_view key) {
    platform::rhai::Value const* entry = map.find(key);
    platform::rhai::Value const* v = entry ? js::read_value(*entry) : nullptr;
    return v && v->kind() == platform::rhai::Kind::String ? v->text() : std::string();
}

}  // namespace domain::script::js_extras
