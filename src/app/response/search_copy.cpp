#include "app/response/search_copy.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "app/response/body_rows.h"
#include "app/response/release.h"
#include "app/velmor_app.h"
#include "domain/response/text_search.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/ui/task.h"
#include "platform/url/percent.h"

namespace app::response {

namespace {

using Tag = model::InputFieldTag;

std::string const& query_of(VelmorApp const& app) { return app.boxes.response_search; }

// The selection's ends clamped and moved back to character boundaries; none
// when empty.
std::optional<std::pair<std::size_t, std::size_t>> clamped_selection(VelmorApp const& app) {
    auto const& sel = app.response_ui.selection;
    auto const* view = active_view(app);
    if (!sel || !view) return std::nullopt;
    auto const a = shown_floor_boundary(*view, sel->first), b = shown_floor_boundary(*view, sel->second);
    if (a >= b) return std::nullopt;
    return std::pair{a, b};
}

std::size_t shown_size(VelmorApp const& app) {
    auto const* view = active_view(app);
    return view ? view->shown_size() : 0;
}

// An empty body is shown as a placeholder, which is no text of the body.
bool shows_body_text(domain::response::ResponseBodyView const& view) {
    return view.shown_size() != 0 && !view.body.empty();
}

platform::ui::Task<void> redraw_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                     platform::ui::Duration delay) {
    co_await ui.timer(delay);
    (void)weak.update(ui, [](VelmorApp&, platform::ui::Context<VelmorApp>& cx) { cx.notify(); });
}

std::optional<std::string> copy_text(VelmorApp const& app) {
    if (auto t = selected_response_text(app)) return t;
    return active_response_text(app);
}

// A body that is not valid UTF-8 is shown as its bytes; the clipboard takes
// text, with U+FFFD where the viewer draws it.
std::string clipboard_text(std::string text) {
    if (platform::json::valid_utf8(text)) return text;
    return platform::url::utf8_decode_lossy(text);
}

bool write_and_report(VelmorApp& app, platform::ui::App& ui, std::string text) {
    if (!ui.platform().write_to_clipboard(clipboard_text(std::move(text)))) {
        app.set_tab_status(std::string(kCopyFailed), true);
        return false;
    }
    auto const* r = active_response(app);
    if (app.response_ui.selection)
        app.set_tab_status(std::string(kCopiedSelection));
    else if (r && r->error)
        app.set_tab_status(std::string(kCopiedError));
    else
        app.set_tab_status(std::string(kCopiedBody));
    return true;
}

}  // namespace

namespace {

struct SearchKey {
    std::uint64_t version = 0;
    std::string query;
    bool case_sensitive = false, whole_word = false;
    bool operator==(SearchKey const&) const = default;
};

// The matches of the last search, reused while the text, the query and the
// toggles stay: the bar asks every frame. A long text is searched in the
// background from a hold on it kept per text version (with the index a
// pretty form is printed by). UI thread only.
struct SearchCache {
    std::optional<SearchKey> key;
    SharedMatches matches;
    std::optional<SearchKey> running;
    std::uint64_t text_version = 0;
    std::shared_ptr<std::string const> text;
    std::shared_ptr<domain::response::PrettyIndex const> pretty;
    // A query typed while its matches were still being searched: the
    // first of them is chosen when they come.
    std::optional<SearchKey> follow;
};

SearchCache& search_cache() {
    thread_local SearchCache cache;
    return cache;
}

SearchKey key_of(VelmorApp const& app, domain::response::ResponseBodyView const& view) {
    auto const& ui = app.response_ui;
    return {view.view_version, query_of(app), ui.search_case_sensitive, ui.search_whole_word};
}

bool searched_in_background(VelmorApp const& app, domain::response::ResponseBodyView const& view) {
    return view.view_version != 0 && !query_of(app).empty() && view.shown_size() > kForegroundSearchBytes;
}

// The shown text's matches: a pretty form's printed as it is searched.
Matches find_matches(std::string_view text, domain::response::PrettyIndex const* pretty,
                     SearchKey const& key) {
    if (pretty)
        return domain::response::find_pretty_matches(text, *pretty, key.query, key.case_sensitive,
                                                     key.whole_word);
    return domain::response::find_text_matches(text, key.query, key.case_sensitive, key.whole_word);
}

platform::ui::Task<void> search_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                     std::shared_ptr<std::string const> text,
                                     std::shared_ptr<domain::response::PrettyIndex const> pretty,
                                     SearchKey key) {
    auto step = ui.background([text, pretty, key] { return find_matches(*text, pretty.get(), key); });
    auto found = co_await step;
    // The cache may have moved on to another text meanwhile.
    release_in_background(ui.foreground(), std::move(text));
    release_in_background(ui.foreground(), std::move(pretty));
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        auto& cache = search_cache();
        if (cache.running != key) return;
        cache.running.reset();
        cache.key = key;
        // The list it replaces is freed off the UI thread.
        release_in_background(
            ui.foreground(), std::exchange(cache.matches, std::make_shared<Matches const>(std::move(found))));
        if (cache.follow == key) follow_response_query(app);
        cx.notify();
    });
    // Stale matches, when the cache moved on.
    release_in_background(ui.foreground(), std::move(found));
}

}  // namespace

