/*
 * Turns a folder on disk into collections linked to it, switching between background work and
 * updates of the app. begin_open_collection stores a flow and starts the scan; act_on_scan then
 * has a single root read, shows a chooser for several, or hands the folder to the import.
 * apply_task adds what was read. The scan and what follows it carry the flow's generation, and
 * results whose flow is gone are dropped. The chooser's confirm loads its folders directly,
 * without a flow. note_busy has to run after the flow or the chooser changes.
 */
#include "app/library/open_folders.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <system_error>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/storage/root/atomic_write.h"
#include "domain/collection/names.h"
#include "domain/import/bru/folder.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/scan.h"
#include "platform/ui/path_prompt.h"
#include "platform/ui/task.h"
#include "platform/uuid/uuid.h"

namespace app::library {

namespace {

namespace fs = std::filesystem;
using domain::collection::RequestCollection;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;
using Tag = model::InputFieldTag;

// What the background read of the one root found brings back.
struct LoadOutcome {
    std::vector<RequestCollection> loaded;
    // What each loaded folder's read found, in the same order.
    std::vector<std::vector<storage::coordinator::LoadedFile>> read;
    std::size_t failed = 0;
    // Set only when nothing could be loaded: the message of the first failure.
    std::optional<std::string> error;
};

// The flag is derived, not counted: a flow, the open chooser or an import sets it. It must be
// worked out again after a change to one of them, or the linked state keeps the old answer.
void note_busy(VelmorApp& app) {
    linked_state(app).collection_operation_running =
        open_collection_busy(app) || library_state(app).imports.import_flow.has_value();
}

// The flow goes first, since note_busy looks at it. A pointer from current_flow is dead after this
// call.
void end_flow(VelmorApp& app) {
    library_state(app).open_flow.reset();
    note_busy(app);
}

// The flow still running with this generation, else none.
OpenCollectionFlow* current_flow(VelmorApp& app, std::uint64_t generation) {
    // Generations only grow, so a task of an earlier flow can't match a later one. The pointer
    // leads into the optional and must not be used after a reset.
    auto& flow = library_state(app).open_flow;
    if (!flow || flow->generation != generation) return nullptr;
    return &*flow;
}

// A cancel shows in two ways: the shared flag, or an error whose text is the import's cancel
// outcome. Callers test this before other errors, so that a cancel isn't reported as a failure.
bool cancelled(OpenCollectionFlow const& flow, std::optional<std::string> const& error) {
    return flow.cancel->load() || (error && *error == import::kCancelledOutcome);
}

void say_cancelled(VelmorApp& app) {
    end_flow(app);
    app.set_status(std::string(kOpenCancelled));
}

// A trailing separator names the same folder.
fs::path folder_key(fs::path const& p) {
    // /a/b/../c/ becomes /a/c/, whose file name is empty, so its parent /a/c is taken. The root
    // has no file name either but must stay as it is. The disk isn't consulted: links were
    // resolved by load_collection_folder.
    auto n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

// Backslash and quote are escaped for the double-quoted YAML string: a folder called My "API"
// gives "My \"API\"".
std::string manifest_text(std::string const& name) {
    std::string escaped;
    for (char c : name) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "opencollection: \"1.0.0\"\ninfo:\n  name: \"" + escaped + "\"\n";
}

// Runs in the background, so it takes paths and returns values without touching the app. loaded
// and read grow together, which keeps their indexes matched.
LoadOutcome load_folders(std::vector<fs::path> const& paths) {
    LoadOutcome out;
    for (auto const& p : paths) {
        std::vector<storage::coordinator::LoadedFile> read;
        auto c = load_collection_folder(p, &read);
        if (c) {
            out.loaded.push_back(std::move(*c));
            out.read.push_back(std::move(read));
        } else {
            if (!out.error) out.error = c.error().message;
            ++out.failed;
        }
    }
    // One success is enough for the whole to count as one: with one folder of two unreadable,
    // failed is 1 and error is empty, and the summary text tells of the failure.
    if (!out.loaded.empty()) out.error.reset();
    return out;
}

// What the read of an opened folder found serves the next save; a file the
// saves saw there before (the collection was open once already) that it
// did not find is not the user's to remove when it is back.
void note_opened_folder(VelmorApp& app, std::optional<fs::path> const& folder,
                        std::vector<storage::coordinator::LoadedFile> read) {
    std::vector<fs::path> read_whole;
    if (folder) read_whole.push_back(*folder);
    storage::coordinator::note_loaded_files(app.env.data_root, std::move(read), {}, std::move(read_whole));
}

// Called once per batch, after the adding, and only when something new was added.
void after_opening(VelmorApp& app) {
    linked_watcher::post_linked_stamps(app);
    app.save();
}

Task<void> apply_task(WeakEntity<VelmorApp> weak, platform::ui::App& ui, std::uint64_t generation,
                      std::vector<RequestCollection> loaded,
                      std::vector<std::vector<storage::coordinator::LoadedFile>> read, std::size_t failed) {
    // So that the "Adding collection" overlay is drawn before the work.
    co_await ui.timer(std::chrono::milliseconds(16));
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        // The flow may have been cancelled while the timer ran.
        if (!current_flow(app, generation)) return;
        std::size_t opened = 0, already = 0;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            // Copied before the collection is moved away in the next line.
            auto const folder = loaded[i].source_folder;
            if (add_opened_collection(app, std::move(loaded[i]))) {
                ++already;
                continue;
            }
            ++opened;
            if (i < read.size()) note_opened_folder(app, folder, std::move(read[i]));
        }
        if (opened) after_opening(app);
        end_flow(app);
        app.set_status(open_collections_message(opened, already, failed));
        cx.notify();
    });
}

