/*
 * Puts a converted import into the open workspace in two stages. reassign_ids works on the result
 * alone, so it can run off the UI thread, given the ids that ids_in_use gathered from the host.
 * merge_import_result then picks folders, derives item ids from names, changes the host and builds
 * the report; apply_import_result runs both stages in one call. Folder names and item ids both
 * rest on safe_file_name, so a change there moves where imports are stored and what their items
 * are called.
 */
#include "app/import/merge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "app/import/report.h"
#include "app/storage/root/atomic_write.h"
#include "domain/import/item_names.h"
#include "domain/import/text_repair.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/to_request.h"
#include "domain/script/translate/convert_scripts.h"
#include "platform/text/white_space.h"
#include "platform/uuid/unique_id.h"

namespace app::import {

namespace {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;
using domain::import::TakenNames;
using domain::import::unique_item_name;
using domain::opencollection::kFolderFileName;
using domain::opencollection::kRootFileName;

// Counted in UTF-8 bytes, not characters, and applied before a number or ".yml" is appended, so a
// finished name can be longer.
constexpr std::size_t kMaxFileNameBytes = 200;
constexpr std::string_view kForbiddenChars = "\"*/:<>?\\|";

// Walks the tree with its own stack, so deep nesting does not deepen the call stack. The stored
// pointers stay valid because no list changes during the walk.
void collect_item_ids(std::vector<CollectionItem> const& items, IdSet& ids) {
    std::vector<std::vector<CollectionItem> const*> pending{&items};
    while (!pending.empty()) {
        auto const* level = pending.back();
        pending.pop_back();
        for (auto const& item : *level) {
            ids.insert(item.id());
            if (auto const* folder = item.folder()) pending.push_back(&folder->children);
        }
    }
}

// The code point of the UTF-8 sequence at `pos` and its length; a byte that
// starts no valid sequence stands for itself with length 1.
std::pair<char32_t, std::size_t> code_point_at(std::string_view s, std::size_t pos) {
    // For the bytes C3 A9 the lead gives length 2 and the value 3; shifting by 6 and adding 29 hex
    // gives E9, "é". The caller must keep pos below the size.
    auto b = static_cast<unsigned char>(s[pos]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Covers a stray continuation byte as well as a sequence cut off by the end of the text.
    // Length 1 makes sure callers still advance.
    if (n == 0 || pos + n > s.size()) return {b, 1};
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) {
        auto cont = static_cast<unsigned char>(s[pos + i]);
        if ((cont & 0xC0) != 0x80) return {b, 1};
        c = (c << 6) | (cont & 0x3F);
    }
    return {c, n};
}

// Covers the C0 range, DEL and the C1 range. An invalid byte between 80 and 9F hex stands for
// itself and so counts as a control too.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// A folder name the collection reader passes over, or a request file name
// that is a document of its own, would lose what is stored under it.
bool reader_skips_folder(std::string const& name) {
    return domain::opencollection::is_skipped_folder_name(name);
}

// The emptiness check comes first because front() needs a character. ".git" becomes "-git", which
// is no hidden name on Unix-like systems.
std::string folder_base(std::string_view name) {
    auto base = safe_file_name(name);
    if (base.empty()) base = "folder";
    if (base.starts_with('.')) base.front() = '-';
    return base;
}

// Relies on `taken` to bring a different candidate each round; with the same refused name coming
// back, the loop would not end.
std::string unique_folder_name(std::string_view name, TakenNames& taken) {
    auto base = folder_base(name);
    for (;;) {
        auto candidate = unique_item_name(base, "folder", taken);
        if (!reader_skips_folder(candidate)) return candidate;
    }
}

// Compares the full file name, extension included: a request called "opencollection" would be
// written as the collection's root file, so another name is drawn.
std::string unique_request_name(std::string_view name, TakenNames& taken) {
    auto base = safe_file_name(name);
    for (;;) {
        auto candidate = unique_item_name(base, "request", taken);
        auto file = candidate + ".yml";
        if (file != kFolderFileName && file != kRootFileName) return candidate;
    }
}

void convert_collection_scripts(RequestCollection& collection,
                                domain::script::translate::ScriptConverter& converter) {
    converter.convert_all(collection.runtime.scripts, collection.name);
    converter.convert_items(collection.items, collection.name);
}

// Puts a name before the text that `subject` picks: with "Shop", "Cart" becomes "Shop / Cart", an
// empty text becomes "Shop", and a text already starting with "Shop" stays. `subject` must return
// a reference into the entry, which is a copy, so the source span is left unchanged.
template <class T, class Subject>
void append_prefixed(std::vector<T>& list, std::string_view name, std::span<T const> entries,
                     Subject subject) {
    for (auto entry : entries) {
        auto& text = subject(entry);
        if (!text.starts_with(name))
            text = text.empty() ? std::string(name) : std::string(name) + " / " + text;
        list.push_back(std::move(entry));
    }
}

// Where the collection's chosen environment stands in its list.
std::optional<std::size_t> active_environment_index(domain::collection::RequestCollection const& c) {
    // An index is returned because it survives the replacement of the ids. A chosen id that
    // matches no environment gives the same answer as no choice.
    if (!c.active_environment_id) return std::nullopt;
    for (std::size_t i = 0; i < c.environments.size(); ++i)
        if (c.environments[i].id == *c.active_environment_id) return i;
    return std::nullopt;
}

}  // namespace

IdSet ids_in_use(ImportHost const& host) {
    IdSet ids;
    for (auto const& c : host.collections()) {
        ids.insert(c.id);
        collect_item_ids(c.items, ids);
    }
    return ids;
}

// Only collections and environments get new ids here; item ids are set later by build_item_tree.
// One id set is passed to every draw, across collections and workspace environments.
ImportResult reassign_ids(ImportResult result, IdSet in_use) {
    // Before the merge names anything after it, off the UI thread in the
    // file import: the profile's files hold UTF-8 only.
    domain::import::repair_import_texts(result);
    for (auto& c : result.collections) {
        c.id = platform::uuid::new_unique_id(in_use);
        c.source_folder.reset();
        // Must be read before the loop below overwrites the ids. If the second environment was
        // chosen, index 1 is kept and then points to that environment's new id.
        auto const active = active_environment_index(c);
        for (auto& env : c.environments) env.id = platform::uuid::new_unique_id(in_use);
        if (active) c.active_environment_id = c.environments[*active].id;
    }
    for (auto& env : result.environments) env.id = platform::uuid::new_unique_id(in_use);
    return result;
}

// Must run inside an update of the host. The result is taken apart on the way, so the title and
// counts are read first and the notes are moved into the report last.
ImportReport merge_import_result(ImportHost& host, ImportResult result) {
    ImportReport report;
    report.title = domain::import::display_name(result);
    // Counted before the merge adds notes of its own, so the message tells only what the source's
    // reading skipped.
    auto skipped =
        std::count_if(result.notes.begin(), result.notes.end(), [](auto const& n) { return n.skipped; });
    report.request_count = result.request_count;
    report.kind = result.format;
    report.environment_count = result.environments.size();

    // Holds the folders of open collections and, as the loop goes on, those just chosen. The
    // latter need not exist on disk yet, so without this list two imported collections of one name
    // would get the same folder.
    std::vector<fs::path> folders_in_use;
    for (auto const& c : host.collections())
        if (c.source_folder) folders_in_use.push_back(*c.source_folder);

    auto const root = host.data_root();
    domain::script::translate::ScriptConverter converter(host.script_syntax());
    std::vector<std::string> collection_ids;
    for (auto& c : result.collections) {
        c.source_folder.reset();
        auto folder = unique_import_folder(root, kImportedCollectionsFolder, c.name, folders_in_use);
        folders_in_use.push_back(folder);
        // The empty parent makes the paths in the item ids relative to the collection's own
        // folder.
        build_item_tree(c.items, "");
        // Always as the files it writes read back, so that the next save of
        // an untouched import writes the same bytes.
        show_query_in_urls(c.items);
        // The environment the source had chosen, else the first.
        auto const active = active_environment_index(c).value_or(0);
        // A folder no save can make would leave the import nowhere on disk:
        // it is kept in the profile until a later start can move it.
        std::optional<fs::path> own = folder;
        // With no data root there is nothing to test, and the relative folder is kept as it is.
        if (!root.empty()) {
            if (auto can = storage::root::check_folder_can_be_made(folder); !can) {
                result.notes.emplace_back(c.name, fmt::format(kImportFolderRefused, can.error().message));
                own.reset();
            }
        }
        c.set_identity(c.id, std::move(own));
        convert_collection_scripts(c, converter);
        c.active_environment_id.reset();
        // The index may be the fallback 0, which is valid only because the list was just found not
        // to be empty.
        if (!c.environments.empty()) c.active_environment_id = c.environments[active].id;
        collection_ids.push_back(c.id);
    }
    // A script left in its dialect keeps working there; the report says why.
    report.conversion = converter.take_counts();
    // The collections are moved away here, which is why their ids were copied. Expanding comes
    // after, once the library holds them.
    host.add_collections(std::move(result.collections));
    for (auto const& id : collection_ids) host.expand_collection(id);

    auto& environments = host.workspace_environments();
    auto const added = result.environments.size();
    for (auto& env : result.environments) environments.push_back(std::move(env));

    if (result.globals) {
        // Existing variables win: a key already held keeps its value. `held` views the same
        // growing list, so a key that occurs twice in the import is added once, with its first
        // value.
        auto& globals = host.global_variables();
        auto const& held = std::as_const(globals);
        for (auto const& v : std::as_const(result.globals->variables))
            if (std::none_of(held.begin(), held.end(), [&](EnvVar const& g) { return g.key == v.key; }))
                globals.push_back(v);
    }

    // An environment that was active stays active; the hint below names the
    // one just imported. When none was, the first one the import brought
    // becomes active, unless it is only a choice; an import that brought
    // none leaves the pick ("No Environment" too) as it was.
    bool const was_active = host.active_environment_id().has_value();
    bool const choices = result.environments_are_choices && added > 0;
    // The imported environments are the last `added` entries. With 3 held before and 2 added, 5 -
    // 2 = 3 is the index of the first new one.
    if (!was_active && added > 0 && !choices && environments.size() >= added) {
        auto const first = environments[environments.size() - added].id;
        host.set_active_environment_id(first);
        host.set_selected_environment(first);
    }
    std::optional<std::string> hint;
    // Cannot hold together with the branch above, so an import either activates an environment or
    // hints at one, or does neither.
    if (was_active && added > 0 && environments.size() >= added && !choices) {
        hint = environments[environments.size() - added].name;
        result.notes.emplace_back(
            report.title, "Imported environment \"" + *hint +
                              "\" is not the active one — an import never re-points existing requests, "
                              "so select it to resolve the variables this collection uses");
    }

    if (!host.collections().empty()) host.show_collections_in_sidebar();
    if (!result.notes.empty()) log_notes(result.notes);
    // Saved after the library, environments, globals and selection have all changed, so one save
    // covers the whole merge.
    host.save_app_state();

    // An import "Shop" with two skipped entries gives: Imported "Shop": <counts> (2 skipped),
    // followed by the environment hint if there is one.
    report.message =
        "Imported \"" + report.title + "\": " + count_parts(report.request_count, report.environment_count);
    if (skipped > 0) report.message += " (" + std::to_string(skipped) + " skipped)";
    if (hint) report.message += " — select environment \"" + *hint + "\" to use it";
    report.notes = std::move(result.notes);
    report.scripts = std::move(result.script_summaries);
    return report;
}

// Nothing is awaited between gathering the ids and merging, so the whole import happens on the
// calling thread.
ImportReport apply_import_result(ImportHost& host, ImportResult result) {
    auto ids = ids_in_use(host);
    return merge_import_result(host, reassign_ids(std::move(result), std::move(ids)));
}

// Chooses a path but creates nothing, so the caller must add the result to `in_use` before asking
// again. An empty data root gives a relative path.
fs::path unique_import_folder(fs::path const& data_root, std::string_view base_name,
                              std::string_view collection_name, std::span<fs::path const> in_use) {
    auto base = data_root.empty() ? fs::path(base_name) : data_root / base_name;
    auto stem = safe_file_name(collection_name);
    if (stem.empty()) stem = "collection";
    auto taken = [&](fs::path const& candidate) {
        std::error_code ec;
        // Looks at the entry itself without following links, so a dangling symbolic link also
        // counts as taken.
        if (fs::exists(fs::symlink_status(candidate, ec))) return true;
        return std::find(in_use.begin(), in_use.end(), candidate) != in_use.end();
    };
    auto candidate = base / stem;
    // If "Shop" is taken, "Shop 1" is tried, then "Shop 2", until one is free.
    for (std::uint64_t n = 1; taken(candidate); ++n) candidate = base / (stem + " " + std::to_string(n));
    return candidate;
}

// Replaces, trims the front, cuts, then trims the end: "  -a/b.. " becomes "  -a-b.. ", then
// "a-b.. ", then "a-b". The result can be empty, as for "?", so callers need a fallback.
std::string safe_file_name(std::string_view name) {
    std::string replaced;
    replaced.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        auto [c, len] = code_point_at(name, pos);
        if ((c < 0x80 && kForbiddenChars.find(static_cast<char>(c)) != std::string_view::npos) ||
            is_control(c))
            replaced += '-';
        else
            replaced.append(name.substr(pos, len));
        pos += len;
    }
    std::string_view view = replaced;
    // Each round removes white space and at most one dash, and the loop stops when the length no
    // longer changes. This clears mixed runs such as "- - a".
    for (;;) {
        auto trimmed = platform::text::trim_start(view);
        if (trimmed.starts_with('-')) trimmed.remove_prefix(1);
        if (trimmed.size() == view.size()) break;
        view = trimmed;
    }
    // Cuts only between whole characters: after 199 ASCII bytes a two-byte "é" would reach 201, so
    // the name ends at 199.
    std::size_t keep = 0;
    while (keep < view.size()) {
        auto len = code_point_at(view, keep).second;
        if (keep + len > kMaxFileNameBytes) break;
        keep += len;
    }
    view = view.substr(0, keep);
    // Comes after the cut, which can itself leave a space or dot at the end. Windows drops both
    // from the end of a name, so keeping them would make the stored name differ.
    for (;;) {
        auto trimmed = platform::text::trim_end(view);
        if (trimmed.ends_with('.')) trimmed.remove_suffix(1);
        if (trimmed.size() == view.size()) break;
        view = trimmed;
    }
    return std::string(view);
}

