// Bruno collection exports (and the documents the `.bru` folder reader
// assembles in the same shape) turned into an `ImportResult`: one collection
// with its folders, requests, variables, scripts and environments. Headers,
// auth and settings of the collection and folder roots are resolved into
// every request below them. A pure conversion of a parsed document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/bruno/request.h"
#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "domain/import/tree.h"
#include "platform/result.h"

namespace domain::import::bruno {

// Fails only with "Unsupported Bruno collection version: ..." for a version
// other than 1.
platform::Result<ImportResult> import_collection(JsonValue const& document);

// One environment of an export or a Bruno environment file on its own (then
// with a fresh counter). Its notes are appended to `notes`.
variables::Environment convert_environment(JsonValue const& environment, IdCounter& ids,
                                           std::vector<ImportNote>& notes);

// A lone Bruno environment document: one environment (id "import-env-1",
// from a counter of its own), the conversion's notes, kind Bruno environment.
ImportResult import_environment(JsonValue const& document);

// What a collection root or folder root (`root`, may be null) passes down.
LevelDefaults level_defaults(JsonValue const* root, LevelDefaults const& parent);
// Whether a folder or collection root names an auth of its own (not one
// that inherits), which the requests below then inherit from it.
bool names_own_auth(JsonValue const* root);

// The documentation and post-response-variable notes of a root.
void note_root_extras(JsonValue const* root, std::string const& location, ImportResult& result);

enum class ItemKind { folder, request, other };
struct ItemType {
    ItemKind kind = ItemKind::folder;
    // The type text of an `other` item.
    std::string type;
};
ItemType item_kind(JsonValue const& item);

// Folders first, by Unicode lower-cased name, then "seq"; the rest by "seq",
// elements without one last. Used with a stable sort.
bool item_order(JsonValue const& a, JsonValue const& b);

// Members that carry something: a filled text, the elements of an array,
// the members of an object that are not null, blank or an empty array.
std::size_t count_filled(JsonValue const* value);

// Saved examples of an item; an unnamed one is "Example <n>", n counting
// every element from 1.
std::vector<response::ResponseExample> convert_example(JsonElements elements);

}  // namespace domain::import::bruno
