// Draws the git panel over a real repository (staged, unstaged, untracked
// and conflicted files, an upstream ahead and behind, tagged commits) in a
// real window and writes one PNG per state into a folder:
// `git_view_shots [--out DIR] [--size WxH] [--scale S]`. Run it under
// xvfb-run and look at the pictures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/status.h"
#include "app/startup/assets.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/runtime.h"
#include "ui/chrome/view_context.h"
#include "ui/sync/collection_git/panel_root.h"

using namespace platform::ui;
namespace cg = app::collection_git;
namespace fs = std::filesystem;

namespace {

// Runs a shell step in `dir` with a config of its own; false when it fails
// (a conflicting merge is expected to).
bool sh(fs::path const& dir, std::string const& cmd) {
    std::string const full =
        "cd '" + dir.string() +
        "' && export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 "
        "GIT_AUTHOR_DATE=2024-03-01T10:00:00Z GIT_COMMITTER_DATE=2024-03-01T10:00:00Z && " +
        "( " + cmd + " )" + (std::getenv("VELMOR_SHOTS_TRACE") ? "" : " >/dev/null 2>&1");
    bool const ok = std::system(full.c_str()) == 0;
    if (!ok && std::getenv("VELMOR_SHOTS_TRACE")) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return ok;
}

std::string const kUser = "-c user.name=Ada -c user.email=ada@example.com -c init.defaultBranch=main ";

bool commit(fs::path const& dir, std::string const& who, std::string const& message) {
    return sh(dir, "git -c user.name='" + who + "' -c user.email='" + who + "@example.com' commit -q -am '" +
                       message + "'");
}

std::optional<fs::path> make_repo(fs::path const& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "repo", ec);
    auto const repo = root / "repo";
    bool ok = sh(repo, "git " + kUser + "init -q") &&
              sh(repo,
                 "printf 'one\\n' > a.yml && printf 'two\\n' > b.yml && printf 'three\\n' > c.yml && "
                 "mkdir -p api && printf 'get\\n' > api/list.yml && git add -A") &&
              commit(repo, "Ada", "Initial import of the payments collection") && sh(repo, "git tag v0.1") &&
              sh(repo, "printf 'two!\\n' > b.yml") && commit(repo, "Grace", "Add refund request") &&
              sh(repo, "git tag v1.0 && git tag v1.0-rc") && sh(root, "git clone -q --bare repo bare.git") &&
              sh(repo,
                 "git remote add origin ../bare.git && git fetch -q origin && "
                 "git branch -q -u origin/main") &&
              sh(root, "git clone -q bare.git other") &&
              sh(root / "other", "printf 'x\\n' >> api/list.yml") &&
              commit(root / "other", "Linus", "Page through the list") && sh(root / "other", "git push -q") &&
              sh(repo, "git fetch -q") && sh(repo, "git checkout -q -b side") &&
              sh(repo, "printf 'side\\n' > c.yml") && commit(repo, "Linus", "Change c on the side") &&
              sh(repo, "git checkout -q main") && sh(repo, "printf 'main\\n' > c.yml") &&
              commit(repo, "Ada", "Change c on main");
    if (!ok) return std::nullopt;
    sh(repo, "git " + kUser + "merge -q side");  // conflicts on c.yml
    ok = sh(repo, "printf 'staged\\n' > a.yml && git add a.yml") &&
         sh(repo, "printf 'unstaged\\n' >> b.yml") &&
         sh(repo, "printf 'new\\n' > new.yml && printf 'n\\n' > api/create.yml");
    if (!ok) return std::nullopt;
    return repo;
}

