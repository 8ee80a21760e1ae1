/*
 * Collects load failures as pairs of path and text, then joins them into one status line. The
 * typed overloads pass on only the error's message, so everything ends in the same string form.
 */
#include "app/storage/tree_read/load_error.h"

#include <set>
#include <string_view>
#include <utility>

namespace app::storage::tree_read {

void record_io_error(LoadErrors& errors, std::filesystem::path const& path, std::string_view failure) {
    errors.push_back(LoadError{path, std::string(failure)});
}

void record_io_error(LoadErrors& errors, std::filesystem::path const& path, root::IoError const& failure) {
    record_io_error(errors, path, failure.message);
}

void record_io_error(LoadErrors& errors, std::filesystem::path const& path, platform::Error const& failure) {
    record_io_error(errors, path, failure.message);
}

void record_document_error(LoadErrors& errors, std::filesystem::path const& path,
                           domain::persistence::DocumentError const& error) {
    record_io_error(errors, path, error.message);
}

std::optional<std::string> load_errors_message(LoadErrors const& errors) {
    if (errors.empty()) return std::nullopt;
    std::string out(kCouldNotLoad);
    // One file that two readers of a load could not read (the session and the
    // overlays read the same secrets file) is named once.
    std::set<std::pair<std::filesystem::path, std::string_view>> said;
    // The set holds views into the messages of the list, which must stay unchanged while the loop
    // runs.
    for (auto const& error : errors) {
        if (!said.emplace(error.path, error.message).second) continue;
        // The current error is already in the set here, so a size of 1 means the first one named
        // and no separator is due.
        if (said.size() > 1) out += "; ";
        out += error.path.string();
        out += ": ";
        out += error.message;
    }
    return out;
}

}  // namespace app::storage::tree_read