Task<void> load_task(WeakEntity<VelmorApp> weak, platform::ui::App& ui, std::uint64_t generation,
                     std::vector<fs::path> paths) {
    // Named awaiters: g++ 12 destroys the temporaries of a co_await
    // expression twice.
    auto job = ui.background([paths] { return load_folders(paths); });
    LoadOutcome outcome = co_await job;
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        auto* flow = current_flow(app, generation);
        if (!flow) return;
        if (cancelled(*flow, outcome.error)) {
            say_cancelled(app);
        } else if (outcome.error) {
            end_flow(app);
            app.set_error_status("Open failed: " + *outcome.error);
        } else {
            // The flow stays in place with its generation, which apply_task looks for again; only
            // the phase changes.
            flow->phase = OpenFlowPhase::Adding;
            ui.spawn(apply_task(weak, ui, generation, std::move(outcome.loaded), std::move(outcome.read),
                                outcome.failed))
                .detach();
        }
        cx.notify();
    });
}

void act_on_scan(VelmorApp& app, Context<VelmorApp>& cx, std::uint64_t generation,
                 platform::Result<domain::opencollection::CollectionRootScan> outcome) {
    auto* flow = current_flow(app, generation);
    if (!flow) return;
    std::optional<std::string> error;
    if (!outcome) error = outcome.error().message;
    if (cancelled(*flow, error)) return say_cancelled(app);
    // Copies, because end_flow destroys the flow that the pointer leads to.
    auto const name = flow->name;
    auto const folder = flow->path;
    if (error) {
        end_flow(app);
        return app.set_error_status(fmt::format("Open failed: {}: {}", name, *error));
    }
    auto const& scan = *outcome;
    end_flow(app);
    if (scan.named_roots.size() == 1) {
        // A new flow under the scan's generation, with a cancel flag of its own. Its path is the
        // root found, which may lie below the chosen folder, while the name stays that of the
        // choice.
        OpenCollectionFlow reading;
        reading.name = name;
        reading.path = scan.named_roots.front().first;
        reading.generation = generation;
        reading.phase = OpenFlowPhase::Reading;
        library_state(app).open_flow = reading;
        note_busy(app);
        auto& ui = cx.app();
        ui.spawn(load_task(cx.weak_entity(), ui, generation, {reading.path})).detach();
        return;
    }
    if (scan.named_roots.size() > 1) {
        root_handlers::OpenCollectionPicker picker;
        picker.root = folder.string();
        for (auto const& [path, root_name] : scan.named_roots)
            picker.candidates.push_back({path.string(), 0, root_name});
        picker.skipped = scan.unnamed_roots.size();
        // ticked runs parallel to candidates, and each one starts ticked.
        picker.ticked.assign(picker.candidates.size(), true);
        app.root_host->open_collection_picker = std::move(picker);
        app.boxes.open_collection_search = std::string();
        app.focus_field(Tag::OpenCollectionSearch);
        // end_flow worked the flag out before the chooser was there, so it is done again.
        note_busy(app);
        return;
    }
    // Unreadable manifests are reported before an import is considered, so such a folder isn't
    // taken for another client's.
    if (!scan.unnamed_roots.empty())
        return app.set_error_status(
            fmt::format("No OpenCollection folders found under {} ({} unreadable manifest(s))", name,
                        scan.unnamed_roots.size()));
    import::AppImportHost host(app);
    // The import readers are asked only if no Bru root was found; a folder that neither recognises
    // is refused.
    bool const other_client = domain::import::bru::find_collection_root(folder).has_value() ||
                              host.import_readers()->probe_folder(folder).has_value();
    if (!other_client) return app.set_error_status("No OpenCollection folders found under " + name);
    app.set_status(name + ": isn't an OpenCollection folder \u2014 importing it as a copy");
    import::begin_import(host, import::app_import_context(app, cx.app(), cx.weak_entity()), folder);
    // An import flow that has started by now counts as busy.
    note_busy(app);
}

