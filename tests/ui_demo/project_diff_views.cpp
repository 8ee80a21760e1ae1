/*
 * Draws the project diff page over diffs built by hand, without running git. project_diff_view
 * splits the name into a state and a theme, gives a new app one collection and a git status, and
 * fills the diff model for that state. Small helpers build the lines and files, and file derives
 * the counts and word highlights from them. The returned closure shares ownership of the app and
 * renders the page from it. Name checking comes first, since the later cutting relies on the
 * prefix being there.
 */
#include "project_diff_views.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/collection_git/panel/operation_texts.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"
#include "ui/git/project_diff/page.h"

namespace demo {

namespace pui = platform::ui;
namespace cg = app::collection_git;

namespace {

// The part of a view name between "project-diff-" and an optional "-dark". Each has a branch in
// project_diff_view except "loading", which leaves the new diff model without files or an error. A
// name added here without a branch would look the same as "loading".
constexpr std::string_view kStates[] = {"unified", "split",   "staged", "conflicts", "commit",
                                        "stash",   "loading", "error",  "empty"};

// A line has a number only on the sides where it exists: context lines carry both, added lines
// just the new one and removed lines just the old one.
cg::DiffLine line(cg::DiffLineKind kind, std::string text, std::optional<std::uint64_t> o,
                  std::optional<std::uint64_t> n) {
    cg::DiffLine l;
    l.kind = kind;
    l.text = std::move(text);
    l.old_line = o;
    l.new_line = n;
    return l;
}
cg::DiffLine ctx(std::string t, std::uint64_t o, std::uint64_t n) {
    return line(cg::DiffLineKind::Context, std::move(t), o, n);
}
cg::DiffLine add(std::string t, std::uint64_t n) {
    return line(cg::DiffLineKind::Added, std::move(t), {}, n);
}
cg::DiffLine del(std::string t, std::uint64_t o) {
    return line(cg::DiffLineKind::Removed, std::move(t), o, {});
}

// Builds one file's diff and derives its totals from the line kinds, so the samples can't disagree
// with their counts. Refund.json below gives 4 added and 3 removed. With no hunks, as in the
// conflicts state, nothing is added to the counts.
cg::FileDiff file(std::string path, std::vector<std::vector<cg::DiffLine>> hunks) {
    cg::FileDiff f;
    f.path = std::move(path);
    for (auto& lines : hunks) {
        cg::DiffHunk h;
        for (auto const& l : lines) {
            f.added += l.kind == cg::DiffLineKind::Added;
            f.removed += l.kind == cg::DiffLineKind::Removed;
        }
        // Moved only after the counting loop above has read the lines.
        h.lines = std::move(lines);
        f.hunks.push_back(std::move(h));
    }
    // Runs once the hunks are in the file, because it works on the lines stored there.
    cg::git_repo::compute_word_ranges(f);
    return f;
}

// Line numbers are written by hand and must stay consistent. The first hunk removes two lines and
// adds three, ending at old 6 and new 7, so the second starts one apart, at 12 and 13. The first
// file has two hunks, which the hunk positions used below depend on.
std::vector<cg::FileDiff> json_and_yaml() {
    return {file("collections/payments/refund.json",
                 {{ctx("{", 1, 1), ctx("  \"method\": \"POST\",", 2, 2),
                   del("  \"url\": \"https://api.example.com/v1/refunds\",", 3),
                   add("  \"url\": \"https://api.example.com/v2/refunds\",", 3),
                   ctx("  \"headers\": {", 4, 4), del("    \"Idempotency-Key\": \"{{key}}\"", 5),
                   add("    \"Idempotency-Key\": \"{{refundKey}}\",", 5),
                   add("    \"Accept\": \"application/json\"", 6), ctx("  }", 6, 7)},
                  {ctx("  \"body\": {", 12, 13), del("    \"amount\": 1200,", 13),
                   add("    \"amount\": 1250,", 14), ctx("    \"currency\": \"EUR\"", 14, 15)}}),
            file("environments/staging.yml",
                 {{ctx("name: staging", 1, 1), del("baseUrl: https://staging.example.com", 2),
                   add("baseUrl: https://staging-eu.example.com", 2), add("timeoutMs: 8000", 3),
                   ctx("# keep in sync with production", 3, 4)}})};
}

// The slots sit next to the app because the view context is given them at draw time, so they must
// outlive project_diff_view.
struct State {
    pui::Entity<app::VelmorApp> app;
    ui::chrome::EmptySlots slots;
};

}  // namespace

bool is_project_diff_view(std::string_view name) {
    if (!name.starts_with("project-diff-")) return false;
    // 13 is the length of "project-diff-" and 5 that of "-dark". "project-diff-split-dark" becomes
    // "split-dark", then "split". "project-diff-dark" leaves "dark", which has no hyphen to match
    // and is refused.
    name.remove_prefix(13);
    if (name.ends_with("-dark")) name.remove_suffix(5);
    for (auto s : kStates)
        if (s == name) return true;
    return false;
}

std::optional<pui::RootView> project_diff_view(std::string_view name, pui::App& ui) {
    if (!is_project_diff_view(name)) return std::nullopt;
    bool const dark = name.ends_with("-dark");
    // Repeats the cut made in the name check: "project-diff-split-dark" has 23 characters, and 23
    // - 13 - 5 leaves the 5 of "split".
    std::string state(name.substr(13, name.size() - 13 - (dark ? 5 : 0)));
    auto s = std::make_shared<State>();
    s->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        // A folder under the system's temporary directory keeps the app's data apart from a real
        // profile.
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        v.settings.animations = false;
        v.themes = app::theme::ThemeRegistry::load({});
        // The theme is picked by name, so the registry has to be loaded first.
        v.themes.select(dark ? "One Dark" : "One Light");
        domain::collection::RequestCollection c;
        c.id = "demo";
        c.name = "Payments API";
        c.source_folder = "/tmp/velmor-demo-repo";
        v.profile.collections_mut().push_back(std::move(c));
        auto& g = v.git;
        g.status = cg::GitStatus{};
        g.status->folder = "/tmp/velmor-demo-repo";
        // The letters follow git's short status, index first and working tree second. Refund.json
        // is changed in both, which fits its partly staged hunk below; staging.yml is changed only
        // in the working tree.
        g.status->entries = {{"collections/payments/refund.json", std::nullopt, 'M', 'M'},
                             {"environments/staging.yml", std::nullopt, ' ', 'M'}};
        g.project_diff.emplace();
        auto& p = *g.project_diff;
        // The split flag is the only difference between the unified and split states.
        p.split = state == "split";
        if (state == "unified" || state == "split" || state == "staged") {
            p.set_files(json_and_yaml());
            p.staged_hunks[{0, 0}] = cg::HunkStageState::Partial;
            p.staged_hunks[{0, 1}] = cg::HunkStageState::Staged;
            p.selected_hunk = cg::HunkPosition{0, state == "staged" ? 1u : 0u};
            if (state == "staged") {
                p.collapsed_paths = {"environments/staging.yml"};
                // The rows were built before the path was collapsed, so they are built again. The
                // selection is then set once more, so it holds the second hunk whatever the
                // rebuild did to it.
                p.rebuild_rows();
                p.selected_hunk = cg::HunkPosition{0, 1};
            }
        } else if (state == "conflicts") {
            // Replaces the two modified entries with one that is unmerged on both sides, matching
            // the only file shown. Its blocks set two lines against one, then one against two.
            g.status->entries = {{"collections/orders/list.yml", std::nullopt, 'U', 'U'}};
            auto f = file("collections/orders/list.yml", {});
            f.conflicts = {{"HEAD", "feature/paging", {"limit: 50", "sort: created"}, {"limit: 100"}},
                           {"", "", {"retries: 2"}, {"retries: 3", "backoffMs: 250"}}};
            p.set_files({f});
        } else if (state == "commit" || state == "stash") {
            // Commit and stash share the header and files below; only the commit gets a hash of
            // its own and a web base for the host button.
            if (state == "commit") {
                p.commit = "8f3c2a1d9b7e4f60a1c2d3e4f5a6b7c8d9e0f1a2";
                g.commit_web_base = cg::HostingWebBase{"https://github.com/velmor/demo", "GitHub"};
            } else {
                p.stash_index = 0;
                p.stash_ref = "stash@{0}";
            }
            // The commit message has a subject, a blank line and a body, while the stash message
            // is a subject alone.
            p.revision_header = cg::CommitHeader{
                "8f3c2a1d9b7e4f60a1c2d3e4f5a6b7c8d9e0f1a2", "Grace Hopper", "grace@example.com", 1710064800,
                state == "commit" ? "Switch refunds to the v2 endpoint\n\nThe v1 endpoint is retired in June."
                                  : "WIP on main: 1a2b3c4 Fix typo"};
            p.set_files(json_and_yaml());
        } else if (state == "error") {
            p.diff_error =
                "fatal: ambiguous argument 'HEAD': unknown revision or path not in the working tree.";
        } else if (state == "empty") {
            // An explicit empty list is what sets this state apart from "loading", where set_files
            // is not called.
            p.set_files({});
        }
        v.pages.project_diff_open = true;
        v.pages.project_diff_page_active = true;
        return v;
    });
    return [s](pui::Window& w, pui::App& a) -> pui::AnyElement {
        return ui::chrome::with_view_context(a.read(s->app), s->app.downgrade(), w, a, s->slots,
                                             [&](ui::chrome::ViewContext const& cx) {
                                                 return pui::div()
                                                     .size_full()
                                                     .flex_col()
                                                     .text_color(cx.roles.text)
                                                     .child(ui::git::project_diff::render_project_diff(cx))
                                                     .into_any();
                                             });
    };
}

}  // namespace demo
