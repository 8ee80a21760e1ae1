#include "app/storage/coordinator/file_places.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/seen_files.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

namespace {

std::uint64_t fingerprint_of(std::string const& real) {
    auto const place = text_fingerprint(real);
    return place > kLeadsNowhere ? place : kLeadsNowhere + 1;
}

// The real path of a link, or of a file not one (there or not yet) by its
// folder's: a file made there later is placed as the one missing was.
std::uint64_t real_place(fs::path const& path, bool is_link) {
    auto const of = is_link ? path : path.parent_path();
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(of.c_str(), nullptr), &std::free);
    if (!real) return kLeadsNowhere;
    std::string out = real.get();
    if (!is_link) out += "/" + path.filename().native();
    return fingerprint_of(out);
}

// The parts of a path below its linked folder, as text.
std::vector<std::string_view> parts_below(std::string_view path, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    std::vector<std::string_view> parts;
    if (!path.starts_with(folder)) return parts;
    auto rest = path.substr(folder.size());
    if (!rest.empty() && rest.front() != '/' && folder != "/") return parts;
    while (!rest.empty()) {
        auto const slash = rest.find('/');
        auto const part = rest.substr(0, slash);
        if (!part.empty() && part != ".") parts.push_back(part);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return parts;
}

// Whether the load reads the file, `parts` below its linked folder, when
// the part at `at` (from 0) is a link: the items folder and the
// environments folder wherever they lead, and the collection file, a folder
// file or an environment file that is a link itself.
bool read_through(std::span<std::string_view const> parts, std::size_t at) {
    namespace oc = domain::opencollection;
    auto const n = parts.size();
    bool const environment = n == 2 && parts[0] == oc::kEnvironmentsFolderName;
    if (at == 0 && n >= 2 && (environment || parts[0] == oc::kAppFolderName)) return true;
    if (at + 1 != n) return false;
    return environment || (n == 1 && parts[0] == oc::kRootFileName) || parts[at] == oc::kFolderFileName;
}

}  // namespace

FilePlace file_place(fs::path const& path, fs::path const& folder) {
    auto const parts = parts_below(path.native(), folder.native());
    std::string at = folder.native();
    FilePlace place;
    bool linked = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at += '/';
        at += parts[i];
        struct stat st {};
        // Nothing there: nothing further on to follow.
        if (::lstat(at.c_str(), &st) != 0) break;
        if (!S_ISLNK(st.st_mode)) continue;
        linked = true;
        place.unread = place.unread || !read_through(parts, i);
    }
    if (!linked) return {};
    struct stat st {};
    place.through_link = real_place(path, ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    return place;
}

FilePlace file_place_in(fs::path const& path, std::span<fs::path const> folders) {
    fs::path const* deepest = nullptr;
    for (auto const& folder : folders)
        if (below_any_folder(path.native(), std::span(&folder, 1)) &&
            (!deepest || folder.native().size() > deepest->native().size()))
            deepest = &folder;
    return deepest ? file_place(path, *deepest) : FilePlace{};
}

bool is_link(fs::path const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool reached_through_link(fs::path const& inside, fs::path const& folder) {
    std::string at = folder.native();
    for (auto const part : parts_below(inside.native(), folder.native())) {
        at += '/';
        at += part;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) return true;
    }
    return false;
}

}  // namespace app::storage::coordinator