Task<void> scan_task(WeakEntity<VelmorApp> weak, platform::ui::App& ui, fs::path folder,
                     std::uint64_t generation) {
    // The job works on its own copy of the folder and doesn't touch the app.
    auto job = ui.background([folder] {
        auto scan = domain::opencollection::scan_collection_roots(folder);
        if (!scan)
            return platform::Result<domain::opencollection::CollectionRootScan>(
                platform::fail("Scan failed: " + scan.error().message));
        return scan;
    });
    auto outcome = co_await job;
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        act_on_scan(app, cx, generation, std::move(outcome));
        cx.notify();
    });
}

Task<void> pick_task(WeakEntity<VelmorApp> weak, platform::ui::App& ui) {
    platform::ui::PathPromptOptions options;
    options.files = false;
    options.directories = true;
    options.multiple = false;
    options.without_chooser = "Drop the folder on this window";
    platform::ui::PathPrompt prompt{&ui.platform(), options};
    auto paths = co_await prompt;
    // Without a choice nothing has been started yet, so there is nothing to undo.
    if (!paths || paths->empty()) co_return;
    fs::path const folder = paths->front();
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        // Nothing marks the app busy while the prompt is open, so a drop or an import may have
        // started meanwhile. The checks of open_collection_folder are therefore made again.
        if (library_state(app).imports.import_flow || open_collection_busy(app)) {
            app.set_status(std::string(kAnotherOperation));
            cx.notify();
            return;
        }
        begin_open_collection(app, cx, folder);
    });
}

}  // namespace

std::string_view open_flow_phase_label(OpenFlowPhase phase) {
    switch (phase) {
        case OpenFlowPhase::Scanning: return "Scanning for collections";
        case OpenFlowPhase::Reading: return "Reading collection folder";
        case OpenFlowPhase::Adding: return "Adding collection";
    }
    // Reached only by a value outside the enum.
    return {};
}

OpenCollectionFlow const* open_collection_flow(VelmorApp const& app) {
    auto const& flow = library_state(app).open_flow;
    // Points into the library state, so it is good only until the flow ends or is replaced.
    return flow ? &*flow : nullptr;
}

bool open_collection_busy(VelmorApp const& app) {
    return library_state(app).open_flow.has_value() || app.root_host->open_collection_picker.has_value();
}

