// The commit graph page in the real main window (Xvfb with Mesa's software
// renderer in CI) on bench/git_log's repository (20,000 commits on 8
// branches with merges and octopus merges): the time from opening the page
// to its first frame with rows, at the first page of 400 commits and at a
// limit of 20,000, beside git's own log run for the same count; then all
// 20,000 rows scrolled by the wheel and walked by keys with a search's
// matches tinted and the selected commit's details loaded, beside the blank
// frame of the same window.
// Target: first frame with rows under 500 ms beyond git's own log run; no
// scrolling frame over 16 ms.
// While the product's graph page slot is still its stand-in box (it draws
// no rows), the program draws the graph rows in a virtual list the way the
// page will (src/ui/git/graph_rows.h in a uniform list over the panel
// state) and says so; the details panel then is not drawn, only loaded.
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/panel/panel_ops.h"
#include "git_bench.h"
#include "git_view_bench.h"
#include "ui/git/graph_rows.h"

namespace git_panel = app::collection_git::panel;

namespace {

namespace gvb = git_view_bench;
namespace cg = app::collection_git;
namespace pui = platform::ui;
using namespace std::chrono_literals;

constexpr std::string_view kName = "git_graph_page";
constexpr int kCommits = 20000;
constexpr int kBranches = 8;
constexpr int kRounds = 3;
constexpr int kWheelSteps = 200;
constexpr char const* kQuery = "on b3";

// The graph rows in a uniform list over the panel state, as the page lays
// them out: the Graph column as wide as the lanes, the other columns by the
// state's widths, the search's matches tinted.
pui::AnyElement graph_rows_list(ui::chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    static std::vector<std::size_t> seen;
    static auto matches = std::make_shared<std::vector<std::size_t> const>();
    if (seen != g.graph_search_matches) {
        seen = g.graph_search_matches;
        matches = std::make_shared<std::vector<std::size_t> const>(seen);
    }
    ui::git::GraphRowsContext ctx;
    if (g.graph_search) ctx.search_text = g.graph_search->query;
    ctx.case_sensitive = g.graph_search_case_sensitive;
    ctx.graph_width = static_cast<float>(std::max<std::size_t>(g.graph_lane_count, 1)) * ui::git::kLanePitch +
                      ui::git::kLaneMargin * 2;
    ctx.column_weights = g.graph_column_widths;
    ctx.palette = cx.palette;
    ctx.match_rows = matches;
    ctx.app = cx.entity;
    ctx.slots = &cx.slots;
    auto list = pui::uniform_list("git-graph-list", ui::git::graph_item_count(g),
                                  [ctx](std::size_t b, std::size_t e, pui::Window& w, pui::App& ui) {
                                      return ui::git::render_git_graph_range(ctx, b, e, w, ui);
                                  })
                    .track_scroll(g.graph_list);
    return pui::div()
        .id("git-graph")
        .flex_1()
        .min_h(0.f)
        .flex_col()
        .bg(cx.roles.editor_background)
        .child(std::move(list))
        .into_any();
}

class GraphRowsSlots : public ui::root::ProductSlots {
public:
    ui::root::AnyElement git_graph(ui::root::ViewContext const& cx) const override {
        return graph_rows_list(cx);
    }
};

bool shows_text(pui::Window& w, std::string_view part) {
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text.find(part) != std::string::npos) return true;
    return false;
}

// Opening the page (closed first) to its first frame with rows, in ms.
double open_to_rows(bench::BenchWindow& w, std::size_t limit) {
    gvb::upkeep_frame(w, [](app::VelmorApp& v, gvb::Ctx&) { git_panel::close_git_graph_tab(v); });
    w.run_until([&] { return !w.read().git.refresh_in_flight; }, 30s);
    auto const t0 = git_bench::Clock::now();
    gvb::upkeep_frame(w, [limit](app::VelmorApp& v, gvb::Ctx& cx) {
        git_panel::open_git_graph_tab(v);
        v.git.graph_page_size = limit;
        git_panel::refresh_git_status(v, cx);
    });
    w.run_until([&] { return w.read().git.graph_loaded; }, 60s);
    gvb::upkeep_frame(w);
    return git_bench::ms_since(t0);
}

double git_log_ms(std::string const& dir, std::size_t count) {
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        auto t0 = git_bench::Clock::now();
        (void)cg::run_git(dir, {"log", "--all", "--topo-order", "-n" + std::to_string(count),
                                "--pretty=format:%H%x1f%P%x1f%s%x1f%an%x1f%ct%x1f%D"});
        ms.push_back(git_bench::ms_since(t0));
    }
    return git_bench::median(ms);
}

void set_up(app::VelmorApp& v, std::string const& dir) {
    gvb::link_repository(v, dir);
    // The page fills the window's main area beside the sidebar.
    v.git.git_panel_open = false;
    v.git_host->panel_shown = false;
}

}  // namespace

