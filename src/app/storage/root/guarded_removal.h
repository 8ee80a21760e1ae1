// Removing a file that another program may write at any moment (a linked
// folder that git checks a branch out into). Whatever check ran before the
// removal, the other program's write may land after it; so the file is
// first renamed aside in one step, under a hidden name in its own folder,
// and from then on what is at the path is no longer what this removal
// takes. The bytes taken aside are compared with what the application last
// read there: only those are removed, anything else goes back. A crash in
// between leaves the hidden file, which the next start's sweep puts back.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/storage/root/io_error.h"

namespace app::storage::root {

enum class GuardedRemoval {
    removed,
    // Nothing was there.
    absent,
    // The file held something else, and stays.
    kept,
};

// `still_as_read` is asked, on the calling thread, of the bytes the file
// held when it was taken aside; a file that is not a regular one, or is
// larger than any text a load reads, is kept without asking.
IoResult<GuardedRemoval> remove_if_still_as_read(
    std::filesystem::path const& path, std::function<bool(std::string_view bytes)> const& still_as_read);

enum class GuardedReplace {
    replaced,
    // The file was no longer as planned, and stays; the temporary is left.
    kept,
};

// Renames `temporary` over `name`, both in the open folder, only while the
// file at `name` is as the save planned: `as_planned` is asked of the bytes
// it holds, or of none when nothing is there (then a file another program
// makes there meanwhile stays). From the look until the rename a lease
// holds off any program that would open the file for writing; one that has
// it open for writing already leaves it as it is.
IoResult<GuardedReplace> replace_if_still_as_planned(
    int folder, char const* temporary, char const* name,
    std::function<bool(std::string_view const* bytes)> const& as_planned);

// Whether the file holds what the application read: its bytes pass
// `still_as_read` and nothing wrote into it while they were read.
bool file_still_as_read(std::filesystem::path const& path,
                        std::function<bool(std::string_view)> const& still_as_read);

// Whether the folder, or one inside it, still holds a collection file other
// than `own` (its folder file): one that a removal kept, or that another
// program added. Without its folder file that folder would lose its name.
bool folder_holds_a_file(std::filesystem::path const& folder, std::filesystem::path const& own);

// ".<name>.removing-<pid>-<nanoseconds>-<counter>"; a name too long to
// carry the original leaves it out (".removing-..."), and then the sweep
// cannot put the file back and leaves it be.
std::string aside_file_name(std::string_view name, long pid, std::uint64_t nanoseconds,
                            std::uint64_t counter);

struct AsideName {
    // Empty when the name could not carry it.
    std::string original;
    long pid = 0;
    std::uint64_t nanoseconds = 0;
};
std::optional<AsideName> parse_aside_file_name(std::string_view name);

// Renames `from` to `to` unless something is at `to` already; false then
// (errno EEXIST), or when the rename fails (errno says why). On a file
// system without a rename that refuses to replace, nor hard links (FAT,
// exFAT, many FUSE and network mounts), `to` is first made exclusively and
// then renamed over while it is still that empty file.
bool rename_without_replacing(std::filesystem::path const& from, std::filesystem::path const& to);
// The same with each name relative to an open folder (AT_FDCWD for none).
bool rename_without_replacing_at(int from_folder, char const* from, int to_folder, char const* to);

}  // namespace app::storage::root
