/*
 * Import steps reach the application's profile, layout, settings and status through an adapter
 * that forwards each call to the app and holds only a reference to it. Starting an import uses
 * such a host at once and also hands out a context holding a weak handle. Tasks that continue
 * later call `update` on that handle, which builds a fresh host on the live application, runs one
 * step and signals the change. Changes made through the host are in memory until `save_app_state`
 * is called.
 */
#include "app/import/app_host.h"

#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/library/open_folders.h"

namespace app::import {

namespace {

class AppHostRef final : public HostRef {
public:
    // Keeps the address of `ui`, so the platform object must outlive each copy of the context that
    // shares this reference.
    AppHostRef(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui)
        : weak_(std::move(weak)), ui_(&ui) {}

    // Returns false without running the step once the application entity is gone, so the caller
    // can stop its work there.
    bool update(std::function<void(ImportHost&)> const& step) const override {
        auto done = weak_.update(*ui_, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
            // The host lives on the stack for this one step; a step must not keep a reference or
            // pointer to it.
            AppImportHost host(app);
            step(host);
            cx.notify();
        });
        return done.has_value();
    }

private:
    platform::ui::WeakEntity<VelmorApp> weak_;
    platform::ui::App* ui_;
};

}  // namespace

ImportState& AppImportHost::import_state() { return library::library_state(app_).imports; }

std::span<RequestCollection const> AppImportHost::collections() const {
    return app_.profile.collection_list();
}

void AppImportHost::add_collections(std::vector<RequestCollection> collections) {
    auto& list = app_.profile.collections_mut();
    for (auto& c : collections) list.push_back(std::move(c));
}

void AppImportHost::expand_collection(std::string const& collection_id) {
    app_.layout.expanded_collections.insert(collection_id);
}

domain::collection::EntryList& AppImportHost::history() { return app_.profile.history; }

std::vector<Environment>& AppImportHost::workspace_environments() {
    return app_.profile.environments.environments;
}

domain::variables::EnvRows& AppImportHost::global_variables() {
    return app_.profile.environments.globals.variables;
}

std::optional<std::string> AppImportHost::active_environment_id() const {
    return app_.profile.environments.active_environment_id;
}

void AppImportHost::set_active_environment_id(std::optional<std::string> id) {
    app_.profile.environments.active_environment_id = std::move(id);
}

void AppImportHost::set_selected_environment(std::optional<std::string> id) {
    // An empty id leaves the current selection alone, unlike `set_active_environment_id`, where it
    // clears the active environment.
    if (id) app_.select_scope(*id);
}

void AppImportHost::show_collections_in_sidebar() {
    app_.layout.sidebar_view = domain::persistence::SidebarView::collections;
    // Choosing the view is not enough when the sidebar is collapsed, so it is opened as well.
    app_.layout.sidebar_collapsed = false;
}

domain::opencollection::ScriptSyntax AppImportHost::script_syntax() const {
    return app_.settings.script_syntax;
}

std::filesystem::path AppImportHost::data_root() const { return app_.env.data_root; }

void AppImportHost::set_status(std::string text, bool is_error) {
    app_.set_status(std::move(text), is_error);
}

// The import's result belongs to the tab it was shown on, with its chip.
void AppImportHost::set_report_status(std::string text, bool is_error) {
    app_.set_tab_status(std::move(text), is_error);
    app_.status.import_report = true;
}

void AppImportHost::reset_transient_ui() { app_.reset_transient_ui(); }

void AppImportHost::save_app_state() { app_.save(); }

void AppImportHost::focus_yaak_key_field(std::size_t index) {
    app_.focus_field(model::InputField(model::InputFieldTag::YaakWorkspaceKey, index));
}

bool AppImportHost::collection_operation_running() const { return library::open_collection_busy(app_); }

LinkSummary AppImportHost::link_collection_folders(std::vector<std::filesystem::path> const& folders) {
    return library::open_collection_folders(app_, folders);
}

std::shared_ptr<ImportReaders const> AppImportHost::import_readers() const {
    // Created on the first call and shared by all later ones, from whichever host they come.
    static auto const readers = std::make_shared<ImportReaders const>();
    return readers;
}

ImportContext app_import_context(VelmorApp&, platform::ui::App& ui,
                                 platform::ui::WeakEntity<VelmorApp> weak) {
    return {&ui, std::make_shared<AppHostRef const>(std::move(weak), ui)};
}

void import_into_app(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    // This host serves only the synchronous part of the call; later steps get their own through
    // the context.
    AppImportHost host(app);
    import_collection(host, app_import_context(app, cx.app(), cx.weak_entity()));
}

}  // namespace app::import
