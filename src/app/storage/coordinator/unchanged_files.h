// The files the last save left on disk, with the file's identity and times
// right after the write. A later save drops from its plan every file whose
// planned bytes are the same and whose identity, size and times say nobody
// has touched it since, so an unchanged profile costs a stat per file
// instead of a read. Owned by the storage writer. A file is known by the
// digest of its bytes; only the files of linked folders, which saves merge
// into, keep their text, deflated.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/packed_text.h"
#include "app/storage/root/plan.h"
#include "app/storage/tree_write/render_memo.h"

namespace app::storage::coordinator {

class UnchangedFiles : public tree_write::DiskState {
public:
    // The file's identity, size and times are those right after the last
    // write of these bytes.
    bool holds(std::filesystem::path const& path, std::string_view bytes) const override;
    bool holds_digest(std::filesystem::path const& path, std::size_t size,
                      TextDigest const& digest) const override;

    // Known from then on, unless the file changed while it was read or was
    // modified too recently for its time to show the next change.
    void note_read(std::filesystem::path const& path, std::string const& bytes,
                   struct stat const& before) override;

    // What a load read, for the saves to come; each entry counts once
    // `known_text` has checked it.
    void add_loaded(std::vector<LoadedFile> files);
    // Drops what loads read that no save has asked for.
    void drop_loaded() { loaded_.clear(); }

    // What the file holds when that is known without reading it: what the
    // last write left or a read found there, or what a load read from it,
    // while its identity, size and times say it is unchanged. A load's read
    // is trusted as a save's own read is, and is known from then on.
    std::optional<std::string> known_text(std::filesystem::path const& path) override;

    // Takes out of the plan the writes that would leave the file as it is.
    void drop_unchanged(root::TreeWritePlan& plan) const;

    // Takes out of the plan the writes of a JSON or YAML file that already
    // reads as the same document (a file formatted by hand), so a save
    // changes no file whose content it does not change.
    static void drop_same_documents(root::TreeWritePlan& plan);

    // After a fully successful apply: what each planned file now holds; the
    // files below `merged_folders` keep their text for `known_text`.
    void remember(root::TreeWritePlan&& plan, std::vector<std::filesystem::path> const& merged_folders = {});

    // After a failed apply nothing is known for sure.
    void forget() {
        files_.clear();
        loaded_.clear();
    }

private:
    struct State {
        TextDigest digest{};
        // Only where a save may merge into the file.
        std::optional<PackedText> text;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
    };
    // The file's identity, size and times are still those of `known`.
    static bool unchanged(std::filesystem::path const& path, State const& known);
    // Known from the read when the file did not change while it was read
    // and its modification time was settled at `read_at`.
    bool note(std::filesystem::path const& path, std::string_view bytes, PackedText text,
              struct stat const& before, timespec const& read_at);

    std::unordered_map<std::string, State> files_;
    std::unordered_map<std::string, LoadedFile> loaded_;
};

}  // namespace app::storage::coordinator
