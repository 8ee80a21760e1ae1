// Importing what the import dialog's scans found and the user ticked:
// Postman files, Bruno collection folders (OpenCollection ones are linked,
// native ones imported), Yaak workspaces (after the key prompt for
// encrypted ones) and Insomnia workspaces. Each start checks its guards,
// turns the ticks into a work list, empties them and starts a task that
// reads every item on a background thread; its completion merges what
// arrived, fills the report and sets the status message. These imports
// cannot be cancelled and do not block one another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/import/host.h"
#include "platform/result.h"

namespace app::import {

inline constexpr std::string_view kOtherOperationRunning =
    "Another collection operation is already in progress";
inline constexpr std::string_view kNoPostmanItems = "No Postman items selected for import";
inline constexpr std::string_view kNoBrunoItems = "No Bruno collections selected to import";
inline constexpr std::string_view kNoYaakWorkspaces = "No Yaak workspaces selected to import";
inline constexpr std::string_view kNoYaakDatabase =
    "No Yaak database found — scan again or import an export file";
inline constexpr std::string_view kNoInsomniaWorkspaces = "No Insomnia workspaces selected to import";
inline constexpr std::string_view kNoInsomniaData =
    "No Insomnia data found — scan again or import an export file";
inline constexpr std::string_view kNoPostmanData =
    "No data could be imported from the selected Postman items";

void import_selected_postman_items(ImportHost& host, ImportContext const& cx);
void import_selected_bruno_items(ImportHost& host, ImportContext const& cx);
// The Yaak import button: opens the key prompt when a ticked workspace is
// encrypted, else imports at once.
void confirm_yaak_import(ImportHost& host, ImportContext const& cx);
// The key prompt's import button and confirm key.
void confirm_yaak_key_prompt(ImportHost& host, ImportContext const& cx);
void import_selected_yaak_workspaces(ImportHost& host, ImportContext const& cx);
void import_selected_insomnia_workspaces(ImportHost& host, ImportContext const& cx);

// What reading one work item gave.
struct ItemOutcome {
    std::string name;
    platform::Result<ImportResult> result;
};

// The sources whose completion shares the common steps.
enum class DialogSource { Yaak, Bruno, Insomnia };

// `parts` are the message parts the start gathered (the link summary);
// `linked` tells that linking opened a folder or found it open.
void complete_source_import(ImportHost& host, DialogSource source, std::vector<ItemOutcome> outcomes,
                            std::vector<std::string> parts, bool linked);

void complete_postman_import(ImportHost& host, std::vector<ItemOutcome> outcomes,
                             std::vector<SavedRequest> history);

// The history with the entries put in front (an entry replacing every one
// of its id), then ordered newest first, stably.
void merge_history(domain::collection::EntryList& history, std::vector<SavedRequest> entries);

}  // namespace app::import
