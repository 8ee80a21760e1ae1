// The sidebar's frame: the view switcher, the search field, the virtual
// list of the shown view with its splice by row keys, the overlay
// scrollbar, the hover card and the resize handle.
#include "ui/sidebar/sidebar.h"

#include <algorithm>
#include <unordered_map>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "components/scrollbars.h"
#include "domain/collection/tree.h"
#include "domain/request_url/query.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/held_context.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/widgets/segmented_switcher.h"

namespace ui::sidebar {

namespace pui = platform::ui;
using app::VelmorApp;
using domain::persistence::SidebarView;
namespace lib = app::library;

namespace {

using RowContextCopy = chrome::HeldViewContext;

// The scrollbar's fade-out ends once what is left of it is under half an
// 8-bit step of the thumb's colour: that rest changes no pixel, yet it would
// count as a change of every frame drawn until the fade is over. (The end of
// a fade-in still moves the rounded corners' blended pixels, so it runs on.)
float scrollbar_opacity(components::ScalarTween const& fade, float thumb_alpha, components::Instant now) {
    // The cut applies only while the fade's target is 0. With a thumb alpha of 0.5, the limit of
    // 0.5 / 255 (about 0.002) is reached once v falls below about 0.004, and from there on the
    // result is exactly 0.
    float const v = fade.value_at(now);
    return fade.to == 0 && v * thumb_alpha < 0.5f / 255 ? 0.f : v;
}

// Adds up the row heights measured so far and compares the sum with the list's visible height. A
// row not measured yet counts as 0, so the answer can be false until enough rows have been laid
// out. Content exactly as tall as the list does not overflow.
bool list_overflows(pui::ListState const& state) {
    auto const& s = state.state();
    float total = 0;
    for (std::size_t i = 0; i < s.heights.size(); ++i) total += s.heights[i].value_or(0);
    return total - s.bounds.size.height > 0;
}

// The number of the SidebarView value does three jobs here: it is each item's value, it marks the
// chosen item and it indexes the recorded bounds in three_strip. The enum's order therefore has to
// agree with the slots 0 to 2.
AnyElement switcher(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    bool const three = app.layout.project_collection_id.has_value();
    auto& strip = app.animations.three_strip;
    int const chosen = static_cast<int>(app.layout.sidebar_view);
    std::vector<ui::widgets::SegmentedItem> items;
    // The click handler copies the view value because it runs long after this lambda and its
    // arguments are gone. Items must be added in slot order.
    auto add = [&](std::string label, std::string icon, SidebarView view) {
        items.push_back(
            {std::move(label),
             [view](VelmorApp& v, pui::Context<VelmorApp>&) { lib::select_sidebar_view(v, view); },
             std::move(icon), static_cast<int>(view), chosen == static_cast<int>(view)});
    };
    add("History", "icons/clock.svg", SidebarView::history);
    add("Collections", "icons/list.svg", SidebarView::collections);
    if (three) add("Project", "icons/folder_open.svg", SidebarView::project);
    ui::widgets::SegmentedTrack track;
    // No origin hook: slots are measured from the switcher's own edge, which
    // lies wherever the window's frame and shadow put the sidebar.
    track.record_bounds = [](VelmorApp& v, int i, float x, float w) {
        return app::model::record_strip_bounds(v.animations.three_strip, static_cast<std::size_t>(i), x, w);
    };
    // The indicator slides between slots; before the upkeep has aimed it,
    // it stands on the chosen slot.
    auto const& slide = app.animations.sidebar_view_indicator;
    // A running or finished slide decides the indicator's place. Otherwise the recorded bounds of
    // the chosen slot do, and when nothing is recorded yet, the track keeps its default indicator
    // fields.
    if (slide.initialised) {
        auto const at = slide.value_at(cx.ui.dispatcher().now());
        track.indicator_left = at.x;
        track.indicator_width = at.width;
        track.indicator_opacity = at.opacity;
    } else if (chosen >= 0 && chosen < 3 && strip[static_cast<std::size_t>(chosen)].recorded) {
        auto const& b = strip[static_cast<std::size_t>(chosen)];
        track.indicator_left = b.x;
        track.indicator_width = b.width;
        track.indicator_opacity = 1;
    }
    ui::widgets::SegmentedStyle style;
    style.padding = 4;
    style.item_height = 26;
    style.font_size = 12;
    style.compact = three;
    return ui::widgets::render_segmented_switcher(style, track, std::move(items), cx.palette, cx.entity)
        .into_any();
}

// Shown only when no history entry is left to list. The caller passes whether a search query is
// set, so an unmatched search and a history with nothing in it get different texts.
AnyElement empty_history_box(chrome::ViewContext const& cx, bool searching) {
    return pui::div()
        .m(8)
        .py(26)
        .px(12)
        .border(1)
        .border_dashed()
        .border_color(cx.roles.border)
        .rounded(8)
        .text_size(12.5f)
        .text_color(cx.roles.text_placeholder)
        .flex_row()
        .justify_center()
        .child(pui::text(searching ? "No matching requests."
                                   : "Paste a curl command or send a request to build history."))
        .into_any();
}

// Walks history, then favorites, then all collections, and returns the first match, so an id found
// in both history and favorites gives the history entry. The pointer leads into the profile's own
// storage and holds only while those lists stay unchanged. Null means that no list has the id.
domain::collection::SavedRequest const* search_request(app::VelmorApp const& app, std::string_view id) {
    for (auto const* list : {&app.profile.history, &app.profile.favorites}) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto const& r) { return r.id == id; });
        if (it != list->end()) return &*it;
    }
    for (auto const& c : app.profile.collection_list())
        for (auto const& item : c.items)
            for (auto const& r : item.iter_requests())
                if (r.id == id) return &r;
    return nullptr;
}

