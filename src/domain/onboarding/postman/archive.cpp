#include "domain/onboarding/postman/archive.h"

#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "domain/onboarding/environment.h"
#include "domain/onboarding/files.h"
#include "domain/onboarding/temp_copies.h"
#include "platform/archive/archive_library.h"
#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"

namespace domain::onboarding::postman {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDigestLength = 12;

using platform::archive::ArchiveLibrary;

struct ArchiveCloser {
    ArchiveLibrary const* lib;
    void operator()(archive* a) const { lib->read_free(a); }
};

bool qualifies(std::string const& lower) {
    return lower.ends_with(".postman_collection.json") || lower.ends_with(".postman_environment.json") ||
           lower.ends_with("archive.json") || lower.ends_with("history.json") ||
           (lower.starts_with("backup-") && lower.ends_with(".json"));
}

bool is_history(std::string const& lower) {
    return lower.ends_with("archive.json") || lower.ends_with("history.json");
}

// The entry's bytes, or none when they cannot be read or pass the cap.
std::optional<std::string> read_entry(ArchiveLibrary const& lib, archive* a, archive_entry* entry) {
    if (lib.entry_size_is_set(entry) &&
        static_cast<std::uint64_t>(lib.entry_size(entry)) > kMaxArchiveEntryBytes)
        return std::nullopt;
    std::string data;
    std::array<char, 64 * 1024> buffer;
    while (true) {
        auto n = lib.read_data(a, buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (n == 0) return data;
        if (data.size() + static_cast<std::size_t>(n) > kMaxArchiveEntryBytes) return std::nullopt;
        data.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

std::string entry_name(ArchiveLibrary const& lib, archive_entry* entry) {
    if (char const* utf8 = lib.entry_pathname_utf8(entry)) return utf8;
    if (char const* raw = lib.entry_pathname(entry)) return raw;
    return {};
}

}  // namespace

std::string archive_digest(fs::path const& archive) {
    return platform::crypto::sha256_hex(archive.native()).substr(0, kDigestLength);
}

void scan_postman_zip(fs::path const& archive_path, std::vector<PostmanItem>& items) {
    // Without libarchive no archive is read; the scan lists the other files.
    auto loaded = platform::archive::load_archive();
    if (!loaded) return;
    ArchiveLibrary const& lib = **loaded;
    std::unique_ptr<archive, ArchiveCloser> a(lib.read_new(), ArchiveCloser{&lib});
    if (!a) return;
    lib.read_support_format_zip_seekable(a.get());
    if (lib.read_open_filename(a.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK) return;
    auto folder = private_copies_folder();
    if (!folder) return;
    auto const stem = stem_text(archive_path).value_or("export");
    auto const digest = archive_digest(archive_path);
    auto const archive_text = path_text(archive_path);
    archive_entry* entry = nullptr;
    for (std::size_t index = 0;; ++index) {
        int r = lib.read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF || r == ARCHIVE_FATAL) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) continue;
        if (lib.entry_is_encrypted(entry)) continue;
        auto name = entry_name(lib, entry);
        auto lower = platform::ascii::lowered(name);
        if (!qualifies(lower)) continue;
        auto text = read_entry(lib, a.get(), entry);
        if (!text || !platform::json::valid_utf8(*text)) continue;
        auto document = platform::json::parse(*text);
        if (!document) continue;
        auto id = archive_text + ":" + name;
        if (is_history(lower)) {
            auto n = history_requests(*document).size();
            if (n == 0) continue;
            auto copy = fmt::format("velmor_zip_history_{}_{}.json", digest, index);
            // Listed even when the copy fails: its import then says why.
            (void)platform::fs::write_private_file(*folder, copy, *text);
            items.push_back({PostmanItemKind::History, std::move(id), fmt::format("{} ({})", stem, name),
                             *folder / copy, fmt::format("{} requests (from zip)", n), n});
            continue;
        }
        auto item = classify_postman_json(name, *document);
        if (!item) continue;
        auto copy = fmt::format("velmor_zip_item_{}_{}.json", digest, index);
        if (!platform::fs::write_private_file(*folder, copy, *text)) continue;
        item->id = std::move(id);
        item->path = *folder / copy;
        item->summary += " (from zip)";
        items.push_back(std::move(*item));
    }
}

}  // namespace domain::onboarding::postman
