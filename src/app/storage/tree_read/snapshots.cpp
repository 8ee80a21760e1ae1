/*
 * Reads snapshot files back into saved requests. A file's text is parsed once; the parsed document
 * gives first the metadata block, whose checks must pass, and then the request. The folder read
 * runs this single-file read plus the overlay merge on the calling thread or in chunks on workers,
 * and gathers the results by file index once the workers are done. The strict variant loops over
 * the same single-file read and merges nothing.
 */
#include "app/storage/tree_read/snapshots.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/listing.h"
#include "app/storage/tree_read/read_errors.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_write/response_store.h"
#include "domain/opencollection/request_file.h"
#include "domain/opencollection/to_request.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/thread/scoped_workers.h"
#include "platform/yaml/parse.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
namespace so = domain::persistence::secret_overlay;
namespace keys = domain::persistence::overlay_keys;
using domain::collection::SavedRequest;

namespace {

constexpr char kSnapshotReadThreadName[] = "velmor-snapshot";

platform::unexpected<root::IoError> invalid(fs::path const& path, std::string_view message) {
    return platform::unexpected(invalid_data_error(path, message));
}

platform::unexpected<root::IoError> yaml_failure(fs::path const& path, platform::Error error) {
    return platform::unexpected(yaml_read_error(path, std::move(error)));
}

// Follows "extensions" and then "velmor" from the top of the document, giving null as soon as a
// level is absent or is not a mapping. The result points into the document, which has to outlive
// it.
platform::yaml::Value const* velmor_entry(platform::yaml::Value const& document) {
    auto const& top = document.untagged();
    if (!top.is_mapping()) return nullptr;
    auto const* extensions = top.as_mapping().find("extensions");
    if (!extensions || !extensions->untagged().is_mapping()) return nullptr;
    return extensions->untagged().as_mapping().find("velmor");
}

// The kind is part of the key, so a history entry and a favourite with the same id do not get each
// other's overlay entries.
std::string owner_key(SnapshotKind kind, std::string_view workspace_id, std::string_view id) {
    return kind == SnapshotKind::history ? keys::history_owner(workspace_id, id)
                                         : keys::favorite_owner(workspace_id, id);
}

}  // namespace

std::string_view snapshot_kind_text(SnapshotKind kind) {
    return kind == SnapshotKind::history ? "history" : "favorite";
}

root::IoResult<SavedRequest> read_snapshot_file(fs::path const& path, SnapshotKind expected) {
    auto text = TRY(root::read_collection_folder_file(path));
    return read_snapshot_text(path, text, expected);
}

root::IoResult<SavedRequest> read_snapshot_text(fs::path const& path, std::string_view text,
                                                SnapshotKind expected) {
    auto document = platform::yaml::parse(text);
    if (!document) return yaml_failure(path, std::move(document).error());

    auto const* entry = velmor_entry(*document);
    if (!entry) return invalid(path, kNoVelmorMetadata);
    auto meta = SnapshotExtension::from_yaml_value(*entry);
    if (!meta) return yaml_failure(path, std::move(meta).error());

    auto const expected_kind = snapshot_kind_text(expected);
    // Catches a file lying in the wrong folder: a favourite read as history fails here instead of
    // being listed with the wrong kind.
    if (meta->kind != expected_kind)
        return invalid(path, fmt::format("contains {} metadata, expected {}", meta->kind, expected_kind));
    if (meta->schema_version != 1)
        return invalid(path, fmt::format("{}{}", kUnsupportedSnapshotVersion, meta->schema_version));
    // The response id names a file in the response store and may not steer
    // its path; the snapshot id needs no check, as the writer makes every id
    // a safe file name.
    if (meta->response_id && !tree_write::is_response_id(*meta->response_id))
        return invalid(path, kInvalidResponseId);

    auto file = domain::opencollection::parse_request_value(*document);
    if (!file) return yaml_failure(path, std::move(file).error());
    // Settled before the conversion below, which moves the file's contents away.
    std::string name;
    if (file->info.name && !platform::text::is_blank(*file->info.name))
        name = *file->info.name;
    else
        name = snapshot_name_from_file(path);

    auto request = domain::opencollection::request_from_file(std::move(*file));
    if (!request) return invalid(path, kNotAnHttpRequest);
    // Compared before overlays are merged, so the fingerprint has to match the request as the file
    // alone gives it. A history file without a fingerprint passes, and a favourite's is not looked
    // at.
    if (expected == SnapshotKind::history && meta->request_fingerprint &&
        fingerprint_differs(*request, *meta->request_fingerprint))
        return invalid(path, kInvalidRequestFingerprint);

    // Each kind has its own time, and the other one is no substitute: a favourite with only a sent
    // time is refused.
    auto const time = expected == SnapshotKind::history ? meta->sent_at_ms : meta->saved_at_ms;
    if (!time) return invalid(path, kNoTimestamp);

    SavedRequest out;
    out.request = std::move(*request);
    out.id = std::move(meta->id);
    out.name = std::move(name);
    out.timestamp = *time;
    out.response_id = std::move(meta->response_id);
    return out;
}

