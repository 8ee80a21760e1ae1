/*
 * Both readers hand the value to the generic record reader, which works from the field table in
 * each type's `Record` specialization.
 */
#include "domain/opencollection/variables.h"

#include "platform/records/read.h"

namespace domain::opencollection {

platform::Result<OcEnvVar> OcEnvVar::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OcEnvVar>(value);
}

platform::Result<OpenCollectionVar> OpenCollectionVar::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<OpenCollectionVar>(value);
}

}  // namespace domain::opencollection
