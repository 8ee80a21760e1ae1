// Installed theme extensions: one folder per extension id under
// "<themes root>/zed-extensions", holding the extension's theme files and
// "extension.meta" (name, version and theme names, one "key=value" line
// each). The id rule, the folder of an id, the metadata text and its reader,
// and the sorted list of what is installed.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::theme_gallery {

inline constexpr std::string_view kExtensionsFolder = "zed-extensions";
inline constexpr std::string_view kMetaFile = "extension.meta";

struct InstalledExtension {
    std::string id;  // the folder name
    std::string name;
    std::string version;
    std::vector<std::string> themes;

    friend bool operator==(InstalledExtension const&, InstalledExtension const&) = default;
};

// Not empty, only ASCII letters, digits, "-", "." and "_", and neither "."
// nor "..".
bool valid_extension_id(std::string_view id);

// "<themes root>/zed-extensions/<id>", or "`<id>` is not a valid extension id".
platform::Result<std::filesystem::path> extension_folder(std::filesystem::path const& themes_root,
                                                         std::string_view id);

// Tabs, line feeds and carriage returns become spaces.
std::string single_line(std::string_view text);
std::vector<std::string> single_line_names(std::span<std::string const> names);

// "name=…\nversion=…\nthemes=a<TAB>b\n" with every part made single-line.
std::string extension_meta_text(std::string_view name, std::string_view version,
                                std::span<std::string const> themes);

// The record of "extension.meta" text for the folder named `id`: the name
// defaults to the id, a key met twice takes its last value, other lines and
// keys are ignored.
InstalledExtension parse_extension_meta(std::string_view id, std::string_view text);

// The record of one entry of "zed-extensions"; none when its name is not
// UTF-8 or its "extension.meta" cannot be read as UTF-8 text.
std::optional<InstalledExtension> read_installed_extension(std::filesystem::path const& entry);

// Every readable installed extension, sorted by id byte for byte; empty when
// the folder cannot be listed.
std::vector<InstalledExtension> list_installed_extensions(std::filesystem::path const& themes_root);

}  // namespace app::theme_gallery
