// Folder renames and moves in linked folders, which a save carries out by
// writing each file new at its new place and then removing it at the old
// one. Such a move either completes or is taken back, never left as two
// copies: a save that fails takes back what it made, a file whose old
// place another program emptied meanwhile is taken back too (the other
// program moved or removed it), and a save cut short by a kill is finished
// or taken back by the next save or start from the record it wrote first
// ("local/moving-folders").
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/root/plan.h"
#include "app/storage/root/writer_stamp.h"

namespace app::storage::root {

// "local/moving-folders".
std::filesystem::path folder_moves_file(std::filesystem::path const& data_root);

// The folders, below the plan's shared folders, that its writes make (none
// of them on disk yet), the deepest first.
std::vector<std::filesystem::path> folders_made_by(TreeWritePlan const& plan);

// One file of a move: written new at `to` (with the digest of its bytes)
// from `from` (with the digest of what it held); `from` is empty for a file
// new in a folder the move makes.
struct MovedFile {
    std::filesystem::path from;
    std::string from_sha256;
    std::filesystem::path to;
    std::string to_sha256;
    bool operator==(MovedFile const&) const = default;
};

struct MoveRecord {
    TemporaryName writer;
    std::vector<MovedFile> files;
    // The folders the move makes, and those its files leave, the deepest
    // first: each goes once it is empty.
    std::vector<std::filesystem::path> made;
    std::vector<std::filesystem::path> left;
    bool empty() const { return files.empty(); }
    bool operator==(MoveRecord const&) const = default;
};

// What a start must know of the plan's moves to finish or take them back:
// none unless it moves a file. `made` as `folders_made_by` gives it.
MoveRecord move_record_of(TreeWritePlan const& plan, std::span<std::filesystem::path const> made);

// The record's file with this one as this process's (any earlier one of it
// replaced), flushed; others' stay. Errors read "<path>: <message>".
IoResult<void> record_moves(std::filesystem::path const& data_root, MoveRecord const& record);
// This process's record struck off.
void strike_moves(std::filesystem::path const& data_root);

// The records on file, oldest first.
std::vector<MoveRecord> read_move_records(std::filesystem::path const& data_root);

// One file to take back: whether it still holds what the save wrote there,
// and the old place that must still hold a file for it to go (a moved file
// goes only while it is not the only copy), or none.
struct MadeFile {
    std::filesystem::path const* path = nullptr;
    std::function<bool(std::string_view bytes)> holds;
    std::filesystem::path const* from = nullptr;
    // When the old place is empty, the file goes back there instead (the
    // save had removed the old one already).
    bool back_when_alone = false;
    // The file as the save put it there: one written since, even with the
    // same bytes, is another program's and stays.
    struct stat const* placed = nullptr;
};

// Each file goes while it holds what the save wrote there (collection and
// folder files last, and only once their folder holds no other YAML file),
// or goes back to its old place, then each folder of `folders` once empty. The files that went, and
// whether all of them could.
struct TakenBack {
    std::vector<std::filesystem::path> files;
    bool whole = true;
};
TakenBack take_back(std::span<MadeFile const> made, std::span<std::filesystem::path const> folders);

// Removes each folder once it is empty, in the order given; never one that
// holds anything.
void remove_emptied_folders(std::span<std::filesystem::path const> folders);

// What settling the records found and did, for the status line.
struct SettledMoves {
    std::string notice;
    bool failed = false;
};

inline constexpr char kMoveFinished[] =
    "Finished moving {} files of the folder \"{}\", which Velmor was renaming when it last stopped";
inline constexpr char kMoveTakenBack[] =
    "Took back the rename of the folder \"{}\", which Velmor was making when it last stopped: it keeps its "
    "old name";
inline constexpr char kMoveUnsettled[] = "Could not finish or take back the rename of the folder \"{}\": {}";

// The records of writers that are gone (with `any_writer`, this process's
// too), each settled: when every new file is whole the move is finished
// (the old files that still hold what was moved go, and the folders they
// leave once empty), else it is taken back (the new files that still hold
// what was written go while their old place is there, and the folders the
// move made once empty). A record that could not be settled for a failure
// stays for the next try. Safe beside a save of this process.
SettledMoves settle_unfinished_moves(std::filesystem::path const& data_root, bool any_writer);

}  // namespace app::storage::root
