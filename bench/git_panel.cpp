// Opens the git panel in a real window (Xvfb with Mesa's software renderer
// in CI) over a repository with 10,000 changed files in 500 folders and
// 5,000 commits, scrolls Changes (list and tree) and History from top to
// bottom in 100 wheel steps each, and prints the median, p95 and longest
// UI-thread frame beside the blank frame of the same window, and the frame
// that rebuilds the rows after a status refresh.
// Targets: median under 4 ms, no scrolling frame over 16 ms.
#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/status.h"
#include "bench_window.h"
#include "git_bench.h"
#include "platform/ui/div.h"
#include "ui/sync/collection_git/panel_root.h"

namespace pui = platform::ui;
namespace cg = app::collection_git;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 500;
constexpr int kCommits = 5000;

std::string file_path(int i) {
    return fmt::format("collections/folder-{:03}/request-{:05}.yml", i % kFolders, i);
}

// 5,000 commits through fast-import; the last one holds the first half of
// the files, which are then changed, and the second half is left untracked.
bool make_repo(std::string const& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (!git_bench::run(dir, {"init", "-q", "-b", "main"})) return false;
    std::string stream;
    for (int c = 1; c <= kCommits; ++c) {
        std::string const msg = fmt::format("Change number {} of the payments collection", c);
        std::string const body = fmt::format("{}\n", c);
        stream += fmt::format(
            "commit refs/heads/main\nmark :{}\ncommitter Bench <bench@example.com> {} +0000\n"
            "data {}\n{}\n",
            c, 1700000000 + c * 60, msg.size(), msg);
        if (c > 1) stream += fmt::format("from :{}\n", c - 1);
        stream += fmt::format("M 100644 inline log.txt\ndata {}\n{}\n", body.size(), body);
        if (c == kCommits)
            for (int i = 0; i < kFiles / 2; ++i)
                stream += fmt::format("M 100644 inline {}\ndata 4\none\n\n", file_path(i));
        if (c % 500 == 0)
            stream += fmt::format("tag v{}\nfrom :{}\ntagger Bench <bench@example.com> {} +0000\ndata 0\n\n",
                                  c / 500, c, 1700000000 + c * 60);
    }
    if (!git_bench::run(dir, {"fast-import", "--quiet"}, stream)) return false;
    if (!git_bench::run(dir, {"checkout", "-q", "-f", "main"})) return false;
    for (int i = 0; i < kFiles; ++i) {
        auto const p = fs::path(dir) / file_path(i);
        fs::create_directories(p.parent_path(), ec);
        std::ofstream(p) << "changed\n";
    }
    return true;
}

// The panel's data, read as the refresh reads it.
void load(app::VelmorApp& v, std::string const& folder) {
    auto& g = v.git;
    auto status = cg::git_status(folder, true);
    if (status) g.status = std::move(*status);
    g.history = cg::git_repo::history_log(folder, kCommits);
    g.history_loaded = true;
    g.history_page_size = kCommits + 500;
    g.git_panel_open = true;
}

bool g_blank = false;

struct Figures {
    bench::FrameTimes frames;
    void print(std::string_view what, double blank) const {
        fmt::print(
            "git_panel: {}: median {:.2f} ms, p95 {:.2f} ms, longest {:.2f} ms over {} frames "
            "(blank frame {:.2f} ms)\n",
            what, frames.percentile(0.5), frames.percentile(0.95), frames.longest(), frames.ms.size(), blank);
    }
};

}  // namespace

int main() {
    std::string const folder = (fs::temp_directory_path() / "velmor-bench-git-panel").string();
    auto const t0 = git_bench::Clock::now();
    if (!make_repo(folder)) return 1;
    fmt::print("git_panel: repository of {} commits and {} changed files in {} folders built in {:.0f} ms\n",
               kCommits, kFiles, kFolders, git_bench::ms_since(t0));

    ui::chrome::EmptySlots slots;
    bench::BenchWindow w(
        "git_panel", {1040, 720},
        [&](app::VelmorApp& v) {
            domain::collection::RequestCollection c;
            c.id = "bench";
            c.name = "Payments API";
            c.source_folder = folder;
            v.profile.collections_mut().push_back(std::move(c));
            load(v, folder);
        },
        [](ui::chrome::ViewContext const& cx) {
            if (g_blank) return pui::div().size_full().bg(cx.roles.editor_background).into_any();
            return pui::div()
                .size_full()
                .flex_row()
                .bg(cx.roles.editor_background)
                .child(ui::sync::collection_git::render_git_panel(cx))
                .into_any();
        },
        slots);
    if (!w.error().empty()) {
        fmt::print("git_panel: {}\n", w.error());
        return 1;
    }
    auto notify = [&] { w.edit([](app::VelmorApp&, pui::Context<app::VelmorApp>&) {}); };

    g_blank = true;
    bench::FrameTimes blank;
    for (int i = 0; i < 60; ++i) blank.ms.push_back(w.frame(notify));
    g_blank = false;
    double const blank_ms = blank.percentile(0.5);

    struct Pass {
        std::string name;
        bool history, tree;
    };
    for (auto const& pass : {Pass{"Changes list", false, false}, Pass{"Changes tree", false, true},
                             Pass{"History", true, false}}) {
        w.edit([&](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
            v.git.history_tab = pass.history;
            v.settings.git_panel.tree_view = pass.tree;
        });
        w.frame();
        w.frame();
        auto const& list = pass.history ? w.read().git.history_list : w.read().git.changes_list;
        auto const& s = list.state();
        float const total = s.item_height * static_cast<float>(s.count) - s.bounds.size.height;
        float const step = std::max(total / 100.f, 1.f);
        pui::Point const at{s.bounds.origin.x + 20, s.bounds.origin.y + 20};
        Figures f;
        for (int i = 0; i < 100; ++i)
            f.frames.ms.push_back(w.frame([&] { w.window().dispatch_scroll_wheel({at, {0, -step}, {}}); }));
        f.print(
            fmt::format("{} ({} rows, scrolled to {:.0f} of {:.0f} px)", pass.name, s.count, s.offset, total),
            blank_ms);
    }

    // A status refresh: new entries, the rows rebuilt in the next frame.
    w.edit([](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
        v.git.history_tab = false;
        v.settings.git_panel.tree_view = false;
    });
    w.frame();
    std::ofstream(fs::path(folder) / file_path(0)) << "changed again and again\n";
    Figures refresh;
    for (int i = 0; i < 5; ++i) {
        auto status = cg::git_status(folder, true);
        if (!status) return 1;
        if (!status->entries.empty()) std::swap(status->entries.front(), status->entries.back());
        refresh.frames.ms.push_back(w.frame([&] {
            w.edit([&](app::VelmorApp& v, pui::Context<app::VelmorApp>&) { v.git.status = *status; });
        }));
    }
    refresh.print("the frame after a status refresh", blank_ms);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