// Whether `memo` was filled from these lists: the same entries and the
// collections at the same version.
bool same_lists(lib::HoverLookupMemo const& memo, app::model::ProfileState const& p) {
    // When owner_before is false in both directions, the two pointers share one owner, which tells
    // a replaced collections object from the same one with a raised version. Two empty pointers
    // would also pass that test, so expired() rejects them, and a memo that was never filled does
    // not match.
    return memo.history_stamp == p.history.stamp() && memo.favorites_stamp == p.favorites.stamp() &&
           memo.collections_version == p.collections_version &&
           !memo.collections.owner_before(p.collections) && !p.collections.owner_before(memo.collections) &&
           !memo.collections.expired();
}

// Leaves the id and the found request at their defaults, so assigning this to a memo also drops
// its earlier result. The caller has to fill both in again.
lib::HoverLookupMemo lists_of(app::model::ProfileState const& p) {
    return {.history_stamp = p.history.stamp(),
            .favorites_stamp = p.favorites.stamp(),
            .collections = p.collections,
            .collections_version = p.collections_version};
}

// Every request by id, the first of each as a search finds it, for as long
// as the lists are the ones it was made from: the hovered row changes with
// every step of a scroll under the pointer, and a search walks them all.
struct RequestsById {
    // Tells which lists the map was built from. The map's pointers are not owned and may be used
    // only after same_lists has confirmed this record against the current profile.
    lib::HoverLookupMemo lists;
    std::unordered_map<std::string, domain::collection::SavedRequest const*> by_id;
};

// Keeps one index per thread across frames and rebuilds it in full when the lists differ from
// those it was made from. While they stay the same, a newly hovered row costs one hash lookup
// instead of a walk over each request.
domain::collection::SavedRequest const* indexed_request(app::VelmorApp const& app, std::string const& id) {
    thread_local RequestsById index;
    auto const& p = app.profile;
    if (!same_lists(index.lists, p)) {
        index.lists = lists_of(p);
        index.by_id.clear();
        // try_emplace leaves an existing entry alone, so the first request with an id wins. The
        // lists must be visited in the same order as in search_request, or the two lookups could
        // return different requests for a duplicate id.
        for (auto const* list : {&p.history, &p.favorites})
            for (auto const& r : *list) index.by_id.try_emplace(r.id, &r);
        for (auto const& c : app.profile.collection_list())
            for (auto const& item : c.items)
                for (auto const& r : item.iter_requests()) index.by_id.try_emplace(r.id, &r);
    }
    auto it = index.by_id.find(id);
    // An entry whose request now carries another id counts as a miss. The null result sends
    // hovered_request on to the full search instead of showing the wrong request.
    return it != index.by_id.end() && it->second->id == id ? it->second : nullptr;
}

