// The request file of a collection folder (`OcRequestFile` with its `OcInfo`
// and `OcHttp`) and the two ways to read one: from the file's text and from a
// request document parsed beforehand. Used by the collection reader, the
// request-file writer and the profile loader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/auth.h"
#include "domain/opencollection/body.h"
#include "domain/opencollection/runtime_section.h"
#include "platform/records/record.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

struct OcInfo {
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::int64_t> seq;
    std::vector<std::string> tags;

    bool operator==(OcInfo const&) const = default;
};

struct OcHttp {
    std::string method = "GET";
    std::string url;
    std::vector<OcNamedValue> params;
    std::vector<OcNamedValue> headers;
    std::optional<OcBody> body;
    std::optional<OcAuth> auth;

    bool operator==(OcHttp const&) const = default;
};

struct OcRequestFile {
    OcInfo info;
    std::optional<OcHttp> http;
    std::optional<OcSettings> settings;
    std::optional<OcRuntime> runtime;
    std::vector<platform::yaml::Value> examples;

    bool operator==(OcRequestFile const&) const = default;

    // The record at the reader's node (text path).
    static platform::Result<OcRequestFile> read_yaml(platform::records::YamlReader& r);
    static platform::Result<OcRequestFile> from_yaml_value(platform::yaml::Value const& value);
};

// The whole text of one request file as one document: an empty text (or
// comments only) is the record with every key absent.
platform::Result<OcRequestFile> read_request_yaml(std::string_view text);

// A parsed request document: tags removed, a null is the empty record, a
// mapping is read, anything else fails expecting "struct OcRequestFile".
platform::Result<OcRequestFile> parse_request_value(platform::yaml::Value const& value);

// `info.tags`, read beside the keys the file format names and never making
// a file unreadable: a sequence gives its texts, a lone text is one tag, and
// a value of another kind (or a repeat of the key) is passed over.
struct TagsCodec {
    static platform::Result<void> yaml_text(platform::records::YamlReader& r, std::vector<std::string>& out);
    static platform::Result<void> yaml_value(platform::yaml::Value const& value,
                                             std::vector<std::string>& out);
    static platform::Result<void> yaml_content(platform::yaml::Value const& value,
                                               std::vector<std::string>& out);
};

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::OcInfo> {
    using T = domain::opencollection::OcInfo;
    static constexpr std::string_view name = "OcInfo";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::type>("type"),
        field<&T::seq>("seq"),
        field<&T::tags, domain::opencollection::TagsCodec>("tags").repeatable(),
    };
};

template <>
struct Record<domain::opencollection::OcHttp> {
    using T = domain::opencollection::OcHttp;
    static constexpr std::string_view name = "OcHttp";
    static constexpr FieldInfo fields[] = {
        field<&T::method>("method"),   field<&T::url>("url"),   field<&T::params>("params"),
        field<&T::headers>("headers"), field<&T::body>("body"), field<&T::auth>("auth"),
    };
};

template <>
struct Record<domain::opencollection::OcRequestFile> {
    using T = domain::opencollection::OcRequestFile;
    static constexpr std::string_view name = "OcRequestFile";
    static constexpr FieldInfo fields[] = {
        field<&T::info>("info"),       field<&T::http>("http"),         field<&T::settings>("settings"),
        field<&T::runtime>("runtime"), field<&T::examples>("examples"),
    };
};

}  // namespace platform::records
