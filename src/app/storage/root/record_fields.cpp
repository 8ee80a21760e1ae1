/*
 * Joins and splits fields that each end in a NUL, and digests whole files.
 */
#include "app/storage/root/record_fields.h"

#include "app/storage/root/file_read.h"
#include "platform/crypto/digest.h"

namespace app::storage::root {

void append_field(std::string& out, std::string_view text) {
    out += text;
    out += '\0';
}

// The views point into `bytes`, which must outlive them. Two NULs in a row give an empty field;
// text after the last NUL is dropped.
std::vector<std::string_view> record_fields(std::string_view bytes) {
    std::vector<std::string_view> fields;
    for (auto end = bytes.find('\0'); end != std::string_view::npos; end = bytes.find('\0')) {
        fields.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    return fields;
}

std::optional<std::string> file_digest(std::filesystem::path const& path) {
    auto bytes = read_profile_file(path);
    if (!bytes) return std::nullopt;
    return platform::crypto::sha256_hex(*bytes);
}

}  // namespace app::storage::root