std::vector<SavedRequest> read_snapshot_folder(fs::path const& folder, SnapshotKind expected,
                                               std::string_view workspace_id,
                                               so::FieldMap const& request_secrets,
                                               so::FieldMap const& device_paths, LoadErrors& errors) {
    auto const files = list_yml_files(folder, errors);
    // Each file's entry or its failure, by index, so the errors keep the
    // path order however the files were spread over the workers.
    std::vector<std::optional<SavedRequest>> read(files.size());
    std::vector<LoadErrors> failures(files.size());
    // Writes to slot i of the two vectors and to nothing else that is shared. Both have their full
    // size beforehand, so workers can run this for different files without a lock.
    auto read_one = [&](std::size_t i) {
        auto const& path = files[i];
        auto snapshot = read_snapshot_file(path, expected);
        if (!snapshot) {
            record_io_error(failures[i], path, snapshot.error());
            return;
        }
        // The key needs the id stored inside the file, so the overlays can be looked up only after
        // the read.
        auto const owner = owner_key(expected, workspace_id, snapshot->id);
        auto merged =
            so::merge_request(snapshot->request, keys::overlay_entries_under(request_secrets, owner),
                              keys::overlay_entries_under(device_paths, owner));
        if (!merged) {
            record_io_error(failures[i], path, merged.error());
            return;
        }
        snapshot->request = std::move(*merged);
        // Has to follow the assignment above, so that the derived texts match the merged request.
        snapshot->refresh_derived();
        read[i] = std::move(*snapshot);
    };
    auto const plan = parse_chunks(files.size(), std::thread::hardware_concurrency());
    // Without chunks everything counts as done from the start. With chunks the flags are set by
    // the calling thread after the run, not by the workers: neighbouring elements of a bool vector
    // can share a byte, and writing them from several threads would be a data race.
    std::vector<bool> done(files.size(), plan.chunks == 0);
    if (plan.chunks == 0) {
        for (std::size_t i = 0; i < files.size(); ++i) read_one(i);
    } else {
        std::function<bool(std::size_t)> task = [&](std::size_t c) {
            // The last chunk may be short: with 100 files in chunks of 30, chunk 3 starts at 90
            // and its end is cut from 120 to 100.
            std::size_t const end = std::min(files.size(), (c + 1) * plan.chunk_size);
            for (std::size_t i = c * plan.chunk_size; i < end; ++i) read_one(i);
            return true;
        };
        auto chunks = platform::thread::run_scoped_tasks<bool>(
            plan.chunks, plan.chunks, kSnapshotReadThreadName, platform::thread::start_worker_thread, task);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            // An empty result means the chunk's task did not finish. The whole chunk then stays
            // not done, even files it had already read.
            if (!chunks[c]) continue;
            std::size_t const end = std::min(files.size(), (c + 1) * plan.chunk_size);
            for (std::size_t i = c * plan.chunk_size; i < end; ++i) done[i] = true;
        }
    }
    std::vector<SavedRequest> out;
    out.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The slots of such a file are passed over, so it gets exactly one error, whatever its
        // worker had stored before failing.
        if (!done[i]) {
            record_io_error(errors, files[i], kScanWorkerFailed);
            continue;
        }
        std::move(failures[i].begin(), failures[i].end(), std::back_inserter(errors));
        if (read[i]) out.push_back(std::move(*read[i]));
    }
    // Entries equal in both time and id keep their path order, because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](SavedRequest const& a, SavedRequest const& b) {
        if (a.timestamp != b.timestamp) return a.timestamp > b.timestamp;
        return a.id < b.id;
    });
    return out;
}

root::IoResult<std::vector<SavedRequest>> read_snapshot_folder_strict(fs::path const& folder,
                                                                      SnapshotKind expected) {
    auto files = TRY(list_yml_files_strict(folder));
    std::vector<SavedRequest> out;
    out.reserve(files.size());
    // There is no partial list: entries read before the failing file are dropped with the early
    // return.
    for (auto const& path : files) out.push_back(TRY(read_snapshot_file(path, expected)));
    return out;
}

bool fingerprint_differs(domain::request::RequestState const& request, std::string_view fingerprint) {
    return domain::request::request_fingerprint(request) != fingerprint;
}

std::string snapshot_name_from_file(fs::path const& path) {
    std::string const fallback(kDefaultRequestName);
    // Held as a copy, since the path it comes from is a temporary and the views below point into
    // this string.
    auto const file_name = path.filename().native();
    if (file_name.empty() || file_name == "." || file_name == ".." || !platform::json::valid_utf8(file_name))
        return fallback;
    // Up to the last dot, unless the only dot starts the name.
    std::string_view stem = file_name;
    // A dot at position 0 is kept, so ".yml" stays whole and, having no "--", gives the fallback.
    auto const dot = stem.rfind('.');
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    // The last "--" counts, so one inside the name survives the cut: "a--b--c1" is cut at 4 to
    // "a--b", which becomes "a  b" with two spaces.
    auto const separator = stem.rfind("--");
    if (separator == std::string_view::npos) return fallback;
    std::string name(stem.substr(0, separator));
    std::replace(name.begin(), name.end(), '-', ' ');
    // Reached with an empty name when the separator comes first, as in "--a1.yml".
    if (platform::text::is_blank(name)) return fallback;
    return name;
}

}  // namespace app::storage::tree_read