// A found request is kept while the lists are the same; its id is checked
// again, since a list refilled in place keeps its storage. A miss in the
// index (which such a list may also have outdated) searches them all.
domain::collection::SavedRequest const* hovered_request(app::VelmorApp const& app, lib::HoverLookupMemo& memo,
                                                        std::string const& id) {
    auto const& p = app.profile;
    // Both the id and the lists must match, and a request must have been found. A miss is
    // therefore not remembered: an unknown id goes through the index and the full search again on
    // the next call.
    if (memo.id == id && same_lists(memo, p) && memo.found && memo.found->id == id) return memo.found;
    memo = lists_of(p);
    memo.id = id;
    memo.found = indexed_request(app, id);
    if (!memo.found) memo.found = search_request(app, id);
    return memo.found;
}

// Gives a card only for a hovered request whose label does not fit its row. The cheap tests come
// first, so with nothing hovered or the card fully faded out, no lookup is made and no URL is
// built.
std::optional<AnyElement> hover_card(chrome::ViewContext const& cx, bool overflow) {
    auto const& app = cx.app;
    auto& side = lib::sidebar_state(app);
    if (!side.hovered_request_id) return std::nullopt;
    auto const now = cx.ui.dispatcher().now();
    // One value from 0 to 1 drives both the card's opacity and its small sideways slide, so the
    // two cannot get out of step.
    float const v = side.hover_card_tween.fast_value_at(now);
    if (v <= 0) return std::nullopt;
    auto const& id = *side.hovered_request_id;
    auto const* found = hovered_request(app, side.hover_lookup, id);
    if (!found || app.sidebar_highlight == id) return std::nullopt;
    // The custom name counts only when labelling by endpoint is off and the request has one;
    // otherwise the endpoint label is measured.
    auto const custom = found->custom_name();
    std::string const label =
        !app.settings.label_requests_by_endpoint && custom ? *custom : found->endpoint_label;
    // Counts code points rather than bytes, by skipping UTF-8 continuation bytes, which have the
    // form 10xxxxxx. An "é" stored as C3 A9 adds 1, so accented names are not taken for longer
    // ones.
    std::size_t chars = 0;
    for (unsigned char c : label)
        if ((c & 0xC0) != 0x80) ++chars;
    // The fit is judged from the character count, the sidebar's width, the compact setting and the
    // overflow flag, not from measured text. The flag must be the one the rows were given.
    if (!lib::label_cut_off(chars, app.layout.sidebar_width, app.settings.compact_sidebar, overflow))
        return std::nullopt;
    auto const& rq = found->request;
    // As written: a query value such as {{term}} is filled in before the
    // send encodes it, so its encoded braces would show what is never sent.
    auto const url = domain::request_url::full_url(rq.url, rq.params, rq.path_params, false);
    // Used only as a test for a URL made of nothing but whitespace, which gets no card. The card's
    // text is the URL untrimmed.
    auto first = url.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    // The card is placed by its row's recorded bounds. A request without recorded bounds has no
    // place to point at and gets no card.
    auto const bounds = side.request_row_bounds->find(id);
    if (bounds == side.request_row_bounds->end()) return std::nullopt;
    auto const [top, height] = bounds->second;
    auto card = pui::div()
                    .py(7)
                    .px(8)
                    .rounded(6)
                    .border(1)
                    .border_color(cx.roles.border_variant)
                    .bg(cx.roles.elevated_surface)
                    .shadows(chrome::overlay_shadow(cx.roles))
                    .opacity(v)
                    .max_w(480)
                    .font_family("JetBrains Mono")
                    .text_size(11.5f)
                    .font_weight(pui::FontWeight::Medium)
                    .text_color(cx.roles.text)
                    .child(pui::text(url));
    // With a sidebar 280 px wide, the card starts at x = 282 when v is 0 and comes to rest at 286
    // when v is 1. The outer box has the row's top and height and centres the card in it, so a row
    // at 200 that is 30 px tall puts the card's middle at 215 whatever the card's own height.
    return pui::into_any(
        pui::deferred(pui::anchored()
                          .position({app.layout.sidebar_width + 6 - 4 * (1 - v), top})
                          .child(pui::div().h(height).flex_col().justify_center().child(std::move(card)))));
}

