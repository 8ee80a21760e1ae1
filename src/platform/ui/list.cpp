/*
 * Draws long lists while building little more than the rows in view, either with one height for
 * all rows or with a height measured and remembered per row. A frame runs request_layout, prepaint
 * and paint in that order: prepaint settles the scroll position, builds and places the rows, and
 * paint reuses those rows and boxes. The scroll position lives in state objects outside the
 * elements, where wheel handlers change it and ask for a refresh, so the next prepaint picks it
 * up. The uniform list keeps a pixel offset from the top, the other list a top item plus an offset
 * into it.
 */
#include "platform/ui/list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

layout::NodeId UniformList::request_layout(Window& w, App& app) {
    // Stays 0 when there are no rows or row 0 is empty; prepaint then builds no rows.
    item_height_ = 0;
    if (count_ > 0) {
        // Row 0 stands for all rows.
        auto first = render_(0, 1, w, app);
        if (!first.empty() && first[0]) {
            auto n = first[0]->request_layout(w, app);
            // The list's own width is known only in prepaint, so row 0 is measured at the
            // viewport's width, with unlimited height to get its natural one.
            w.compute_layout(n, {w.viewport_size().width, std::numeric_limits<float>::infinity()}, false);
            item_height_ = w.layout_bounds(n).size.height;
        }
    }
    float total = item_height_ * static_cast<float>(count_);
    node = w.request_measured_layout(
        layout,
        layout::MeasureFn::width_only([total](std::optional<float> kw, std::optional<float>, Size avail) {
            return Size{kw.value_or(avail.width), total};
        }));
    return node;
}

void UniformList::prepaint(Window& w, App& app, Bounds bounds) {
    GlobalId gid = w.push_id(id_);
    UniformListScrollHandle h = handle_ ? *handle_ : w.use_state<UniformListScrollHandle>(gid);
    auto& st = h.state();
    st.item_height = item_height_;
    st.count = count_;
    st.bounds = bounds;
    float total = item_height_ * static_cast<float>(count_);
    float max = std::max(0.f, total - bounds.size.height);
    // A row index past the end is dropped rather than clamped to the last row.
    if (st.reveal && item_height_ > 0 && st.reveal->first < count_) {
        float top = item_height_ * static_cast<float>(st.reveal->first);
        float bottom = top + item_height_;
        switch (st.reveal->second) {
            case ScrollStrategy::Top: st.offset = top; break;
            case ScrollStrategy::Center: st.offset = top - (bounds.size.height - item_height_) / 2; break;
            // Scrolls only if the row is partly or wholly out of view. With rows of 20, a view of
            // 100 and offset 0, row 7 (140 to 160) gives offset 60, while row 3 changes nothing.
            // For a row taller than the view the second test wins and its bottom is aligned.
            case ScrollStrategy::Nearest:
                if (top < st.offset) st.offset = top;
                if (bottom > st.offset + bounds.size.height) st.offset = bottom - bounds.size.height;
                break;
        }
    }
    // A reveal acts once; left set, it would undo later wheel scrolling on each frame.
    st.reveal.reset();
    // Must follow the reveal, which can overshoot: centring row 0 of height 20 in a view of 100
    // asks for -40. It also pulls the offset back after the list has shrunk.
    st.offset = std::clamp(st.offset, 0.f, max);

    HitboxId hb = w.insert_hitbox(bounds, false);
    w.on_scroll_wheel(hb, DispatchPhase::Bubble, [h, max](ScrollWheelEvent const& e, Window& win, App&) {
        float next = std::clamp(h.state().offset - e.delta.y, 0.f, max);
        // At either end the event is not stopped, so it can go on to other handlers.
        if (next == h.state().offset) return;
        h.state().offset = next;
        win.refresh();
        win.stop_propagation();
    });

    rows_.clear();
    row_bounds_.clear();
    range_ = {0, 0};
    if (item_height_ > 0 && count_ > 0) {
        double const offset = st.offset, height = item_height_;
        // Rounds outwards so that rows cut by an edge are included: offset 50, height 20 and a
        // view of 100 give begin 2 and end 8, with row 2 starting 10 above the top edge.
        auto begin = static_cast<std::size_t>(std::floor(offset / height));
        auto end = static_cast<std::size_t>(std::ceil((offset + bounds.size.height) / height));
        begin = std::min(begin, count_);
        end = std::clamp(end, begin, count_);
        range_ = {begin, end};
        rows_ = render_(begin, end, w, app);
        // Far down a long list the offset and a row's top are both too large
        // for a float to hold to the pixel; rows are placed from the first
        // one's distance to the offset, taken in double precision.
        auto const first_top = static_cast<float>(static_cast<double>(bounds.top()) -
                                                  (offset - height * static_cast<double>(begin)));
        w.push_content_mask(bounds);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // An empty row leaves its gap, since positions come from i, but adds no entry to
            // row_bounds_.
            if (!rows_[i]) continue;
            auto n = rows_[i]->request_layout(w, app);
            w.compute_layout(n, {bounds.size.width, item_height_}, true);
            Bounds b{{bounds.left(), first_top + item_height_ * static_cast<float>(i)},
                     w.layout_bounds(n).size};
            row_bounds_.push_back(b);
            rows_[i]->prepaint(w, app, b);
        }
        w.pop_content_mask();
    }
    w.pop_id();
}

