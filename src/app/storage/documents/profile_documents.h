// The profile manifest (`ProfileManifest`, "profile/velmor.json") and the
// workspace document (`WorkspaceDocument`, "workspace.json" with its
// `LinkedCollection` entries), their field tables, and the one text form of
// every written profile document (`encode_document`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/utf8_repair.h"

#include "platform/records/record.h"
#include "platform/records/write.h"

namespace app::storage::documents {

inline constexpr std::string_view kProfileKind = "velmor-profile";
inline constexpr std::string_view kWorkspaceKind = "velmor-workspace";
inline constexpr std::uint32_t kDocumentVersion = 1;

struct ProfileManifest {
    std::string kind;
    std::uint32_t schema_version = 0;
    // A version 7 UUID, lower-case and hyphenated.
    std::string profile_id;

    bool operator==(ProfileManifest const&) const = default;

    // The manifest of a new profile: the kind, version 1 and a new profile
    // id; ids made later in a process sort after earlier ones. None only
    // when no id can be made.
    static std::optional<ProfileManifest> make_new();
};

struct LinkedCollection {
    std::string id;
    // The linked folder on this machine.
    std::string path;
    // Its place among the workspace's collections (0 in files written
    // before there was one).
    std::int64_t order = 0;

    bool operator==(LinkedCollection const&) const = default;
};

struct WorkspaceDocument {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::string id;
    std::string name;
    std::int64_t order = 0;
    std::vector<LinkedCollection> linked_collections;

    bool operator==(WorkspaceDocument const&) const = default;
};

// Two-space pretty JSON, members in declaration order, one line break at
// the end. A text that is not UTF-8 (a tab's draft pasted from a shell
// escape) is read as Latin-1 there: a reader refuses the whole file else,
// and every draft of a session with it.
template <platform::records::JsonWritable T>
std::string encode_document(T const& document) {
    auto text = platform::records::write_json_pretty(document);
    text += '\n';
    (void)platform::text::repair_utf8(text);
    return text;
}

}  // namespace app::storage::documents

template <>
struct platform::records::Record<app::storage::documents::ProfileManifest> {
    using T = app::storage::documents::ProfileManifest;
    static constexpr std::string_view name = "ProfileManifest";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::profile_id>("profile_id").required(),
    };
};

template <>
struct platform::records::Record<app::storage::documents::LinkedCollection> {
    using T = app::storage::documents::LinkedCollection;
    static constexpr std::string_view name = "LinkedCollection";
    static constexpr FieldInfo fields[] = {
        field<&T::id>("id").required(),
        field<&T::path>("path").required(),
        field<&T::order>("order"),
    };
};

template <>
struct platform::records::Record<app::storage::documents::WorkspaceDocument> {
    using T = app::storage::documents::WorkspaceDocument;
    static constexpr std::string_view name = "WorkspaceDocument";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),   field<&T::schema_version>("schema_version").required(),
        field<&T::id>("id").required(),       field<&T::name>("name").required(),
        field<&T::order>("order").required(), field<&T::linked_collections>("linked_collections"),
    };
};
