// The files the last save left on disk, with the file's identity and times
// right after the write. A later save drops from its plan every file whose
// planned bytes are the same and whose identity, size and times say nobody
// has touched it since, so an unchanged profile costs a stat per file
// instead of a read. Owned by the storage writer.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "app/storage/root/plan.h"
#include "app/storage/tree_write/render_memo.h"

namespace app::storage::coordinator {

class UnchangedFiles : public tree_write::DiskState {
public:
    // The file's identity, size and times are those right after the last
    // write of these bytes.
    bool holds(std::filesystem::path const& path, std::string_view bytes) const override;

    // Known from then on, unless the file changed while it was read or was
    // modified too recently for its time to show the next change.
    void note_read(std::filesystem::path const& path, std::string const& bytes,
                   struct stat const& before) override;

    // Takes out of the plan the writes that would leave the file as it is.
    void drop_unchanged(root::TreeWritePlan& plan) const;

    // After a fully successful apply: what each planned file now holds.
    void remember(root::TreeWritePlan&& plan);

    // After a failed apply nothing is known for sure.
    void forget() { files_.clear(); }

private:
    struct State {
        std::string bytes;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
    };
    std::unordered_map<std::string, State> files_;
};

}  // namespace app::storage::coordinator
