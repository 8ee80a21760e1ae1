// Bruno's collection folders on this machine: whether Bruno is here, its
// data folder, and the folders its settings name (recently opened ones,
// those of its workspace, those under its default folder), each classified
// as an OpenCollection folder, a native Bruno collection, a missing or an
// unrecognised folder, with a name, a request file count and one line for
// the user. Only reads; what cannot be read is left out. Blocking.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/onboarding/environment.h"
#include "platform/json/value.h"

namespace domain::onboarding {

inline constexpr std::uint64_t kMaxSmallFileBytes = 1'048'576;
inline constexpr int kMaxNativeRootDepth = 4;
inline constexpr int kMaxCountDepth = 8;
inline constexpr int kHighestNumberedWorkspace = 99;
inline constexpr std::string_view kBrunoInstallNote = "Found Bruno installation in LocalAppData\\Programs";

enum class BrunoFolderKind : std::uint8_t {
    OpenCollection = 0,
    NativeBruno = 1,
    Missing = 2,
    Unrecognized = 3
};

enum class BrunoFolderOrigin : std::uint8_t { RecentlyOpened = 0, InWorkspace = 1, DefaultLocation = 2 };

// "recently opened in Bruno", "in Bruno workspace", "in Bruno's default folder".
std::string_view origin_label(BrunoFolderOrigin origin);

struct BrunoFolderEntry {
    BrunoFolderKind kind = BrunoFolderKind::NativeBruno;
    std::string name;
    // The display path; also what "already linked" compares.
    std::filesystem::path path;
    std::string detail;
    // Request files under the folder; 0 when missing or unrecognised.
    std::uint64_t file_count = 0;
    BrunoFolderOrigin origin = BrunoFolderOrigin::RecentlyOpened;
    bool operator==(BrunoFolderEntry const&) const = default;
};

struct BrunoScan {
    std::vector<BrunoFolderEntry> folders;
    std::optional<std::string> note;
    std::optional<std::filesystem::path> data_folder;
    bool detected = false;
};

Detection find_bruno_install();
std::optional<std::filesystem::path> bruno_data_folder();
std::vector<BrunoFolderEntry> find_bruno_collections(std::filesystem::path const& data_folder);

BrunoFolderEntry describe_bruno_folder(std::filesystem::path const& candidate,
                                       std::optional<std::string> const& name_hint, BrunoFolderOrigin origin);

// Appends the folders holding "bruno.json" at most kMaxNativeRootDepth
// levels below `folder`, entering each folder once.
void find_native_bruno_roots(std::filesystem::path const& folder, int depth,
                             std::vector<std::filesystem::path>& roots);

// Adds the files ending in ".<extension>" (not "opencollection.yml") at most
// kMaxCountDepth levels below `folder`, entering each folder once.
void count_files_with_extension(std::filesystem::path const& folder, std::string_view extension, int depth,
                                std::uint64_t& count);

// The (name, path) pairs of a workspace document's "collections", relative
// paths taken from the workspace folder.
std::vector<std::pair<std::string, std::filesystem::path>> workspace_collection_entries(
    platform::json::Value const& workspace, std::filesystem::path const& workspace_folder);

// The canonical path, or the path itself when that fails.
std::filesystem::path display_path(std::filesystem::path const& path);
// The last component is "node_modules", ".velmor" or ".git".
bool is_skipped_folder(std::filesystem::path const& path);
// At most kMaxSmallFileBytes of UTF-8 text.
std::optional<std::string> read_small_text_file(std::filesystem::path const& path);
std::string folder_display_name(std::filesystem::path const& path);

}  // namespace domain::onboarding
