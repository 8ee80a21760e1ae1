// The rows, body parts and transport settings inside a request record
// (`KeyValue`, `MultipartParam`, `GraphQlBody`, `RequestSettings`) with their
// JSON field tables; used by the request record and the request fingerprint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/records/record.h"

namespace domain::request {

struct KeyValue {
    std::string key;
    std::string value;
    std::string description;
    bool enabled = true;
    // Only on a copy whose placeholders were filled in (never stored): the
    // value was text that filled in to nothing, so as a query row it still
    // goes out with its "=".
    bool filled_empty = false;

    bool operator==(KeyValue const&) const = default;
};

enum class MultipartKind { text, file };

// A file part keeps the file's path in `value`; `file_name` names the file
// to the server in place of the path's own name when it is not empty.
struct MultipartParam {
    std::string key;
    std::string value;
    MultipartKind kind = MultipartKind::text;
    std::string content_type;
    std::string description;
    bool enabled = true;
    std::string file_name;

    bool operator==(MultipartParam const&) const = default;
};

// `variables` is JSON text kept as typed; the send flow parses it.
struct GraphQlBody {
    std::string query;
    std::string variables;

    bool operator==(GraphQlBody const&) const = default;
};

// Stored as given: nothing is clamped or checked against the other settings.
struct RequestSettings {
    bool follow_redirects = true;
    std::uint32_t max_redirects = 10;
    std::uint64_t timeout_secs = 0;
    bool verify_ssl = true;
    std::string proxy_url;
    bool encode_url = true;

    bool operator==(RequestSettings const&) const = default;
};

}  // namespace domain::request

template <>
struct platform::records::Enum<domain::request::MultipartKind> {
    static constexpr std::string_view names[] = {"text", "file"};
};

template <>
struct platform::records::Record<domain::request::KeyValue> {
    using T = domain::request::KeyValue;
    static constexpr std::string_view name = "KeyValue";
    static constexpr FieldInfo fields[] = {
        field<&T::key>("key").required(),
        field<&T::value>("value").required(),
        field<&T::description>("description"),
        field<&T::enabled>("enabled"),
    };
};

template <>
struct platform::records::Record<domain::request::MultipartParam> {
    using T = domain::request::MultipartParam;
    static constexpr std::string_view name = "MultipartParam";
    static constexpr FieldInfo fields[] = {
        field<&T::key>("key"),
        field<&T::value>("value"),
        field<&T::kind>("kind"),
        field<&T::content_type>("content_type"),
        field<&T::description>("description"),
        field<&T::enabled>("enabled"),
        omissible<&T::file_name>("file_name"),
    };
};

template <>
struct platform::records::Record<domain::request::GraphQlBody> {
    using T = domain::request::GraphQlBody;
    static constexpr std::string_view name = "GraphQlBody";
    static constexpr FieldInfo fields[] = {
        field<&T::query>("query"),
        field<&T::variables>("variables"),
    };
};

template <>
struct platform::records::Record<domain::request::RequestSettings> {
    using T = domain::request::RequestSettings;
    static constexpr std::string_view name = "RequestSettings";
    static constexpr FieldInfo fields[] = {
        field<&T::follow_redirects>("follow_redirects"),
        field<&T::max_redirects>("max_redirects"),
        field<&T::timeout_secs>("timeout_secs"),
        field<&T::verify_ssl>("verify_ssl"),
        field<&T::proxy_url>("proxy_url"),
        field<&T::encode_url>("encode_url"),
    };
};
