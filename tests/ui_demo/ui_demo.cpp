// Opens a view in a real window, shows it for a moment and writes what a
// person would see to a PNG: `ui_demo [--out FILE] [--size WxH] [--scale S]
// [--view NAME] [--show-ms N]`.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/startup/assets.h"
#include "chrome_views.h"
#include "demo_view.h"
#include "editor_views.h"
#include "field_views.h"
#include "git_picker_views.h"
#include "git_views.h"
#include "onboarding_views.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/runtime.h"
#include "project_diff_views.h"
#include "response_views.h"
#include "root_views.h"
#include "rows_views.h"
#include "sidebar_views.h"
#include "sync_views.h"
#include "update_helper/progress_window.h"

using namespace platform::ui;

int main(int argc, char** argv) {
    std::string out = "ui_demo.png", view = "demo";
    float width = 1040, height = 720, scale = 1;
    long show_ms = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        std::string v = argv[i + 1];
        if (a == "--out")
            out = v;
        else if (a == "--view")
            view = v;
        else if (a == "--scale")
            scale = std::strtof(v.c_str(), nullptr);
        else if (a == "--show-ms")
            show_ms = std::strtol(v.c_str(), nullptr, 10);
        else if (a == "--size")
            std::sscanf(v.c_str(), "%fx%f", &width, &height);
        else {
            std::fprintf(stderr, "ui_demo: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    RootView root = demo::demo_view;
    if (view == "update-helper") {
        // The update helper's window halfway through its steps.
        width = update_helper::kWindowWidth;
        height = update_helper::kWindowHeight;
        root = [](Window&, App&) { return update_helper::progress_view(3); };
    } else if (view != "demo" && !view.starts_with("fields-") && !demo::is_chrome_view(view) &&
               !demo::is_root_view(view) && !demo::is_editor_view(view) && !demo::is_sidebar_view(view) &&
               !demo::is_response_view(view) && !demo::is_rows_view(view) &&
               !demo::is_onboarding_view(view) && !demo::is_git_view(view) && !demo::is_sync_view(view) &&
               !demo::is_git_picker_view(view) && !demo::is_project_diff_view(view)) {
        std::string names;
        for (auto const& n : demo::field_view_names()) names += ", fields-" + n;
        std::fprintf(stderr, "ui_demo: unknown view %s (views: demo, update-helper, chrome-*, root-*%s)\n",
                     view.c_str(), names.c_str());
        return 2;
    }
    std::shared_ptr<AssetSource> source;
    if (demo::is_chrome_view(view) || demo::is_root_view(view) || demo::is_editor_view(view) ||
        demo::is_sidebar_view(view) || demo::is_response_view(view) || demo::is_rows_view(view) ||
        demo::is_onboarding_view(view) || demo::is_git_view(view) || demo::is_sync_view(view) ||
        demo::is_git_picker_view(view) || demo::is_project_diff_view(view)) {
        source = std::make_shared<app::startup::EmbeddedAssets>();
    } else {
        auto assets = std::make_shared<MemoryAssets>();
        demo::add_demo_assets(*assets);
        if (view.starts_with("fields-")) demo::add_app_icons(*assets);
        source = assets;
    }
    auto rt = sdl::Runtime::create(source);
    if (!rt) {
        std::fprintf(stderr, "ui_demo: %s\n", rt.error().message.c_str());
        return 1;
    }
    auto& runtime = **rt;
    auto fonts = fonts::embedded_fonts();
    if (auto r = runtime.text_system().add_fonts(fonts); !r) {
        std::fprintf(stderr, "ui_demo: failed to register embedded fonts: %s\n", r.error().message.c_str());
        return 1;
    }
    App app(runtime.services());
    if (view.starts_with("fields-")) {
        auto fields = demo::field_view(view.substr(7), app);
        if (!fields) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = std::move(*fields);
    } else if (demo::is_response_view(view)) {
        auto response = demo::response_view(view, app);
        if (!response) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *response;
    } else if (demo::is_editor_view(view)) {
        auto editor = demo::editor_view(view, app);
        if (!editor) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *editor;
    } else if (demo::is_chrome_view(view)) {
        auto chrome = demo::chrome_view(view, app);
        if (!chrome) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *chrome;
    } else if (demo::is_sidebar_view(view)) {
        auto sidebar = demo::sidebar_view(view, app);
        if (!sidebar) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *sidebar;
    } else if (demo::is_rows_view(view)) {
        auto rows = demo::rows_view(view, app);
        if (!rows) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *rows;
    } else if (demo::is_git_picker_view(view)) {
        root = *demo::git_picker_view(view, app);
    } else if (demo::is_git_view(view)) {
        auto git = demo::git_view(view, app);
        if (!git) {
            std::fprintf(stderr, "ui_demo: could not draw %s (is git installed?)\n", view.c_str());
            return 1;
        }
        root = *git;
    } else if (demo::is_project_diff_view(view)) {
        root = *demo::project_diff_view(view, app);
    } else if (demo::is_sync_view(view)) {
        auto r = demo::sync_view(view, app);
        if (!r) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *r;
    } else if (demo::is_onboarding_view(view)) {
        root = *demo::onboarding_view(view, app);
    } else if (demo::is_root_view(view)) {
        auto r = demo::root_view(view, app);
        if (!r) {
            std::fprintf(stderr, "ui_demo: unknown view %s\n", view.c_str());
            return 2;
        }
        root = *r;
    }
    WindowOptions options;
    options.title = "Velmor demo";
    options.app_id = "dev.velmor.Demo";
    options.bounds = bounds(0, 0, width, height);
    options.decorations = WindowDecorations::Client;
    auto w = app.try_open_window(options, root);
    if (!w) {
        std::fprintf(stderr, "ui_demo: failed to open a window: %s\n", w.error().message.c_str());
        return 1;
    }
    runtime.run_until(
        app, [] { return false; }, std::chrono::milliseconds(show_ms));
    platform::Result<image::RgbaImage> shot = platform::fail("no frame");
    if (scale != 1) {
        (*w)->draw();
        auto* r = runtime.offscreen_renderer();
        if (r) shot = r->render_to_image((*w)->scene(), (*w)->viewport_size(), scale, runtime.clear_color);
    } else {
        shot = runtime.screenshot(**w);
    }
    if (!shot) {
        std::fprintf(stderr, "ui_demo: %s\n", shot.error().message.c_str());
        return 1;
    }
    if (auto r = image::write_png(out, *shot); !r) {
        std::fprintf(stderr, "ui_demo: %s\n", r.error().message.c_str());
        return 1;
    }
    std::printf("ui_demo: wrote %s (%dx%d)\n", out.c_str(), shot->width, shot->height);
    return 0;
}
