// The update service's answer (`ReleaseResponse`): the product's own
// `SelectedRelease`, one hosting-site `GithubRelease` or a list of them,
// tried in that order. The update check takes the version and the
// installer's download address from whichever shape came back.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/records/record.h"
#include "platform/result.h"

namespace app::storage::documents {

inline constexpr std::string_view kNoReleaseShape =
    "data did not match any variant of untagged enum ReleaseResponse";
inline constexpr std::string_view kInstallerAssetName = "Velmor-Setup-x86_64.run";

struct SelectedRelease {
    std::string version;
    std::string url;

    bool operator==(SelectedRelease const&) const = default;
};

struct GithubAsset {
    std::string name;
    std::string browser_download_url;

    bool operator==(GithubAsset const&) const = default;
};

struct GithubRelease {
    // "v<version>", with "-pre" at the end for a preview.
    std::string tag_name;
    std::vector<GithubAsset> assets;

    bool operator==(GithubRelease const&) const = default;

    static platform::Result<GithubRelease> deserialize(std::string_view body);
};

struct ReleaseResponse {
    std::variant<SelectedRelease, GithubRelease, std::vector<GithubRelease>> shape;

    bool operator==(ReleaseResponse const&) const = default;

    // Not JSON: the JSON reader's error; JSON of no shape: kNoReleaseShape.
    static platform::Result<ReleaseResponse> deserialize(std::string_view body);
};

}  // namespace app::storage::documents

template <>
struct platform::records::Record<app::storage::documents::SelectedRelease> {
    using T = app::storage::documents::SelectedRelease;
    static constexpr std::string_view name = "SelectedRelease";
    static constexpr FieldInfo fields[] = {
        field<&T::version>("version").required(),
        field<&T::url>("url").required(),
    };
};

template <>
struct platform::records::Record<app::storage::documents::GithubAsset> {
    using T = app::storage::documents::GithubAsset;
    static constexpr std::string_view name = "GithubAsset";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        field<&T::browser_download_url>("browser_download_url").required(),
    };
};

template <>
struct platform::records::Record<app::storage::documents::GithubRelease> {
    using T = app::storage::documents::GithubRelease;
    static constexpr std::string_view name = "GithubRelease";
    static constexpr FieldInfo fields[] = {
        field<&T::tag_name>("tag_name").required(),
        field<&T::assets>("assets").required(),
    };
};
