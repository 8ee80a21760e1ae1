// The application entity as the import operations' host (`AppImportHost`)
// and the context their tasks reach it through again (`app_import_context`:
// the application's weak handle, so a task that outlives it ends quietly).
#pragma once

#include "app/import/host.h"
#include "app/velmor_app.h"

namespace app::import {

class AppImportHost final : public ImportHost {
public:
    explicit AppImportHost(VelmorApp& app) : app_(app) {}

    ImportState& import_state() override;
    std::span<RequestCollection const> collections() const override;
    void add_collections(std::vector<RequestCollection> collections) override;
    void expand_collection(std::string const& collection_id) override;
    domain::collection::EntryList& history() override;
    std::vector<Environment>& workspace_environments() override;
    domain::variables::EnvRows& global_variables() override;
    std::optional<std::string> active_environment_id() const override;
    void set_active_environment_id(std::optional<std::string> id) override;
    void set_selected_environment(std::optional<std::string> id) override;
    void show_collections_in_sidebar() override;
    domain::opencollection::ScriptSyntax script_syntax() const override;
    std::filesystem::path data_root() const override;
    void set_status(std::string text, bool is_error) override;
    void set_report_status(std::string text, bool is_error) override;
    void reset_transient_ui() override;
    void save_app_state() override;
    void focus_yaak_key_field(std::size_t index) override;
    bool collection_operation_running() const override;
    LinkSummary link_collection_folders(std::vector<std::filesystem::path> const& folders) override;
    std::shared_ptr<ImportReaders const> import_readers() const override;

private:
    VelmorApp& app_;
};

ImportContext app_import_context(VelmorApp& app, platform::ui::App& ui,
                                 platform::ui::WeakEntity<VelmorApp> weak);

// The import command of the window's buttons and menu: the file picker,
// then the import.
void import_into_app(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

}  // namespace app::import
