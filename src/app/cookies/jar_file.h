// The profile's cookie jar file "local/cookies.json": where it lives, its
// bytes, reading it at start-up and saving it through the storage writer.
// The file holds session secrets, so it is written owner-only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/tree_read/load_error.h"
#include "domain/cookies/cookie.h"
#include "platform/result.h"

namespace app::cookies {

using domain::cookies::Cookie;

inline constexpr std::string_view kSerializeFailed = "failed to serialize ";

// "local/cookies.json" under the data root.
std::filesystem::path cookie_jar_path(std::filesystem::path const& root);
std::filesystem::path cookie_jar_path();

// Pretty JSON with two-space indent and one line feed at the end. A cookie
// with a text that is not valid UTF-8 is left out: the file would read back
// as an empty jar.
platform::Result<std::string> serialize_cookie_jar(std::vector<Cookie> const& cookies);

// The cookies of the file's bytes without those expired at `now_ms`, in
// file order; the reader's error for bytes that are not UTF-8 or not a jar
// file.
platform::Result<std::vector<Cookie>> read_cookie_jar(std::string_view bytes, std::uint64_t now_ms);

// The start's read of the file: read whole and `read_cookie_jar`; missing,
// unreadable, broken or over the size cap (kMaxJarFileBytes) gives an empty
// list, with what failed recorded against the file. A broken or oversized
// jar is renamed "<name>.unreadable" first: the next save would replace the
// only copy of the user's sessions with an empty jar.
std::vector<Cookie> load_cookie_jar(std::filesystem::path const& file, std::uint64_t now_ms,
                                    storage::tree_read::LoadErrors& errors);

// Posts an owner-only write of the file to the storage writer with the next
// generation; reports on standard error when the list cannot be written.
void save_cookie_jar(std::vector<Cookie> const& cookies, std::filesystem::path const& file);
void save_cookie_jar(std::vector<Cookie> const& cookies);

}  // namespace app::cookies
