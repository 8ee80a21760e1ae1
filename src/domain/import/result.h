// What an importer gives back (`ImportResult`): the collections, environments
// or globals it converted, the notes of the import report, the script
// summaries and the request count; and the kinds of source (`ImportFormat`)
// with their display labels. Every importer fills one; the import flow
// writes it into the profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/variables/env_var.h"

namespace domain::import {

enum class ImportFormat {
    postman_collection,
    postman_environment,
    bruno_collection,
    bruno_environment,
    bruno_collection_folder,
    openapi,
    yaak,
    insomnia,
    other,
};

// "Postman collection", "OpenAPI specification", ... and "Import" for `other`.
std::string_view format_label(ImportFormat format);

inline constexpr std::size_t kMaxNoteLocation = 1024;

// One line of the import report. `location` is a collection, workspace or
// environment name, or the names down to the item joined with " / ".
struct ImportNote {
    ImportNote() = default;
    // A location past `kMaxNoteLocation` bytes is cut at a character boundary
    // and ends in "…": every note of a hostile file with a huge name would
    // otherwise copy that name again.
    ImportNote(std::string location, std::string message, bool skipped = false);

    std::string location;
    std::string message;
    // Something was left out; false for a warning.
    bool skipped = false;

    bool operator==(ImportNote const&) const = default;
};

struct ScriptSummary {
    std::string location;
    std::size_t scripts = 0;
    std::size_t attention = 0;

    bool operator==(ScriptSummary const&) const = default;
};

struct ImportResult {
    ImportFormat format = ImportFormat::other;
    std::vector<collection::RequestCollection> collections;
    std::vector<variables::Environment> environments;
    // The environments are choices beside what the collections already say
    // (the further servers of a document): the import makes none of them
    // active.
    bool environments_are_choices = false;
    // A variable set imported on its own, as global variables.
    std::optional<variables::Environment> globals;
    std::vector<ImportNote> notes;
    std::vector<ScriptSummary> script_summaries;
    std::uint64_t request_count = 0;

    ImportResult() = default;
    explicit ImportResult(ImportFormat f) : format(f) {}

    void add_note(std::string location, std::string message, bool skipped = false) {
        notes.push_back({std::move(location), std::move(message), skipped});
    }

    bool operator==(ImportResult const&) const = default;
};

// What the import flow calls a result: its first collection's name, else its
// first environment's, else its globals', else the label of its format. An
// empty name is given back as it is.
std::string display_name(ImportResult const& result);

}  // namespace domain::import
