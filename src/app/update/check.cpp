/*
 * Turns the build's settings and the environment into one request and its answer into a
 * `CheckOutcome`, where a plain string is an error message for the user. `release_address` picks
 * the endpoint, `append_query_pairs` adds the platform details, and `fetch_update_info` sends the
 * request and sorts the answer by its shape. GitHub-style releases then pass through a channel
 * match and `from_release`, while an answer that already names one selected release is only
 * compared by version.
 */
#include "app/update/check.h"

#include <cstdlib>

#include <fmt/format.h>

#include "app/build_info.h"
#include "app/storage/documents/release_response.h"
#include "app/transport/transfer.h"
#include "platform/http/client.h"
#include "platform/url/form.h"
#include "platform/url/percent.h"

namespace app::update {

namespace {

using storage::documents::GithubRelease;
using storage::documents::kInstallerAssetName;

constexpr auto kCheckTimeout = std::chrono::seconds(30);

// Nothing is returned both for an unset variable and for malformed UTF-8, which shows because
// lossy decoding changes the text. A variable set to an empty value comes back as an empty string.
std::optional<std::string> env_text(char const* name) {
    char const* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string text = v;
    if (platform::url::utf8_decode_lossy(text) != text) return std::nullopt;  // not valid Unicode
    return text;
}

std::string_view channel_name(ReleaseChannel c) {
    switch (c) {
        case ReleaseChannel::dev: return "dev";
        case ReleaseChannel::preview: return "preview";
        case ReleaseChannel::stable: return "stable";
    }
    return "dev";
}

bool is_blank(std::string_view s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

// The tag's ending alone decides: "v1.4.0-pre" is preview, "v1.4.0" is stable. The result is never
// `dev`, so a dev build matches no GitHub release.
std::optional<ReleaseChannel> tag_channel(std::string_view tag) {
    return tag.ends_with("-pre") ? ReleaseChannel::preview : ReleaseChannel::stable;
}

storage::documents::GithubAsset const* find_asset(GithubRelease const& r, std::string_view name) {
    for (auto const& a : r.assets)
        if (a.name == name) return &a;
    return nullptr;
}

std::string status_text(std::uint16_t status) {
    auto const reason = transport::status_reason_phrase(status);
    return fmt::format("{:03} {}", status, reason.empty() ? "<unknown status code>" : reason);
}

// The installer asset is looked up before the version is compared, so a release without it is
// reported as an error even when it is not newer.
CheckOutcome from_release(GithubRelease const& release, Version const& running) {
    auto const version_text = normalize_release_tag(release.tag_name);
    auto const* asset = find_asset(release, kInstallerAssetName);
    if (!asset) return fmt::format("release {} has no {} asset", version_text, kInstallerAssetName);
    auto const version = parse_version(version_text);
    if (!version) return fmt::format("invalid release version {}: {}", version_text, version.error().message);
    // An equal version counts as nothing newer, so the running release is not offered again.
    if (compare_versions(*version, running) <= 0) return NothingNewer{};
    // A missing signature asset is not an error yet. It leaves an empty address, which
    // `fetch_signature` refuses after the download.
    auto const* sig = find_asset(release, std::string(kInstallerAssetName) + ".sig");
    return AvailableUpdate{asset->browser_download_url, asset->name, *version,
                           sig ? sig->browser_download_url : ""};
}

}  // namespace

CheckSettings current_check_settings() {
    CheckSettings s;
    s.running_version = std::string(build_info::version());
    s.channel = current_release_channel();
    s.api_url = env_text("VELMOR_UPDATE_API_URL");
    s.repository = env_text("VELMOR_UPDATE_REPOSITORY");
    s.release_service = std::string(build_info::release_service());
    return s;
}

// Splits off the fragment, extends the query and puts the fragment back. For example, "/p?x=1#top"
// with the pair asset=a becomes "/p?x=1&asset=a#top".
std::string append_query_pairs(std::string_view address,
                               std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    auto const hash = address.find('#');
    auto const head = address.substr(0, hash);
    std::vector<platform::url::FormPair> form;
    for (auto const& [k, v] : pairs) form.push_back({std::string(k), std::string(v)});
    std::string out(head);
    // Starts a query if there is none, adds nothing after a bare trailing "?", and otherwise joins
    // with "&".
    out += head.find('?') == std::string_view::npos ? "?" : (head.ends_with('?') ? "" : "&");
    out += platform::url::form_urlencoded_serialize(form);
    if (hash != std::string_view::npos) out += address.substr(hash);
    return out;
}

// An explicit address wins over a repository, which wins over the build's own service. An address
// of nothing but whitespace counts as unset.
std::string release_address(CheckSettings const& s) {
    if (s.api_url && !is_blank(*s.api_url)) return *s.api_url;
    if (s.repository) {
        // GitHub's "latest" endpoint leaves out pre-releases, so the preview channel asks for a
        // list and the matching entry is picked from the answer.
        if (s.channel == ReleaseChannel::preview)
            return fmt::format("{}/repos/{}/releases?per_page=30", s.github_api, *s.repository);
        return fmt::format("{}/repos/{}/releases/latest", s.github_api, *s.repository);
    }
    return fmt::format("{}/releases/{}/latest/asset", s.release_service, channel_name(s.channel));
}

// Parses the installed version first, so an unreadable one ends the check before any request is
// sent.
CheckOutcome fetch_update_info(CheckSettings const& s) {
    auto const running = parse_version(s.running_version);
    if (!running) return "invalid installed version: " + running.error().message;
    auto const address = append_query_pairs(
        release_address(s), {{"asset", kInstallerAssetName}, {"os", "linux"}, {"arch", "x86_64"}});

    platform::http::ClientBuilder builder;
    // Reads may wait 30 seconds and the whole exchange 60, so a slow service cannot hold the check
    // open indefinitely.
    builder.https_only()
        .user_agent(std::string(kUserAgent))
        .read_timeout(kCheckTimeout)
        .overall_timeout(std::chrono::seconds(2 * kCheckTimeout));
    if (!s.trusted_certificates.empty()) builder.trusted_certificates(s.trusted_certificates);
    auto client = builder.build();
    if (!client) return client.error().message;
    platform::http::Request request;
    request.url = address;
    auto response = (*client)->send(request);
    if (!response) return response.error().message;
    // The body is read before the status is judged, because an error message quotes it.
    auto body = response->read_to_end();
    if (!body) return body.error().message;
    auto const status = response->status();
    // Not found means there is no release to offer, so it is not shown as a failure.
    if (status == 404) return NothingNewer{};
    if (status < 200 || status > 299)
        return fmt::format("release service answered {}: {}", status_text(status),
                           one_line_clipped(platform::url::utf8_decode_lossy(*body)));

    auto parsed = storage::documents::ReleaseResponse::deserialize(*body);
    if (!parsed) return "invalid release response: " + parsed.error().message;
    if (auto const* selected = std::get_if<storage::documents::SelectedRelease>(&parsed->shape)) {
        auto const version = parse_version(selected->version);
        if (!version)
            return fmt::format("invalid release version {}: {}", selected->version, version.error().message);
        if (compare_versions(*version, *running) <= 0) return NothingNewer{};
        // This shape carries no asset list, so the signature's address is formed by adding ".sig"
        // to the installer's.
        return AvailableUpdate{selected->url, std::string(kInstallerAssetName), *version,
                               selected->url + ".sig"};
    }
    if (auto const* one = std::get_if<GithubRelease>(&parsed->shape)) {
        if (tag_channel(one->tag_name) != s.channel) return NothingNewer{};
        return from_release(*one, *running);
    }
    // The first entry of this channel, in the order the service sent them, settles the outcome.
    // Later entries are not examined.
    for (auto const& r : std::get<std::vector<GithubRelease>>(parsed->shape))
        if (tag_channel(r.tag_name) == s.channel) return from_release(r, *running);
    return NothingNewer{};
}

// "v1.5.0-pre" becomes "1.5.0". With the suffix gone, a preview release compares as the plain
// version number.
std::string normalize_release_tag(std::string_view tag) {
    if (tag.starts_with('v')) tag.remove_prefix(1);
    if (tag.size() >= 4 && tag.ends_with("-pre")) tag.remove_suffix(4);
    return std::string(tag);
}

// Trims the ends, turns each line break character into a space and keeps at most 200 characters.
// Blank input gives an empty string.
std::string one_line_clipped(std::string_view text) {
    auto const first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls
        // between code points. The limit is tested only when another character begins: 200
        // characters pass unchanged, and a 201st is replaced by the ellipsis.
        if ((c & 0xC0) != 0x80) {
            if (chars == 200) return out + "\u2026";
            ++chars;
        }
        out.push_back(c == '\r' || c == '\n' ? ' ' : static_cast<char>(c));
    }
    return out;
}

}  // namespace app::update
