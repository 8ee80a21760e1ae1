#include "app/storage/tree_read/load_error.h"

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
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (i > 0) out += "; ";
        out += errors[i].path.string();
        out += ": ";
        out += errors[i].message;
    }
    return out;
}

}  // namespace app::storage::tree_read
