#include "app/storage/documents/release_response.h"

#include "platform/json/parse.h"
#include "platform/records/read.h"

namespace app::storage::documents {

platform::Result<GithubRelease> GithubRelease::deserialize(std::string_view body) {
    return platform::records::read_json<GithubRelease>(body);
}

platform::Result<ReleaseResponse> ReleaseResponse::deserialize(std::string_view body) {
    // The body must be one JSON value first; only then are shapes tried, each
    // over the text so that a repeated member fails that shape.
    TRY(platform::json::parse(body, platform::json::strict_options));
    if (auto selected = platform::records::read_json<SelectedRelease>(body))
        return ReleaseResponse{*selected};
    if (auto one = platform::records::read_json<GithubRelease>(body)) return ReleaseResponse{*one};
    if (auto list = platform::records::read_json<std::vector<GithubRelease>>(body))
        return ReleaseResponse{std::move(*list)};
    return platform::fail(std::string(kNoReleaseShape));
}

}  // namespace app::storage::documents
