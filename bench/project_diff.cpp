// The project diff page in a real window (Xvfb with Mesa's software
// renderer in CI) on a repository with 20,000 changed lines in 20 files
// (JSON, YAML and JavaScript; every line changed by a word or two, every
// 25th line 1,400 bytes long): opens the working-tree diff, scrolls it top
// to bottom in 200 wheel steps in the unified and then the split layout,
// steps through every hunk, and prints median, p95 and longest UI-thread
// frame beside the blank frame of the same window.
// Target: no frame over 16 ms, median under 8 ms.
#include <fmt/format.h>

#include <chrono>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "git_bench.h"
#include "git_view_bench.h"
#include "ui/git/project_diff/page.h"
#include "ui/git/project_diff/toolbar.h"

namespace {

namespace gvb = git_view_bench;
namespace cg = app::collection_git;
using namespace std::chrono_literals;

constexpr std::string_view kName = "project_diff";
// The step count is fixed and the step length is derived from the row count, so a longer diff
// means longer steps, not more frames. The printed labels below spell out 200, so they must change
// along with this.
constexpr int kSteps = 200;
constexpr int kFiles = 20;
constexpr int kLinesPerFile = 500;  // each removed and added again: 1,000 changed lines

std::string file_line(int file, int i, bool after) {
    std::string word = after ? "updated" : "original";
    std::string pad = i % 25 == 0 ? std::string(1400, 'x') : "";
    switch (file % 3) {
        case 0: return fmt::format("  \"key{}\": \"{} value {}{}\",", i, word, i, pad);
        case 1: return fmt::format("key{}: {} value {}{}", i, word, i, pad);
        default: return fmt::format("const v{} = \"{}\"; // line {}{}", i, word, i, pad);
    }
}

std::string file_path(int file) {
    // The order must match the switch in `file_line`, which also picks by `file % 3`: file 4 gives
    // 1, so it is "data/file-04.yml" with YAML lines.
    static constexpr char const* kExt[] = {"json", "yml", "js"};
    return fmt::format("data/file-{:02}.{}", file, kExt[file % 3]);
}

std::string file_text(int file, bool after) {
    std::string s;
    for (int i = 0; i < kLinesPerFile; ++i) s += file_line(file, i, after) + "\n";
    return s;
}

bool make_repo(std::string const& dir) {
    if (!git_bench::run(dir, {"init", "-q", "-b", "main"})) return false;
    for (int f = 0; f < kFiles; ++f) git_bench::put(dir, file_path(f), file_text(f, false));
    if (!git_bench::run(dir, {"add", "-A"}) || !git_bench::run(dir, {"commit", "-q", "-m", "base"}))
        return false;
    // The second versions are neither staged nor committed, so the changes stay in the working
    // tree, which is the diff being measured.
    for (int f = 0; f < kFiles; ++f) git_bench::put(dir, file_path(f), file_text(f, true));
    return true;
}

// Wheel steps over the list from its top to its end, a frame each.
bench::FrameTimes scroll_list(bench::BenchWindow& w, bool& reached_end) {
    bench::FrameTimes t;
    // The second pass would otherwise start where the first one ended.
    w.edit([](app::VelmorApp& v, gvb::Ctx&) { v.git.project_diff->list.scroll_to({0, 0}); });
    // An untimed frame, drawn before the row count and the list's bounds are read, so that both
    // belong to the current layout.
    gvb::upkeep_frame(w);
    auto const& page = *w.read().git.project_diff;
    auto const rows = page.rows.size();
    auto const bounds = page.list.state().bounds;
    // Takes every row as 24 high. With 20,000 rows that is 480,000 in all, or 2,400 for each of
    // the 200 steps.
    float const total = static_cast<float>(rows) * 24;
    float const step = total / kSteps;
    // The middle of the list, so that the wheel events land on it.
    platform::ui::Point const at{bounds.origin.x + bounds.size.width / 2,
                                 bounds.origin.y + bounds.size.height / 2};
    for (int i = 0; i < kSteps; ++i)
        t.ms.push_back(gvb::upkeep_frame(w, {}, [&] {
            w.window().dispatch_scroll_wheel({at, {0, -step}, {}});
        }));
    // The top row stays short of the last one when the list is at its end, hence the slack of 40:
    // with 20,000 rows, a top row of 19,960 or later passes. Adding to the left side also avoids
    // an unsigned wrap when there are fewer than 40 rows.
    reached_end = w.read().git.project_diff->list.logical_scroll_top().item + 40 >= rows;
    return t;
}

}  // namespace

