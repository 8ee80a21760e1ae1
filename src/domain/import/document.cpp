/*
 * Takes an exported file to an import result in steps that can also be called one at a time: bytes
 * to text, text to one value tree, tree to a format, and the importer chosen by that format.
 * Detection is a chain of tests on key names and value kinds in which the first match wins, so the
 * order of the tests is part of the result. Nothing is kept between calls, and a failing step
 * returns its error at once.
 */
#include "domain/import/document.h"

#include "domain/import/bruno/collection.h"
#include "domain/import/insomnia/import.h"
#include "domain/import/openapi/import.h"
#include "domain/import/postman/collection.h"
#include "domain/import/yaak/import.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/text/byte_order_mark.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/to_json.h"

namespace domain::import {

namespace {

bool is_string(JsonValue const* v) { return v && v->is_string(); }
bool is_array(JsonValue const* v) { return v && v->is_array(); }
bool is_object(JsonValue const* v) { return v && v->is_object(); }

// With `info` present, an `item` array settles on Postman at once; without it, `item` is tried
// last, after the keys of the other formats. So {"item": [], "variables": []} is a Bruno
// environment, while the same object with an `info` is a Postman collection.
ImportFormat detect_wrapped(JsonValue const& doc) {
    auto const* info = member(doc, "info");
    if (is_object(info) && member(*info, "schema")) return ImportFormat::postman_collection;
    if (is_array(member(doc, "item")) && info) return ImportFormat::postman_collection;
    if (is_array(member(doc, "values"))) return ImportFormat::postman_environment;
    if (is_array(member(doc, "items"))) return ImportFormat::bruno_collection;
    if (is_array(member(doc, "variables"))) return ImportFormat::bruno_environment;
    // newman runs a collection that is only its items.
    if (is_array(member(doc, "item"))) return ImportFormat::postman_collection;
    return ImportFormat::other;
}

}  // namespace

platform::Result<std::string> read_document_file(std::filesystem::path const& path) {
    auto bytes =
        TRY(platform::fs::read_file(path, {.max_bytes = kMaxDocumentBytes, .too_large = kDocumentTooLarge}));
    auto text = platform::text::text_after_byte_order_mark(bytes);
    if (!text) return platform::fail(std::string(kNotUtf8Text));
    return std::move(*text);
}

platform::Result<JsonValue> parse_document(std::string_view text) {
    // The JSON reader's error is dropped here, so a JSON file with a typo is reported in the YAML
    // reader's words if that reader refuses it too.
    if (auto json = platform::json::parse(text)) return std::move(*json);
    auto yaml = platform::yaml::parse(text);
    if (!yaml) return platform::fail(std::string(kNotJsonOrYaml) + yaml.error().message);
    auto value = platform::yaml::to_json(*yaml);
    if (!value) return platform::fail(std::string(kNotJsonOrYaml) + value.error().message);
    return std::move(*value);
}

ImportFormat detect_format(JsonValue const& doc) {
    // Runs before the object test and so sees roots of every kind; the rules below need an object.
    if (postman::is_legacy_globals(doc)) return ImportFormat::postman_environment;
    if (!doc.is_object()) return ImportFormat::other;
    if (is_string(member(doc, "openapi"))) return ImportFormat::openapi;
    if (member(doc, "yaakSchema") && is_object(member(doc, "resources"))) return ImportFormat::yaak;
    // Has to precede the `collection` rule: a version 5 export keeps its items in a `collection`
    // array, which that rule would answer with `other`. A type such as
    // "collection.insomnia.rest/5.0" matches.
    if (auto const* type = member(doc, "type");
        is_string(type) && type->as_string().find(".insomnia.rest/5") != std::string::npos)
        return ImportFormat::insomnia;
    // An array here against an object in the Yaak rule keeps the two uses of `resources` apart.
    // The array alone does not decide; one of the two export marks must be there as well.
    if (is_array(member(doc, "resources"))) {
        auto const* type = member(doc, "_type");
        if ((is_string(type) && type->as_string() == "export") || member(doc, "__export_format"))
            return ImportFormat::insomnia;
    }
    // Once this key exists the root's other keys no longer count: {"collection": [], "info": {}}
    // is `other`.
    if (auto const* wrapped = member(doc, "collection"))
        return wrapped->is_object() ? detect_wrapped(*wrapped) : ImportFormat::other;
    return detect_wrapped(doc);
}

platform::Result<ImportResult> import_document(std::string_view text) {
    auto doc = TRY(parse_document(text));
    if (auto const* swagger = member(doc, "swagger"); is_string(swagger))
        return platform::fail("Swagger " + swagger->as_string() + " — export as OpenAPI 3 and re-import");
    // The importer gets the whole root, even when the format was recognised one level down under
    // `collection`.
    switch (detect_format(doc)) {
        case ImportFormat::postman_collection: return postman::import_collection(doc);
        case ImportFormat::postman_environment: return postman::import_environment(doc);
        case ImportFormat::bruno_collection: return bruno::import_collection(doc);
        case ImportFormat::bruno_environment: return bruno::import_environment(doc);
        case ImportFormat::openapi: return openapi::import_spec(doc);
        case ImportFormat::yaak: return yaak::import_export(doc, std::nullopt);
        case ImportFormat::insomnia: return insomnia::import_export(doc);
        case ImportFormat::bruno_collection_folder:
        case ImportFormat::other: break;
    }
    return platform::fail(std::string(kUnrecognizedFile));
}

}  // namespace domain::import
