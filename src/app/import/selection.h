// The import dialog's selection: which found entries are ticked per source,
// which groups are folded, and the operations the dialog's rows, group
// headers and Select all buttons call. Bruno folders that are missing,
// unrecognised or already linked as a collection are never ticked. Memory
// only; UI thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/import/host.h"
#include "app/import/state.h"
#include "platform/crypto/wipe.h"

namespace app::import {

// Equal as the platform compares paths: by components, with repeated
// separators, "." components and a final separator ignored, names exact.
bool same_path(std::filesystem::path const& a, std::filesystem::path const& b);

// Some loaded collection's source folder is the folder.
bool is_linked_path(std::span<RequestCollection const> collections, std::filesystem::path const& folder);

// An OpenCollection or native Bruno folder not linked as a collection yet.
bool is_selectable_bruno_folder(std::span<RequestCollection const> collections,
                                BrunoFolderEntry const& folder);

// The indices, ascending, of the Bruno folders that may be ticked, of that
// kind when one is given.
std::vector<std::size_t> selectable_bruno_items(ImportHost& host, std::optional<BrunoFolderKind> kind);

void set_all_postman_items_selected(ImportHost& host, bool selected);
void set_all_bruno_items_selected(ImportHost& host, bool selected);
void set_all_yaak_workspaces_selected(ImportHost& host, bool selected);
void set_all_insomnia_workspaces_selected(ImportHost& host, bool selected);

void toggle_bruno_item(ImportHost& host, std::size_t index);
// Ticks the group's selectable rows, or unticks them all when all are ticked.
void toggle_bruno_group(ImportHost& host, BrunoFolderKind kind);
// No range check: an index beyond the list is harmless.
void toggle_postman_item(ImportHost& host, std::size_t index);
void toggle_postman_group(ImportHost& host, PostmanItemKind kind);
void toggle_postman_group_collapsed(ImportHost& host, PostmanItemKind kind);
void toggle_bruno_group_collapsed(ImportHost& host, BrunoFolderKind kind);
// A Yaak or Insomnia row click; nothing for a row beyond the list.
void toggle_yaak_workspace(ImportHost& host, std::size_t index);
void toggle_insomnia_workspace(ImportHost& host, std::size_t index);

// The indices of a selection, ascending.
std::vector<std::size_t> selection_indices(Selection const& selection);

// One ticked Yaak workspace to import, with the key typed for it.
struct YaakWorkItem {
    std::string id;
    std::string name;
    // Trimmed; none when nothing but blanks was typed. Wiped when the item
    // goes, however the import ends.
    std::optional<std::string> key;

    YaakWorkItem(std::string id_, std::string name_, std::optional<std::string> key_)
        : id(std::move(id_)), name(std::move(name_)), key(std::move(key_)) {}
    YaakWorkItem(YaakWorkItem const&) = default;
    YaakWorkItem(YaakWorkItem&&) = default;
    YaakWorkItem& operator=(YaakWorkItem const&) = default;
    YaakWorkItem& operator=(YaakWorkItem&&) = default;
    ~YaakWorkItem() { platform::crypto::wipe(key); }
    bool operator==(YaakWorkItem const&) const = default;
};

// The ticked workspaces in ascending order, indices beyond the list left out.
std::vector<YaakWorkItem> selected_yaak_workspaces(ImportState const& state);

}  // namespace app::import
