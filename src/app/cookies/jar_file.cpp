/*
 * Converts the cookie jar between memory and its file. Saving filters and serializes on the
 * calling thread, then posts the finished bytes to the storage writer. Loading reads the file
 * under a size cap, parses it and drops expired cookies; a failure ends in an empty list plus a
 * recorded error, so start-up goes on.
 */
#include "app/cookies/jar_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/data_root.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/set_aside.h"
#include "platform/error_line.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/records/read.h"

namespace app::cookies {

namespace root = app::storage::root;

std::filesystem::path cookie_jar_path(std::filesystem::path const& data_root) {
    return root::cookies_file(data_root);
}

std::filesystem::path cookie_jar_path() { return cookie_jar_path(root::data_root()); }

namespace {

bool texts_are_utf8(Cookie const& c) {
    for (std::string_view text : {c.name, c.value, c.domain, c.path, c.same_site})
        if (!platform::json::valid_utf8(text)) return false;
    return true;
}

}  // namespace

platform::Result<std::string> serialize_cookie_jar(std::vector<Cookie> const& cookies) {
    // The usual case serializes the list as it is; a filtered copy is made only when some cookie
    // fails the check.
    if (std::all_of(cookies.begin(), cookies.end(), texts_are_utf8))
        return domain::cookies::cookie_jar_text(cookies);
    // One such cookie would make the whole file unreadable, and refusing the
    // save would freeze the file for as long as it lives in the jar.
    std::vector<Cookie> writable;
    std::copy_if(cookies.begin(), cookies.end(), std::back_inserter(writable), texts_are_utf8);
    return domain::cookies::cookie_jar_text(writable);
}

platform::Result<std::vector<Cookie>> read_cookie_jar(std::string_view bytes, std::uint64_t now_ms) {
    auto jar = platform::records::read_json_bytes<domain::cookies::CookieJarFile>(bytes);
    if (!jar) return platform::unexpected(std::move(jar).error());
    // Expiry is applied only after the whole file has parsed, so one bad record gives an error and
    // not a partial list.
    return domain::cookies::live_cookies(std::move(*jar), now_ms);
}

std::vector<Cookie> load_cookie_jar(std::filesystem::path const& file, std::uint64_t now_ms,
                                    storage::tree_read::LoadErrors& errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing file is normal and records no error. The link itself is examined, so a link whose
    // target is gone counts as present and fails in the read below.
    if (!fs::exists(fs::symlink_status(file, ec))) return {};
    std::string problem;
    auto bytes = platform::fs::read_file(file, {.max_bytes = domain::cookies::kMaxJarFileBytes});
    if (bytes) {
        auto jar = read_cookie_jar(*bytes, now_ms);
        if (jar) return std::move(*jar);
        // A parse error may quote pieces of the file, and cookie values should not end up in the
        // recorded message.
        problem = domain::persistence::without_quoted_strings(std::move(jar).error().message);
    } else {
        problem = bytes.error().message;
    }
    // A pipe, a device or a folder there holds no cookies to keep.
    if (fs::is_regular_file(file, ec))
        problem = domain::persistence::set_aside_noting(file, std::move(problem));
    // Recorded after the file is set aside, so the message can include what came of that.
    storage::tree_read::record_io_error(errors, file, problem);
    return {};
}

void save_cookie_jar(std::vector<Cookie> const& cookies, std::filesystem::path const& file) {
    auto bytes = serialize_cookie_jar(cookies);
    // Nothing is posted on failure, so this call leaves the file on disk as it was.
    if (!bytes) {
        platform::print_error_line(std::string(kSerializeFailed) + file.string() + ": " +
                                   bytes.error().message);
        return;
    }
    // The bytes are moved into the post, so the caller's cookie list may change as soon as this
    // returns.
    app::storage::coordinator::post_write_file(file, std::move(*bytes), root::FileAccess::owner_only);
}

void save_cookie_jar(std::vector<Cookie> const& cookies) { save_cookie_jar(cookies, cookie_jar_path()); }

}  // namespace app::cookies
