// The request body, the request's own settings and the named-value rows of
// headers and parameters, as a request file writes them; read by the http
// section and request file readers on both YAML paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/records/record.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

struct OcBody {
    std::optional<std::string> type;
    std::optional<platform::yaml::Value> data;
    std::optional<std::string> json;
    std::optional<std::string> text;
    std::optional<std::string> xml;

    bool operator==(OcBody const&) const = default;
};

// Every field keeps its absence apart from its values: a setting the file
// leaves open is not one it sets.
struct OcSettings {
    std::optional<bool> follow_redirects;
    std::optional<std::uint32_t> max_redirects;
    std::optional<platform::yaml::Value> timeout;
    std::optional<bool> verify_ssl;
    std::optional<std::string> proxy;
    std::optional<bool> encode_url;

    bool operator==(OcSettings const&) const = default;
};

struct OcNamedValue {
    std::string name;
    std::string value;
    std::optional<std::string> type;
    std::string description;
    bool disabled = false;

    bool operator==(OcNamedValue const&) const = default;
};

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::OcBody> {
    using T = domain::opencollection::OcBody;
    static constexpr std::string_view name = "OcBody";
    static constexpr FieldInfo fields[] = {
        field<&T::type>("type").also("mode"),
        field<&T::data>("data"),
        field<&T::json>("json"),
        field<&T::text>("text"),
        field<&T::xml>("xml"),
    };
};

template <>
struct Record<domain::opencollection::OcSettings> {
    using T = domain::opencollection::OcSettings;
    static constexpr std::string_view name = "OcSettings";
    static constexpr FieldInfo fields[] = {
        field<&T::follow_redirects>("followRedirects").also("follow_redirects"),
        field<&T::max_redirects>("maxRedirects").also("max_redirects"),
        field<&T::timeout>("timeout"),
        field<&T::verify_ssl>("verifySsl").also("verify_ssl"),
        field<&T::proxy>("proxy"),
        field<&T::encode_url>("encodeUrl").also("encode_url"),
    };
};

template <>
struct Record<domain::opencollection::OcNamedValue> {
    using T = domain::opencollection::OcNamedValue;
    static constexpr std::string_view name = "OcNamedValue";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),         field<&T::value>("value"),
        field<&T::type>("type"),         field<&T::description>("description"),
        field<&T::disabled>("disabled"),
    };
};

}  // namespace platform::records
