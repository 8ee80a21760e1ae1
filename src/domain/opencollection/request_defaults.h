// The request defaults that a collection or folder passes on
// (`OcRequestDefaults`) and a root or folder document read for that block
// alone (`RequestDefaultsFile`, for folding the inherited authentication).
// Used by the collection and folder readers and the profile's storage writer.
#pragma once

#include <optional>
#include <vector>

#include "domain/opencollection/auth.h"
#include "domain/opencollection/runtime_section.h"
#include "domain/opencollection/variables.h"
#include "platform/records/record.h"

namespace domain::opencollection {

struct OcRequestDefaults {
    std::optional<OcAuth> auth;
    std::vector<OcEnvVar> variables;
    std::optional<OcRuntime> runtime;

    bool operator==(OcRequestDefaults const&) const = default;
};

struct RequestDefaultsFile {
    std::optional<OcRequestDefaults> request;

    bool operator==(RequestDefaultsFile const&) const = default;
};

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::OcRequestDefaults> {
    using T = domain::opencollection::OcRequestDefaults;
    static constexpr std::string_view name = "OcRequestDefaults";
    static constexpr FieldInfo fields[] = {
        field<&T::auth>("auth"),
        field<&T::variables>("variables"),
        field<&T::runtime>("runtime"),
    };
};

template <>
struct Record<domain::opencollection::RequestDefaultsFile> {
    using T = domain::opencollection::RequestDefaultsFile;
    static constexpr std::string_view name = "RequestDefaultsFile";
    static constexpr FieldInfo fields[] = {field<&T::request>("request")};
};

}  // namespace platform::records