int main() {
    // Declared before the window, so it is destroyed after it.
    git_fixture::TempFolder repo("velmor-bench-project-diff");
    if (repo.path.empty()) return 1;
    auto start = git_bench::Clock::now();
    if (!make_repo(repo.path)) return 1;
    fmt::print("{}: made a repository with {} changed lines in {} files in {:.0f} ms\n", kName,
               kFiles * kLinesPerFile * 2, kFiles, git_bench::ms_since(start));

    auto const blank = gvb::blank_frames(std::string(kName));
    bench::BenchWindow w(
        std::string(kName), gvb::kWindow,
        [&](app::VelmorApp& v) {
            gvb::link_repository(v, repo.path);
            v.settings.git_panel.diff_split = false;
        },
        [](ui::chrome::ViewContext const& cx) { return ui::git::project_diff::render_project_diff(cx); },
        ui::root::product_slots());
    if (!w.error().empty()) {
        fmt::print("{}: {}\n", kName, w.error());
        return 1;
    }
    // The load time printed below covers the git refresh, opening the page and loading its hunks.
    auto const t0 = git_bench::Clock::now();
    gvb::start_git_refresh(w);
    w.run_until([&] { return w.read().git.status.has_value(); }, 60s);
    w.edit([](app::VelmorApp& v, gvb::Ctx& cx) {
        app::collection_git::panel::open_project_diff(v, cg::ProjectDiffRequest{}, std::nullopt, cx);
    });
    w.run_until(
        [&] {
            // The page may not exist yet, so it is tested first. The file list alone is not
            // enough, because the rows and hunk positions are used once the wait is over.
            auto const& p = w.read().git.project_diff;
            return p && p->files && !p->hunks_loading;
        },
        120s);
    auto const& page = w.read().git.project_diff;
    if (!page || !page->files) {
        fmt::print("{}: the diff did not load\n", kName);
        return 1;
    }
    // Counted from the loaded diff, unlike the figure printed earlier, which is computed from the
    // constants, so the two can be compared.
    std::uint64_t changed = 0;
    for (auto const& f : *page->files) changed += f.added + f.removed;
    fmt::print("{}: diff loaded in {:.0f} ms: {} files, {} changed lines, {} rows\n", kName,
               git_bench::ms_since(t0), page->files->size(), changed, page->rows.size());

    bool unified_end = false, split_end = false;
    auto unified = scroll_list(w, unified_end);
    w.edit([](app::VelmorApp& v, gvb::Ctx&) { ui::git::project_diff::set_diff_layout(v, true); });
    // Draws the first split frame outside the timings, so the cost of switching layout does not
    // count as scrolling.
    gvb::upkeep_frame(w);
    auto split = scroll_list(w, split_end);
    bench::FrameTimes hunks;
    // Read once, after the switch to split; the loop then makes one selection move per position,
    // each in a timed frame of its own.
    auto const positions = w.read().git.project_diff->hunk_positions().size();
    for (std::size_t i = 0; i < positions; ++i)
        hunks.ms.push_back(gvb::upkeep_frame(
            w, [](app::VelmorApp& v, gvb::Ctx&) { v.git.project_diff->move_hunk_selection(true); }));

    gvb::print_frames(kName, "unified, 200 wheel steps", unified);
    fmt::print("{}:   {}\n", kName, unified_end ? "scrolled to the end" : "END NOT REACHED");
    gvb::print_frames(kName, "split, 200 wheel steps", split);
    fmt::print("{}:   {}\n", kName, split_end ? "scrolled to the end" : "END NOT REACHED");
    gvb::print_frames(kName, "every hunk in turn", hunks);
    // Pools the single frame times, so the median is taken over all frames and not over three
    // medians. The blank frames stay out.
    bench::FrameTimes all;
    all.add(unified);
    all.add(split);
    all.add(hunks);
    gvb::print_frames(kName, "all frames", all);
    // The median must be strictly below 8, while a longest frame of exactly 16 still passes. A
    // missed target is only printed and leaves the exit code at 0.
    fmt::print("{}:   target: median under 8 ms ({}), no frame over 16 ms ({})\n", kName,
               all.percentile(0.5) < 8 ? "met" : "MISSED", all.longest() <= 16 ? "met" : "MISSED");
    gvb::print_frames(kName, "blank frame of the same window", blank);
    return 0;
}
