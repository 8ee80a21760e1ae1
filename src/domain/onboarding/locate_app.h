// The last-resort search for another API client's launcher, installation,
// package or app file (`locate_app`): a fixed description per client, four
// ordered lists of candidate folders built from the environment and the
// home folder, and a staged probe whose first hit gives the user's note.
// Reads the environment and file metadata only; nothing is cached.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace domain::onboarding {

struct AppSearchSpec {
    std::string_view display_name;
    std::span<std::string_view const> launcher_names;
    std::span<std::string_view const> folder_names;
    std::span<std::string_view const> app_ids;
    std::span<std::string_view const> package_names;
    std::optional<std::string_view> extra_package_name;
};

namespace search_names {
inline constexpr std::string_view kYaak[] = {"yaak"};
inline constexpr std::string_view kYaakFolder[] = {"Yaak"};
inline constexpr std::string_view kYaakId[] = {"app.yaak.Yaak"};
inline constexpr std::string_view kBruno[] = {"bruno"};
inline constexpr std::string_view kBrunoFolder[] = {"Bruno"};
inline constexpr std::string_view kBrunoId[] = {"com.usebruno.Bruno"};
inline constexpr std::string_view kPostman[] = {"postman"};
inline constexpr std::string_view kPostmanFolder[] = {"Postman"};
inline constexpr std::string_view kPostmanId[] = {"com.getpostman.Postman"};
inline constexpr std::string_view kInsomnia[] = {"insomnia"};
inline constexpr std::string_view kInsomniaFolder[] = {"Insomnia"};
inline constexpr std::string_view kInsomniaId[] = {"rest.insomnia.Insomnia"};
}  // namespace search_names

inline constexpr AppSearchSpec kYaakSearch{
    "Yaak",      search_names::kYaak, search_names::kYaakFolder, search_names::kYaakId, search_names::kYaak,
    std::nullopt};
inline constexpr AppSearchSpec kBrunoSearch{
    "Bruno", search_names::kBruno, search_names::kBrunoFolder, search_names::kBrunoId, search_names::kBruno,
    "bruno"};
inline constexpr AppSearchSpec kPostmanSearch{"Postman",
                                              search_names::kPostman,
                                              search_names::kPostmanFolder,
                                              search_names::kPostmanId,
                                              search_names::kPostman,
                                              "postman"};
inline constexpr AppSearchSpec kInsomniaSearch{"Insomnia",
                                               search_names::kInsomnia,
                                               search_names::kInsomniaFolder,
                                               search_names::kInsomniaId,
                                               search_names::kInsomnia,
                                               "insomnia"};

// Not de-duplicated: a folder reached twice is probed twice.
struct CandidateFolders {
    std::vector<std::filesystem::path> launcher_dirs;
    std::vector<std::filesystem::path> install_dirs;
    std::vector<std::filesystem::path> package_dirs;
    std::vector<std::filesystem::path> app_file_dirs;
};

CandidateFolders candidate_folders();

// "Found <name> launcher at <path>", "... installation at ...", "... package
// at ...", or "Found <name> at <path>" for an AppImage or desktop entry.
std::optional<std::string> search_candidate_folders(AppSearchSpec const& spec,
                                                    CandidateFolders const& folders);

std::optional<std::string> locate_app(AppSearchSpec const& spec);

}  // namespace domain::onboarding
