// The application's own root host (`AppRootHost`): the root's handlers
// reach the response body viewer, the collection library and the linked
// folders, the opening of collections from folders, the file import and the
// Yaak key prompt's import and the import data page's scans through it. The
// close-time sync reaches profile sync's push and cancel.
#pragma once

#include "app/root_handlers/root_host.h"

namespace app::root_handlers {

class AppRootHost final : public RootHost {
public:
    bool select_all_response(VelmorApp& app) override;
    void save_response_body(VelmorApp& app, AppContext& cx) override;

    void begin_rename_request(VelmorApp& app, std::string_view request_id) override;
    void rename_request(VelmorApp& app, std::string_view request_id, std::string_view name) override;
    void delete_collection(VelmorApp& app, std::string_view collection_id) override;
    void unlink_collection(VelmorApp& app, std::string_view collection_id, AppContext& cx) override;
    void close_project(VelmorApp& app) override;
    void open_collection_folder(VelmorApp& app, AppContext& cx) override;
    void close_open_collection_overlay(VelmorApp& app) override;
    void confirm_open_collection_selection(VelmorApp& app) override;

    void import_collection(VelmorApp& app, AppContext& cx) override;
    void open_dropped_path(VelmorApp& app, std::filesystem::path const& path, AppContext& cx) override;
    void cancel_import(VelmorApp& app, AppContext& cx) override;
    void import_selected(VelmorApp& app, AppContext& cx) override;
    bool import_scan_done_or_running(VelmorApp const& app, std::size_t source) const override;
    void start_import_scan(VelmorApp& app, std::size_t source, AppContext& cx) override;

    std::optional<std::string> sync_remote_name(VelmorApp const& app) const override;
    void cancel_sync_operation(VelmorApp& app) override;
};

}  // namespace app::root_handlers
