#include "app/storage/documents/release_response.h"

#include "platform/json/parse.h"
#include "platform/records/read.h"

namespace app::storage::documents {

platform::Result<GithubRelease> GithubRelease::deserialize(std::string_view body) {
    return platform::records::read_json_bytes<GithubRelease>(body);
}

platform::Result<ReleaseResponse> ReleaseResponse::deserialize(std::string_view body) {
    // The body must be one JSON value in UTF-8 first; only then are shapes
    // tried, each over the bytes so that a repeated member fails that shape.
    TRY(platform::json::parse_bytes(body, platform::json::strict_options));
    if (auto selected = platform::records::read_json_bytes<SelectedRelease>(body))
        return ReleaseResponse{*selected};
    if (auto one = platform::records::read_json_bytes<GithubRelease>(body)) return ReleaseResponse{*one};
    if (auto list = platform::records::read_json_bytes<std::vector<GithubRelease>>(body))
        return ReleaseResponse{std::move(*list)};
    return platform::fail(std::string(kNoReleaseShape));
}

}  // namespace app::storage::documents
