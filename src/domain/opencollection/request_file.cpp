#include "domain/opencollection/request_file.h"

#include "platform/records/read.h"

namespace domain::opencollection {

platform::Result<OcRequestFile> OcRequestFile::read_yaml(platform::records::YamlReader& r) {
    return platform::records::read_yaml_node<OcRequestFile>(r);
}

platform::Result<OcRequestFile> OcRequestFile::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OcRequestFile>(value);
}

platform::Result<OcRequestFile> read_request_yaml(std::string_view text) {
    return platform::records::read_yaml<OcRequestFile>(text);
}

platform::Result<OcRequestFile> parse_request_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OcRequestFile>(value);
}

}  // namespace domain::opencollection
