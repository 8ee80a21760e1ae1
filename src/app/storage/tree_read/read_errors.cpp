/*
 * Turns a reader's failure into an error of the invalid-data kind with the path in its text. The
 * typed wrappers all go through one function, so their wording and kind stay the same.
 */
#include "app/storage/tree_read/read_errors.h"

namespace app::storage::tree_read {

root::IoError invalid_data_error(std::filesystem::path const& path, std::string_view message) {
    std::string text = path.string();
    text += ": ";
    text += message;
    return root::IoError{root::IoErrorKind::invalid_data, std::move(text)};
}

// Only the message is carried over; other details of the reader's error do not reach the caller.
root::IoError json_read_error(std::filesystem::path const& path, platform::Error error) {
    return invalid_data_error(path, error.message);
}

root::IoError document_read_error(std::filesystem::path const& path,
                                  domain::persistence::DocumentError error) {
    return invalid_data_error(path, error.message);
}

root::IoError yaml_read_error(std::filesystem::path const& path, platform::Error error) {
    return invalid_data_error(path, error.message);
}

}  // namespace app::storage::tree_read