int main() {
    git_fixture::TempFolder repo("velmor-bench-git-graph");
    if (repo.path.empty()) return 1;
    auto start = git_bench::Clock::now();
    if (!git_fixture::make_branchy_repo(repo.path, kCommits, kBranches)) return 1;
    fmt::print("{}: generated {} commits on {} branches in {:.0f} ms\n", kName, kCommits, kBranches,
               git_bench::ms_since(start));

    auto const blank = gvb::blank_frames(std::string(kName));
    auto make_window = [&](ui::chrome::ViewSlots const& slots) {
        return std::make_unique<bench::BenchWindow>(
            std::string(kName), gvb::kWindow, [&](app::VelmorApp& v) { set_up(v, repo.path); },
            gvb::root_view, slots);
    };
    auto w = make_window(ui::root::product_slots());
    if (!w->error().empty()) {
        fmt::print("{}: {}\n", kName, w->error());
        return 1;
    }
    (void)open_to_rows(*w, cg::kGraphPageSize);
    if (w->read().git.graph_commits.empty()) {
        fmt::print("{}: the graph did not load\n", kName);
        return 1;
    }
    bool const page_on_main = shows_text(w->window(), w->read().git.graph_commits.front().subject);
    static GraphRowsSlots rows_slots;
    if (!page_on_main) {
        fmt::print("{}: the graph page slot draws no rows yet: measuring the graph rows in a virtual list\n",
                   kName);
        w.reset();
        w = make_window(rows_slots);
        if (!w->error().empty()) return 1;
        (void)open_to_rows(*w, cg::kGraphPageSize);
        if (!shows_text(w->window(), w->read().git.graph_commits.front().subject)) {
            fmt::print("{}: the graph rows were not drawn\n", kName);
            return 1;
        }
    }

    for (std::size_t limit : {cg::kGraphPageSize, static_cast<std::size_t>(kCommits)}) {
        std::vector<double> open;
        for (int i = 0; i < kRounds; ++i) open.push_back(open_to_rows(*w, limit));
        double const git = git_log_ms(repo.path, limit);
        double const ours = git_bench::median(open);
        fmt::print(
            "{}: open to first frame with rows at {} commits: {:.0f} ms; git's own log run {:.0f} ms; beyond "
            "it "
            "{:.0f} ms (target under 500 ms: {})\n",
            kName, limit, ours, git, ours - git, ours - git < 500 ? "met" : "MISSED");
    }
    auto const& g = w->read().git;
    fmt::print("{}: {} commits loaded, {} lanes at the widest\n", kName, g.graph_commits.size(),
               g.graph_lane_count);

    // A search's matches and the first commit's details.
    w->edit([](app::VelmorApp& v, gvb::Ctx& cx) {
        v.git.graph_search_open = true;
        v.boxes.git_graph_search = kQuery;
        git_panel::submit_graph_search(v, cx);
        v.git.graph_selection = 0;
        git_panel::load_commit_details(v, cx);
    });
    w->run_until([&] { return g.graph_search && !g.graph_search->pending && g.commit_details.has_value(); },
                 60s);
    fmt::print("{}: \"{}\" matches {} commits; details of the first commit {}\n", kName, kQuery,
               g.graph_search_matches.size(), g.commit_details ? "loaded" : "NOT LOADED");
    for (int i = 0; i < 5; ++i) gvb::upkeep_frame(*w);

    auto const wheel = gvb::scroll_by_wheel(*w, g.graph_list, kWheelSteps);

    // Keys as a user presses them: through the window, else (if nothing
    // took them) straight to the page's key handler.
    bench::FrameTimes keys;
    bool through_window = true;
    auto press = [&](std::string key) {
        keys.ms.push_back(gvb::upkeep_frame(*w, {}, [&] {
            auto before = w->read().git.graph_selection;
            w->window().dispatch_keystroke(pui::Keystroke{{}, key, std::nullopt});
            if (w->read().git.graph_selection != before) return;
            through_window = false;
            w->edit(
                [&](app::VelmorApp& v, gvb::Ctx& cx) { (void)git_panel::graph_key_down(v, key, {}, cx); });
        }));
    };
    press("home");
    for (int i = 0; i < 300; ++i) press("down");
    press("end");
    for (int i = 0; i < 300; ++i) press("up");
    press("home");
    std::size_t const last_row = g.graph_selection.value_or(0);

    gvb::print_scroll(kName, fmt::format("all rows, {} wheel steps", kWheelSteps), wheel);
    gvb::print_frames(kName, "keys (home, 300 down, end, 300 up, home)", keys);
    fmt::print("{}:   (keys {}; selection back at row {})\n", kName,
               through_window ? "through the window" : "sent to the page's key handler", last_row);
    bench::FrameTimes all;
    all.add(wheel.frames);
    all.add(keys);
    fmt::print("{}:   target: no scrolling frame over 16 ms ({})\n", kName,
               all.longest() <= 16 ? "met" : "MISSED");
    gvb::print_frames(kName, "blank frame of the same window", blank);
    return 0;
}
