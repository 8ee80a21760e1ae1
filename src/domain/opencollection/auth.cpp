/*
 * Gives each auth type its readers, all of them thin calls into the generic record code. The
 * conversions are driven by the Record and Choice specialisations in the header, so a change to
 * keys or field order is made there and not here. The bodies stand outside the structs because
 * those specialisations can only follow the complete types.
 */
#include "domain/opencollection/auth.h"

#include "platform/records/messages.h"

namespace domain::opencollection {

namespace records = platform::records;
namespace messages = platform::records::messages;

Result<OcOAuth2Credentials> OcOAuth2Credentials::visit(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2Credentials>(value);
}

Result<OcOAuth2ResourceOwner> OcOAuth2ResourceOwner::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2ResourceOwner>(value);
}

Result<OcOAuth2TokenPlacement> OcOAuth2TokenPlacement::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2TokenPlacement>(value);
}

Result<OcOAuth2TokenConfig> OcOAuth2TokenConfig::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2TokenConfig>(value);
}

Result<OcOAuth2Settings> OcOAuth2Settings::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2Settings>(value);
}

Result<std::vector<OcOAuth2Param>> OcOAuth2Param::list_from_value(yaml::Value const& value) {
    return records::from_yaml_content<std::vector<OcOAuth2Param>>(value);
}

Result<OcOAuth2AdditionalParameters> OcOAuth2AdditionalParameters::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcOAuth2AdditionalParameters>(value);
}

Result<OcAuthConfig> OcAuthConfig::from_value(yaml::Value const& value) {
    return records::from_yaml_content<OcAuthConfig>(value);
}

// Wraps the entries in a mapping value so that this path and from_value share one reader.
Result<OcAuthConfig> OcAuthConfig::visit_value_map(yaml::Mapping const& entries) {
    return records::from_yaml_content<OcAuthConfig>(yaml::Value(entries));
}

// Searches the field table of the record, so the index follows the order of that table: "type"
// gives 0, and an unknown key gives nullopt.
std::optional<std::size_t> OcAuthConfig::field_from_name(std::string_view key) {
    return records::field_from_name(records::record_info<OcAuthConfig>(), key);
}

Result<OcAuth> OcAuth::read_yaml(records::YamlReader& r) { return records::read_yaml_node<OcAuth>(r); }

// Works on a value that is already parsed, where read_yaml starts from a reader's node.
Result<OcAuth> OcAuth::from_value(yaml::Value const& value) {
    return records::from_yaml_value<OcAuth>(value);
}

}  // namespace domain::opencollection
