/*
 * Recognises an error held as a map by the last entry of its class list and builds its text from
 * the message and name entries; a value that fails a step gives none.
 */
#include "domain/script/js/error_instances.h"

#include "domain/script/js/value_access.h"

namespace domain::script::js {

std::optional<std::string> error_instance_text(platform::rhai::Value const& value) {
    namespace rhai = platform::rhai;
    rhai::Value const* v = read_value(value);
    if (!v || v->kind() != rhai::Kind::Map) return std::nullopt;
    auto const& m = v->entries();
    rhai::Value const* classes = m.find("__js_class");
    classes = classes ? read_value(*classes) : nullptr;
    if (!classes || classes->kind() != rhai::Kind::Array || classes->items().empty()) return std::nullopt;
    // Only the last class counts, so "Error" elsewhere in the list is not enough.
    rhai::Value const* last = read_value(classes->items().back());
    if (!last || last->kind() != rhai::Kind::String || last->text() != "Error") return std::nullopt;
    auto text_of = [&](std::string_view key) -> std::optional<std::string> {
        rhai::Value const* e = m.find(key);
        e = e ? read_value(*e) : nullptr;
        if (!e || e->kind() != rhai::Kind::String) return std::nullopt;
        return e->text();
    };
    auto message = text_of("message");
    // A message that is missing or not a string means no error text, whereas a missing name falls
    // back below.
    if (!message) return std::nullopt;
    // As in JavaScript, the name is an own entry or Error's.
    std::string name = text_of("name").value_or("Error");
    return message->empty() ? name : name + ": " + *message;
}

}  // namespace domain::script::js
