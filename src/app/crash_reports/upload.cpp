/*
 * Lists the dumps that have a record beside them, posts each pair as one multipart form and
 * deletes it once the server answers 2xx. Pairs go one at a time, and the first transport error or
 * rejection ends the run, leaving that pair and the rest for a later call. Expiry is part of the
 * listing, so pairs that are skipped on each upload still disappear in the end.
 */
#include "app/crash_reports/upload.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/crash_reports/redact.h"
#include "app/transport/transfer.h"
#include "platform/http/client.h"
#include "platform/http/multipart.h"

namespace app::crash_reports {

namespace fs = std::filesystem;

namespace {

// Errors are dropped on purpose of cleanup: a file already gone is no failure, and one that cannot
// be removed is met again by the next listing if it is the dump.
void remove_pair(PendingPair const& p) {
    std::error_code ec;
    fs::remove(p.dump, ec);
    fs::remove(p.record, ec);
}

// An empty file gives an empty string, not nullopt; as a record it then fails to parse.
std::optional<std::string> read_whole_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(s).str();
}

}  // namespace

// A folder that cannot be opened, such as one not yet created, gives an empty list rather than an
// error.
std::vector<PendingPair> pending_crashes(fs::path const& folder) {
    std::vector<PendingPair> pairs;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return pairs;
    auto const now = fs::file_time_type::clock::now();
    for (auto const& entry : it) {
        auto const& path = entry.path();
        if (path.extension() != ".dmp") continue;
        PendingPair pair{path, fs::path(path).replace_extension(".json")};
        auto const written = fs::last_write_time(path, ec);
        // The first comparison spares a dump dated in the future, for example after the clock was
        // set back. When the time cannot be read, the pair is kept.
        if (!ec && now > written && now - written > kMaxReportAge) {
            remove_pair(pair);
            continue;
        }
        // The sidecar writes the dump before the record, so a dump may briefly stand alone. It is
        // left out of the list but not deleted until it is too old.
        if (fs::is_regular_file(pair.record, ec)) pairs.push_back(std::move(pair));
    }
    std::sort(pairs.begin(), pairs.end(), [](auto const& a, auto const& b) { return a.dump < b.dump; });
    return pairs;
}

// The message and dump error are masked here, when the form is built; the record on disk keeps the
// text the sidecar stored.
std::vector<std::pair<std::string, std::string>> crash_upload_form(CrashRecord const& r) {
    std::vector<std::pair<std::string, std::string>> form = {
        {"sentry[tags][channel]", r.session.release_channel},
        {"sentry[tags][version]", r.session.version},
        {"sentry[tags][binary]", r.session.binary},
        {"sentry[release]", r.session.commit_sha},
        {"platform", std::string(kPlatformWord)},
    };
    if (r.panic) {
        form.emplace_back("sentry[logentry][formatted]", redact_crash_text(r.panic->message));
        form.emplace_back("sentry[tags][panic_location]", r.panic->location);
    }
    if (r.minidump_error)
        form.emplace_back("sentry[extra][minidump_error]", redact_crash_text(*r.minidump_error));
    return form;
}

platform::Result<std::size_t> upload_pending_crashes(fs::path const& folder, std::string_view endpoint,
                                                     UploadOptions const& options) {
    platform::http::ClientBuilder builder;
    builder.https_only().overall_timeout(kUploadTimeout);
    if (!options.trusted_certificates.empty()) builder.trusted_certificates(options.trusted_certificates);
    auto client = TRY(builder.build());
    std::size_t sent = 0;
    for (auto const& pair : pending_crashes(folder)) {
        auto const text = read_whole_file(pair.record);
        auto record = text ? read_record(*text) : platform::Result<CrashRecord>(platform::fail(""));
        if (!record) {
            // A record that cannot be read or parsed takes its dump with it, since the form cannot
            // be built without one.
            remove_pair(pair);
            continue;
        }
        // A fallback session has no revision to report against; its files stay until
        // pending_crashes expires them.
        if (record->session.commit_sha == kNoSha) continue;
        auto dump = read_whole_file(pair.dump);
        if (!dump) continue;
        std::vector<platform::http::FormPart> parts;
        for (auto& [name, value] : crash_upload_form(*record)) parts.push_back({name, value, {}, {}});
        parts.push_back(
            {"upload_file_minidump", std::move(*dump), "minidump.dmp", "application/octet-stream"});
        auto form = TRY(platform::http::multipart_form(parts));
        platform::http::Request request;
        request.method = "POST";
        request.url = std::string(endpoint);
        request.headers.push_back({"Content-Type", form.content_type});
        request.body = std::move(form.body);
        // A failure here returns the error alone, without the count of pairs already sent and
        // deleted.
        auto response = TRY(client->send(request));
        (void)response.read_to_end();
        auto const status = response.status();
        if (status < 200 || status > 299) {
            auto const reason = transport::status_reason_phrase(status);
            return platform::fail(fmt::format("upload rejected with {} {}", status,
                                              reason.empty() ? "<unknown status code>" : reason));
        }
        // Deleting only after a 2xx means an interrupted run may send a pair twice, but does not
        // lose it unsent.
        remove_pair(pair);
        ++sent;
    }
    return sent;
}

}  // namespace app::crash_reports
