// One declarative assertion of an OpenCollection runtime section
// (`OcAssertion`); read by the runtime section reader on both YAML paths. The
// collection model's own form, `RuntimeAssertion`, lives in runtime.h.
#pragma once

#include <optional>
#include <string>

#include "platform/records/record.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

struct OcAssertion {
    std::string expression;
    std::string operator_;
    std::optional<platform::yaml::Value> value;
    std::string description;
    bool disabled = false;

    bool operator==(OcAssertion const&) const = default;
};

}  // namespace domain::opencollection

template <>
struct platform::records::Record<domain::opencollection::OcAssertion> {
    using T = domain::opencollection::OcAssertion;
    static constexpr std::string_view name = "OcAssertion";
    static constexpr FieldInfo fields[] = {
        field<&T::expression>("expression"),   field<&T::operator_>("operator"), field<&T::value>("value"),
        field<&T::description>("description"), field<&T::disabled>("disabled"),
    };
};