void UniformList::paint(Window& w, App& app, Bounds bounds) {
    w.push_content_mask(bounds);
    // b counts only the non-empty rows, matching how prepaint filled row_bounds_.
    for (std::size_t i = 0, b = 0; i < rows_.size(); ++i)
        if (rows_[i]) rows_[i]->paint(w, app, row_bounds_[b++]);
    w.pop_content_mask();
}

ListState::ListState(std::size_t count) : s_(std::make_shared<State>()) { s_->heights.resize(count); }

void ListState::reset(std::size_t count) {
    s_->heights.assign(count, std::nullopt);
    s_->top = {};
}

// Replaces rows [begin, end) with count unmeasured ones; the heights of the other rows are kept.
// Out-of-range arguments are clamped.
void ListState::splice(std::size_t begin, std::size_t end, std::size_t count) {
    auto& h = s_->heights;
    begin = std::min(begin, h.size());
    end = std::clamp(end, begin, h.size());
    h.erase(h.begin() + static_cast<std::ptrdiff_t>(begin), h.begin() + static_cast<std::ptrdiff_t>(end));
    h.insert(h.begin() + static_cast<std::ptrdiff_t>(begin), count, std::nullopt);
    // Keep the top item in place when the change is above it.
    auto& top = s_->top;
    // With top item 7, splice(2, 5, 1) gives 7 - 3 + 1 = 5 and keeps the offset within the item.
    // If the top item itself is removed, the view starts at begin instead.
    if (top.item >= end)
        top.item = top.item - (end - begin) + count;
    else if (top.item >= begin)
        top = {begin, 0};
    if (top.item >= h.size()) top = {h.empty() ? 0 : h.size() - 1, 0};
}

void ListState::scroll_to(ListOffset o) {
    // The item may equal the count, one past the last row; prepaint turns that into the last row.
    o.item = std::min(o.item, item_count());
    o.offset_in_item = std::max(0.f, o.offset_in_item);
    s_->top = o;
}

// Empty both for a row not yet measured and for an index out of range.
std::optional<float> ListState::measured_height(std::size_t ix) const {
    return ix < s_->heights.size() ? s_->heights[ix] : std::nullopt;
}

// Walks all heights when the row is unmeasured, and gives 0 while nothing has been measured.
float ListState::estimate(std::size_t ix) const {
    if (auto m = measured_height(ix)) return *m;
    float sum = 0;
    std::size_t n = 0;
    for (auto const& h : s_->heights)
        if (h) sum += *h, ++n;
    return n ? sum / static_cast<float>(n) : 0;
}

bool ListState::scroll_by(float dy) {
    // The mean of the measured heights stands for every unmeasured row; it
    // is taken once, not once per row stepped over.
    std::optional<float> mean;
    auto estimate = [&](std::size_t ix) {
        if (auto m = measured_height(ix)) return *m;
        if (!mean) mean = this->estimate(ix);
        return *mean;
    };
    ListOffset before = s_->top;
    auto& top = s_->top;
    std::size_t count = item_count();
    // The offset may leave its row here; the loops below carry it over row by row. With rows of
    // 30, top {2, 10} and dy -50 give -40, then -10 in row 1, then 20 in row 0.
    top.offset_in_item += dy;
    while (top.offset_in_item < 0 && top.item > 0) {
        --top.item;
        top.offset_in_item += estimate(top.item);
    }
    if (top.offset_in_item < 0) top.offset_in_item = 0;
    // A row of no height is stepped over too (only when there is offset
    // left to spend): stopping at it would pile the whole scroll onto it.
    while (top.item < count && top.offset_in_item >= estimate(top.item)) {
        float const h = estimate(top.item);
        if (h <= 0 && top.offset_in_item <= 0) break;
        top.offset_in_item -= h;
        ++top.item;
    }
    // Never past the point where the last rows fill the viewport.
    float below = -top.offset_in_item;
    std::size_t ix = top.item;
    for (; ix < count && below < viewport_height(); ++ix) below += estimate(ix);
    if (below < viewport_height()) {
        float lack = viewport_height() - below;
        // Moves back up by the missing height. Ten rows of 30 in a view of 100 with top {8, 0}
        // lack 40: row 7 takes 30, row 6 the other 10, ending at {6, 20}. A list shorter than the
        // view ends at {0, 0}.
        while (lack > 0 && (top.item > 0 || top.offset_in_item > 0)) {
            if (top.offset_in_item >= lack) {
                top.offset_in_item -= lack;
                lack = 0;
            } else {
                lack -= top.offset_in_item;
                top.offset_in_item = 0;
                if (top.item == 0) break;
                --top.item;
                top.offset_in_item = estimate(top.item);
            }
        }
    }
    // False when the limits cancelled the whole move, which lets the wheel handler pass the event
    // on.
    return !(top == before);
}

