/*
 * Draws the card of one commit at once and fills in what the row did not know through a background
 * read. card_values picks cached details or the row's own values, and flags when a read is needed.
 * render_commit_card then spawns read_card, which stores the outcome in the shared cache and asks
 * for a redraw that finds it there. The cache's loading set keeps redraws from starting the same
 * read twice, and failures are remembered so that they are not tried again on each draw.
 */
#include "ui/sync/collection_git/commit_card.h"

#include <fmt/format.h>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/history.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/task.h"
#include "ui/git/author_avatar.h"
#include "ui/git/commit_badges.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using git::CommitCardCache;
using git::CommitCardDetails;
using git::CommitCardRequest;

namespace {

constexpr char const* kHead = "HEAD";

// The reference goes where the sha belongs, so until details are read the card shows and copies
// the reference itself.
CardValues row_values(CommitCardRequest const& r) {
    return {r.reference, r.author, r.email, r.message, r.time, false};
}

CardValues from_details(CommitCardDetails const& d) {
    return {d.sha, d.author, d.email, d.message, d.time, false};
}

// Days since 1970-01-01 to a proleptic Gregorian date; 64-bit throughout.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves the count to start at 0000-03-01. With years that begin in March, the leap day is the
    // last day of its year and needs no special case below.
    z += 719468;
    // Integer division rounds towards zero, so negative days are moved down first to get the
    // floor. For z = -1 this gives era -1, and the day within the era is 146096, not -1.
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    auto const doe = static_cast<std::uint64_t>(z - era * 146097);
    // Takes the leap days out before dividing by 365, which gives a year from 0 to 399. Day 0 of
    // 1970 has era 4 and day of era 135080: (135080 - 92 + 3) / 365 = 369.
    std::uint64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::uint64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so January is 10 and February 11. Day of year 306 gives month
    // 10 and day 1, which is 1 January.
    std::uint64_t const mp = (5 * doy + 2) / 153;
    d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year and belong to the next calendar year: 369 +
    // 4 * 400 + 1 = 1970.
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// Strings and cache come by value because the coroutine goes on after its caller has returned. ui
// is a reference and has to outlive the read, while the weak entity allows the app's view to be
// gone by then.
pui::Task<void> read_card(std::string folder, std::string reference, std::shared_ptr<CommitCardCache> cache,
                          std::string head_subject, pui::App& ui, pui::WeakEntity<app::VelmorApp> weak) {
    std::function<std::optional<cg::CommitHeader>()> work = [folder,
                                                             reference]() -> std::optional<cg::CommitHeader> {
        // Only names git gave us; never anything that reads as an option.
        if (reference.empty() || reference.front() == '-') return std::nullopt;
        return cg::git_repo::commit_header(folder, reference);
    };
    std::optional<cg::CommitHeader> header = co_await ui.background(std::move(work));
    // Comes off the list whether the read worked or not; otherwise this reference could never be
    // read again.
    cache->loading.erase(reference);
    std::optional<CommitCardDetails> details;
    if (header)
        details =
            CommitCardDetails{header->author, header->email, header->time, header->message, header->sha};
    // HEAD moves, so its result is kept apart, together with the message it was read for. A failed
    // read is stored there too, with empty details, while other references go into the failed set.
    if (reference == kHead)
        cache->head = {std::move(head_subject), std::move(details)};
    else if (details)
        cache->entries[reference] = std::move(*details);
    else
        cache->failed.insert(reference);
    (void)weak.update(ui, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
}

}  // namespace

CardValues card_values(CommitCardRequest const& r) {
    auto const& cache = r.cache;
    // Without a cache or a folder no read is possible, so the flag stays false. render_commit_card
    // relies on this when it dereferences the folder.
    if (!cache || !r.folder) return row_values(r);
    if (r.reference == kHead) {
        // A different message means HEAD has moved: the pair no longer matches and a new read is
        // asked for.
        if (cache->head && cache->head->first == r.message)
            return cache->head->second ? from_details(*cache->head->second) : row_values(r);
    } else {
        if (auto it = cache->entries.find(r.reference); it != cache->entries.end())
            return from_details(it->second);
        if (cache->failed.contains(r.reference)) return row_values(r);
    }
    auto v = row_values(r);
    v.needs_read = true;
    return v;
}

std::string format_card_date(std::int64_t unix) {
    std::int64_t days = unix / 86400, secs = unix % 86400;
    // Times before 1970 leave a negative remainder, so one day is borrowed. For -1 the days become
    // -1 and the seconds 86399, which prints 1969-12-31 23:59 UTC.
    if (secs < 0) secs += 86400, --days;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02} UTC", y, m, d, secs / 3600, secs % 3600 / 60);
}

