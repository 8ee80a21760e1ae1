// Names for new items of a collection folder: slugs for file names, a
// request's slug and display name made from its method and URL, and folder
// and request file names kept unique among the entries already in the
// target folder. Used by the collection library and the request-name rules.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/request/request_state.h"

namespace domain::opencollection {

// Lower-case ASCII letters, digits and single "-", none at either end.
std::string slugify(std::string_view text);

// The method and the last two path segments of the URL, slugified;
// "request" when that is empty.
std::string request_url_slug(request::RequestState const& request);

// The slug with spaces for dashes; "New Request" for the bare "request".
std::string auto_request_name(request::RequestState const& request);

// A wanted name as one path segment: separators, ":", control characters
// and runs of dots become "-", so the entry stays inside its parent folder.
std::string safe_segment(std::string_view wanted);

// "<parent>/<name>" (or the name alone) for a new folder, the name taken
// from the wanted one ("folder" when blank) and numbered until it is free.
std::string new_folder_name(std::optional<std::string_view> parent, std::string_view wanted,
                            std::span<std::filesystem::path const> existing);

// The same for a request file: stems are compared, the default is
// "request" and the result ends in ".yml".
std::string new_request_file_name(std::optional<std::string_view> parent, std::string_view wanted,
                                  std::span<std::filesystem::path const> existing);

}  // namespace domain::opencollection
