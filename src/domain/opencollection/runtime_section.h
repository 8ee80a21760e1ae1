// The runtime section of OpenCollection request, folder and root documents
// and request defaults (`OcRuntime`, `OcScript`), its value-path entry and the
// conversion into the collection model's `RequestRuntime`. Used by the
// request file and collection readers and by the profile loader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/opencollection/action.h"
#include "domain/opencollection/assertion.h"
#include "domain/opencollection/runtime.h"
#include "domain/opencollection/variables.h"
#include "platform/records/record.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

// Kind and language are free text here; the collection model gives them
// meaning when it takes the runtime over.
struct OcScript {
    std::string type;
    std::string code;
    std::string syntax;

    bool operator==(OcScript const&) const = default;
};

struct OcRuntime {
    std::vector<OcScript> scripts;
    std::vector<OcAssertion> assertions;
    std::vector<OcEnvVar> variables;
    std::vector<OcAction> actions;
    std::vector<std::string> skip_inherited;

    bool operator==(OcRuntime const&) const = default;

    // The record at the reader's node (text path).
    static platform::Result<OcRuntime> read_yaml(platform::records::YamlReader& r);
};

// `scripts` is read from a value parsed whole on both paths: a sequence of
// entries, a null or a mapping (both no scripts); anything else fails.
struct ScriptsCodec {
    static platform::Result<void> yaml_text(platform::records::YamlReader& r, std::vector<OcScript>& out);
    static platform::Result<void> yaml_value(platform::yaml::Value const& v, std::vector<OcScript>& out);
};

// A parsed runtime section: tags removed, a null is the empty runtime, a
// mapping is read, anything else fails expecting "struct OcRuntime".
platform::Result<OcRuntime> parse_runtime_value(platform::yaml::Value const& value);

// The collection model's runtime: scripts with a known kind and non-blank
// code, assertions with a non-blank expression, and `skipInherited`.
RequestRuntime runtime_from_file(std::optional<OcRuntime> const& runtime);

// How a rejected `scripts` value is named after "got ": Bool(true),
// Number(7), String("x"), TaggedValue { tag: !t, value: ... }.
std::string describe_scripts_value(platform::yaml::Value const& v);

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::OcScript> {
    using T = domain::opencollection::OcScript;
    static constexpr std::string_view name = "OcScript";
    static constexpr FieldInfo fields[] = {
        field<&T::type>("type"),
        field<&T::code>("code"),
        field<&T::syntax>("syntax"),
    };
};

template <>
struct Record<domain::opencollection::OcRuntime> {
    using T = domain::opencollection::OcRuntime;
    static constexpr std::string_view name = "OcRuntime";
    static constexpr FieldInfo fields[] = {
        field<&T::scripts, domain::opencollection::ScriptsCodec>("scripts"),
        field<&T::assertions>("assertions"),
        field<&T::variables>("variables"),
        field<&T::actions>("actions"),
        field<&T::skip_inherited>("skipInherited"),
    };
};

}  // namespace platform::records