void open_collection_folder(VelmorApp& app, Context<VelmorApp>& cx) {
    if (library_state(app).imports.import_flow) return app.set_status(std::string(import::kImportInProgress));
    if (open_collection_busy(app)) return app.set_status(std::string(kOpenInProgress));
    app.reset_transient_ui();
    auto& ui = cx.app();
    ui.spawn(pick_task(cx.weak_entity(), ui)).detach();
}

// Doesn't test for a running operation itself: storing the new flow replaces one that is there, so
// callers must check first.
void begin_open_collection(VelmorApp& app, Context<VelmorApp>& cx, fs::path const& folder) {
    auto& state = library_state(app);
    OpenCollectionFlow flow;
    flow.name = domain::collection::path_display_name(folder);
    flow.path = folder;
    flow.generation = ++state.open_generation;
    state.open_flow = flow;
    note_busy(app);
    cx.notify();
    auto& ui = cx.app();
    // Started after the flow is stored, since act_on_scan drops a result whose generation it can't
    // find.
    ui.spawn(scan_task(cx.weak_entity(), ui, folder, flow.generation)).detach();
}

void open_dropped_path(VelmorApp& app, Context<VelmorApp>& cx, fs::path const& path) {
    if (library_state(app).imports.import_flow || open_collection_busy(app))
        return app.set_status(std::string(kAnotherOperation));
    // With an error code these tests answer false instead of throwing, so a path that doesn't
    // exist ends in the message below.
    std::error_code ec;
    if (fs::is_directory(path, ec)) return begin_open_collection(app, cx, path);
    if (!fs::is_regular_file(path, ec))
        return app.set_error_status("Can't open " + path.string() + ": it is not a file or a folder");
    // The manifest stands for its folder: dropping /work/api/opencollection.yml opens /work/api.
    if (path.filename() == "opencollection.yml") return begin_open_collection(app, cx, path.parent_path());
    app.reset_transient_ui();
    import::AppImportHost host(app);
    import::begin_import(host, import::app_import_context(app, cx.app(), cx.weak_entity()), path);
}

void cancel_open_collection_flow(VelmorApp& app) {
    auto& flow = library_state(app).open_flow;
    if (!flow) return;
    // Must come before say_cancelled, which destroys the flow. The flag itself lives on for
    // whoever shares it.
    flow->cancel->store(true);
    say_cancelled(app);
}

void open_selected_collections(VelmorApp& app) {
    auto& slot = app.root_host->open_collection_picker;
    if (!slot) return;
    // Taken out of the slot first, so that note_busy below no longer sees an open chooser. With
    // nothing ticked it is put back whole, search text and focus untouched.
    auto picker = std::move(*slot);
    slot.reset();
    std::vector<fs::path> chosen;
    for (std::size_t i = 0; i < picker.candidates.size() && i < picker.ticked.size(); ++i)
        if (picker.ticked[i]) chosen.emplace_back(picker.candidates[i].path);
    if (chosen.empty()) {
        app.set_error_status("Select at least one collection to open");
        slot = std::move(picker);
        return;
    }
    app.boxes.open_collection_search.reset();
    app.clear_focus_in({Tag::OpenCollectionSearch});
    note_busy(app);
    // The folders are read right here, in one go, with no phases and no way to cancel.
    app.set_status(open_collection_folders(app, chosen).text);
}

import::LinkSummary open_collection_folders(VelmorApp& app,
                                            std::vector<fs::path> const& folders){import::LinkSummary out;
// A folder that fails is only counted, and the rest are still loaded. The message of its error
// goes no further.
for (auto const& folder : folders) {
    std::vector<storage::coordinator::LoadedFile> read;
    auto c = load_collection_folder(folder, &read);
    if (!c) {
        ++out.failed;
        continue;
    }
    // Copied before the collection is moved from; the noting below needs it.
    auto const source = c->source_folder;
    if (add_opened_collection(app, std::move(*c))) {
        ++out.already_open;
    } else {
        ++out.opened;
        note_opened_folder(app, source, std::move(read));
    }
}
if (out.opened) after_opening(app);
out.text = open_collections_message(out.opened, out.already_open, out.failed);
return out;
}  // namespace app::library

