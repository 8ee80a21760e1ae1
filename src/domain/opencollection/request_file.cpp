/*
 * Reads a request document into `OcRequestFile`, from YAML text or from an already parsed value,
 * leaving the fields to the record layer. The tags codec accepts a single text as well as a list,
 * and has one path over parser events and two over parsed values. Tags of another shape give an
 * empty list, not an error.
 */
#include "domain/opencollection/request_file.h"

#include "platform/records/read.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection {

namespace {

using platform::yaml::Event;
using platform::yaml::EventKind;

// The texts of a parsed value: its own, or its elements' that are texts.
void tags_of(platform::yaml::Value const& v, std::vector<std::string>& out, bool untag) {
    auto const& value = untag ? v.untagged() : v;
    out.clear();
    if (value.is_string()) {
        out.push_back(value.as_string());
        return;
    }
    if (!value.is_sequence()) return;
    for (auto const& item : value.as_sequence()) {
        auto const& element = untag ? item.untagged() : item;
        // Elements that are not texts are dropped without failing the read: a list of "a", a
        // nested mapping and "b" gives two tags.
        if (element.is_string()) out.push_back(element.as_string());
    }
}

}  // namespace

// On the text path every scalar is a text, as for the other text fields; a
// lone null spelling or empty node gives no tag.
platform::Result<void> TagsCodec::yaml_text(platform::records::YamlReader& r, std::vector<std::string>& out) {
    return r.node([&](Event const* e) -> platform::Result<void> {
        out.clear();
        if (!e) return {};
        if (e->kind == EventKind::Scalar) {
            // Only a plain scalar can mean null, so a quoted "" or "null" is kept as a tag.
            bool const null = e->style == platform::yaml::ScalarStyle::Plain &&
                              (e->value.empty() || platform::yaml::is_null_spelling(e->value));
            if (!null) out.push_back(e->value);
            r.advance();
            return {};
        }
        if (e->kind != EventKind::SequenceStart) {
            // The node must be consumed even though it gives no tag, or the reader would still
            // stand on it when the next field is read.
            r.skip();
            return {};
        }
        TRY(r.enter(*e));
        while (r.more()) {
            TRY(r.node([&](Event const* item) -> platform::Result<void> {
                if (item && item->kind == EventKind::Scalar) {
                    // The null test above is not repeated for elements: in `[a, ~]` the second tag
                    // is the text "~", whereas the parsed-value paths keep only elements that are
                    // strings.
                    out.push_back(item->value);
                    r.advance();
                } else {
                    r.skip();
                }
                return {};
            }));
        }
        // Pairs with the `enter` above and runs once no elements are left; an error inside the
        // list returns earlier, with `out` possibly part filled.
        r.leave();
        return {};
    });
}

platform::Result<void> TagsCodec::yaml_value(platform::yaml::Value const& value,
                                             std::vector<std::string>& out) {
    // Looks beneath YAML tags on the value and on its elements; `yaml_content` takes both as they
    // stand.
    tags_of(value, out, true);
    return {};
}

platform::Result<void> TagsCodec::yaml_content(platform::yaml::Value const& value,
                                               std::vector<std::string>& out) {
    tags_of(value, out, false);
    return {};
}

// Continues on a reader the caller already holds, while `read_request_yaml` starts from the whole
// text.
platform::Result<OcRequestFile> OcRequestFile::read_yaml(platform::records::YamlReader& r) {
    return platform::records::read_yaml_node<OcRequestFile>(r);
}

platform::Result<OcRequestFile> OcRequestFile::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OcRequestFile>(value);
}

platform::Result<OcRequestFile> read_request_yaml(std::string_view text) {
    return platform::records::read_yaml<OcRequestFile>(text);
}

platform::Result<OcRequestFile> parse_request_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OcRequestFile>(value);
}

}  // namespace domain::opencollection
