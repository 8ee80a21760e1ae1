// `VelmorApp` as the theme gallery's host: its folders and server, the
// page-tab bookkeeping of the Extensions tab, the gallery search focus, and
// background jobs that complete inside an update of the entity.
#include "app/storage/root/paths.h"
#include "app/velmor_app.h"

namespace app {

std::filesystem::path VelmorApp::themes_root() const { return storage::root::themes_dir(env.data_root); }

std::vector<std::filesystem::path> VelmorApp::theme_folders() const { return env.theme_dirs; }

theme_gallery::ExtensionServer VelmorApp::extension_server() const {
    return theme_gallery::default_extension_server();
}

void VelmorApp::request_redraw() {
    if (ui_app && self.alive()) ui_app->notify(self.id());
}

void VelmorApp::spawn_gallery_job(theme_gallery::GalleryJob job) {
    if (!ui_app) return;
    theme_gallery::spawn_gallery_job(*ui_app, self, std::move(job));
}

std::uint64_t VelmorApp::next_page_tab_order() { return runners.counter; }

void VelmorApp::clear_git_pages() { pages.project_diff_page_active = pages.git_graph_page_active = false; }

bool VelmorApp::extensions_page_shown() const {
    return active_page().kind == model::ActivePage::Kind::Extensions;
}

void VelmorApp::focus_gallery_search() { focus_field(model::InputFieldTag::ThemeGallerySearch); }

bool VelmorApp::gallery_search_focused() const {
    return focus.focused_field && focus.focused_field->tag() == model::InputFieldTag::ThemeGallerySearch;
}

}  // namespace app