namespace {

SharedMatches no_matches() {
    static SharedMatches const none = std::make_shared<Matches const>();
    return none;
}

}  // namespace

SharedMatches find_response_matches(VelmorApp const& app) {
    auto const* view = active_view(app);
    if (!view) return no_matches();
    auto& cache = search_cache();
    auto key = key_of(app, *view);
    if (view->view_version != 0 && cache.key == key && cache.matches) return cache.matches;
    // Not known yet: the background search brings them.
    if (searched_in_background(app, *view)) return no_matches();
    auto found =
        std::make_shared<Matches const>(view->pretty ? find_matches(view->body, view->pretty.get(), key)
                                                     : find_matches(view->shown_text(), nullptr, key));
    if (view->view_version != 0) {
        cache.key = std::move(key);
        cache.matches = found;
    }
    return found;
}

bool response_search_pending(VelmorApp const& app) {
    auto const* view = active_view(app);
    if (!app.response_ui.search_open || !view || !searched_in_background(app, *view)) return false;
    return search_cache().key != key_of(app, *view);
}

void start_background_response_search(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    if (!response_search_pending(app)) return;
    // A streamed body grows in place; a search holding it would make every
    // tick copy it. The whole body is searched once it has come.
    if (app.active_send_started_at()) return;
    auto const& view = *active_view(app);
    auto& cache = search_cache();
    auto key = key_of(app, view);
    if (cache.running == key) return;
    if (!cache.text || cache.text_version != view.view_version) {
        // The shown text is shared as it is, never copied; an older one the
        // cache was the last to hold is freed off the UI thread.
        auto next = view.display && !view.display->empty() ? view.display : view.body.shared();
        release_in_background(cx.app().foreground(), std::exchange(cache.text, std::move(next)));
        release_in_background(cx.app().foreground(), std::exchange(cache.pretty, view.pretty));
        cache.text_version = view.view_version;
    }
    cache.running = key;
    auto& ui = cx.app();
    ui.spawn(search_task(cx.weak_entity(), ui, cache.text, cache.pretty, std::move(key))).detach();
}

SharedMatches response_search_matches(VelmorApp const& app) {
    if (!app.response_ui.search_open) return no_matches();
    return find_response_matches(app);
}

std::optional<std::size_t> current_response_match(VelmorApp const& app, Matches const& matches) {
    auto sel = clamped_selection(app);
    if (!sel) return std::nullopt;
    auto it = std::lower_bound(matches.begin(), matches.end(), *sel);
    if (it == matches.end() || *it != *sel) return std::nullopt;
    return static_cast<std::size_t>(it - matches.begin());
}

