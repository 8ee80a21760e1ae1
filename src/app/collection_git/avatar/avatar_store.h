// Commit author pictures (`AvatarStore`): the cache the views ask while they
// draw, which answers a picture, nothing, or a job to start; the three jobs
// that fill it (find the repository's hosting site, find the picture's
// address, download it) and what their results do to the cache, with the
// retry times after failures and the caps on entries, bytes and jobs.
// The store belongs to the UI thread; jobs run on background threads with
// copies of what they need and the shared fetcher.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <vector>
#include "app/avatar/avatar_fetch.h"
#include "app/collection_git/avatar/image_sniff.h"
#include "app/collection_git/avatar/repo_host.h"

namespace app::collection_git::avatar {

using Clock = std::chrono::nanoseconds;

// One GET: the address, the byte limit, whether an image is required.
using AvatarFetcher = std::function<app::avatar::AvatarFetchResult(std::string_view, std::uint64_t, bool)>;
using FetcherHandle = std::shared_ptr<AvatarFetcher const>;

enum class FailureKind : std::uint8_t { NotAvailable, RateLimited, Transient };

inline constexpr std::uint64_t kJsonLimit = 262144;
inline constexpr std::uint64_t kImageLimit = 2097152;
inline constexpr std::size_t kMaxJobs = 4;
inline constexpr std::size_t kMaxAddresses = 1024;
inline constexpr std::size_t kMaxImages = 256;
inline constexpr std::uint64_t kMaxImageBytes = 16777216;
inline constexpr Clock kHostExpiry = std::chrono::seconds(60);

Clock retry_after(FailureKind kind);

struct AvatarImage {
    ImageInfo info;
    // The downloaded file; the framework decodes it for drawing.
    std::shared_ptr<std::vector<std::uint8_t> const> encoded;
    // The image layer reads it within the side cap; false for data it
    // cannot read, which draws the fallback glyph.
    bool decodable = false;
};
using AvatarImageRef = std::shared_ptr<AvatarImage const>;

// (repository host, normalised e-mail).
using AvatarKey = std::pair<std::string, std::string>;

namespace job {
struct DetectHost {
    std::string folder;
};
struct ResolveUrl {
    AvatarKey key;
    RepoHost host;
    std::string sha;
    std::string email;
};
struct Download {
    std::string url;
};
}  // namespace job
using AvatarJob = std::variant<job::DetectHost, job::ResolveUrl, job::Download>;

namespace job_result {
struct HostDetected {
    std::string folder;
    std::optional<RepoHost> host;
};
struct Resolved {
    AvatarKey key;
    std::optional<std::string> url;
    FailureKind failure = FailureKind::NotAvailable;
};
struct Downloaded {
    std::string url;
    AvatarImageRef image;
    FailureKind failure = FailureKind::NotAvailable;
};
}  // namespace job_result
using AvatarJobResult = std::variant<job_result::HostDetected, job_result::Resolved, job_result::Downloaded>;

struct AvatarLookup {
    enum class Kind : std::uint8_t { Ready, Nothing, Start };
    Kind kind = Kind::Nothing;
    AvatarImageRef image;
    std::optional<AvatarJob> job;
};

// The picture's address from one site's API answers (runs the fetcher).
job_result::Resolved resolve_url(job::ResolveUrl const& job, AvatarFetcher const& fetch);
// The downloaded bytes as a picture, or why not.
job_result::Downloaded read_download(std::string url, app::avatar::AvatarFetchResult const& fetched);
// Runs on a background thread.
AvatarJobResult run_job(AvatarJob const& job, AvatarFetcher const& fetch);
// What a job that never finished counts as: a transient failure, so that
// its place among the jobs in flight is given back.
AvatarJobResult failed_job_result(AvatarJob const& job);

class AvatarStore {
public:
    explicit AvatarStore(FetcherHandle fetcher) : fetcher_(std::move(fetcher)) {}

    AvatarLookup lookup(Clock now, std::optional<std::string_view> folder, std::string_view sha,
                        std::string_view email);
    void store(Clock now, AvatarJobResult result);

    FetcherHandle const& fetcher() const { return fetcher_; }
    std::size_t jobs_in_flight() const { return jobs_; }
    std::size_t address_count() const { return avatars_.size(); }
    std::size_t image_count() const { return images_.size(); }
    std::uint64_t loaded_bytes() const;
    bool has_image(std::string const& url) const { return images_.contains(url); }

private:
    struct Detecting {};
    struct NotHosted {};
    struct RepoEntry {
        std::variant<Detecting, NotHosted, RepoHost> state;
        Clock expiry{};
    };
    struct Resolving {};
    struct FailedUntil {
        Clock at{};
    };
    struct AddressEntry {
        std::variant<Resolving, std::string, FailedUntil> state;
        std::uint64_t last_use = 0;
    };
    struct Downloading {};
    struct ImageEntry {
        std::variant<Downloading, AvatarImageRef, FailedUntil> state;
        std::uint64_t last_use = 0;
    };

    AvatarLookup start(AvatarJob job);
    void evict_addresses();
    void evict_images();

    FetcherHandle fetcher_;
    std::map<std::filesystem::path, RepoEntry> repos_;
    std::map<AvatarKey, AddressEntry> avatars_;
    std::map<std::string, ImageEntry> images_;
    std::size_t jobs_ = 0;
    std::uint64_t uses_ = 0;
};

// The UI thread's store over the shared avatar client, made on first use.
AvatarStore& ui_avatar_store();

}  // namespace app::collection_git::avatar
