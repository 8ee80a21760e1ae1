// The session document (`SessionDocument`: open request and runner tabs,
// active ids, panel choices), the UI document (`UiDocument`: panel widths
// and flags) and the local session document (`LocalSessionDocument`: the
// active workspace) with their JSON field tables; written by the profile writer and
// read back at start-up and on a workspace switch.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "platform/records/record.h"

namespace domain::persistence {

// Text for the `kind` field, which the tables at the end of the file make required in the three
// documents.
inline constexpr std::string_view kSessionKind = "velmor-session";
inline constexpr std::string_view kUiKind = "velmor-ui";
inline constexpr std::string_view kLocalSessionKind = "velmor-local-session";

// Saved files hold these enums by name, not by number. The names are listed by position in the
// `Enum` specialisations below, so a member that is added or moved here needs the same change
// there; otherwise a choice is stored under another member's name.
enum class SidebarView { history, collections, project };
enum class RequestPanel { params, headers, auth, body, script, vars, settings, cookies };
enum class ResponsePanel { body, headers, tests, visualizer, examples };
enum class ScriptTab { assert, pre, post, tests, shared };
enum class VarsTab { pre, post };
enum class EnvPanelTab { folder, collection, global };

// One open request tab. `request` and `saved_base` can hold different values for the same field,
// which is why the overlay has two owner keys for a tab, `session_tab_owner` and
// `session_tab_base_owner`.
struct SessionTab {
    std::string id;
    request::PortableRequest request;
    std::optional<std::string> response_id;
    std::optional<std::string> project_request_id;
    std::optional<std::string> collection_id;
    std::optional<std::string> saved_request_id;
    // The saved request as the tab last agreed with it: after a restart the
    // tab still tells its own edits from a newer version written meanwhile.
    std::optional<request::PortableRequest> saved_base;

    bool operator==(SessionTab const&) const = default;
};

struct SessionRunnerTab {
    std::string id;
    std::string collection_id;
    std::optional<std::string> folder_id;
    std::vector<std::string> deselected;
    std::vector<std::string> collapsed_folders;
    std::uint64_t strip_index = 0;
    std::vector<std::string> opened_request_tab_ids;

    bool operator==(SessionRunnerTab const&) const = default;
};

// A default-built document has an empty `kind` and version 0, so whoever writes one fills in both
// first. On reading they are required, so a file that lacks them fails and does not pass as
// version 0.
struct SessionDocument {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::optional<std::string> active_request_tab_id;
    std::optional<std::string> active_environment_id;
    // Keyed by collection, so each collection has at most one environment here.
    std::map<std::string, std::string> collection_environment_ids;
    std::optional<std::string> project_collection_id;
    // None covers both "nothing chosen" and a name that was not recognised on reading. Saving the
    // document again after such a read therefore loses the unrecognised name.
    std::optional<SidebarView> sidebar_view;
    std::vector<std::string> expanded_collections;
    std::optional<RequestPanel> request_panel;
    std::optional<ResponsePanel> response_panel;
    std::optional<ScriptTab> script_tab;
    std::optional<VarsTab> vars_tab;
    std::optional<EnvPanelTab> env_panel_tab;
    std::optional<std::string> env_editing_id;
    std::vector<SessionTab> tabs;
    std::vector<SessionRunnerTab> runner_tabs;
    std::optional<std::string> active_runner_id;
    // The collection the git panel was left on.
    std::optional<std::string> git_target_id;

    bool operator==(SessionDocument const&) const = default;
};

// Widths are single precision; none, infinite and NaN are written as null.
struct UiDocument {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::optional<float> sidebar_width;
    // The flags have no unset state: false stands for "off" as well as for "never saved", unlike
    // the optional widths around them.
    bool sidebar_collapsed = false;
    std::optional<float> code_panel_width;
    bool code_panel_open = false;
    std::optional<float> env_panel_width;
    std::optional<float> sync_panel_width;
    std::optional<float> response_split_fraction;
    bool env_panel_open = false;
    bool response_hidden = false;
    // The main window's size and place while it was neither maximized nor
    // minimized, and whether it was left maximized; left out when unknown.
    std::optional<float> window_width;
    // Each of the four window values is optional by itself, so the type allows a width without a
    // height. Code that restores the window has to test each value it uses.
    std::optional<float> window_height;
    std::optional<float> window_x;
    std::optional<float> window_y;
    bool window_maximized = false;

