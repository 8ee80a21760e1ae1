// The collection and folder documents: the OpenCollection root
// (`CollectionRoot`) and folder (`FolderFile`) documents, the profile's own
// collection header (`CollectionFile`) and a linked collection's header
// (`LinkedCollectionManifest`), with their name-only info sections. Read
// from document text by the collection reader and the profile loaders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/opencollection/extensions.h"
#include "domain/opencollection/request_defaults.h"
#include "domain/opencollection/request_file.h"
#include "domain/opencollection/runtime.h"
#include "domain/opencollection/runtime_section.h"
#include "domain/opencollection/variables.h"
#include "platform/records/record.h"

namespace domain::opencollection {

// Info section of the collection root. The name is optional, so a missing name stays distinct from
// an empty one, also in comparisons.
struct CollectionInfo {
    std::optional<std::string> name;

    bool operator==(CollectionInfo const&) const = default;
};

// Info section whose name is a plain string: once read, an absent name can't be told from an empty
// one. Use `CollectionInfo` where that matters.
struct NamedInfo {
    std::string name;

    bool operator==(NamedInfo const&) const = default;
};

// Root document of a collection. `info`, `request` and `runtime` keep their absence, while absent
// and empty `variables` both end as an empty list.
struct CollectionRoot {
    std::optional<CollectionInfo> info;
    std::optional<OcRequestDefaults> request;
    std::vector<OcEnvVar> variables;
    std::optional<OcRuntime> runtime;

    bool operator==(CollectionRoot const&) const = default;
};

// Has the same sections as `CollectionRoot`, but `info` is a full `OcInfo` held by value, so it
// exists even in a default-built folder.
struct FolderFile {
    OcInfo info;
    std::optional<OcRequestDefaults> request;
    std::vector<OcEnvVar> variables;
    std::optional<OcRuntime> runtime;

    bool operator==(FolderFile const&) const = default;
};

// Unlike the root document, this one uses `OpenCollectionVar` rows and a `RequestRuntime` held by
// value, and it carries the id and order entry.
struct CollectionFile {
    std::optional<NamedInfo> info;
    std::vector<OpenCollectionVar> variables;
    RequestRuntime runtime;
    // Held by value because its record marks the key as required.
    EntityExtensions extensions;
    // The auth the collection gives its requests, when it gives one.
    std::optional<OcRequestDefaults> request;

    bool operator==(CollectionFile const&) const = default;
};

// The looser sibling of `CollectionFile`: it has no runtime or request section, and its extensions
// may be missing.
struct LinkedCollectionManifest {
    std::optional<NamedInfo> info;
    std::vector<OpenCollectionVar> variables;
    // Optional on two levels: the whole block may be absent, or present without its entry. Check
    // both before reading an id.
    std::optional<LinkedManifestExtensions> extensions;

    bool operator==(LinkedCollectionManifest const&) const = default;
};

}  // namespace domain::opencollection

namespace platform::records {

// The quoted texts are the document keys, separate from the member names. Renaming a member leaves
// the format alone; changing a text changes which documents can be read.
template <>
struct Record<domain::opencollection::CollectionInfo> {
    using T = domain::opencollection::CollectionInfo;
    static constexpr std::string_view name = "CollectionInfo";
    static constexpr FieldInfo fields[] = {field<&T::name>("name")};
};

template <>
struct Record<domain::opencollection::NamedInfo> {
    using T = domain::opencollection::NamedInfo;
    static constexpr std::string_view name = "NamedInfo";
    static constexpr FieldInfo fields[] = {field<&T::name>("name")};
};

// A new member of the struct also needs a row here, otherwise the record doesn't describe it.
template <>
struct Record<domain::opencollection::CollectionRoot> {
    using T = domain::opencollection::CollectionRoot;
    static constexpr std::string_view name = "CollectionRoot";
    static constexpr FieldInfo fields[] = {
        field<&T::info>("info"),
        field<&T::request>("request"),
        field<&T::variables>("variables"),
        field<&T::runtime>("runtime"),
    };
};

template <>
struct Record<domain::opencollection::FolderFile> {
    using T = domain::opencollection::FolderFile;
    static constexpr std::string_view name = "FolderFile";
    static constexpr FieldInfo fields[] = {
        field<&T::info>("info"),
        field<&T::request>("request"),
        field<&T::variables>("variables"),
        field<&T::runtime>("runtime"),
    };
};

template <>
struct Record<domain::opencollection::CollectionFile> {
    using T = domain::opencollection::CollectionFile;
    static constexpr std::string_view name = "CollectionFile";
    // `extensions` alone is marked required.
    static constexpr FieldInfo fields[] = {
        field<&T::info>("info"),       field<&T::variables>("variables"),
        field<&T::runtime>("runtime"), field<&T::extensions>("extensions").required(),
        field<&T::request>("request"),
    };
};

template <>
struct Record<domain::opencollection::LinkedCollectionManifest> {
    using T = domain::opencollection::LinkedCollectionManifest;
    static constexpr std::string_view name = "LinkedCollectionManifest";
    // Nothing is marked required here, in line with the optional members of the struct.
    static constexpr FieldInfo fields[] = {
        field<&T::info>("info"),
        field<&T::variables>("variables"),
        field<&T::extensions>("extensions"),
    };
};

}  // namespace platform::records
