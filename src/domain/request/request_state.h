// A request's whole editable state (`RequestState`) and the one-member
// wrapper a session tab keeps it in (`PortableRequest`), with their JSON
// field tables, the compact form that the request fingerprint hashes, and
// the fingerprint itself. Used by session documents and the collection model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/opencollection/runtime.h"
#include "domain/request/rows.h"
#include "domain/request/vars.h"
#include "domain/response/example.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::request {

enum class BodyMode { raw, form_url_encoded, multipart_form, graph_ql, binary_file };
enum class RawFormat { text, json, xml, sparql };

// A default-constructed value is a new request and what `{}` reads as.
struct RequestState {
    std::string method = "GET";
    std::string url;
    std::vector<KeyValue> params;
    std::vector<KeyValue> path_params;
    std::vector<KeyValue> headers;
    std::string body;
    RawFormat raw_format = RawFormat::text;
    BodyMode body_mode = BodyMode::raw;
    std::vector<KeyValue> form_params;
    std::vector<MultipartParam> multipart_params;
    GraphQlBody graphql;
    std::string binary_file;
    auth::AuthState auth;
    RequestSettings settings;
    opencollection::RequestRuntime runtime;
    RequestVars vars;
    std::vector<response::ResponseExample> examples;

    bool operator==(RequestState const&) const = default;

    static RequestState defaults() { return {}; }
};

struct PortableRequest {
    RequestState request;

    bool operator==(PortableRequest const&) const = default;
};

// Strict JSON text; errors end in " at line L column C".
platform::Result<RequestState> read_request(std::string_view text);
std::string request_pretty_json(RequestState const& request);
// The bytes the fingerprint hashes: no whitespace, minimal escaping.
std::string request_compact_json(RequestState const& request);
// "sha256:" and the 64 lower-case hex digits of the compact form's digest.
std::string request_fingerprint(RequestState const& request);

}  // namespace domain::request

template <>
struct platform::records::Enum<domain::request::BodyMode> {
    static constexpr std::string_view names[] = {"raw", "form-url-encoded", "multipart-form", "graph-ql",
                                                 "binary-file"};
};
template <>
struct platform::records::Enum<domain::request::RawFormat> {
    static constexpr std::string_view names[] = {"text", "json", "xml", "sparql"};
};

template <>
struct platform::records::Record<domain::request::RequestState> {
    using T = domain::request::RequestState;
    static constexpr std::string_view name = "RequestState";
    static constexpr FieldInfo fields[] = {
        field<&T::method>("method"),
        field<&T::url>("url"),
        field<&T::params>("params"),
        field<&T::path_params>("path_params"),
        field<&T::headers>("headers"),
        field<&T::body>("body"),
        field<&T::raw_format>("raw_format"),
        field<&T::body_mode>("body_mode"),
        field<&T::form_params>("form_params"),
        field<&T::multipart_params>("multipart_params"),
        field<&T::graphql>("graphql"),
        field<&T::binary_file>("binary_file"),
        field<&T::auth>("auth"),
        field<&T::settings>("settings"),
        field<&T::runtime>("runtime"),
        field<&T::vars>("vars"),
        omissible<&T::examples>("examples"),
    };
};

template <>
struct platform::records::Record<domain::request::PortableRequest> {
    using T = domain::request::PortableRequest;
    static constexpr std::string_view name = "PortableRequest";
    static constexpr FieldInfo fields[] = {
        field<&T::request>("request").required(),
    };
};
