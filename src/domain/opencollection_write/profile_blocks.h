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

// `name`, then `variables` (each `name`, `value` when not empty, `enabled`
// and `secret` always), then `extensions.velmor` with `id` and `order`.
platform::yaml::Mapping environment_document(std::string_view name, std::span<request::EnvVar const> vars,
                                             std::string_view id, std::int64_t order);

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