// Replaces item ids with ones built from the path: a request "Add" in a folder "Cart" gets the
// request prefix and "Cart/Add.yml". The display names are not changed.
void build_item_tree(std::vector<CollectionItem>& items, std::string const& parent_path) {
    struct Level {
        std::vector<CollectionItem>* items;
        std::string path;
    };
    std::vector<Level> pending{{&items, parent_path}};
    while (!pending.empty()) {
        auto level = std::move(pending.back());
        pending.pop_back();
        // New sets for each level, as names need to differ only among siblings. Folders and
        // requests are kept apart, since the ".yml" ending already separates a request's file from
        // a folder of the same name.
        TakenNames folders, requests;
        auto under = [&](std::string const& name) {
            return level.path.empty() ? name : level.path + "/" + name;
        };
        for (auto& item : *level.items) {
            if (auto* folder = item.folder()) {
                auto relative = under(unique_folder_name(folder->name, folders));
                folder->id = std::string(domain::opencollection::kFolderIdPrefix) + relative;
                // The pointer stays valid because only ids are written; adding or removing items
                // during the walk would break it.
                pending.push_back({&folder->children, relative});
            } else if (auto* request = item.request()) {
                auto relative = under(unique_request_name(request->name, requests) + ".yml");
                request->id = std::string(domain::opencollection::kRequestIdPrefix) + relative;
            }
        }
    }
}