platform::Result<RequestCollection> load_collection_folder(
    fs::path const& folder, std::vector<storage::coordinator::LoadedFile>* read_files) {
    using domain::opencollection::files::system_error_text;
    std::error_code ec;
    // canonical needs an existing path and resolves links, so one folder reached by two routes
    // gets the same source folder and add_opened_collection recognises it.
    auto const resolved = fs::canonical(folder, ec);
    if (ec) return platform::fail("Can't open folder: " + system_error_text(ec));
    if (!fs::is_directory(resolved, ec)) return platform::fail("Path is not a folder");
    auto const manifest = resolved / domain::opencollection::kRootFileName;
    // Opening a folder without a manifest writes into it. The new file stays even if a later step
    // here fails.
    if (!fs::exists(manifest, ec)) {
        // Written aside and renamed in: a disk that fills up part way leaves
        // no cut-off collection file in the user's folder.
        auto written = storage::root::write_managed_file(
            manifest, manifest_text(domain::collection::path_display_name(resolved)));
        if (!written)
            return platform::fail(fmt::format("Can't create {}: {}", domain::opencollection::kRootFileName,
                                              written.error().message));
    }
    // A folder the user has emptied of requests still opens, with its
    // environments and scripts.
    storage::coordinator::LoadedFiles kept;
    domain::opencollection::RequestFileReader reader;
    // The reader holds kept by reference, so kept must live until read_collection is done. Without
    // read_files the reader stays empty and nothing is kept.
    if (read_files) reader = [&kept](fs::path const& path) { return kept.read(path); };
    auto read =
        domain::opencollection::read_collection(resolved, domain::opencollection::EmptyCollection::allowed,
                                                domain::opencollection::FolderPlaces::as_stored, reader);
    if (!read) return platform::fail(read.error().message);
    if (read->collections.empty()) return platform::fail("No collection found in folder");
    // Filled only once the read has succeeded; an earlier failure leaves the caller's list as it
    // was.
    if (read_files) *read_files = kept.take(read->folder_path, resolved);
    auto collection = std::move(read->collections.front());
    // Each opening makes a new id, so the folder, not the id, tells whether a collection is
    // already open.
    auto id = platform::uuid::uuid_v7();
    if (!id) return platform::fail(id.error().message);
    collection.set_identity(platform::uuid::to_string(*id), resolved);
    return collection;
}

bool add_opened_collection(VelmorApp& app, RequestCollection collection) {
    // A collection without a source folder can't be compared with the open ones and is simply
    // added.
    if (collection.source_folder) {
        auto const key = folder_key(*collection.source_folder);
        for (auto const& open : app.profile.collection_list())
            if (open.source_folder && folder_key(*open.source_folder) == key) return true;
    }
    // Reads the id before the next line moves the collection away.
    app.layout.expanded_collections.insert(collection.id);
    app.profile.collections_mut().push_back(std::move(collection));
    app.layout.sidebar_view = domain::persistence::SidebarView::collections;
    app.layout.sidebar_collapsed = false;
    return false;
}

std::string open_collections_message(std::size_t opened, std::size_t already_open, std::size_t failed) {
    if (already_open == 0 && failed == 0) {
        if (opened == 1) return "Opened linked collection";
        if (opened >= 2) return fmt::format("Opened {} linked collections", opened);
    }
    if (opened == 0 && already_open == 1 && failed == 0) return "Collection already open";
    // A count of zero adds no part: 2 opened, 1 already open and 1 failed give "Opened 2
    // collections; 1 already open; 1 failed". With all three zero the text is empty.
    std::vector<std::string> parts;
    if (opened) parts.push_back(fmt::format("Opened {} collection{}", opened, opened == 1 ? "" : "s"));
    if (already_open) parts.push_back(fmt::format("{} already open", already_open));
    if (failed) parts.push_back(fmt::format("{} failed", failed));
    return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace app::library
