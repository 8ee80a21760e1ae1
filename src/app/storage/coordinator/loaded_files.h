// The linked request files a load read, with each file's status and the
// clock just before the read. The load hands them to the data root's next
// save, which takes a file's text from here instead of reading it again
// while the file's identity, size and times say nobody has touched it. The
// texts wait deflated: most of them are never asked for. They are deflated
// on a thread of their own once noted, so that the load does not wait for
// it.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/storage/coordinator/packed_text.h"
#include "platform/result.h"

namespace app::storage::coordinator {

struct LoadedFile {
    // As text: a path also holds a list of its parts, and a load of many
    // files keeps one for each until the save.
    std::string path;
    PackedText text;
    struct stat before {};
    timespec read_at{};
    // Of the text as read (`text_fingerprint`), for what the saves have seen.
    std::uint64_t fingerprint = 0;
    // As `FilePlace::through_link` where it was read.
    std::uint64_t place = 0;
    // The text as read, until it is packed into `text`; empty after.
    std::string unpacked;
};

// What the reads of one load found; its parse threads read through it.
class LoadedFiles {
public:
    // The collection reader's own read of a request file, kept with the
    // status of the regular file it was read from.
    platform::Result<std::string> read(std::filesystem::path const& path);

    // Everything read so far, each path taken `from` the reader's folder
    // `to` the one the saves write through.
    std::vector<LoadedFile> take(std::filesystem::path const& from, std::filesystem::path const& to);

private:
    std::mutex loaded_files_mutex;  // guards files_
    std::vector<LoadedFile> files_;
};

// For the next save of the root; a file loaded again replaces its entry.
// Texts still unpacked are packed in the background. What the read found
// gone is new to the saves when it is there later, whatever it holds:
// `gone` names such files one by one (a reload, which knows what the
// collection held), `read_whole` names folders every file of which the
// read found is among `files` (a load, which does not know what the saves
// saw there before).
void note_loaded_files(std::filesystem::path const& root, std::vector<LoadedFile> files,
                       std::vector<std::filesystem::path> gone = {},
                       std::vector<std::filesystem::path> read_whole = {});

// What loads noted for the root since the last call, every text packed;
// with `gone`, also the files they found gone and did not find again, and
// with `read_whole`, the folders they read whole.
std::vector<LoadedFile> take_loaded_files(std::filesystem::path const& root,
                                          std::vector<std::filesystem::path>* gone = nullptr,
                                          std::vector<std::filesystem::path>* read_whole = nullptr);

inline constexpr char kLoadedFilesPackThreadName[] = "velmor-pack";

}  // namespace app::storage::coordinator
