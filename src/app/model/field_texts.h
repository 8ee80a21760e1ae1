// The texts of the window's boxes that no other record of `VelmorApp` holds
// (`FieldTexts`): search boxes, rename boxes, dialogs and forms, typed into
// and read through the field model (`VelmorApp::field_text`). Also which
// collection or folder the scripts side panel shows (`ScriptsScope`).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app::model {

struct ScriptsScope {
    std::string collection_id;
    // None: the collection itself.
    std::optional<std::string> folder_id;

    bool operator==(ScriptsScope const&) const = default;
};

// The table the bulk editor edits as text.
enum class BulkTarget { QueryParams, Headers, FormRows };

struct FieldTexts {
    std::string sidebar_search;
    std::string response_search;
    std::string body_search;
    std::string settings_search;
    std::string keymap_search;
    std::string theme_gallery_search;
    std::string theme_selector_search;
    std::string workspace_search;
    std::string environment_search;
    std::string project_picker_search;
    // The key-value table being edited as text.
    std::string bulk_edit;
    std::optional<BulkTarget> bulk_edit_target;
    // What is typed into the request settings' boxes; the request takes the
    // number once it reads as one.
    std::string settings_max_redirects;
    std::string settings_timeout;
    // None until the code panel has generated code.
    std::optional<std::string> code_editor;
    std::string new_collection;
    std::string folder_rename;
    std::string request_rename;
    std::string sync_remote_url;
    std::string sync_secret;
    std::string sync_env_password;
    std::string sync_env_password_confirm;
    std::string sync_env_unlock;
    std::string git_branch_name;
    std::string git_stash_message;
    std::string git_graph_search;
    std::string git_secret;
    // None while the open-collection dialog is closed.
    std::optional<std::string> open_collection_search;
    std::string git_remote_url;
    std::string feedback_title;
    std::string feedback_message;
    std::string feedback_email;
    std::optional<ScriptsScope> scripts_scope;
};

}  // namespace app::model
