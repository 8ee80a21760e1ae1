/*
 * Walks an import result, or a list of loose requests, and rewrites the texts that are not valid
 * UTF-8. Plain strings are repaired directly, while whole records go through their JSON form and
 * back. An `ItemRepair` gathers what changed in one item and turns it into a single note. The walk
 * shares one `path` of names, which each helper extends for its own item and restores before it
 * returns. Names are repaired before they join the path, so that the notes show the repaired form.
 */
#include "domain/import/text_repair.h"

#include <algorithm>
#include <utility>

#include "domain/import/tree.h"
#include "platform/json/scan.h"
#include "platform/json/value.h"
#include "platform/records/read.h"
#include "platform/records/write.h"

namespace domain::import {

namespace {

using collection::CollectionItem;
using collection::SavedRequest;
using platform::text::Utf8Repair;

// Every text of the value, member names too, made UTF-8.
Utf8Repair repair_json_texts(platform::json::Value& value) {
    namespace json = platform::json;
    // Collects the outcome of the whole subtree, so a single changed text at any depth shows in
    // what the caller gets.
    Utf8Repair done;
    if (value.is_string()) {
        done |= platform::text::repair_utf8(value.as_string());
    } else if (value.is_array()) {
        for (auto& element : value.as_array()) done |= repair_json_texts(element);
    } else if (value.is_object()) {
        // Set anew in their old order: a member name may change.
        json::Object fixed;
        for (auto member : value.as_object().members()) {
            done |= platform::text::repair_utf8(member.key);
            done |= repair_json_texts(member.value);
            fixed.set(std::move(member.key), std::move(member.value));
        }
        value.as_object() = std::move(fixed);
    }
    return done;
}

// Through the record's JSON form, which holds every text it has: a field
// added to the record is never missed. One already UTF-8 is not touched.
template <class T>
bool all_utf8(T const& v) {
    return platform::json::valid_utf8(platform::records::write_json_compact(v));
}

// Checks first and converts only when needed: a record that is already UTF-8 keeps its value
// without the trip through JSON.
template <class T>
Utf8Repair repair_record(T& v) {
    if (all_utf8(v)) return {};
    auto value = platform::records::to_json_value(v);
    auto const done = repair_json_texts(value);
    if (auto repaired = platform::records::from_json_value<T>(value)) v = std::move(*repaired);
    return done;
}

// The fields of one item that held such text, and what became of it.
struct ItemRepair {
    // Labels of the changed fields, without duplicates, in the order they were first met.
    std::vector<std::string> fields;
    Utf8Repair done;

    // Ignores a repair that changed nothing, so callers can pass every outcome on. Underscores
    // become spaces for the report, and a label is listed once: two bad tags still give one
    // "tags". `done` is merged over the fields, so one replaced byte anywhere decides the wording
    // for the whole item.
    void add(Utf8Repair r, std::string_view field) {
        if (!r.changed) return;
        done |= r;
        std::string label(field);
        std::replace(label.begin(), label.end(), '_', ' ');
        if (std::find(fields.begin(), fields.end(), label) == fields.end())
            fields.push_back(std::move(label));
    }
    void text(std::string& s, std::string_view field) { add(platform::text::repair_utf8(s), field); }
    template <class T>
    void record(T& v, std::string_view field) {
        add(repair_record(v), field);
    }
    void texts(std::vector<std::string>& list, std::string_view field) {
        for (auto& s : list) text(s, field);
    }
    // A request's fields are named by the keys of its record.
    void request(request::RequestState& r) {
        // The request is repaired once and its combined outcome is added under each changed field.
        // With no changed field the loop does not run and the item stays unreported.
        auto const repaired = repair_request_state(r);
        for (auto const& field : repaired.fields) add(repaired.done, field);
    }