    // Compares floats by value, so a document with a NaN width is not equal even to its own copy.
    // An infinite or NaN width also comes back as none after a save, so the document read is not
    // equal to the one written.
    bool operator==(UiDocument const&) const = default;
};

// The workspace that was active on this machine ("local/session.json").
struct LocalSessionDocument {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::optional<std::string> active_workspace;

    bool operator==(LocalSessionDocument const&) const = default;
};

// A panel choice that names no member reads as no choice, so a renamed panel
// does not cost the user the rest of the session; other kinds still fail.
template <class E>
struct LenientChoice {
    // Reads from the JSON text as it goes. The kind of the next value is looked at before anything
    // is consumed, so null, a string and a wrong type can each take their own path; a number such
    // as 3 is an error, not "no choice".
    static platform::Result<void> json_text(platform::json::Reader& r, std::optional<E>& out) {
        auto peek = TRY(r.peek());
        if (peek == platform::json::Peek::Null) {
            out.reset();
            return r.read_null();
        }
        if (peek != platform::json::Peek::String)
            return platform::unexpected(r.invalid_type(platform::records::messages::a_string));
        // Declared out here because the text handed back may refer to this buffer, which then has
        // to live until `set` has looked the name up.
        std::string scratch;
        auto text = TRY(r.read_string(scratch));
        set(text, out);
        return {};
    }
    // The same rules for a value that is already parsed. Keep the two in step, or the same file
    // would load differently depending on which way it is read.
    static platform::Result<void> json_value(platform::json::Value const& v, std::optional<E>& out) {
        if (v.is_null()) {
            out.reset();
            return {};
        }
        if (!v.is_string())
            return platform::fail(platform::records::messages::invalid_type(
                platform::json::describe(v), platform::records::messages::a_string));
        set(v.as_string(), out);
        return {};
    }
    // With `RequestPanel`, "cookies" gives that member, while "cookie" gives none and the read
    // still succeeds. The reset matters: without it an unknown name would leave whatever `out`
    // held before.
    static void set(std::string_view text, std::optional<E>& out) {
        auto e = platform::records::variant_from_name<E>(text);
        if (e)
            out = *e;
        else
            out.reset();
    }
};

}  // namespace domain::persistence

// The name tables can stand below `LenientChoice` because it is a template and looks names up only
// when instantiated. They do have to come before the first such use, hence before the record
// tables that follow. The strings are what saved files contain: after renaming one, an older
// file's choice reads as none.
template <>
struct platform::records::Enum<domain::persistence::SidebarView> {
    static constexpr std::string_view names[] = {"history", "collections", "project"};
};
template <>
struct platform::records::Enum<domain::persistence::RequestPanel> {
    static constexpr std::string_view names[] = {"params", "headers", "auth",     "body",
                                                 "script", "vars",    "settings", "cookies"};
};
// "body" and "headers" also name request panels. That is no clash, since a name is looked up
// within the enum of the field being read.
template <>
struct platform::records::Enum<domain::persistence::ResponsePanel> {
    static constexpr std::string_view names[] = {"body", "headers", "tests", "visualizer", "examples"};
};
template <>
struct platform::records::Enum<domain::persistence::ScriptTab> {
    static constexpr std::string_view names[] = {"assert", "pre", "post", "tests", "shared"};
};
template <>
struct platform::records::Enum<domain::persistence::VarsTab> {
    static constexpr std::string_view names[] = {"pre", "post"};
};
template <>
struct platform::records::Enum<domain::persistence::EnvPanelTab> {
    static constexpr std::string_view names[] = {"folder", "collection", "global"};
};

template <>
struct platform::records::Record<domain::persistence::SessionTab> {
    using T = domain::persistence::SessionTab;
    static constexpr std::string_view name = "SessionTab";
    // Only `id` and `request` must be present. An `omissible` entry is left out of the file when
    // it has no value, while a plain `field` is written regardless, with null for none: a tab
    // without a saved request has "saved_request_id": null but no "saved_base" key.
    static constexpr FieldInfo fields[] = {
        field<&T::id>("id").required(),
        field<&T::request>("request").required(),
        field<&T::response_id>("response_id"),
        omissible<&T::project_request_id>("project_request_id"),
        field<&T::collection_id>("collection_id"),
        field<&T::saved_request_id>("saved_request_id"),
        omissible<&T::saved_base>("saved_base"),
    };
};

