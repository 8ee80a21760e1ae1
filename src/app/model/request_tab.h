// One open request tab of the application model (`RequestTab`): its id, the
// request being edited, the response parked in it and its links to the
// saved request it came from. The session and the profile snapshot copy it.
// `default_request_tab` stands in wherever no tab is active.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/request/request_state.h"
#include "domain/response/parked.h"

namespace app::model {

// A write of the tab into its collection that the disk may not hold yet: the
// save carrying it not yet written whole, or refused (a full disk, a
// read-only file).
struct UnconfirmedWrite {
    // The version the tab last agreed with on disk before it, which a start
    // compares the tab with until the write is confirmed.
    std::optional<domain::request::RequestState> disk_base;
    // The last save posted before the write: any later one written whole
    // holds it.
    std::uint64_t posted_before = 0;

    bool operator==(UnconfirmedWrite const&) const = default;
};

struct RequestTab {
    std::string id;
    domain::request::RequestState request;
    // A copy for saving and a tab restored from a session have none.
    std::optional<domain::response::ParkedResponse> response;
    // The stored response the parked one was read from.
    std::optional<std::string> response_id;
    std::optional<std::string> collection_id;
    std::optional<std::string> saved_request_id;
    // The saved request of the project collection the tab was opened from;
    // left empty in a copy for saving and in a restored tab.
    std::optional<std::string> project_request_id;
    // The saved request as this tab last agreed with it (opened, saved or
    // reloaded): it tells the tab's own edits from a newer version another
    // tab or program wrote. None until the tab's collection is loaded.
    std::optional<domain::request::RequestState> saved_base;
    // Restored from a session that did not say what the tab last agreed
    // with: while it has no base, any difference from the saved request is
    // the user's to resolve.
    bool saved_base_unknown = false;
    // Set from the tab's write into its collection until a save holding it
    // is on disk; never saved.
    std::optional<UnconfirmedWrite> unconfirmed;

    bool operator==(RequestTab const&) const = default;
};

// `DEFAULT_REQUEST_TAB`: an empty id, a new request, nothing else; built on
// first use and never changed.
RequestTab const& default_request_tab();

inline constexpr std::string_view kSampleRequestUrl = "https://api.example.com/v1/users/me";
inline constexpr std::string_view kSampleToken = "vm_demo_7Qx2Lp9Rk4Tz8Wb3N";

// The request of the tab a new profile opens with: GET on an example API
// with a bearer token and Accept: application/json.
domain::request::RequestState sample_request();

}  // namespace app::model
