// The file import flow: the import command's file picker, classifying the
// picked path (an OpenCollection folder, a Bruno collection, another
// application's store, or one exported document), reading and converting it
// on a background thread under a cancellable overlay, and merging the result
// with its report. One flow at a time; a cancelled or superseded flow never
// reaches the profile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/import/host.h"
#include "platform/result.h"

namespace app::import {

inline constexpr std::string_view kImportInProgress = "An import is already in progress";
inline constexpr std::string_view kImportCancelled = "Import cancelled";
inline constexpr std::string_view kImportFailed = "Import failed: ";
inline constexpr std::string_view kCantReadFile = "can't read file: ";
// What a reading step gives back when it saw the cancel flag before it began.
inline constexpr std::string_view kCancelledOutcome = "cancelled";

// The import command: the file picker, then `begin_import` with the first
// path picked. Refused while a flow runs.
void import_collection(ImportHost& host, ImportContext const& cx);

// Starts a flow for one path (picked, or handed over by the opening of a
// folder that holds no OpenCollection folder).
void begin_import(ImportHost& host, ImportContext const& cx, std::filesystem::path const& path);

// Takes the flow out and sets its cancel flag.
void cancel_import(ImportHost& host);

// The reading step's outcome back on the UI thread; dropped unless the flow
// in flight has this generation.
void finish_import_read(ImportHost& host, ImportContext const& cx, std::uint64_t generation,
                        std::string const& label, platform::Result<ImportResult> outcome);

// The OpenCollection folder a path stands for: a folder that is no Bruno
// collection or other application's store, or the folder of a picked
// "opencollection.yml". Reads metadata only.
std::optional<std::filesystem::path> opencollection_root(std::filesystem::path const& path,
                                                         ImportReaders const& readers);

// What the overlay names the import by.
std::string import_label(std::filesystem::path const& path);

}  // namespace app::import