std::string clip_card_body(std::string const& body) {
    // Equal sizes mean nothing was cut. The ellipsis is added on top of the limit, not counted
    // within it.
    auto const kept = cg::first_chars(body, kCardBodyLimit);
    if (kept.size() == body.size()) return body;
    return std::string(kept) + "\u2026";
}

pui::AnyElement render_commit_card(chrome::ViewContext const& cx, CommitCardRequest const& request) {
    auto const v = card_values(request);
    if (v.needs_read && request.cache && !request.cache->loading.contains(request.reference)) {
        // The mark is set before the task is spawned, so that the task is sure to find it when it
        // takes it off again.
        request.cache->loading.insert(request.reference);
        cx.ui
            .spawn(read_card(*request.folder, request.reference, request.cache, request.message, cx.ui,
                             cx.entity))
            .detach();
    }
    auto const& r = cx.roles;
    auto [subject, body] = cg::git_repo::split_commit_message(v.message);
    body = clip_card_body(body);

    auto header = pui::div().flex_row().items_center().gap(8);
    header.child(git::render_author_avatar("git-commit-card-avatar", request.folder, v.sha, v.email, 16, cx));
    header.child(pui::div()
                     .text_size(12.5f)
                     .font_weight(pui::FontWeight::Semibold)
                     .text_color(r.text)
                     .child(pui::text(v.author)));
    if (!v.email.empty())
        header.child(pui::div().text_size(11.5f).text_color(r.text_placeholder).child(pui::text(v.email)));

    auto card = pui::div()
                    .id("git-commit-card")
                    .w(320)
                    .flex_col()
                    .gap(4)
                    .p(8)
                    .rounded(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .bg(r.elevated_surface)
                    .shadows(chrome::overlay_shadow(r))
                    .child(std::move(header))
                    .child(pui::div()
                               .text_size(11)
                               .text_color(r.text_placeholder)
                               .child(pui::text(format_card_date(v.time))))
                    .child(pui::div()
                               .text_size(12.5f)
                               .font_weight(pui::FontWeight::Semibold)
                               .text_color(r.text)
                               .child(pui::text(subject)));
    // The height is capped as well as the length, since many short lines can fit within the
    // character limit.
    if (!body.empty())
        card.child(pui::div()
                       .id("git-commit-card-body")
                       .max_h(180)
                       .overflow_hidden()
                       .text_size(11.5f)
                       .line_height(16.f / 11.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text(body)));
    // The badges come from the request, so they show before the read has finished.
    if (!request.refs.empty()) {
        auto refs = pui::div().id("git-commit-card-refs").flex_row().flex_wrap().gap(4);
        for (auto const& ref : request.refs) refs.child(git::render_label_badge(ref, std::nullopt, r));
        card.child(std::move(refs));
    }
    auto copy = pui::div()
                    .id("git-commit-card-copy")
                    .rounded(3)
                    .px(6)
                    .py(1)
                    .text_size(11)
                    .cursor_pointer()
                    .hover([hover = r.element_hover](pui::StyleRefinement& s) { s.bg(hover); })
                    .on_mouse_down(pui::MouseButton::Left,
                                   [sha = v.sha](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                                       // Keeps the press from also reaching the elements around
                                       // the button.
                                       w.stop_propagation();
                                       (void)ui.platform().write_to_clipboard(sha);
                                   })
                    .child(pui::text("Copy SHA"));
    // Only the first 7 characters are shown, while the button copies the whole value.
    card.child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(6)
                   .border_t(1)
                   .border_color(r.border_variant)
                   .pt(4)
                   .child(pui::div()
                              .font_family("JetBrains Mono")
                              .text_size(11)
                              .text_color(r.text_muted)
                              .child(pui::text(std::string(cg::first_chars(v.sha, 7)))))
                   .child(std::move(copy)));
    return std::move(card).into_any();
}

}  // namespace ui::sync::collection_git