std::string search_count_text(std::optional<std::size_t> current, std::size_t total) {
    if (total == 0) return "0/0";
    return fmt::format("{}/{}", current.value_or(0) + 1, total);
}

void open_response_search(VelmorApp& app) {
    app.response_ui.search_open = true;
    app.focus_field(Tag::ResponseSearch);
    auto const& q = query_of(app);
    if (!q.empty()) {
        app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, q.size()};
        app.focus.field_caret = q.size();
    }
}

void escape_response_search(VelmorApp& app) {
    auto& ui = app.response_ui;
    if (!query_of(app).empty()) {
        app.boxes.response_search.clear();
        app.focus.field_caret = 0;
        app.focus.field_selection.reset();
        ui.selection.reset();
        return;
    }
    ui.search_open = false;
    ui.selection.reset();
    app.focus.field_selection.reset();
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::ResponseSearch) app.clear_focus();
}

void toggle_response_search_case(VelmorApp& app) {
    app.response_ui.search_case_sensitive = !app.response_ui.search_case_sensitive;
}

void toggle_response_search_word(VelmorApp& app) {
    app.response_ui.search_whole_word = !app.response_ui.search_whole_word;
}

namespace {

// The chosen match becomes the selection; the line that holds it.
std::optional<std::size_t> make_current(VelmorApp& app, Matches const& matches, std::size_t chosen) {
    auto& ui = app.response_ui;
    ui.drag = false;
    ui.selection = matches[chosen];
    app.set_tab_status(fmt::format("{}{}/{}", kResponseMatch, chosen + 1, matches.size()));
    return response_line_of_offset(app, matches[chosen].first);
}

}  // namespace

std::optional<std::size_t> step_response_search(VelmorApp& app, bool backwards) {
    if (!active_view(app)) return std::nullopt;
    auto const shared = find_response_matches(app);
    auto const& matches = *shared;
    auto& ui = app.response_ui;
    // Still being searched: nothing to step to yet, and no "no matches".
    if (matches.empty() && response_search_pending(app)) return std::nullopt;
    if (matches.empty()) {
        if (!query_of(app).empty()) app.set_tab_status(std::string(kNoResponseMatches));
        ui.selection.reset();
        return std::nullopt;
    }
    auto const sel = clamped_selection(app);
    std::size_t chosen = 0;
    if (backwards) {
        std::size_t const limit = sel ? sel->first : shown_size(app);
        chosen = matches.size() - 1;
        for (std::size_t i = matches.size(); i-- > 0;)
            if (matches[i].second <= limit) {
                chosen = i;
                break;
            }
    } else {
        std::size_t const from = sel ? sel->second : 0;
        auto it =
            std::find_if(matches.begin(), matches.end(), [&](auto const& m) { return m.first >= from; });
        chosen = it == matches.end() ? 0 : static_cast<std::size_t>(it - matches.begin());
    }
    // The query keeps the keyboard without the focus change's side effects.
    app.focus.focused_field = model::InputField(Tag::ResponseSearch);
    app.focus.field_selection.reset();
    return make_current(app, matches, chosen);
}

void follow_response_query(VelmorApp& app) {
    auto& ui = app.response_ui;
    auto& cache = search_cache();
    cache.follow.reset();
    auto const* view = active_view(app);
    if (!view) return;
    if (query_of(app).empty()) {
        ui.selection.reset();
        return;
    }
    auto const shared = find_response_matches(app);
    auto const& matches = *shared;
    if (matches.empty()) {
        if (response_search_pending(app)) cache.follow = key_of(app, *view);
        ui.selection.reset();
        return;
    }
    // The match at the current one or after it: a longer query stays put
    // while it still matches there.
    auto const sel = clamped_selection(app);
    std::size_t const from = sel ? sel->first : 0;
    auto it = std::find_if(matches.begin(), matches.end(), [&](auto const& m) { return m.first >= from; });
    auto const chosen = it == matches.end() ? 0 : static_cast<std::size_t>(it - matches.begin());
    if (auto line = make_current(app, matches, chosen)) reveal_response_line(app, *line);
}

