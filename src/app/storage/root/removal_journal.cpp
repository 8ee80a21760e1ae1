#include "app/storage/root/removal_journal.h"

#include <string_view>

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"

namespace app::storage::root {

std::filesystem::path removal_journal_file(std::filesystem::path const& data_root) {
    return local_dir(data_root) / "removing.journal";
}

std::string removal_journal_text(std::span<std::filesystem::path const> removals) {
    std::string out;
    for (auto const& path : removals) {
        out += path.native();
        out += '\0';
    }
    return out;
}

std::set<std::filesystem::path> read_removal_journal(std::filesystem::path const& data_root) {
    std::set<std::filesystem::path> out;
    auto bytes = read_profile_file(removal_journal_file(data_root));
    if (!bytes) return out;
    std::string_view rest = *bytes;
    // A journal cut short ends in a partial path, which names no file.
    for (auto end = rest.find('\0'); end != std::string_view::npos; end = rest.find('\0')) {
        if (end > 0) out.insert(std::filesystem::path(std::string(rest.substr(0, end))).lexically_normal());
        rest.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace app::storage::root
