/*
 * Downloads one installer on the calling thread and returns its path only if its signature
 * verifies. `download_update` requires a key before it touches the disk, empties the updates
 * folder, streams the body to a temporary name and renames it, then fetches and checks the
 * signature. The `progress` atomic is the only link to the polling UI task. A failure while
 * streaming leaves the temporary file for the next call to clear, whereas a signature failure
 * deletes the installer at once.
 */
#include "app/update/download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include "app/build_info.h"
#include "app/transport/transfer.h"
#include "app/update/signature.h"
#include "platform/http/client.h"

namespace app::update {

namespace fs = std::filesystem;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);

// An installer may take long on a slow line, so there is no overall limit. The 30-second read
// timeout still applies.
platform::Result<std::shared_ptr<platform::http::Client>> update_client(DownloadSettings const& s) {
    platform::http::ClientBuilder builder;
    builder.https_only().user_agent(std::string(kUserAgent)).read_timeout(kTimeout).no_overall_timeout();
    if (!s.trusted_certificates.empty()) builder.trusted_certificates(s.trusted_certificates);
    return builder.build();
}

std::string answered(std::uint16_t status) {
    auto const reason = transport::status_reason_phrase(status);
    return fmt::format("update download answered {:03} {}", status,
                       reason.empty() ? "<unknown status code>" : reason);
}

// Clamps to the largest 64-bit value instead of wrapping, which would make the progress jump
// backwards.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

// An empty address is an error here, so an unsigned release cannot be installed.
platform::Result<std::string> fetch_signature(platform::http::Client const& client, std::string const& url) {
    if (url.empty()) return platform::fail("the release has no signature");
    platform::http::Request request;
    request.url = url;
    auto response = TRY(client.send(request));
    if (response.status() < 200 || response.status() > 299)
        return platform::fail("signature download answered " + std::to_string(response.status()));
    std::string out;
    char buf[1024];
    for (;;) {
        auto n = TRY(response.read(buf));
        if (n == 0) break;
        out.append(buf, n);
        // Tested after each read of up to 1024 bytes, so an endless answer is cut off soon after
        // the 4096-byte limit.
        if (out.size() > kMaxSignatureBytes) return platform::fail("the signature is malformed");
    }
    return out;
}

}  // namespace

std::string downloaded_file_name(AvailableUpdate const& update) {
    return fmt::format("velmor-{}-{}", update.version.text(), update.asset_name);
}

platform::Result<fs::path> download_update(AvailableUpdate const& update,
                                           std::atomic<std::uint64_t>& progress,
                                           DownloadSettings const& settings) {
    std::string const key =
        settings.signing_key.empty() ? std::string(build_info::update_signing_key()) : settings.signing_key;
    if (key.empty()) return platform::fail("this build has no update signing key");
    auto const updates = settings.install_dir / "updates";
    std::error_code ec;
    // Clears everything from earlier attempts, including "versions.txt", the file
    // `hand_off_on_quit` looks for.
    fs::remove_all(updates, ec);
    if (ec) return platform::fail(fmt::format("could not clear {}: {}", updates.string(), ec.message()));
    fs::create_directories(updates, ec);
    if (ec) return platform::fail(fmt::format("could not create {}: {}", updates.string(), ec.message()));
    auto const target = updates / downloaded_file_name(update);
    // The last extension is swapped, not extended: "velmor-1.5.0-setup.run" is first written as
    // "velmor-1.5.0-setup.download".
    auto const temp = fs::path(target).replace_extension(".download");
    fs::remove(temp, ec);

    auto client = TRY(update_client(settings));
    platform::http::Request request;
    request.url = update.url;
    auto response = TRY(client->send(request));
    if (response.status() < 200 || response.status() > 299)
        return platform::fail(answered(response.status()));
    // Zero stands for an unknown size. A missing header, a character that is not a digit, or a
    // value growing past the guard all end up there, and the download goes on regardless.
    std::uint64_t total = 0;
    if (auto length = response.headers().first("content-length")) {
        for (char c : *length) {
            if (c < '0' || c > '9' || total > std::numeric_limits<std::uint64_t>::max() / 10) {
                total = 0;
                break;
            }
            total = total * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }

    // The file is readable and writable by its owner but not executable. `run_installer` adds that
    // right after its own signature check.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return platform::fail(std::strerror(errno));
    // Resetting `fd` makes a second call harmless.
    auto close_fd = [&fd] {
        if (fd >= 0) ::close(fd);
        fd = -1;
    };
    std::string buffer(kDownloadChunk, '\0');
    std::uint64_t written = 0;
    for (;;) {
        auto n = response.read(buffer);
        if (!n) {
            close_fd();
            return platform::fail(n.error().message);
        }
        if (*n == 0) break;
        // `write` may take only part of the chunk, so the loop continues from `done`. An
        // interrupted call is repeated without moving on.
        for (std::size_t done = 0; done < *n;) {
            ssize_t const w = ::write(fd, buffer.data() + done, *n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // Saved first because closing the file can overwrite `errno`.
                int const e = errno;
                close_fd();
                return platform::fail(std::strerror(e));
            }
            done += static_cast<std::size_t>(w);
        }
        written = written + *n < written ? std::numeric_limits<std::uint64_t>::max() : written + *n;
        // Scales to millionths: 1,048,576 of 4,194,304 bytes gives 250,000. The cap covers a body
        // longer than announced, and with an unknown size the first chunk already reports
        // `kProgressDone`.
        progress.store(total > 0 ? std::min(saturating_mul(written, kProgressDone) / total, kProgressDone)
                                 : kProgressDone,
                       std::memory_order_relaxed);
    }
    progress.store(kProgressDone, std::memory_order_relaxed);
    // Both names are in the same folder, so the rename is a single step, and a body that broke off
    // with a read error never gets the final name.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int const e = errno;
        close_fd();
        return platform::fail(std::strerror(e));
    }
    close_fd();

    auto const fail_and_delete = [&](std::string reason) -> platform::Result<fs::path> {
        std::error_code rm;
        fs::remove(target, rm);
        fs::remove(fs::path(target).concat(".sig"), rm);
        return platform::fail(std::move(reason));
    };
    // Uses the same client as the installer, so the https-only rule and certificate choice hold
    // for the signature too.
    auto signature = fetch_signature(*client, update.signature_url);
    if (!signature) return fail_and_delete(signature.error().message);
    if (auto ok = verify_signature(target.string(), *signature, key); !ok)
        return fail_and_delete(ok.error().message);
    // Kept because `run_installer` reads this file to verify the installer once more.
    std::ofstream(fs::path(target).concat(".sig"), std::ios::binary) << *signature;
    return target;
}

}  // namespace app::update