// Edits the requests in place and leaves ids alone, so it does not depend on build_item_tree
// having run.
void show_query_in_urls(std::vector<CollectionItem>& items) {
    std::vector<std::vector<CollectionItem>*> pending{&items};
    while (!pending.empty()) {
        auto* level = pending.back();
        pending.pop_back();
        for (auto& item : *level) {
            if (auto* folder = item.folder()) {
                pending.push_back(&folder->children);
            } else if (auto* request = item.request()) {
                // As the request reads back from the file the import writes.
                domain::opencollection::show_query_both_ways(request->request);
            }
        }
    }
}

void append_notes_prefixed(std::vector<ImportNote>& list, std::string_view name,
                           std::span<ImportNote const> notes) {
    append_prefixed(list, name, notes, [](ImportNote& n) -> std::string& { return n.location; });
}

void append_scripts_prefixed(std::vector<ScriptSummary>& list, std::string_view name,
                             std::span<ScriptSummary const> lines) {
    append_prefixed(list, name, lines, [](ScriptSummary& s) -> std::string& { return s.location; });
}

// Builds the whole text first and writes it in one call, then flushes, so the notes appear
// together and at once.
void log_notes(std::span<ImportNote const> notes) {
    std::string out;
    for (auto const& n : notes) out += "import: " + n.location + " — " + n.message + "\n";
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace app::import