template <>
struct platform::records::Record<domain::persistence::SessionRunnerTab> {
    using T = domain::persistence::SessionRunnerTab;
    static constexpr std::string_view name = "SessionRunnerTab";
    // A runner tab needs its own id and its collection's. Without a folder, `folder_id` is written
    // as null.
    static constexpr FieldInfo fields[] = {
        field<&T::id>("id").required(),
        field<&T::collection_id>("collection_id").required(),
        field<&T::folder_id>("folder_id"),
        field<&T::deselected>("deselected"),
        field<&T::collapsed_folders>("collapsed_folders"),
        field<&T::strip_index>("strip_index"),
        field<&T::opened_request_tab_ids>("opened_request_tab_ids"),
    };
};

template <>
struct platform::records::Record<domain::persistence::SessionDocument> {
    using T = domain::persistence::SessionDocument;
    // Given as the second argument of `field`, this replaces the usual strict reading of an enum.
    // The six panel choices use it; a new one added without it would make an unknown name fail the
    // whole document.
    template <class E>
    using Lenient = domain::persistence::LenientChoice<E>;
    static constexpr std::string_view name = "SessionDocument";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::active_request_tab_id>("active_request_tab_id"),
        field<&T::active_environment_id>("active_environment_id"),
        omissible<&T::collection_environment_ids>("collection_environment_ids"),
        field<&T::project_collection_id>("project_collection_id"),
        field<&T::sidebar_view, Lenient<domain::persistence::SidebarView>>("sidebar_view"),
        omissible<&T::expanded_collections>("expanded_collections"),
        field<&T::request_panel, Lenient<domain::persistence::RequestPanel>>("request_panel"),
        field<&T::response_panel, Lenient<domain::persistence::ResponsePanel>>("response_panel"),
        field<&T::script_tab, Lenient<domain::persistence::ScriptTab>>("script_tab"),
        field<&T::vars_tab, Lenient<domain::persistence::VarsTab>>("vars_tab"),
        field<&T::env_panel_tab, Lenient<domain::persistence::EnvPanelTab>>("env_panel_tab"),
        field<&T::env_editing_id>("env_editing_id"),
        field<&T::tabs>("tabs"),
        field<&T::runner_tabs>("runner_tabs"),
        field<&T::active_runner_id>("active_runner_id"),
        omissible<&T::git_target_id>("git_target_id"),
    };
};

template <>
struct platform::records::Record<domain::persistence::UiDocument> {
    using T = domain::persistence::UiDocument;
    static constexpr std::string_view name = "UiDocument";
    // Panel widths use `field`, so an unknown one shows up as null, whereas the window values use
    // `omissible` and drop out of the file. Both read back as none.
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::sidebar_width>("sidebar_width"),
        field<&T::sidebar_collapsed>("sidebar_collapsed"),
        field<&T::code_panel_width>("code_panel_width"),
        field<&T::code_panel_open>("code_panel_open"),
        field<&T::env_panel_width>("env_panel_width"),
        field<&T::sync_panel_width>("sync_panel_width"),
        field<&T::response_split_fraction>("response_split_fraction"),
        field<&T::env_panel_open>("env_panel_open"),
        field<&T::response_hidden>("response_hidden"),
        omissible<&T::window_width>("window_width"),
        omissible<&T::window_height>("window_height"),
        omissible<&T::window_x>("window_x"),
        omissible<&T::window_y>("window_y"),
        omissible<&T::window_maximized>("window_maximized"),
    };
};

template <>
struct platform::records::Record<domain::persistence::LocalSessionDocument> {
    using T = domain::persistence::LocalSessionDocument;
    static constexpr std::string_view name = "LocalSessionDocument";
    // `active_workspace` may be null or none, so a reader has to handle a valid document that
    // names no workspace.
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::active_workspace>("active_workspace"),
    };
};
