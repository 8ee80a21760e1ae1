// The small records of profile sync, workspaces, the theme gallery and the
// update check: `SyncScope` with the sync remote and recorded bases,
// `PasswordWrap`, `GalleryExtension` with its `Listing`, and the secret
// overlay's "values" map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::sync {

// A default-constructed scope carries every part but the environments.
struct SyncScope {
    bool history = true;
    bool favorites = true;
    bool collections = true;
    bool environments = false;
    bool settings = true;

    bool operator==(SyncScope const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);
    static std::optional<std::size_t> field_from_bytes(std::string_view key) { return field_from_name(key); }

    static SyncScope defaults() { return {}; }
};

// "sync-remote.json", local to this machine.
struct SyncRemote {
    std::string url;
    SyncScope scope;

    bool operator==(SyncRemote const&) const = default;
};

// A recorded base of "sync-bases.json".
struct SyncBase {
    std::string sha;
    SyncScope scope;

    bool operator==(SyncBase const&) const = default;
};

// An entry of "sync-bases.json": a bare commit or a recorded base.
struct RecordedBase : std::variant<std::string, SyncBase> {
    using variant::variant;
};

using SyncBases = std::map<std::string, RecordedBase>;

// The data key wrapped under a key derived from a password; the reader takes
// any values of the right types, unwrapping judges them.
struct PasswordWrap {
    std::string kdf;
    std::uint32_t m_cost = 0;
    std::uint32_t t_cost = 0;
    std::uint32_t p_cost = 0;
    std::string salt;
    std::string wrapped_key;

    bool operator==(PasswordWrap const&) const = default;
};

struct GalleryExtension {
    std::string id;
    std::string name;
    std::string version;
    std::optional<std::string> description;
    std::vector<std::string> authors;
    std::optional<std::string> repository;
    std::uint64_t download_count = 0;

    bool operator==(GalleryExtension const&) const = default;
};

struct Listing {
    std::vector<GalleryExtension> data;
};

// The secret overlay's "values"; a repeated key keeps its later value, and
// keys are written in ascending byte order.
using OverlayValues = std::map<std::string, std::string>;

}  // namespace domain::sync

template <>
struct platform::records::Choice<domain::sync::RecordedBase> {
    static constexpr std::string_view name = "RecordedBase";
};

template <>
struct platform::records::Record<domain::sync::SyncScope> {
    using T = domain::sync::SyncScope;
    static constexpr std::string_view name = "SyncScope";
    static constexpr FieldInfo fields[] = {
        field<&T::history>("history"),         field<&T::favorites>("favorites"),
        field<&T::collections>("collections"), field<&T::environments>("environments"),
        field<&T::settings>("settings"),
    };
};

template <>
struct platform::records::Record<domain::sync::SyncRemote> {
    using T = domain::sync::SyncRemote;
    static constexpr std::string_view name = "SyncRemote";
    static constexpr FieldInfo fields[] = {
        field<&T::url>("url").required(),
        field<&T::scope>("scope"),
    };
};

template <>
struct platform::records::Record<domain::sync::SyncBase> {
    using T = domain::sync::SyncBase;
    static constexpr std::string_view name = "SyncBase";
    static constexpr FieldInfo fields[] = {
        field<&T::sha>("sha").required(),
        field<&T::scope>("scope"),
    };
};

template <>
struct platform::records::Record<domain::sync::PasswordWrap> {
    using T = domain::sync::PasswordWrap;
    static constexpr std::string_view name = "PasswordWrap";
    static constexpr FieldInfo fields[] = {
        field<&T::kdf>("kdf").required(),       field<&T::m_cost>("m_cost").required(),
        field<&T::t_cost>("t_cost").required(), field<&T::p_cost>("p_cost").required(),
        field<&T::salt>("salt").required(),     field<&T::wrapped_key>("wrapped_key").required(),
    };
};

template <>
struct platform::records::Record<domain::sync::GalleryExtension> {
    using T = domain::sync::GalleryExtension;
    static constexpr std::string_view name = "GalleryExtension";
    static constexpr FieldInfo fields[] = {
        field<&T::id>("id").required(),
        field<&T::name>("name").required(),
        field<&T::version>("version").required(),
        field<&T::description>("description"),
        field<&T::authors>("authors"),
        field<&T::repository>("repository"),
        field<&T::download_count>("download_count"),
    };
};

template <>
struct platform::records::Record<domain::sync::Listing> {
    using T = domain::sync::Listing;
    static constexpr std::string_view name = "Listing";
    static constexpr FieldInfo fields[] = {
        field<&T::data>("data").required(),
    };
};

namespace domain::sync {

// "sync-remote.json": strict JSON, "url" required, other keys skipped.
platform::Result<SyncRemote> read_sync_remote(std::string_view text);
// Pretty JSON, "url" then "scope".
std::string sync_remote_text(SyncRemote const& remote);
// "sync-bases.json": keys in ascending byte order.
std::string sync_bases_text(SyncBases const& bases);

}  // namespace domain::sync

inline std::optional<std::size_t> domain::sync::SyncScope::field_from_name(std::string_view key) {
    return platform::records::field_from_name<domain::sync::SyncScope>(key);
}
