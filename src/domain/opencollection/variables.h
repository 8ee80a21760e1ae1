// Variables and environments in their two forms: the OpenCollection files'
// `OcEnvVar` and `OcEnvironmentFile`, and the profile's own
// `OpenCollectionVar` and `EnvironmentFile`. Read by the collection,
// request defaults, runtime and environment readers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/opencollection/extensions.h"
#include "platform/records/record.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

struct OcEnvVar {
    std::optional<std::string> name;
    std::optional<platform::yaml::Value> value;
    std::optional<bool> enabled;
    std::optional<bool> secret;

    bool operator==(OcEnvVar const&) const = default;

    // A parsed value read by the value-path rules: tags removed, a null as
    // the empty mapping. Errors carry no path and no position.
    static platform::Result<OcEnvVar> from_yaml_value(platform::yaml::Value const& value);
};

struct OpenCollectionVar {
    std::string name;
    std::string value;
    bool enabled = true;
    bool secret = false;

    bool operator==(OpenCollectionVar const&) const = default;

    // A parsed value read by the value-path rules: tags removed, a null as
    // the empty mapping. Errors carry no path and no position.
    static platform::Result<OpenCollectionVar> from_yaml_value(platform::yaml::Value const& value);
};

struct OcEnvironmentFile {
    std::optional<std::string> name;
    // An empty list is kept apart from none.
    std::optional<std::vector<OcEnvVar>> variables;

    bool operator==(OcEnvironmentFile const&) const = default;
};

struct EnvironmentFile {
    std::string name;
    std::vector<OpenCollectionVar> variables;
    EntityExtensions extensions;

    bool operator==(EnvironmentFile const&) const = default;
};

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::OcEnvVar> {
    using T = domain::opencollection::OcEnvVar;
    static constexpr std::string_view name = "OcEnvVar";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::value>("value"),
        field<&T::enabled>("enabled"),
        field<&T::secret>("secret"),
    };
};

template <>
struct Record<domain::opencollection::OpenCollectionVar> {
    using T = domain::opencollection::OpenCollectionVar;
    static constexpr std::string_view name = "OpenCollectionVar";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        field<&T::value>("value"),
        field<&T::enabled>("enabled"),
        field<&T::secret>("secret"),
    };
};

template <>
struct Record<domain::opencollection::OcEnvironmentFile> {
    using T = domain::opencollection::OcEnvironmentFile;
    static constexpr std::string_view name = "OcEnvironmentFile";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::variables>("variables"),
    };
};

template <>
struct Record<domain::opencollection::EnvironmentFile> {
    using T = domain::opencollection::EnvironmentFile;
    static constexpr std::string_view name = "EnvironmentFile";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::variables>("variables"),
        field<&T::extensions>("extensions").required(),
    };
};

}  // namespace platform::records
