/*
 * Finds and keeps commit authors' pictures in three cached steps: folder to repository host, host
 * and email to picture address, address to image. A lookup answers from the caches or returns at
 * most one job, and the caller runs that job and passes its result to store. Later lookups then
 * get one step further until the picture is ready. Jobs hold no reference to the store and can run
 * on another thread, while the store itself has no lock and belongs to one thread. Each started
 * job must come back through store exactly once, or its entry stays pending and its slot taken.
 */
#include "app/collection_git/avatar/avatar_store.h"

#include "app/collection_git/avatar_switch.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/lookups.h"
#include "app/collection_git/repo_queries.h"
#include "platform/json/parse.h"
#include "platform/ui/image/image.h"
#include "platform/url/url.h"

namespace app::collection_git::avatar {

namespace {

using Kind = AvatarLookup::Kind;

FailureKind failure_of(app::avatar::AvatarFailure f) {
    switch (f) {
        case app::avatar::AvatarFailure::rate_limited: return FailureKind::RateLimited;
        case app::avatar::AvatarFailure::failed: return FailureKind::Transient;
        default: return FailureKind::NotAvailable;
    }
}

job_result::Resolved miss(AvatarKey key, FailureKind kind = FailureKind::NotAvailable) {
    return {std::move(key), std::nullopt, kind};
}

// The non-empty string the pointer names in one JSON answer.
struct Answer {
    std::optional<std::string> text;
    // The default covers answers that arrive but hold no usable text: bad JSON, a missing name, a
    // value that is no string, or an empty one.
    FailureKind failure = FailureKind::NotAvailable;
};

// Fetches one JSON document and walks down to a string. Only a failed fetch carries its own
// failure kind, which decides how soon a retry is allowed.
Answer json_string(AvatarFetcher const& fetch, std::string const& url, std::string_view pointer) {
    auto body = fetch(url, kJsonLimit, false);
    if (!body) return {std::nullopt, failure_of(body.error())};
    auto value = platform::json::parse(*body);
    if (!value) return {};
    platform::json::Value const* at = &*value;
    std::string_view rest = pointer;
    while (!rest.empty()) {
        // The pointer must start with "/", as one character is dropped on each round.
        // "/author/avatar_url" looks up "author", leaves "/avatar_url", then looks up "avatar_url"
        // and ends. Escapes in names are not decoded.
        rest.remove_prefix(1);  // "/"
        auto cut = rest.find('/');
        auto name = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
        at = at->find(name);
        if (!at) return {};
    }
    if (!at->is_string() || at->as_string().empty()) return {};
    return {at->as_string()};
}

bool is_email_service(std::string_view host) {
    return host_within(host, "gravatar.com") || host_within(host, "libravatar.org");
}

// The address with the site's size parameter, when it is one we take.
std::optional<std::string> sized_address(std::string const& address, RepoHost const& repo) {
    auto url = platform::url::parse(address);
    if (!url) return std::nullopt;
    // Replaces the whole query, so "?v=4" from GitHub becomes "?size=128". Bitbucket addresses
    // keep theirs, and a host that is neither an email picture service nor the repository's own
    // loses it. The length test beside host_within rules out longer names under the repository's
    // host.
    switch (repo.kind) {
        case HostKind::GitHub: url->query = "size=128"; break;
        case HostKind::Bitbucket: break;
        default:
            if (is_email_service(url->host))
                url->query = "s=128";
            else if (host_within(url->host, repo.host) && url->host.size() == repo.host.size())
                url->query = (repo.kind == HostKind::GitLab || repo.kind == HostKind::Gitee) ? "width=128"
                                                                                             : "size=128";
            else
                url->query.reset();
    }
    // The address comes from a server's answer, so it is checked before it can become a download:
    // https only, and a domain name, not an IP address.
    if (url->scheme != "https" || url->host_kind != platform::url::HostKind::domain) return std::nullopt;
    std::string host = url->host;
    for (auto& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // Even a well-formed address must be on the repository's host or on a known picture host.
    if (!host_within(host, repo.host) && !is_avatar_host(host)) return std::nullopt;
    return platform::url::serialize(*url);
}

std::string commit_api(RepoHost const& r, std::string const& sha) {
    std::string const repo_path = r.owner + "/" + r.repo;
    switch (r.kind) {
        case HostKind::GitHub: return "https://api." + r.host + "/repos/" + repo_path + "/commits/" + sha;
        case HostKind::GitLab:
            // GitLab takes the project path as a single segment, so the slash between owner and
            // repository has to be encoded; the other services take it as plain path segments.
            return "https://" + r.host + "/api/v4/projects/" + encode_component(repo_path) +
                   "/repository/commits/" + sha;
        case HostKind::Bitbucket:
            return "https://api." + r.host + "/2.0/repositories/" + repo_path + "/commit/" + sha;
        case HostKind::Forgejo:
        case HostKind::Gitea:
            return "https://" + r.host + "/api/v1/repos/" + repo_path + "/git/commits/" + sha +
                   "?stat=false&verification=false&files=false";
        case HostKind::Gitee: return "https://" + r.host + "/api/v5/repos/" + repo_path + "/commits/" + sha;
    }
    return {};
}

std::string_view avatar_pointer(HostKind kind) {
    return kind == HostKind::Bitbucket ? "/author/user/links/avatar/href" : "/author/avatar_url";
}

// Prefers the remote called "origin" and otherwise takes the first one listed. Any step that fails
// gives none, which the store records as not hosted until the entry expires.
std::optional<RepoHost> detect_host(std::string const& folder) {
    auto remotes = git_repo::list_remotes(folder);
    if (!remotes || remotes->empty()) return std::nullopt;
    std::string remote = remotes->front();
    for (auto const& r : *remotes)
        if (r == "origin") remote = r;
    // The "--" keeps a remote whose name starts with a dash from being read as an option.
    auto url = git_repo::run_git_trimmed(folder, {"remote", "get-url", "--", remote});
    if (!url || url->empty()) return std::nullopt;
    return parse_repo_host(*url);
}

// Folders compare by their components; a trailing "/" is not one.
std::filesystem::path folder_key(std::string_view folder) {
    while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
    // "/w/app/", "/w/./app" and "/w/app" all become one key, so a folder is detected once however
    // it is spelled. The root "/" keeps its slash.
    return std::filesystem::path(folder).lexically_normal();
}

}  // namespace

// How long a failure blocks new attempts: 15 minutes after a rate limit, 20 seconds after a
// passing fault, 5 minutes when there is no picture.
Clock retry_after(FailureKind kind) {
    switch (kind) {
        case FailureKind::RateLimited: return std::chrono::seconds(900);
        case FailureKind::Transient: return std::chrono::seconds(20);
        default: return std::chrono::seconds(300);
    }
}

job_result::Resolved resolve_url(job::ResolveUrl const& j, AvatarFetcher const& fetch) {
    auto const& r = j.host;
    // These parts are pasted into request addresses, most of them unencoded, so each must have its
    // expected form first. A bad one is a miss without a request.
    if (!is_hex(j.sha) || !valid_host(r.host) || !valid_segment(r.repo) || !valid_owner(r.owner))
        return miss(j.key);
    // Some GitHub commit emails lead straight to a picture address, which saves the request for
    // the commit.
    if (r.kind == HostKind::GitHub)
        if (auto direct = github_email_avatar(j.email)) return {j.key, std::move(*direct), {}};
    Answer answer;
    // GitLab needs two requests: the commit gives the author's email, and the avatar endpoint
    // turns that into an address. If the first fails, its failure kind is the one reported.
    if (r.kind == HostKind::GitLab) {
        auto email = json_string(fetch, commit_api(r, j.sha), "/author_email");
        if (!email.text) return miss(j.key, email.failure);
        answer =
            json_string(fetch, "https://" + r.host + "/api/v4/avatar?email=" + encode_component(*email.text),
                        "/avatar_url");
    } else {
        answer = json_string(fetch, commit_api(r, j.sha), avatar_pointer(r.kind));
    }
    if (!answer.text) return miss(j.key, answer.failure);
    auto address = sized_address(*answer.text, r);
    if (!address) return miss(j.key);
    return {j.key, std::move(*address), {}};
}

job_result::Downloaded read_download(std::string url, app::avatar::AvatarFetchResult const& fetched) {
    if (!fetched) return {std::move(url), nullptr, failure_of(fetched.error())};
    auto info = sniff_image(*fetched);
    // The size is read from the image data before anything is decoded. A side of 0 or beyond the
    // limit makes the picture unavailable.
    if (!info || info->width < 1 || info->height < 1 || info->width > kMaxAvatarSide ||
        info->height > kMaxAvatarSide)
        return {std::move(url), nullptr, FailureKind::NotAvailable};
    auto image = std::make_shared<AvatarImage>();
    image->info = *info;
    auto encoded = std::make_shared<std::vector<std::uint8_t>>(fetched->begin(), fetched->end());
    // A picture that can't be decoded is still kept, marked as such. It then sits in the cache
    // like any other instead of being downloaded again.
    image->decodable =
        platform::ui::image::can_decode(*encoded, std::size_t{kMaxAvatarSide} * kMaxAvatarSide);
    image->encoded = std::move(encoded);
    return {std::move(url), std::move(image), {}};
}

AvatarJobResult run_job(AvatarJob const& j, AvatarFetcher const& fetch) {
    if (auto const* d = std::get_if<job::DetectHost>(&j))
        return job_result::HostDetected{d->folder, detect_host(d->folder)};
    if (auto const* r = std::get_if<job::ResolveUrl>(&j)) return resolve_url(*r, fetch);
    auto const& url = std::get<job::Download>(j).url;
    return read_download(url, fetch(url, kImageLimit, true));
}

// Stands in for a job that could not deliver, so its pending entry is still settled and its slot
// freed. Addresses and downloads may be retried after 20 seconds; a folder counts as not hosted
// until its expiry.
AvatarJobResult failed_job_result(AvatarJob const& j) {
    if (auto const* d = std::get_if<job::DetectHost>(&j))
        return job_result::HostDetected{d->folder, std::nullopt};
    if (auto const* r = std::get_if<job::ResolveUrl>(&j))
        return job_result::Resolved{r->key, std::nullopt, FailureKind::Transient};
    return job_result::Downloaded{std::get<job::Download>(j).url, nullptr, FailureKind::Transient};
}

AvatarLookup AvatarStore::start(AvatarJob j) {
    ++jobs_;
    return {Kind::Start, nullptr, std::move(j)};
}

// A first picture usually takes several calls: detect the host, resolve the address, download,
// then ready. An empty answer means nothing to show and nothing to start now. The pending state is
// written before a job is returned, so repeated calls, as on every redraw, start no second one.
AvatarLookup AvatarStore::lookup(Clock now, std::optional<std::string_view> folder, std::string_view sha,
                                 std::string_view email_in) {
    // Switched off, nothing is looked up, fetched or shown: not even a
    // picture already downloaded.
    if (!avatars_enabled()) return {};
    auto const email = normalise_email(email_in);
    if (!folder || email.empty() || sha.empty()) return {};
    // The number of running jobs on entry. Each path below starts at most one, so this value is
    // still current wherever it is compared.
    std::size_t const k = jobs_;
    auto const path = folder_key(*folder);
    auto repo = repos_.find(path);
    if (repo == repos_.end()) {
        // With all slots taken no entry is written, so the next call can try again.
        if (k >= kMaxJobs) return {};
        repos_[path] = RepoEntry{Detecting{}, now + kHostExpiry};
        return start(job::DetectHost{std::string(*folder)});
    }
    auto& entry = repo->second;
    if (std::holds_alternative<Detecting>(entry.state)) return {};
    bool const expired = now >= entry.expiry;
    // Moved forward at once, so one expiry leads to one attempt and not to one per call. The known
    // host stays in use meanwhile.
    if (expired) entry.expiry = now + kHostExpiry;

    auto answer = [&]() -> AvatarLookup {
        auto const* host = std::get_if<RepoHost>(&entry.state);
        if (!host) return {};
        // A logical clock for eviction: a larger number means used more recently.
        ++uses_;
        AvatarKey key{host->host, email};
        std::optional<std::string> url;
        auto a = avatars_.find(key);
        if (a != avatars_.end()) {
            auto& st = a->second.state;
            if (auto const* u = std::get_if<std::string>(&st)) {
                a->second.last_use = uses_;
                url = *u;
            } else if (std::holds_alternative<Resolving>(st)) {
                // Pending, or failed and still within its waiting time, gives nothing. Once the
                // time has passed, control falls through and the address is resolved anew.
                return {};
            } else if (now < std::get<FailedUntil>(st).at) {
                return {};
            }
        }
        if (!url) {
            if (host->kind == HostKind::GitHub) url = github_email_avatar(email);
            if (url) {
                avatars_[key] = AddressEntry{*url, uses_};
                // May run right after the insert, as the new entry has the highest use number and
                // goes last. The local copy of the address does not depend on the entry.
                evict_addresses();
            } else {
                if (k >= kMaxJobs) return {};
                avatars_[key] = AddressEntry{Resolving{}, uses_};
                // The cache may exceed its limit here by the pending entry; store trims it when
                // the result arrives.
                return start(job::ResolveUrl{key, *host, std::string(sha), email});
            }
        }
        auto it = images_.find(*url);
        if (it != images_.end()) {
            auto& st = it->second.state;
            if (auto const* img = std::get_if<AvatarImageRef>(&st)) {
                it->second.last_use = uses_;
                return {Kind::Ready, *img, std::nullopt};
            }
            if (std::holds_alternative<Downloading>(st)) return {};
            if (now < std::get<FailedUntil>(st).at) return {};
        }
        if (k >= kMaxJobs) return {};
        images_[*url] = ImageEntry{Downloading{}, uses_};
        return start(job::Download{*url});
    }();
    // A due host check gives way to the picture: it starts only when this call has nothing else to
    // return and a slot is free. This is also how a folder without a host gets noticed after a
    // remote is added.
    if (answer.kind == Kind::Nothing && expired && jobs_ < kMaxJobs)
        return start(job::DetectHost{std::string(*folder)});
    return answer;
}

void AvatarStore::store(Clock now, AvatarJobResult result) {
    // The guard keeps the unsigned count from wrapping below zero.
    if (jobs_ > 0) --jobs_;
    ++uses_;
    if (auto* d = std::get_if<job_result::HostDetected>(&result)) {
        // Indexing creates the entry if it is gone, so a late result is still recorded.
        auto& entry = repos_[folder_key(d->folder)];
        if (d->host)
            entry.state = std::move(*d->host);
        else
            entry.state = NotHosted{};
        entry.expiry = now + kHostExpiry;
    } else if (auto* r = std::get_if<job_result::Resolved>(&result)) {
        auto& entry = avatars_[r->key];
        if (r->url)
            entry.state = std::move(*r->url);
        else
            entry.state = FailedUntil{now + retry_after(r->failure)};
        entry.last_use = uses_;
        evict_addresses();
    } else {
        auto& dl = std::get<job_result::Downloaded>(result);
        auto& entry = images_[dl.url];
        if (dl.image)
            entry.state = std::move(dl.image);
        else
            entry.state = FailedUntil{now + retry_after(dl.failure)};
        entry.last_use = uses_;
        // Runs after the use number is set, so the new picture is the last one to be chosen for
        // removal.
        evict_images();
    }
}

// Counts the encoded bytes of loaded pictures only; pending and failed entries weigh nothing,
// though they do count towards the number of entries.
std::uint64_t AvatarStore::loaded_bytes() const {
    std::uint64_t total = 0;
    for (auto const& [url, e] : images_)
        if (auto const* img = std::get_if<AvatarImageRef>(&e.state)) total += (*img)->encoded->size();
    return total;
}

void AvatarStore::evict_addresses() {
    // Removes the least recently used address until the limit holds. Entries being resolved are
    // passed over, since losing one would let a lookup start the same job twice. If only such
    // entries remain, the loop gives up and the cache stays over its limit for now.
    while (avatars_.size() > kMaxAddresses) {
        auto victim = avatars_.end();
        for (auto it = avatars_.begin(); it != avatars_.end(); ++it)
            if (!std::holds_alternative<Resolving>(it->second.state) &&
                (victim == avatars_.end() || it->second.last_use < victim->second.last_use))
                victim = it;
        if (victim == avatars_.end()) return;
        avatars_.erase(victim);
    }
}

void AvatarStore::evict_images() {
    auto bytes = loaded_bytes();
    // Either limit alone forces a removal. Failed entries are candidates too, by age like the
    // rest, and removing one lowers the count but not the bytes.
    while (images_.size() > kMaxImages || bytes > kMaxImageBytes) {
        auto victim = images_.end();
        for (auto it = images_.begin(); it != images_.end(); ++it)
            if (!std::holds_alternative<Downloading>(it->second.state) &&
                (victim == images_.end() || it->second.last_use < victim->second.last_use))
                victim = it;
        if (victim == images_.end()) return;
        // Keeps the running total in step without adding up all entries again. It must come before
        // the erase, which destroys the picture's entry.
        if (auto const* img = std::get_if<AvatarImageRef>(&victim->second.state))
            bytes -= (*img)->encoded->size();
        images_.erase(victim);
    }
}

AvatarStore& ui_avatar_store() {
    // One store per thread, made on first use. Lookups and results must come from the same thread,
    // or they would reach different caches and job counts. Only the fetch function is shared with
    // jobs that run elsewhere.
    thread_local AvatarStore store(
        std::make_shared<AvatarFetcher const>([](std::string_view url, std::uint64_t max, bool image) {
            return app::avatar::avatar_fetch(url, max, image);
        }));
    return store;
}

}  // namespace app::collection_git::avatar
