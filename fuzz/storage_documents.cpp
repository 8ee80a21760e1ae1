// Reads arbitrary bytes as every profile document: the manifest, a
// workspace document, the settings (object and array forms, from bytes and
// from a parsed value), the UI and local session documents, the two overlay
// files, the update service's answer, and an environment file and a
// collection root file through their file readers. A document that reads is
// written and read again and must come back equal. None of it may crash,
// hang or run out of memory.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/documents/release_response.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"
#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"
#include "platform/json/parse.h"
#include "platform/records/read.h"
#include "platform/records/write.h"

namespace documents = app::storage::documents;
namespace persistence = domain::persistence;
namespace tree_read = app::storage::tree_read;

namespace {

// Written back and read again, the record is unchanged.
template <class T>
T round_trip(T const& doc) {
    auto again = platform::records::read_json_bytes<T>(documents::encode_document(doc));
    if (!again || !(*again == doc)) std::abort();
    return *again;
}

template <class T>
void read_back(std::string_view bytes) {
    auto doc = platform::records::read_json_bytes<T>(bytes);
    if (!doc) return;
    (void)persistence::check_document_header(doc->kind, "velmor-x", doc->schema_version);
    round_trip(*doc);
}

// Non-finite widths are written as null, so they come back as none.
std::optional<float> finite(std::optional<float> v) { return v && std::isfinite(*v) ? v : std::nullopt; }

void read_ui(std::string_view bytes) {
    auto doc = platform::records::read_json_bytes<persistence::UiDocument>(bytes);
    if (!doc) return;
    auto again =
        platform::records::read_json_bytes<persistence::UiDocument>(documents::encode_document(*doc));
    if (!again) std::abort();
    for (auto w : {&persistence::UiDocument::sidebar_width, &persistence::UiDocument::code_panel_width,
                   &persistence::UiDocument::env_panel_width, &persistence::UiDocument::sync_panel_width,
                   &persistence::UiDocument::response_split_fraction})
        (*doc).*w = finite((*doc).*w);
    if (!(*again == *doc)) std::abort();
}

void read_settings(std::string_view bytes) {
    if (auto doc = persistence::read_settings(bytes)) {
        auto again = persistence::read_settings(persistence::settings_pretty_json(*doc));
        auto expected = *doc;
        expected.kind = std::string(persistence::kSettingsKind);
        expected.schema_version = persistence::kSchemaVersion;
        if (!again || !(*again == expected)) std::abort();
        auto from_value = persistence::settings_from_value(persistence::settings_to_value(*doc));
        if (!from_value || !(*from_value == expected)) std::abort();
    }
    if (auto value = platform::json::parse(bytes)) (void)persistence::settings_from_value(*value);
}

void read_release(std::string_view bytes) {
    (void)documents::GithubRelease::deserialize(bytes);
    (void)documents::ReleaseResponse::deserialize(bytes);
}

std::filesystem::path const& scratch_file() {
    static std::filesystem::path const path = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("velmor-fuzz-docs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "environments");
        return dir / "environments" / "env.yml";
    }();
    return path;
}

void read_yaml_files(std::string_view bytes) {
    auto const& path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    tree_read::LoadErrors errors;
    tree_read::SecretMap const secrets{{"environment/e.0", "s"}, {"x/environment/e.1", "t"}};
    (void)tree_read::read_environments(path.parent_path(), "x/", secrets, errors);
    app::storage::EnvironmentSet set;
    tree_read::read_globals(path, "globals/w", secrets, set, errors);
    if (auto file = tree_read::read_collection_file(path, errors)) (void)file;
    (void)tree_read::parse_collection_file(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    read_back<documents::ProfileManifest>(bytes);
    read_back<documents::WorkspaceDocument>(bytes);
    read_back<persistence::LocalSessionDocument>(bytes);
    read_ui(bytes);
    read_settings(bytes);
    round_trip(platform::records::read_json_bytes<persistence::SecretOverlay>(bytes).value_or(
        persistence::SecretOverlay{}));
    round_trip(platform::records::read_json_bytes<persistence::DevicePathOverlay>(bytes).value_or(
        persistence::DevicePathOverlay{}));
    read_release(bytes);
    read_yaml_files(bytes);
    return 0;
}
