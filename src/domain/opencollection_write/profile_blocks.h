// The documents and blocks that the storage writer writes whole rather than
// by merging: environment documents (and their machine-local counterparts)
// and the `extensions.velmor` block of the application's own copies of
// collection requests and history entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/request/vars.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection_write {

inline constexpr std::string_view kCollectionRequestKind = "collection_request";
inline constexpr std::string_view kHistoryKind = "history";

// Variable rows: `name`, `value` when not empty, `enabled` and `secret`
// always. `Var` is any row with `key`, `value`, `enabled` and `secret`.
template <class Var>
platform::yaml::Sequence variable_rows(std::span<Var const> vars) {
    platform::yaml::Sequence rows;
    rows.reserve(vars.size());
    for (auto const& v : vars) {
        platform::yaml::Mapping row;
        row.set(platform::yaml::Value("name"), platform::yaml::Value(v.key));
        if (!v.value.empty()) row.set(platform::yaml::Value("value"), platform::yaml::Value(v.value));
        row.set(platform::yaml::Value("enabled"), platform::yaml::Value(v.enabled));
        row.set(platform::yaml::Value("secret"), platform::yaml::Value(v.secret));
        rows.emplace_back(std::move(row));
    }
    return rows;
}

// The `extensions` mapping holding only `velmor` with `id` and `order`.
platform::yaml::Mapping id_and_order_extensions(std::string_view id, std::int64_t order);

// `name`, then `variables`, then `extensions.velmor` with `id` and `order`.
template <class Var>
platform::yaml::Mapping environment_document(std::string_view name, std::span<Var const> vars,
                                             std::string_view id, std::int64_t order) {
    platform::yaml::Mapping doc;
    doc.set(platform::yaml::Value("name"), platform::yaml::Value(name));
    doc.set(platform::yaml::Value("variables"), platform::yaml::Value(variable_rows(vars)));
    doc.set(platform::yaml::Value("extensions"), platform::yaml::Value(id_and_order_extensions(id, order)));
    return doc;
}
inline platform::yaml::Mapping environment_document(std::string_view name,
                                                    std::span<request::EnvVar const> vars,
                                                    std::string_view id, std::int64_t order) {
    return environment_document<request::EnvVar>(name, vars, id, order);
}

struct VelmorExtension {
    // kCollectionRequestKind or kHistoryKind.
    std::string kind;
    std::string id;
    std::optional<std::int64_t> order;
    // The last save, or for history the send, in Unix milliseconds.
    std::uint64_t time_ms = 0;
    std::optional<std::string> request_id;
    // History only.
    std::optional<std::string> request_fingerprint;
    std::optional<std::string> response_id;
};

// Replaces the document's whole `extensions` by a mapping holding only
// `velmor`.
void set_velmor_extension(platform::yaml::Mapping& document, VelmorExtension const& extension);

}  // namespace domain::opencollection_write
