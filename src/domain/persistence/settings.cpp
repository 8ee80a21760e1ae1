/*
 * Thin calls into platform::records, driven by the header's field table: a key added there reaches
 * both reads and both writes.
 */
#include "domain/persistence/settings.h"

namespace domain::persistence {

// Without these assignments the kind would be empty and the version 0, so `==` would fail against
// a document carrying the current header.
SettingsDocument SettingsDocument::defaults() {
    SettingsDocument s;
    s.kind = std::string(kSettingsKind);
    s.schema_version = kSchemaVersion;
    return s;
}

platform::Result<SettingsDocument> read_settings(std::string_view bytes) {
    return platform::records::read_json_bytes<SettingsDocument>(bytes);
}

platform::Result<SettingsDocument> settings_from_value(platform::json::Value const& value) {
    return platform::records::from_json_value<SettingsDocument>(value);
}

std::string settings_pretty_json(SettingsDocument const& settings) {
    return platform::records::write_json_pretty(settings);
}

platform::json::Value settings_to_value(SettingsDocument const& settings) {
    return platform::records::to_json_value(settings);
}

}  // namespace domain::persistence
