/*
 * Reads keymap text into sections, with a codec that accepts only an object for the bindings and
 * keeps its values unexamined, so that a bad action is found later, binding by binding.
 */
#include "keymap/keymap_file.h"

#include "platform/json/parse.h"
#include "platform/records/read.h"

namespace keymap {

namespace json = platform::json;
namespace records = platform::records;

platform::Result<void> BindingsCodec::json_text(json::Reader& r, json::Object& out) {
    // Peeks before reading, so a wrong type is reported as such and `out` stays untouched.
    if (TRY(r.peek()) != json::Peek::Object)
        return platform::unexpected(r.invalid_type(records::messages::a_map));
    auto v = TRY(json::read_value(r));
    out = std::move(v.as_object());
    return {};
}

platform::Result<void> BindingsCodec::json_value(json::Value const& v, json::Object& out) {
    if (!v.is_object())
        return platform::fail(records::messages::invalid_type(json::describe(v), records::messages::a_map));
    // The source is const and stays with the caller, so the object is copied, not moved.
    out = v.as_object();
    return {};
}

platform::Result<std::vector<KeymapFileSection>> parse_keymap(std::string_view text) {
    auto sections = records::read_json<std::vector<KeymapFileSection>>(text, json::lenient_options);
    if (!sections) return platform::fail(std::string(kKeymapParseError) + sections.error().message);
    return std::move(*sections);
}

}  // namespace keymap
