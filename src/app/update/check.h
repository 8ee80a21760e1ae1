// One update check: asks the release service (or an address or repository
// named by the environment) for the newest release of this channel, over
// https only, and says whether it is newer than the running version and
// where its installer and the installer's signature are. Blocking; run off
// the UI thread. Also `one_line_clipped`, which fits any outside text into
// one status-line message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/release_channel.h"
#include "app/update/semver.h"

namespace app::update {

inline constexpr std::string_view kUserAgent = "Velmor Auto Updater";
inline constexpr std::string_view kGithubApi = "https://api.github.com";

struct AvailableUpdate {
    std::string url;
    std::string asset_name;
    Version version;
    // The detached Ed25519 signature of the installer.
    std::string signature_url;
};

struct NothingNewer {};

using CheckOutcome = std::variant<NothingNewer, AvailableUpdate, std::string>;

struct CheckSettings {
    std::string running_version;
    ReleaseChannel channel = ReleaseChannel::dev;
    std::optional<std::string> api_url;     // VELMOR_UPDATE_API_URL
    std::optional<std::string> repository;  // VELMOR_UPDATE_REPOSITORY
    std::string release_service;            // the build's service
    std::string github_api = std::string(kGithubApi);
    std::string trusted_certificates;  // tests: PEM in place of the system's store
};

// The build's values and the environment.
CheckSettings current_check_settings();

std::string release_address(CheckSettings const& s);
// The pairs follow any query already there, before a fragment.
std::string append_query_pairs(std::string_view address,
                               std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

CheckOutcome fetch_update_info(CheckSettings const& s);

std::string normalize_release_tag(std::string_view tag);
std::string one_line_clipped(std::string_view text);

}  // namespace app::update