layout::NodeId List::request_layout(Window& w, App&) {
    node = w.request_layout(layout, {});
    return node;
}

// Builds row ix and records its height at the list's current width, so prepaint must store the
// bounds first. An empty row counts as 0 and records nothing. The built element is handed over
// through keep, if given, to save building it twice.
float List::measure(std::size_t ix, Window& w, App& app, AnyElement* keep) {
    AnyElement e = render_(ix, w, app);
    if (!e) return 0;
    auto n = e->request_layout(w, app);
    w.compute_layout(n, {state_.state().bounds.size.width, std::numeric_limits<float>::infinity()}, false);
    float h = w.layout_bounds(n).size.height;
    state_.state().heights[ix] = h;
    if (keep) *keep = std::move(e);
    return h;
}

void List::prepaint(Window& w, App& app, Bounds bounds) {
    auto& st = state_.state();
    if (st.width != bounds.size.width) {
        // Rows may wrap differently at a new width.
        for (auto& h : st.heights) h.reset();
        st.width = bounds.size.width;
    }
    st.bounds = bounds;
    std::size_t count = st.heights.size();
    if (st.reveal && *st.reveal < count) {
        std::size_t ix = *st.reveal;
        // A row above the top, or the top row when partly scrolled off, is aligned to the top
        // edge.
        if (ix < st.top.item || (ix == st.top.item && st.top.offset_in_item > 0)) {
            st.top = {ix, 0};
        } else {
            // Is the item's bottom in view from the current top?
            float y = -st.top.offset_in_item;
            for (std::size_t i = st.top.item; i <= ix; ++i)
                y += st.heights[i] ? *st.heights[i] : measure(i, w, app, nullptr);
            if (y > bounds.size.height) {
                // Walks up from the revealed row until the view is filled, then puts that row's
                // bottom on the bottom edge. For row 9, rows of 30 and a view of 100, it stops at
                // row 6 with 120, giving {6, 20}.
                float need = 0;
                std::size_t i = ix + 1;
                while (i > 0 && need < bounds.size.height) {
                    --i;
                    need += st.heights[i] ? *st.heights[i] : measure(i, w, app, nullptr);
                }
                st.top = {i, std::max(0.f, need - bounds.size.height)};
            }
        }
    }
    st.reveal.reset();
    if (st.top.item >= count) st.top = {count > 0 ? count - 1 : 0, 0};

    HitboxId hb = w.insert_hitbox(bounds, false);
    // The copy refers to the same state, so scrolling in the handler is seen by the next prepaint.
    ListState shared = state_;
    w.on_scroll_wheel(hb, DispatchPhase::Bubble,
                      [shared](ScrollWheelEvent const& e, Window& win, App&) mutable {
                          if (!shared.scroll_by(-e.delta.y)) return;
                          win.refresh();
                          win.stop_propagation();
                      });

    rows_.clear();
    row_bounds_.clear();
    w.push_content_mask(bounds);
    float y = bounds.top() - st.top.offset_in_item;
    for (std::size_t ix = st.top.item; ix < count && y < bounds.bottom(); ++ix) {
        AnyElement e;
        // Visible rows are measured every frame even if their height is known, so changed content
        // corrects the stored value.
        float h = measure(ix, w, app, &e);
        // Skipped in both vectors, so paint can use one index for rows and bounds.
        if (!e) continue;
        Bounds b{{bounds.left(), y}, {bounds.size.width, h}};
        e->prepaint(w, app, b);
        rows_.push_back(std::move(e));
        row_bounds_.push_back(b);
        y += h;
    }
    w.pop_content_mask();
}

void List::paint(Window& w, App& app, Bounds bounds) {
    w.push_content_mask(bounds);
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->paint(w, app, row_bounds_[i]);
    w.pop_content_mask();
}

}  // namespace platform::ui
