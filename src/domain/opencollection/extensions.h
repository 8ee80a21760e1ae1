// The product's own blocks under `extensions`: the id and order entry of
// profile collections, folders, requests and environments, the linked
// collection form where the entry may be missing, and the request snapshot
// entry of history and favourites. Read by the collection and environment
// document readers and, on the value path, by the profile loaders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/records/record.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

struct EntityExtension {
    std::string id;
    std::int64_t order = 0;

    bool operator==(EntityExtension const&) const = default;

    // A parsed value read by the value-path rules: tags removed, a null as
    // the empty mapping. Errors carry no path and no position.
    static platform::Result<EntityExtension> from_yaml_value(platform::yaml::Value const& value);
};

struct EntityExtensions {
    EntityExtension velmor;

    bool operator==(EntityExtensions const&) const = default;
};

struct LinkedManifestExtensions {
    std::optional<EntityExtension> velmor;

    bool operator==(LinkedManifestExtensions const&) const = default;
};

struct SnapshotExtension {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::string id;
    std::optional<std::uint64_t> sent_at_ms;
    std::optional<std::uint64_t> saved_at_ms;
    std::optional<std::string> request_fingerprint;
    std::optional<std::string> response_id;

    bool operator==(SnapshotExtension const&) const = default;

    // A parsed value read by the value-path rules: tags removed, a null as
    // the empty mapping. Errors carry no path and no position.
    static platform::Result<SnapshotExtension> from_yaml_value(platform::yaml::Value const& value);
};

}  // namespace domain::opencollection

namespace platform::records {

template <>
struct Record<domain::opencollection::EntityExtension> {
    using T = domain::opencollection::EntityExtension;
    static constexpr std::string_view name = "EntityExtension";
    static constexpr FieldInfo fields[] = {
        field<&T::id>("id").required(),
        field<&T::order>("order").required(),
    };
};

template <>
struct Record<domain::opencollection::EntityExtensions> {
    using T = domain::opencollection::EntityExtensions;
    static constexpr std::string_view name = "EntityExtensions";
    static constexpr FieldInfo fields[] = {field<&T::velmor>("velmor").required()};
};

template <>
struct Record<domain::opencollection::LinkedManifestExtensions> {
    using T = domain::opencollection::LinkedManifestExtensions;
    static constexpr std::string_view name = "LinkedManifestExtensions";
    static constexpr FieldInfo fields[] = {field<&T::velmor>("velmor")};
};

template <>
struct Record<domain::opencollection::SnapshotExtension> {
    using T = domain::opencollection::SnapshotExtension;
    static constexpr std::string_view name = "SnapshotExtension";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),    field<&T::schema_version>("schema_version").required(),
        field<&T::id>("id").required(),        field<&T::sent_at_ms>("sent_at_ms"),
        field<&T::saved_at_ms>("saved_at_ms"), field<&T::request_fingerprint>("request_fingerprint"),
        field<&T::response_id>("response_id"),
    };
};

}  // namespace platform::records