// The grab zone is 8 px wide and lies half inside and half outside the sidebar's right edge. The
// visible grip takes pixels 3 to 5 of it, which centres it on the edge itself.
AnyElement resize_handle(chrome::ViewContext const& cx) {
    bool const dragging = cx.app.layout.drag.kind == app::model::DragKind::Sidebar;
    auto const lit = cx.roles.accent_translucent;
    auto grip = pui::div().absolute().top(10).bottom(10).left(3).w(2).rounded(2).bg(
        dragging ? lit : pui::kTransparent);
    // During a drag the grip has a fixed lit colour instead of the hover style, so it stays lit
    // when the pointer runs ahead of the narrow zone.
    if (!dragging)
        grip = std::move(grip).group_hover("sidebar-resize", [lit](pui::StyleRefinement& s) { s.bg(lit); });
    return pui::div()
        .id("sidebar-resize")
        .group("sidebar-resize")
        .absolute()
        .top(0)
        .bottom(0)
        .right(-4)
        .w(8)
        .cursor(pui::CursorStyle::ResizeColumn)
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                           // Keeps the press from also reaching the handlers of elements around
                           // the handle.
                           w.stop_propagation();
                           chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                               v.layout.sidebar_collapsed = false;
                               // The press records only its x position and the width at that
                               // moment, and leaves the width itself as it is.
                               v.layout.drag = {app::model::DragKind::Sidebar, e.position.x,
                                                v.layout.sidebar_width, 0, false};
                           });
                       })
        .child(std::move(grip))
        .into_any();
}

}  // namespace

