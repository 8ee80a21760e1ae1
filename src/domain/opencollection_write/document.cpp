/*
 * Reads a collection file's text into a YAML mapping, makes small edits on such a mapping and
 * renders one back to text. A caller reads first, edits the mapping in place, and can then
 * serialise it, which emits the YAML and goes over the result line by line. Parse and emit
 * failures come back as a failed Result, with a fixed prefix ahead of the library's message.
 */
#include "domain/opencollection_write/document.h"

#include "domain/opencollection_write/lines.h"
#include "platform/text/white_space.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/writer.h"

namespace domain::opencollection_write {

namespace {

constexpr std::string_view kSectionKeys[] = {"info",     "http",      "docs",       "items",
                                             "graphql",  "runtime",   "request",    "settings",
                                             "examples", "variables", "extensions", "environments"};

bool starts_section(std::string_view line) {
    // The key is compared from column 0, so an indented "  docs:" gives "  docs" and is not taken
    // for a section.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    auto key = line.substr(0, colon);
    for (auto k : kSectionKeys)
        if (key == k) return true;
    return false;
}

}  // namespace

platform::Result<yaml::Mapping> read_existing_yaml(std::string_view text) {
    if (platform::text::is_blank(text)) return yaml::Mapping{};
    auto value = yaml::parse(text);
    if (!value) return platform::fail(std::string(kInvalidYaml) + value.error().message);
    if (value->is_null()) return yaml::Mapping{};
    if (!value->is_mapping()) return platform::fail(std::string(kNotAMapping));
    return std::move(value->as_mapping());
}

yaml::Mapping& ensure_mapping(yaml::Mapping& mapping, std::string_view key) {
    auto* found = mapping.find(key);
    // A value of another kind under the key is replaced and lost, so that the caller always gets a
    // mapping to write into.
    if (!found || !found->is_mapping()) {
        mapping.set(yaml::Value(key), yaml::Value(yaml::Mapping{}));
        found = mapping.find(key);
    }
    return found->as_mapping();
}

void set_or_remove(yaml::Mapping& mapping, std::string_view key, std::optional<yaml::Value> value) {
    if (value)
        mapping.set(yaml::Value(key), std::move(*value));
    else
        mapping.remove(key);
}

bool place_info(yaml::Mapping& info, std::optional<std::int64_t> seq, bool zero_is_none) {
    std::optional<std::int64_t> held;
    // Goes false for a `seq` that is no 64-bit signed integer, such as a string. Such a value
    // never counts as equal, so it is replaced, or removed when `seq` is none.
    bool readable = true;
    if (auto const* value = info.find("seq"); value && !value->untagged().is_null()) {
        auto const& v = value->untagged();
        if (v.is_int())
            held = v.as_int();
        else if (v.is_uint() && v.as_uint() <= static_cast<std::uint64_t>(INT64_MAX))
            held = static_cast<std::int64_t>(v.as_uint());
        else
            readable = false;
    }
    // With the flag, a held 0 and no wanted `seq` are equal and the 0 stays in the file, while a
    // held 3 and a wanted 0 remove the key.
    if (zero_is_none && held == 0) held.reset();
    if (zero_is_none && seq == 0) seq.reset();
    if (readable && held == seq) return false;
    set_or_remove(info, "seq", seq ? std::optional<yaml::Value>(yaml::Value(*seq)) : std::nullopt);
    return true;
}

platform::Result<std::string> emit(yaml::Value const& value) {
    auto text = yaml::write(value);
    if (!text) return platform::fail(std::string(kCantWriteYaml) + text.error().message);
    return std::move(*text);
}

platform::Result<std::string> serialise_document(yaml::Mapping const& document) {
    auto text = TRY(emit(yaml::Value(document)));
    auto lines = split_lines(text);
    drop_document_starts(lines);
    std::string out;
    out.reserve(text.size() + 64);
    bool last_blank = false;
    for (auto const& line : lines) {
        // The first line gets no blank line above it, and a blank line already there is not
        // doubled.
        if (starts_section(line) && !out.empty() && !last_blank) out += '\n';
        out += line;
        out += '\n';
        last_blank = line.empty();
    }
    return out;
}

}  // namespace domain::opencollection_write
