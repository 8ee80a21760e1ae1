/*
 * Carries one picked path through a chain of coroutines until it is merged into the workspace.
 * begin_import stores an ImportFlow on the host and spawns the reading task, whose outcome goes to
 * finish_import_read, which in turn spawns the applying task. The tasks touch the host only inside
 * cx.host->update and run conversion as background jobs. They share the cancel flag, polled
 * between awaits, and the generation number, compared with the stored flow so that a step whose
 * flow is gone or replaced changes nothing.
 */
#include "app/import/flow.h"

#include <coroutine>
#include <system_error>
#include <utility>
#include <vector>

#include "app/import/merge.h"
#include "app/import/report.h"
#include "domain/collection/names.h"
#include "domain/import/bru/folder.h"
#include "domain/import/document.h"
#include "domain/import/tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "platform/ascii.h"
#include "platform/ui/app.h"
#include "platform/ui/path_prompt.h"
#include "platform/ui/task.h"

namespace app::import {

namespace {

namespace fs = std::filesystem;
using platform::ui::Task;
using Outcome = platform::Result<ImportResult>;

constexpr auto kApplyDelay = std::chrono::milliseconds(16);

// Told apart from a real failure by its message alone: finish_import_read compares with the same
// constant.
Outcome cancelled() { return platform::fail(std::string(kCancelledOutcome)); }

// The error_code overload keeps a missing or unreadable path from throwing; such a path counts as
// no folder.
bool is_folder(fs::path const& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool names_root_file(fs::path const& p) { return p.filename() == domain::opencollection::kRootFileName; }

using platform::ui::PathPrompt;

Outcome read_opencollection(fs::path const& folder) {
    auto read = TRY(domain::opencollection::read_collection(folder));
    ImportResult result(ImportFormat::other);
    result.collections = std::move(read.collections);
    result.request_count = read.request_count;
    // A file the read left out (too large, unreadable, not a request) is
    // said in the report, not only on standard error.
    for (auto const& skipped : read.skipped) result.add_note(skipped.path.string(), skipped.message, true);
    return result;
}

struct DocumentText {
    std::string text;
    bool mentions_openapi = false;
};

// The prefix added here ends up inside the final status, which reads "Import failed: <label>:
// can't read file: <reason>".
platform::Result<DocumentText> read_document_text(fs::path const& path) {
    auto text = domain::import::read_document_file(path);
    if (!text) return platform::fail(std::string(kCantReadFile) + text.error().message);
    DocumentText out{std::move(*text)};
    // Searches a lowered copy, so "OpenAPI" matches too. The answer only picks the phase shown;
    // the parser gets the original text either way.
    out.mentions_openapi = platform::ascii::lowered(out.text).find("openapi") != std::string::npos;
    return out;
}

// The context is taken by value because the coroutine frame must keep it alive while the picker is
// open. Closing the picker without a choice ends the task with no status.
Task<void> import_picker_task(ImportContext cx) {
    platform::ui::PathPromptOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.without_chooser = "Drop the file on this window";
    PathPrompt prompt{&cx.app->platform(), options};
    auto paths = co_await prompt;
    if (!paths || paths->empty()) co_return;
    fs::path first = paths->front();
    // No flow exists while the picker is open, so begin_import checks again for one that started
    // in the meantime.
    cx.host->update([&](ImportHost& host) { begin_import(host, cx, first); });
}

// The first matching kind of source wins. Every branch but a vanished host ends in
// finish_import_read, which decides between cancelled, failed and applied.
Task<void> import_read_task(ImportContext cx, fs::path path, std::string label, CancelFlag cancel,
                            std::uint64_t generation, std::shared_ptr<ImportReaders const> readers) {
    // Each background job is a named awaiter: g++ 12 destroys the temporaries
    // of a co_await expression twice.
    auto& app = *cx.app;
    // Starting as cancelled lets a branch that finds the flag set skip its job and still report
    // the right outcome.
    Outcome outcome = cancelled();
    if (auto folder = opencollection_root(path, *readers)) {
        if (!cancel->load()) {
            auto job = app.background([folder = *folder] { return read_opencollection(folder); });
            outcome = co_await job;
        }
    } else if (auto root = domain::import::bru::find_collection_root(path)) {
        if (!cancel->load()) {
            auto job = app.background([root = *root] { return domain::import::bru::import_folder(root); });
            outcome = co_await job;
        }
    } else if (auto store = readers->probe_folder(path)) {
        if (!cancel->load()) {
            // Capturing readers keeps the shared object alive until the background job is done
            // with it.
            auto job = app.background([store = *store, readers] { return readers->import_workspace(store); });
            outcome = co_await job;
        }
    } else if (!cancel->load()) {
        auto read = app.background([path] { return read_document_text(path); });
        auto text = co_await read;
        if (!text) {
            outcome = platform::fail(text.error().message);
        } else {
            // False means only that the host is gone. A cancelled or replaced flow still gives
            // true with its phase untouched, and the flag check below then skips the parse.
            bool alive = cx.host->update([&](ImportHost& host) {
                auto& flow = host.import_state().import_flow;
                if (flow && flow->generation == generation)
                    flow->phase =
                        text->mentions_openapi ? ImportPhase::ParsingOpenApi : ImportPhase::ParsingCollection;
            });
            if (!alive) co_return;
            if (!cancel->load()) {
                auto parse = app.background(
                    [text = std::move(text->text)] { return domain::import::import_document(text); });
                outcome = co_await parse;
            }
        }
    }
    cx.host->update(
        [&](ImportHost& host) { finish_import_read(host, cx, generation, label, std::move(outcome)); });
}

// Ends the flow of this generation as cancelled, if it is still there.
void end_cancelled(ImportHost& host, std::uint64_t generation) {
    auto& flow = host.import_state().import_flow;
    if (!flow || flow->generation != generation) return;
    flow.reset();
    host.set_status(std::string(kImportCancelled), false);
}

// The flag is checked before and after the id job. Past the second check the merge and its report
// happen inside a single update, with no further point to cancel at.
Task<void> import_apply_task(ImportContext cx, ImportResult result, CancelFlag cancel,
                             std::uint64_t generation) {
    auto& app = *cx.app;
    co_await app.timer(kApplyDelay);
    if (cancel->load()) {
        // After cancel_import the flow is already taken out and the status set, so end_cancelled
        // finds nothing to do.
        cx.host->update([&](ImportHost& host) { end_cancelled(host, generation); });
        co_return;
    }
    IdSet ids;
    if (!cx.host->update([&](ImportHost& host) { ids = ids_in_use(host); })) co_return;
    // The lambda is mutable so that its captures can be moved on; a const call operator would copy
    // the whole result.
    auto job = app.background([result = std::move(result), ids = std::move(ids)]() mutable {
        return reassign_ids(std::move(result), std::move(ids));
    });
    auto fresh = co_await job;
    if (cancel->load()) {
        cx.host->update([&](ImportHost& host) { end_cancelled(host, generation); });
        co_return;
    }
    cx.host->update([&](ImportHost& host) {
        auto& flow = host.import_state().import_flow;
        if (!flow || flow->generation != generation) return;
        auto report = merge_import_result(host, std::move(fresh));
        show_import_report(host, std::move(report));
        host.import_state().import_flow.reset();
    });
}

}  // namespace

// For "/work/shop/opencollection.yml" the label comes from "/work/shop", and a bare
// "opencollection.yml" has an empty parent and gives ".".
std::string import_label(fs::path const& path) {
    using domain::collection::path_display_name;
    if (is_folder(path)) return path_display_name(path);
    if (auto root = domain::import::bru::find_collection_root(path)) return path_display_name(*root);
    if (names_root_file(path)) {
        auto parent = path.parent_path();
        return parent.empty() ? std::string(".") : path_display_name(parent);
    }
    return path_display_name(path);
}

// A root file directly in the folder settles the matter before Bruno or another store is asked. A
// folder that nobody claims is still returned, so an ordinary folder is read as OpenCollection.
std::optional<fs::path> opencollection_root(fs::path const& path, ImportReaders const& readers) {
    if (is_folder(path)) {
        std::error_code ec;
        // symlink_status does not follow links, so a root file that is a symbolic link does not
        // match here and the folder goes on to the later questions.
        if (fs::is_regular_file(fs::symlink_status(path / domain::opencollection::kRootFileName, ec)))
            return path;
        if (domain::import::bru::find_collection_root(path)) return std::nullopt;
        if (readers.probe_folder(path)) return std::nullopt;
        return path;
    }
    if (names_root_file(path)) return domain::import::path_or_dot(path.parent_path());
    return std::nullopt;
}

void import_collection(ImportHost& host, ImportContext const& cx) {
    if (host.import_state().import_flow) {
        host.set_status(std::string(kImportInProgress), false);
        return;
    }
    host.reset_transient_ui();
    cx.app->spawn(import_picker_task(cx)).detach();
}

// Everything the reading task needs is copied out before the flow is moved into the state, since
// the local flow is spent after that.
void begin_import(ImportHost& host, ImportContext const& cx, fs::path const& path) {
    auto& state = host.import_state();
    if (state.import_flow) {
        host.set_status(std::string(kImportInProgress), false);
        return;
    }
    auto readers = host.import_readers();
    ImportFlow flow;
    flow.label = import_label(path);
    flow.path = path;
    if (opencollection_root(path, *readers))
        flow.phase = ImportPhase::ReadingProjectFiles;
    else if (domain::import::bru::find_collection_root(path))
        flow.phase = ImportPhase::ReadingBrunoFiles;
    else
        flow.phase = ImportPhase::ReadingFile;
    // Shared with the tasks, so the flag outlives the flow when cancel_import takes that out.
    flow.cancel = std::make_shared<std::atomic<bool>>(false);
    // Each flow gets a new number: if flow 4 is cancelled and flow 5 starts, a late step of 4
    // fails the comparison.
    flow.generation = ++state.import_generation;
    auto label = flow.label;
    auto cancel = flow.cancel;
    auto generation = flow.generation;
    state.import_flow = std::move(flow);
    cx.app
        ->spawn(
            import_read_task(cx, path, std::move(label), std::move(cancel), generation, std::move(readers)))
        .detach();
}

// The flow is moved out before the reset because the flag's pointer lives in it. The store then
// reaches the copies the tasks hold.
void cancel_import(ImportHost& host) {
    auto& flow = host.import_state().import_flow;
    if (!flow) return;
    auto taken = std::move(*flow);
    flow.reset();
    taken.cancel->store(true);
    host.set_status(std::string(kImportCancelled), false);
}

void finish_import_read(ImportHost& host, ImportContext const& cx, std::uint64_t generation,
                        std::string const& label, Outcome outcome) {
    auto& flow = host.import_state().import_flow;
    if (!flow || flow->generation != generation) return;
    // A set flag wins even over a successful read, so its result is dropped here.
    if (flow->cancel->load() || (!outcome && outcome.error().message == kCancelledOutcome)) {
        flow.reset();
        host.set_status(std::string(kImportCancelled), false);
        return;
    }
    if (!outcome) {
        flow.reset();
        host.set_status(std::string(kImportFailed) + label + ": " + outcome.error().message, true);
        return;
    }
    // The flow stays stored until the applying task ends, so a second import is still refused
    // during that time.
    flow->phase = ImportPhase::SynthesizingRequests;
    cx.app->spawn(import_apply_task(cx, std::move(*outcome), flow->cancel, generation)).detach();
}

}  // namespace app::import