// Each frame brings the list state in line with the rows to show before it builds the list element
// from it. The scrollbar and the hover card then read the same list state and overflow flag, so
// the order of these steps matters.
AnyElement render_sidebar(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto& side = lib::sidebar_state(app);
    auto const view = app.layout.sidebar_view;
    bool const history = view == SidebarView::history;
    auto const query = lib::normalise_query(app.boxes.sidebar_search);
    auto weak = cx.entity;

    // History has its own list state, while Collections and Project share one. A switch between
    // those two is therefore handled as a splice of their differing row keys.
    auto state = history ? side.history_list_state : side.collections_list_state;
    // Taken before the splices below, so it describes the rows as they were last measured. The
    // same value goes to the rows and to the hover card.
    bool const overflow = list_overflows(state);
    AnyElement list = pui::div().into_any();
    std::optional<AnyElement> empty;
    if (history) {
        auto entries = lib::filtered_history(app.profile.history, query);
        bool const by_endpoint = app.settings.label_requests_by_endpoint;
        auto const& stored = *side.history_row_keys;
        // A scroll leaves the entries as they were: the keys are compared
        // in place, and built only when one of them changed.
        bool same = stored.size() == entries.size() && state.item_count() == entries.size();
        for (std::size_t i = 0; same && i < entries.size(); ++i)
            same = lib::is_history_row_key(stored[i], *entries[i], by_endpoint);
        // The list's item count is checked along with the stored keys, so a list state that has
        // lost or gained items is spliced even when the keys agree. The label setting takes part
        // in the comparison because it is an input of the key.
        if (!same) {
            std::vector<std::string> keys;
            keys.reserve(entries.size());
            for (auto const* e : entries) keys.push_back(lib::history_row_key(*e, by_endpoint));
            // The list state and the stored keys have to change together, since the next frame
            // compares its entries with these keys to decide whether a splice is needed.
            lib::splice_rows(state, *side.history_row_keys, keys);
        }
        if (entries.empty()) empty = empty_history_box(cx, !query.empty());
        // Rows are built during this frame's layout, while the history is
        // as it was drawn: they read the entries in place.
        auto shown =
            std::make_shared<std::vector<domain::collection::SavedRequest const*>>(std::move(entries));
        // The row callback runs after this call has returned, so it holds a copy of the view
        // context and shares the entries instead of referring to locals.
        list = pui::into_any(pui::list(state,
                                       [held = std::make_shared<RowContextCopy>(cx), shown, overflow](
                                           std::size_t i, pui::Window&, pui::App&) -> AnyElement {
                                           // An index past the entries yields an empty element
                                           // instead of reading beyond the vector.
                                           if (i >= shown->size()) return pui::div().into_any();
                                           // The list's 4 px gap between entries.
                                           return pui::div()
                                               .flex_row()
                                               .items_start()
                                               .w_full()
                                               .pb(4)
                                               .child(render_request_row(held->view(), "history-item",
                                                                         *(*shown)[i], RowContext::History,
                                                                         std::nullopt, 0, overflow))
                                               .into_any();
                                       }));
    } else {
        // Everything that decides which tree rows exist is passed in here: the view, the query,
        // the expanded ids, the loading flag and the lists. A new setting that adds or hides rows
        // has to be passed as well, or the memo could hand back rows made without it.
        auto rows = lib::memo_collection_rows(side.collection_rows,
                                              {.view = view,
                                               .query = query,
                                               .favorites = &app.profile.favorites,
                                               .collections = &app.profile.collection_list(),
                                               .expanded = &app.layout.expanded_collections,
                                               .loading = app.saves.collections_loading,
                                               .project_id = app.layout.project_collection_id},
                                              app.profile.collections, app.profile.collections_version);
        // Key i must belong to row i, because the list later asks for rows by the same index that
        // the splice worked with.
        lib::splice_rows(state, *side.sidebar_row_keys, rows->keys);
        list = pui::into_any(pui::list(state, [held = std::make_shared<RowContextCopy>(cx), rows, overflow](
                                                  std::size_t i, pui::Window&, pui::App&) {
            return render_sidebar_row(held->view(), *rows, i, overflow);
        }));
    }

    auto container = pui::div()
                         .id(history ? "sidebar-list" : "collections-list")
                         .flex_col()
                         .flex_grow()
                         .min_w_0()
                         .min_h(0.f)
                         .size_full()
                         .pt(4)
                         .pb(12)
                         .px(app.settings.compact_sidebar ? 4 : 8);
    // This gap separates the empty box from the list. The entries are children of the list and
    // bring their own spacing as bottom padding.
    if (history) container.gap(4);
    if (empty) container.child(std::move(*empty));
    container.child(std::move(list));
    // Row headers stop their own right presses, so this handler serves the space around them. In
    // the Project view it takes the press but opens nothing.
    if (!history)
        container.on_mouse_down(pui::MouseButton::Right,
                                [weak, view](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                                    w.stop_propagation();
                                    if (view != SidebarView::collections) return;
                                    // Clearing the collection and folder menus leaves this one as
                                    // the only one of the three open.
                                    chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                                        v.transient.sidebar_menu = e.position;
                                        v.transient.collection_menu.reset();
                                        v.transient.folder_menu.reset();
                                    });
                                });

    auto const now = cx.ui.dispatcher().now();
    // The drag callbacks hold the sidebar state by reference, so that state must stay at its
    // address for as long as this frame's elements can receive events.
    auto scrollbar = components::render_scrollbar(
        history ? "sidebar-list-scrollbar" : "sidebar-collections-scrollbar",
        components::list_scroll_source(state),
        {std::nullopt, cx.roles.text_placeholder,
         scrollbar_opacity(side.scrollbar_tween, cx.roles.text_placeholder.a, now)},
        {[&side](pui::App&) { return side.scrollbar_drag; },
         [&side](components::ScrollbarDrag d, pui::App&) { side.scrollbar_drag = d; },
         {}});

    auto area =
        pui::div()
            .id("sidebar-list-scroll-area")
            .relative_position()
            .flex_grow()
            .min_h(0.f)
            .w_full()
            .on_hover(
                [weak, thumb_alpha = cx.roles.text_placeholder.a](bool entered, pui::Window&, pui::App& ui) {
                    (void)weak.update(ui, [&](VelmorApp& v, pui::Context<VelmorApp>& c) {
                        auto& fade = lib::sidebar_state(v).scrollbar_tween;
                        auto const now = ui.dispatcher().now();
                        float const shown = scrollbar_opacity(fade, thumb_alpha, now);
                        // If the pointer leaves just after entering, at a value of 0.003 and a
                        // thumb alpha of 0.5, the opacity drops from 0.003 to 0 as the target
                        // becomes 0, and a rebuild is requested. Leaving at full opacity gives 1
                        // before and after, so none is.
                        fade.set_target(entered ? 1 : 0, now);
                        // The fade starts from the thumb as drawn, so the frame built
                        // already stays right without a second build; only a thumb
                        // too faint to show is hidden at once.
                        if (scrollbar_opacity(fade, thumb_alpha, now) != shown) c.notify();
                    });
                })
            .on_mouse_move([weak](pui::MouseMoveEvent const& e, pui::Window& w, pui::App& ui) {
                w.stop_propagation();
                (void)weak.update(ui, [&](VelmorApp& v, pui::Context<VelmorApp>& c) {
                    auto& s = lib::sidebar_state(v);
                    // With no hovered request and the card's tween at rest there is nothing to
                    // clear, and returning here spares a rebuild for each pointer move.
                    if (!s.hovered_request_id && s.hover_card_tween.to == 0 && !s.hover_card_tween.start)
                        return;
                    // A move over the hovered request's own row keeps its card.
                    if (s.hovered_request_id)
                        if (auto row = s.request_row_bounds->find(*s.hovered_request_id);
                            row != s.request_row_bounds->end() && e.position.y >= row->second.first &&
                            e.position.y < row->second.first + row->second.second)
                            return;
                    // Reached once the pointer is off the row: with a top of 100 and a height of
                    // 30, y = 129 keeps the card and y = 130 clears it. Resetting the id and the
                    // tween together removes the card at once, without a fade, and lets the early
                    // return above work on the next move.
                    s.hovered_request_id.reset();
                    s.hover_card_tween = {};
                    c.notify();
                });
            })
            .child(std::move(container))
            .child(std::move(scrollbar));
    // The card's position uses the row bounds recorded under the request's id, so it follows the
    // row and not the pointer.
    if (auto card = hover_card(cx, overflow)) area.child(std::move(*card));

    auto search = pui::div().h(40).mx(16).mb(12).flex_shrink_0().child(
        app::render_input_field(app, app::model::InputField(app::model::InputFieldTag::SidebarSearch),
                                cx.palette, cx.entity, cx.window, cx.ui));

    // The drawn width never goes below 240, but the hover card and the label test read the
    // layout's figure directly. That figure has to stay at 240 or more for them to match what is
    // on screen. Relative positioning lets the resize handle attach to this element's right edge.
    return pui::div()
        .id("sidebar")
        .relative_position()
        .flex_col()
        .w(app.layout.sidebar_width)
        .min_w(240)
        .flex_shrink_0()
        .h_full()
        .bg(cx.roles.panel_background)
        .child(pui::div().flex_row().py(12).px(16).gap(8).child(switcher(cx)))
        .child(pui::div().flex_col().flex_grow().min_h(0.f).child(std::move(search)).child(std::move(area)))
        .child(resize_handle(cx))
        .into_any();
}

}  // namespace ui::sidebar