std::optional<std::size_t> response_line_of_offset(VelmorApp const& app, std::size_t offset) {
    auto const* view = active_view(app);
    if (!view) return std::nullopt;
    auto const n = line_count(*view);
    // The last row starting at or before the offset, then the ones before it
    // while the offset sits on their end.
    std::size_t line = row_at_offset(*view, offset);
    while (line > 0) {
        auto prev = line_range(*view, line - 1);
        if (!prev || offset > prev->second) break;
        --line;
    }
    for (; line < n; ++line) {
        auto r = line_range(*view, line);
        if (r && offset >= r->first && offset <= r->second) return line;
        if (r && r->first > offset) break;
    }
    return std::nullopt;
}

bool select_all_response(VelmorApp& app) {
    auto const size = shown_size(app);
    if (!active_view(app) || size == 0) return false;
    app.clear_focus();
    app.response_ui.drag = false;
    app.response_ui.selection = std::pair<std::size_t, std::size_t>{0, size};
    return true;
}

std::optional<std::string> selected_response_text(VelmorApp const& app) {
    auto const* view = active_view(app);
    if (!view) return std::nullopt;
    auto sel = clamped_selection(app);
    if (!sel) return std::nullopt;
    return shown_bytes(*view, sel->first, sel->second);
}

std::optional<std::string> active_response_text(VelmorApp const& app) {
    auto const* r = active_response(app);
    if (!r) return std::nullopt;
    if (r->error) return std::string(kRequestFailedPrefix) + *r->error;
    auto const* view = active_view(app);
    if (!view || !shows_body_text(*view)) return std::nullopt;
    return shown_bytes(*view, 0, view->shown_size());
}

bool recently_copied(std::optional<platform::ui::Duration> at, platform::ui::Duration now) {
    return at && (now < *at || now - *at < kCopiedFor);
}

void redraw_after(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                  platform::ui::Duration delay) {
    ui.spawn(redraw_task(std::move(weak), ui, delay)).detach();
}

bool copy_response(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto& ui = cx.app();
    auto text = copy_text(app);
    if (!text) return false;
    if (!write_and_report(app, ui, std::move(*text))) return false;
    app.response_ui.copied_at = ui.dispatcher().now();
    redraw_after(cx.weak_entity(), ui, kCopiedRedraw);
    return true;
}

bool copy_response_from_menu(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto& ui = cx.app();
    app.transient.response_body_menu.reset();
    auto text = copy_text(app);
    if (!text) return false;
    return write_and_report(app, ui, std::move(*text));
}

std::string visible_response_text(VelmorApp const& app) {
    auto const* view = active_view(app);
    if (!view || !shows_body_text(*view)) return {};
    // Each row's bytes hold until the next row is read.
    auto const piece = [&](std::size_t line) -> std::optional<std::string_view> {
        auto row = shown_row(*view, line);
        if (!row) return std::nullopt;
        return row->text;
    };
    auto const& folded = app.response_viewer.collapsed_blocks;
    auto const rows = visible_response_rows(app);
    std::string out;
    for (std::size_t row = 0; row < rows->size(); ++row) {
        auto const line = rows->line_at(row);
        auto shown = piece(line);
        if (!shown) continue;
        if (!out.empty()) out += '\n';
        out += *shown;
        if (!folded.contains(line)) continue;
        if (auto const fold = fold_at(*view, line)) {
            out += " \u2026 ";
            if (auto end = piece(fold->end_row)) out += platform::text::trim(*end);
        }
    }
    return out;
}

void copy_visible_response(VelmorApp& app, platform::ui::App& ui) {
    auto text = visible_response_text(app);
    app.transient.response_body_menu.reset();
    if (text.empty()) return;
    if (!ui.platform().write_to_clipboard(clipboard_text(std::move(text))))
        app.set_tab_status(std::string(kCopyFailed), true);
    else
        app.set_tab_status(std::string(kCopiedVisible));
}

}  // namespace app::response