    // Adds nothing for an item without changes. A changed name and changed tags give "Text that is
    // not UTF-8 in its name, tags was read as Latin-1". The caller must already have put the
    // item's own name on `path`.
    void note(std::vector<std::string> const& path, std::vector<ImportNote>& notes) const {
        if (fields.empty()) return;
        std::string message(kNotUtf8Note);
        for (std::size_t i = 0; i < fields.size(); ++i) message += (i ? ", " : "") + fields[i];
        message += done.replaced ? kLatin1Replaced : kLatin1Read;
        notes.emplace_back(join_path(path), std::move(message));
    }
};

void repair_request(SavedRequest& request, std::vector<std::string>& path, std::vector<ImportNote>& notes) {
    ItemRepair r;
    r.text(request.name, "name");
    r.texts(request.tags, "tags");
    r.request(request.request);
    path.push_back(request.name);
    r.note(path, notes);
    path.pop_back();
    // The derived texts were computed from the old name and contents, so they are computed again
    // once something has changed.
    if (!r.fields.empty()) request.refresh_derived();
}

void repair_environments(std::vector<variables::Environment>& environments, std::vector<std::string>& path,
                         std::vector<ImportNote>& notes) {
    for (auto& env : environments) {
        ItemRepair r;
        r.text(env.name, "name");
        env.variables.edit([&](std::vector<variables::EnvVar>& rows) { r.record(rows, "variables"); });
        path.push_back(env.name);
        r.note(path, notes);
        path.pop_back();
    }
}

// Recurses into folders with the same `path`. A folder's note is added before its children are
// visited, so the report runs from parent to child.
void repair_items(std::vector<CollectionItem>& items, std::vector<std::string>& path,
                  std::vector<ImportNote>& notes) {
    for (auto& item : items) {
        if (auto* request = item.request()) {
            repair_request(*request, path, notes);
            continue;
        }
        // An item that is no request is taken to be a folder; a third kind of item would need its
        // own branch before this dereference.
        auto& folder = *item.folder();
        ItemRepair r;
        r.text(folder.name, "name");
        r.record(folder.variables, "variables");
        r.record(folder.runtime, "scripts");
        path.push_back(folder.name);
        r.note(path, notes);
        // Must stay between the push and the pop, or the notes of the children would lack this
        // folder's name.
        repair_items(folder.children, path, notes);
        path.pop_back();
    }
}

}  // namespace

// Goes through the top-level members one by one, instead of repairing the record as a whole, so
// that it can name the fields. A bad text deep inside a member counts for that member.
RequestRepair repair_request_state(request::RequestState& request) {
    RequestRepair out;
    if (all_utf8(request)) return out;
    auto value = platform::records::to_json_value(request);
    if (!value.is_object()) return out;
    platform::json::Object fixed;
    for (auto member : value.as_object().members()) {
        auto const done = repair_json_texts(member.value);
        if (done.changed) {
            out.done |= done;
            // The key is copied here before the `set` below moves it away.
            out.fields.push_back(member.key);
        }
        fixed.set(std::move(member.key), std::move(member.value));
    }
    value.as_object() = std::move(fixed);
    if (auto repaired = platform::records::from_json_value<request::RequestState>(value))
        request = std::move(*repaired);
    return out;
}

void repair_import_texts(ImportResult& result) {
    std::vector<std::string> path;
    for (auto& c : result.collections) {
        ItemRepair r;
        r.text(c.name, "name");
        c.variables.edit([&](std::vector<variables::EnvVar>& rows) { r.record(rows, "variables"); });
        r.record(c.runtime, "scripts");
        // Starts the path afresh for this collection. The helpers below leave it as they found it,
        // so environments and items both begin at the collection's name.
        path.assign(1, c.name);
        r.note(path, result.notes);
        repair_environments(c.environments, path, result.notes);
        repair_items(c.items, path, result.notes);
    }
    // Stand-alone environments belong to no collection; without this they would be reported under
    // the last one.
    path.clear();
    repair_environments(result.environments, path, result.notes);
    if (result.globals) {
        // The globals pass through a list of one, so that the environment code serves them too,
        // and are then moved back.
        std::vector<variables::Environment> globals{std::move(*result.globals)};
        repair_environments(globals, path, result.notes);
        result.globals = std::move(globals.front());
    }
}

void repair_request_texts(std::span<SavedRequest> requests, std::string const& location,
                          std::vector<ImportNote>& notes) {
    std::vector<std::string> path;
    // With an empty location the note carries the request's name alone, without a leading " / ".
    if (!location.empty()) path.push_back(location);
    for (auto& request : requests) repair_request(request, path, notes);
}

}  // namespace domain::import
