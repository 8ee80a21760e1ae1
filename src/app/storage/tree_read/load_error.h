// The load-failure list that every profile reader appends to (`LoadError`),
// the two ways of appending (`record_io_error`, `record_document_error`) and
// the one status message the list becomes (`load_errors_message`).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/io_error.h"
#include "domain/persistence/header.h"
#include "platform/result.h"

namespace app::storage::tree_read {

struct LoadError {
    std::filesystem::path path;
    std::string message;

    friend bool operator==(LoadError const&, LoadError const&) = default;
};

using LoadErrors = std::vector<LoadError>;

inline constexpr std::string_view kCouldNotLoad = "Velmor could not load ";

// Read, parse and folder-listing failures: the failure's text.
void record_io_error(LoadErrors& errors, std::filesystem::path const& path, std::string_view failure);
void record_io_error(LoadErrors& errors, std::filesystem::path const& path, root::IoError const& failure);
void record_io_error(LoadErrors& errors, std::filesystem::path const& path, platform::Error const& failure);
void record_document_error(LoadErrors& errors, std::filesystem::path const& path,
                           domain::persistence::DocumentError const& error);

// None for no errors; else "Velmor could not load <path>: <message>; ...",
// an error said again with the same path and message left out.
std::optional<std::string> load_errors_message(LoadErrors const& errors);

}  // namespace app::storage::tree_read
