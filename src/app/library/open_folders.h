// Opening collections from a folder on disk ("Open Collection"): the folder
// picker, the scan for OpenCollection roots in the background, then either
// reading and adding the one root found, the chooser among several (the
// root view's open-collection picker), or, for another client's folder, an
// import as a copy. Opened collections stay linked to their folders. Also
// the synchronous opening of given folders, which the chooser's confirm and
// the import dialog use, and the summary texts. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/host.h"
#include "app/library/open_flow.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/velmor_app.h"
#include "domain/collection/model.h"
#include "platform/result.h"

namespace app::library {

inline constexpr std::string_view kOpenInProgress = "A collection open is already in progress";
inline constexpr std::string_view kAnotherOperation = "Another collection operation is already in progress";
inline constexpr std::string_view kOpenCancelled = "Open collection cancelled";

// "Scanning for collections", "Reading collection folder", "Adding collection".
std::string_view open_flow_phase_label(OpenFlowPhase phase);

// The running flow, for the busy overlay; none while idle or choosing.
OpenCollectionFlow const* open_collection_flow(VelmorApp const& app);
// A flow runs or the chooser is open.
bool open_collection_busy(VelmorApp const& app);

// The action, the root view's button and the chrome's: refused while an
// import, a flow or the chooser is there; else asks for a folder.
void open_collection_folder(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
// Starts the scan of a chosen folder (what the picker leads to).
void begin_open_collection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx,
                           std::filesystem::path const& folder);
// A path dropped on the window: a folder (or its "opencollection.yml") is
// opened as the picker's choice would be, any other file is imported.
// Refused while another collection operation runs.
void open_dropped_path(VelmorApp& app, platform::ui::Context<VelmorApp>& cx,
                       std::filesystem::path const& path);
// Cancels a running flow; late results are dropped.
void cancel_open_collection_flow(VelmorApp& app);
// The chooser's confirm: opens the ticked roots and closes it; refused
// (and kept open) with nothing ticked.
void open_selected_collections(VelmorApp& app);

// Loads each folder and adds what is new; records the linked folders and
// saves when one was opened.
import::LinkSummary open_collection_folders(VelmorApp& app,
                                            std::vector<std::filesystem::path> const& folders);

// One folder as a collection with a fresh id and the canonical folder as
// its source; writes a minimal "opencollection.yml" when there is none. A
// folder with a manifest and no request files is an empty collection. With
// `read_files`, the files it read are put there, for the saves to come.
platform::Result<domain::collection::RequestCollection> load_collection_folder(
    std::filesystem::path const& folder, std::vector<storage::coordinator::LoadedFile>* read_files = nullptr);

// Adds the collection unless one from the same folder is open (then true):
// expanded, in the Collections view, the sidebar shown.
bool add_opened_collection(VelmorApp& app, domain::collection::RequestCollection collection);

std::string open_collections_message(std::size_t opened, std::size_t already_open, std::size_t failed);

}  // namespace app::library
