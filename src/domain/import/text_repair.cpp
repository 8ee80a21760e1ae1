#include "domain/import/text_repair.h"

#include <algorithm>
#include <utility>

#include "domain/import/tree.h"
#include "platform/records/text_repair.h"

namespace domain::import {

namespace {

using collection::CollectionItem;
using collection::SavedRequest;
using platform::text::Utf8Repair;

// The fields of one item that held such text, and what became of it.
struct ItemRepair {
    std::vector<std::string> fields;
    Utf8Repair done;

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
        add(platform::records::repair_record_texts(v), field);
    }
    void texts(std::vector<std::string>& list, std::string_view field) {
        for (auto& s : list) text(s, field);
    }
    // A request's fields are named by the keys of its record.
    void request(request::RequestState& r) {
        auto const keys = platform::records::keys_not_utf8(r);
        if (keys.empty()) return;
        auto const done_now = platform::records::repair_record_texts(r);
        for (auto const& key : keys) add(done_now, key);
    }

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
    if (!r.fields.empty()) request.refresh_derived();
}

void repair_environments(std::vector<variables::Environment>& environments, std::vector<std::string>& path,
                         std::vector<ImportNote>& notes) {
    for (auto& env : environments) {
        ItemRepair r;
        r.text(env.name, "name");
        r.record(env.variables, "variables");
        path.push_back(env.name);
        r.note(path, notes);
        path.pop_back();
    }
}

void repair_items(std::vector<CollectionItem>& items, std::vector<std::string>& path,
                  std::vector<ImportNote>& notes) {
    for (auto& item : items) {
        if (auto* request = item.request()) {
            repair_request(*request, path, notes);
            continue;
        }
        auto& folder = *item.folder();
        ItemRepair r;
        r.text(folder.name, "name");
        r.record(folder.variables, "variables");
        r.record(folder.runtime, "scripts");
        path.push_back(folder.name);
        r.note(path, notes);
        repair_items(folder.children, path, notes);
        path.pop_back();
    }
}

}  // namespace

void repair_import_texts(ImportResult& result) {
    std::vector<std::string> path;
    for (auto& c : result.collections) {
        ItemRepair r;
        r.text(c.name, "name");
        r.record(c.variables, "variables");
        r.record(c.runtime, "scripts");
        path.assign(1, c.name);
        r.note(path, result.notes);
        repair_environments(c.environments, path, result.notes);
        repair_items(c.items, path, result.notes);
    }
    path.clear();
    repair_environments(result.environments, path, result.notes);
    if (result.globals) {
        std::vector<variables::Environment> globals{std::move(*result.globals)};
        repair_environments(globals, path, result.notes);
        result.globals = std::move(globals.front());
    }
}

void repair_request_texts(std::span<SavedRequest> requests, std::string const& location,
                          std::vector<ImportNote>& notes) {
    std::vector<std::string> path;
    if (!location.empty()) path.push_back(location);
    for (auto& request : requests) repair_request(request, path, notes);
}

}  // namespace domain::import
