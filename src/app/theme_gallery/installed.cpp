/*
 * Keeps the on-disk record of installed extensions: it turns an id into a folder, writes the
 * metadata text and reads it back. `extension_meta_text` and `parse_extension_meta` must agree on
 * the format, with line feeds between keys and tabs between theme names, which is why parts are
 * flattened to one line before writing. Listing goes through `read_installed_extension` for each
 * folder entry and leaves out those without a readable record.
 */
#include "app/theme_gallery/installed.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "platform/fs/read_file.h"
#include "platform/json/scan.h"

namespace app::theme_gallery {

namespace fs = std::filesystem;

namespace {

bool id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

bool valid_extension_id(std::string_view id) {
    // "." and ".." consist of allowed characters and would pass the check below, yet as folder
    // names they mean the extensions folder and its parent. A slash is not allowed, so an id stays
    // a single path component; "a..b" is accepted.
    if (id.empty() || id == "." || id == "..") return false;
    return std::all_of(id.begin(), id.end(), id_char);
}

platform::Result<fs::path> extension_folder(fs::path const& themes_root, std::string_view id) {
    if (!valid_extension_id(id)) return platform::fail(fmt::format("`{}` is not a valid extension id", id));
    return themes_root / kExtensionsFolder / std::string(id);
}

// Replaces character by character, so the length stays the same and "A\r\nB" gets two spaces.
std::string single_line(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

std::vector<std::string> single_line_names(std::span<std::string const> names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (auto const& n : names) out.push_back(single_line(n));
    return out;
}

std::string extension_meta_text(std::string_view name, std::string_view version,
                                std::span<std::string const> themes) {
    return fmt::format("name={}\nversion={}\nthemes={}\n", single_line(name), single_line(version),
                       fmt::join(single_line_names(themes), "\t"));
}

InstalledExtension parse_extension_meta(std::string_view id, std::string_view text) {
    // Name starts as the id, so empty text still gives a usable record with no version and no
    // themes.
    InstalledExtension e{std::string(id), std::string(id), {}, {}};
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Splits at the first "=", so a value may contain more of them: "name=a=b" gives "a=b".
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        auto key = line.substr(0, eq);
        auto value = line.substr(eq + 1);
        if (key == "name") {
            e.name = value.empty() ? std::string(id) : std::string(value);
        } else if (key == "version") {
            e.version = std::string(value);
        } else if (key == "themes") {
            e.themes.clear();
            std::size_t start = 0;
            // For "a\tb" the first piece is "a" and `start` becomes 2, then "b" ends the loop.
            // With "a\t" `start` equals the size, the last piece is empty and is skipped.
            while (start <= value.size()) {
                auto tab = value.find('\t', start);
                auto piece =
                    value.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
                if (!piece.empty()) e.themes.emplace_back(piece);
                if (tab == std::string_view::npos) break;
                start = tab + 1;
            }
        }
    }
    return e;
}

std::optional<InstalledExtension> read_installed_extension(fs::path const& entry) {
    std::string id = entry.filename().native();
    if (!platform::json::valid_utf8(id)) return std::nullopt;
    auto text = platform::fs::read_file(entry / kMetaFile, {});
    if (!text || !platform::json::valid_utf8(*text)) return std::nullopt;
    return parse_extension_meta(id, *text);
}

std::vector<InstalledExtension> list_installed_extensions(fs::path const& themes_root) {
    std::vector<InstalledExtension> out;
    std::error_code ec;
    fs::directory_iterator it(themes_root / kExtensionsFolder, ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (auto e = read_installed_extension(it->path())) out.push_back(std::move(*e));
    }
    // Directory iteration has no specified order, so sorting keeps the list stable between scans.
    std::sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    return out;
}

}  // namespace app::theme_gallery
