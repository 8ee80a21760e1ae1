/*
 * Hands both value-path readers to the generic record reader, which finds the field list through
 * the `Record` specialisation of the type in the template argument.
 */
#include "domain/opencollection/extensions.h"

#include "platform/records/read.h"

namespace domain::opencollection {

platform::Result<EntityExtension> EntityExtension::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<EntityExtension>(value);
}

platform::Result<SnapshotExtension> SnapshotExtension::from_yaml_value(platform::yaml::Value const& value) {
    return platform::records::from_yaml_value<SnapshotExtension>(value);
}

}  // namespace domain::opencollection
