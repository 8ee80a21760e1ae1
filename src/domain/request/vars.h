// A request's own variables (`RequestVars`: `EnvVar` rows before the request,
// `PostResponseVar` rows taken from the response) with their JSON field
// tables; used by the request record and the request fingerprint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/records/record.h"

namespace domain::request {

enum class EnvVarKind { number, boolean, json };

// The variable record shared by environments, collections, folders and
// requests; only a request's pre-request rows travel as JSON.
struct EnvVar {
    std::string key;
    std::string value;
    bool enabled = true;
    bool secret = false;
    bool local = false;
    std::optional<EnvVarKind> kind;

    bool operator==(EnvVar const&) const = default;
};

enum class VarTarget { request, folder, environment, collection, global };

struct PostResponseVar {
    std::string name;
    std::string expression;
    VarTarget target = VarTarget::environment;
    bool enabled = true;

    bool operator==(PostResponseVar const&) const = default;
};

struct RequestVars {
    std::vector<EnvVar> pre_request;
    std::vector<PostResponseVar> post_response;

    bool operator==(RequestVars const&) const = default;
};

}  // namespace domain::request

template <>
struct platform::records::Enum<domain::request::EnvVarKind> {
    static constexpr std::string_view names[] = {"number", "boolean", "json"};
};

template <>
struct platform::records::Enum<domain::request::VarTarget> {
    static constexpr std::string_view names[] = {"request", "folder", "environment", "collection", "global"};
};

template <>
struct platform::records::Record<domain::request::EnvVar> {
    using T = domain::request::EnvVar;
    static constexpr std::string_view name = "EnvVar";
    static constexpr FieldInfo fields[] = {
        field<&T::key>("key").required(),
        field<&T::value>("value").required(),
        field<&T::enabled>("enabled").required(),
        field<&T::secret>("secret"),
        omissible<&T::local>("local"),
        omissible<&T::kind>("kind"),
    };
};

template <>
struct platform::records::Record<domain::request::PostResponseVar> {
    using T = domain::request::PostResponseVar;
    static constexpr std::string_view name = "PostResponseVar";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        field<&T::expression>("expression").required(),
        field<&T::target>("target"),
        field<&T::enabled>("enabled"),
    };
};

template <>
struct platform::records::Record<domain::request::RequestVars> {
    using T = domain::request::RequestVars;
    static constexpr std::string_view name = "RequestVars";
    static constexpr FieldInfo fields[] = {
        field<&T::pre_request>("pre_request"),
        field<&T::post_response>("post_response"),
    };
};