struct Shot {
    std::string name;
    std::function<void(app::VelmorApp&)> set;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out = "git-shots";
    float width = 1040, height = 720, scale = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        std::string v = argv[i + 1];
        if (a == "--out")
            out = v;
        else if (a == "--scale")
            scale = std::strtof(v.c_str(), nullptr);
        else if (a == "--size")
            std::sscanf(v.c_str(), "%fx%f", &width, &height);
        else {
            std::fprintf(stderr, "git_view_shots: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    auto const root = fs::temp_directory_path() / "velmor-git-view-shots";
    auto const repo = make_repo(root);
    if (!repo) {
        std::fprintf(stderr, "git_view_shots: could not build the repository (is git installed?)\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);

    auto rt = sdl::Runtime::create(std::make_shared<app::startup::EmbeddedAssets>());
    if (!rt) {
        std::fprintf(stderr, "git_view_shots: %s\n", rt.error().message.c_str());
        return 1;
    }
    auto& runtime = **rt;
    if (auto r = runtime.text_system().add_fonts(fonts::embedded_fonts()); !r) {
        std::fprintf(stderr, "git_view_shots: %s\n", r.error().message.c_str());
        return 1;
    }
    App ui(runtime.services());
    std::string const folder = repo->string();
    auto entity = ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        env.data_root = root / "data";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        v.settings.animations = false;
        domain::collection::RequestCollection c;
        c.id = "payments";
        c.name = "Payments API";
        c.source_folder = folder;
        v.profile.collections_mut().push_back(std::move(c));
        return v;
    });
    // Everything the panel shows, read from the repository as the refresh would.
    auto load = [folder](app::VelmorApp& v) {
        auto& g = v.git;
        auto status = cg::git_status(folder, true);
        if (status) g.status = std::move(*status);
        g.not_a_repository = false;
        g.remote_names = {"origin"};
        g.last_commit = cg::git_repo::last_commit(folder);
        g.history = cg::git_repo::history_log(folder, 500);
        g.history_loaded = true;
        g.history_selection = 1;
        g.line_counts = {{"a.yml", {1, 1}}, {"b.yml", {1, 0}}, {"new.yml", {1, 0}}};
        g.stash_count = 1;
        g.git_panel_open = true;
        v.git_host->panel_shown = true;
    };
    ui::chrome::EmptySlots slots;
    RootView view = [&](Window& w, App& a) -> AnyElement {
        return ui::chrome::with_view_context(
            a.read(entity), entity.downgrade(), w, a, slots, [&](ui::chrome::ViewContext const& cx) {
                bool const right = cx.app.settings.git_panel.dock == domain::persistence::GitPanelDock::right;
                auto main = div().flex_grow().h_full().bg(cx.roles.editor_background);
                auto row = div().size_full().flex_row().text_color(cx.roles.text);
                if (right) row.child(std::move(main));
                row.child(ui::sync::collection_git::render_git_panel(cx));
                if (!right) row.child(div().flex_grow().h_full().bg(cx.roles.editor_background));
                return row.into_any();
            });
    };
    WindowOptions options;
    options.title = "Velmor git panel";
    options.app_id = "dev.velmor.GitShots";
    options.bounds = bounds(0, 0, width, height);
    options.decorations = WindowDecorations::Client;
    auto w = ui.try_open_window(options, view);
    if (!w) {
        std::fprintf(stderr, "git_view_shots: %s\n", w.error().message.c_str());
        return 1;
    }

    auto reset = [&](app::VelmorApp& v) {
        v.reset_transient_ui();
        v.git.clear_transient_ui();
        v.git.history_tab = false;
        v.git.commit_editor_expanded = false;
        v.git.message.clear();
        v.settings.git_panel = {};
        load(v);
    };
    std::vector<Shot> shots = {
        {"changes-list", [](app::VelmorApp&) {}},
        {"changes-tree", [](app::VelmorApp& v) { v.settings.git_panel.tree_view = true; }},
        {"menu-stage", [](app::VelmorApp& v) { v.git.stage_menu_open = true; }},
        {"menu-view-options", [](app::VelmorApp& v) { v.git.view_options_menu_open = true; }},
        {"menu-remote", [](app::VelmorApp& v) { v.git.remote_menu_open = true; }},
        {"menu-commit", [](app::VelmorApp& v) { v.git.commit_menu_open = true; }},
        {"menu-target", [](app::VelmorApp& v) { v.git.target_menu_open = true; }},
        {"menu-panel",
         [](app::VelmorApp& v) {
             v.git.changes_menu = cg::ChangesMenu{std::nullopt, {120, 200}};
         }},
        {"menu-entry",
         [](app::VelmorApp& v) {
             v.git.entry_menu = cg::EntryMenu{"new.yml", {120, 120}};
         }},
        {"editor-expanded",
         [](app::VelmorApp& v) {
             v.git.commit_editor_expanded = true;
             v.settings.git_panel.commit_title_max_length = 50;
             v.git.message = "Rework the refund request so that it carries an idempotency key\n\nBody.";
             v.git.coauthor_picker = std::vector<cg::CommitAuthor>{{"Grace", "grace@example.com"},
                                                                   {"Linus", "linus@example.com"}};
         }},
        {"history", [](app::VelmorApp& v) { v.git.history_tab = true; }},
        {"empty-not-a-repository",
         [](app::VelmorApp& v) {
             v.git.status.reset();
             v.git.not_a_repository = true;
         }},
        {"docked-right",
         [](app::VelmorApp& v) { v.settings.git_panel.dock = domain::persistence::GitPanelDock::right; }},
    };
    for (auto const& shot : shots) {
        ui.update(entity, [&](app::VelmorApp& v, Context<app::VelmorApp>& c) {
            reset(v);
            shot.set(v);
            c.notify();
        });
        runtime.run_until(
            ui, [] { return false; }, std::chrono::milliseconds(250));
        platform::Result<image::RgbaImage> img = platform::fail("no frame");
        if (scale != 1) {
            (*w)->draw();
            if (auto* r = runtime.offscreen_renderer())
                img = r->render_to_image((*w)->scene(), (*w)->viewport_size(), scale, runtime.clear_color);
        } else {
            img = runtime.screenshot(**w);
        }
        if (!img) {
            std::fprintf(stderr, "git_view_shots: %s: %s\n", shot.name.c_str(), img.error().message.c_str());
            return 1;
        }
        auto const file = (fs::path(out) / (shot.name + ".png")).string();
        if (auto r = image::write_png(file, *img); !r) {
            std::fprintf(stderr, "git_view_shots: %s\n", r.error().message.c_str());
            return 1;
        }
        std::printf("git_view_shots: wrote %s (%dx%d)\n", file.c_str(), img->width, img->height);
    }
    fs::remove_all(root, ec);
    return 0;
}
