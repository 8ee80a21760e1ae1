/*
 * Sizes and places a tree of boxes by flexbox rules. Boxes are added children first, then a
 * compute call walks down from the root: compute_node settles a box's own lengths, compute_flex
 * distributes its in-flow children, and place_absolute adds the absolutely positioned ones once
 * the box's size is final. The same functions run in two modes, measuring, which returns a size,
 * and performing, which also stores sizes and positions. Measured and performed results are cached
 * per box together with the constraints they depended on. NaN stands for a length not known yet,
 * and infinity for unbounded room.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <span>

namespace platform::ui::layout {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// NaN compares unequal even to itself, so unknown lengths have to be tested this way and not with
// ==.
bool known(float v) { return !std::isnan(v); }
float or_zero(float v) { return known(v) ? v : 0; }

float clampf(float v, float lo, float hi) {
    // Min wins over max, as in CSS.
    return std::max(lo, std::min(v, hi));
}

bool is_row(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool is_reverse(FlexDirection d) {
    return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse;
}

// Which of the available width and height a computation read, itself or
// through its children.
constexpr std::uint8_t kReadsWidth = 1, kReadsHeight = 2;

// Two unknown lengths count as equal; with plain == a key holding NaN could not match its own
// cache entry.
bool same_value(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// The available sizes (entries 2 and 3) count only where the cached
// computation read them.
bool same_key(float const* cached, std::uint8_t reads, float const* key) {
    // Entries 0 and 1 are the sizes fixed by the caller, 4 and 5 the parent's size. If a result
    // read only the available width, queries offering heights of 300 and 500 share one entry.
    return same_value(cached[0], key[0]) && same_value(cached[1], key[1]) && same_value(cached[4], key[4]) &&
           same_value(cached[5], key[5]) && (!(reads & kReadsWidth) || same_value(cached[2], key[2])) &&
           (!(reads & kReadsHeight) || same_value(cached[3], key[3]));
}

// A box is measured under several constraints before it is placed (for its
// basis, its cross size, a parent's content size), and each of those asks
// its children again: with one answer kept per box a deep tree sized every
// level again for each of them. Each box keeps a few measured answers, in
// consecutive entries of the caches (the first also holds the performed one).
constexpr int kCacheSets = 4;

// Mixes the bit patterns of the six key entries. It only picks which measured slot to overwrite
// when all are taken; lookups compare every slot, so a collision costs a recomputation and cannot
// return a wrong size.
std::uint32_t key_hash(float const* key) {
    std::uint32_t h = 2166136261u;
    for (int i = 0; i < 6; ++i) {
        std::uint32_t word;
        std::memcpy(&word, key + i, sizeof word);
        h = (h ^ word) * 16777619u;
    }
    return h;
}

bool is_percent(Length l) { return l.unit == Length::Unit::Percent; }

// Whether the box's own lengths read its parent's width (the padding always;
// the width and its limits only while the parent has not fixed the width)
// and its parent's height.
bool reads_parent_width(LayoutStyle const& s, bool width_fixed) {
    // Top and bottom padding belong here too, because their percentages are taken from the
    // parent's width.
    return is_percent(s.padding.top) || is_percent(s.padding.right) || is_percent(s.padding.bottom) ||
           is_percent(s.padding.left) ||
           (!width_fixed && (is_percent(s.width) || is_percent(s.min_width) || is_percent(s.max_width)));
}
bool reads_parent_height(LayoutStyle const& s, bool height_fixed) {
    return !height_fixed && (is_percent(s.height) || is_percent(s.min_height) || is_percent(s.max_height));
}

// One in-flow child during compute_flex, in terms of the container's main and cross axes. Sizes
// include padding and border but not margin.
struct Item {
    NodeId id;
    LayoutStyle const* s;
    Edges<float> margin;
    float pb_main, pb_cross;  // padding plus border
    float min_main, max_main, min_cross, max_cross;
    // The basis is the size before flexing, hypo_main the basis within its limits, and main the
    // size after growing or shrinking.
    float basis, hypo_main, main;
    // These defaults apply only when the buffer grows. A reused entry still holds another box's
    // values, so compute_flex has to write each field before reading it, and that goes for any
    // field added later.
    float cross = 0;
    bool frozen = false;
    float target = 0;
    float violation = 0;
    float pos_main = 0, pos_cross = 0;
};

struct Line {
    // A half-open range of item indices.
    std::size_t begin, end;
    float cross = 0;
    float offset = 0;
};

// Item and line buffers per recursion depth, kept between calls so that a
// frame does not allocate for every box.
struct Buffers {
    std::vector<Item> items;
    std::vector<Line> lines;
};
struct Scratch {
    // A deque keeps references to its elements valid when one is added at the end. Outer calls
    // hold references to their level while nested calls may add deeper ones.
    std::deque<Buffers> levels;
    std::size_t depth = 0;
};
thread_local Scratch t_scratch;

// Takes the thread's scratch once: each use of a thread_local with a
// constructor goes through its initialisation check.
struct ScratchLevel {
    // The members are initialised in this order, and each one relies on those before it.
    Scratch& scratch;
    Buffers& buffers;
    std::vector<Item>& items;
    std::vector<Line>& lines;
    // The item buffer only grows, so that reusing it writes each item once
    // instead of clearing and value-initialising it first.
    ScratchLevel() : scratch(t_scratch), buffers(take(scratch)), items(buffers.items), lines(buffers.lines) {
        lines.clear();
    }
    // Gives the level back but keeps its buffers, for the next box laid out at the same depth.
    ~ScratchLevel() { --scratch.depth; }
    static Buffers& take(Scratch& sc) {
        if (sc.depth == sc.levels.size()) sc.levels.emplace_back();
        return sc.levels[sc.depth++];
    }
};

}  // namespace

void LayoutEngine::clear() {
    nodes_.clear();
    caches_.clear();
    children_.clear();
    measures_.clear();
}

// The children must have been added before, since their nodes are looked up here to receive the
// parent's id; a tree is built from its leaves up. Only the pointer to the style is kept, so the
// style has to outlive the layout computations.
NodeId LayoutEngine::add(LayoutStyle const* style, std::span<NodeId const> children) {
    Node n;
    n.style = style;
    // The ids of a box's children form one consecutive run in children_, found by its start and
    // length.
    n.first_child = static_cast<std::uint32_t>(children_.size());
    n.child_count = static_cast<std::uint32_t>(children.size());
    auto id = static_cast<NodeId>(nodes_.size());
    for (NodeId c : children) {
        children_.push_back(c);
        nodes_[c].parent = id;
    }
    if (!children.empty()) {
        // Only boxes with children get cache entries here; a plain childless box is worked out
        // from its own lengths each time.
        n.cache = static_cast<std::int32_t>(caches_.size());
        caches_.resize(caches_.size() + kCacheSets);
    }
    nodes_.push_back(n);
    return id;
}

// Adds a leaf whose content size comes from a function. It gets cache entries, so that repeated
// queries with the same constraints do not call the function again.
NodeId LayoutEngine::add_measured(LayoutStyle const* style, MeasureFn measure) {
    Node n;
    n.style = style;
    n.measure = static_cast<std::int32_t>(measures_.size());
    measures_.push_back(std::move(measure));
    n.cache = static_cast<std::int32_t>(caches_.size());
    caches_.resize(caches_.size() + kCacheSets);
    nodes_.push_back(n);
    return static_cast<NodeId>(nodes_.size() - 1);
}

float LayoutEngine::resolve(Length l, float basis) const {
    switch (l.unit) {
        case Length::Unit::Px: return l.value;
        case Length::Unit::Rem: return l.value * rem_size;
        // A percentage is stored as a fraction: 0.5 of a basis of 200 is 100. Against an unknown
        // basis it stays unknown, and callers then treat it like an automatic length or fall back
        // to zero or no limit.
        case Length::Unit::Percent: return known(basis) ? l.value * basis : kNaN;
        case Length::Unit::Auto: return kNaN;
    }
    return kNaN;
}

void LayoutEngine::compute(NodeId root, Size available) {
    if (root >= nodes_.size()) return;
    // In order: the size fixed by the caller, the room available, the parent's size for
    // percentages, and whether to store the result and place the children.
    Input in{kNaN, kNaN, available.width, available.height, available.width, available.height, true};
    LayoutStyle const& s = *nodes_[root].style;
    // The root fills the window unless it names its own size; an unbounded
    // side (a list row being measured) takes its content's size instead.
    if (s.width.is_auto() && std::isfinite(available.width)) in.known_w = available.width;
    if (s.height.is_auto() && std::isfinite(available.height)) in.known_h = available.height;
    compute_node(root, in);
    place_root(root, available);
}

// Unlike compute, this does not stretch an automatic root to the available size, so the root takes
// the size its style and content ask for.
void LayoutEngine::compute_fitted(NodeId root, Size available) {
    if (root >= nodes_.size()) return;
    compute_node(root,
                 {kNaN, kNaN, available.width, available.height, available.width, available.height, true});
    place_root(root, available);
}

void LayoutEngine::place_root(NodeId root, Size available) {
    LayoutStyle const& s = *nodes_[root].style;
    // Both margins take percentages from the width, as in CSS. An automatic margin has no value
    // here and becomes zero.
    nodes_[root].pos = {resolve(s.margin.left, available.width), resolve(s.margin.top, available.width)};
    if (!known(nodes_[root].pos.x)) nodes_[root].pos.x = 0;
    if (!known(nodes_[root].pos.y)) nodes_[root].pos.y = 0;
}

Bounds LayoutEngine::bounds(NodeId id) const {
    if (id >= nodes_.size()) return {};
    return {nodes_[id].pos, nodes_[id].size};
}

// Stored positions are relative to the parent's outer corner, so adding up those of all ancestors
// gives the position in the root's space. A box at (5, 5) in a parent at (10, 20) under a root at
// (0, 0) comes out at (15, 25).
Bounds LayoutEngine::absolute_bounds(NodeId id) const {
    if (id >= nodes_.size()) return {};
    Bounds b = bounds(id);
    for (NodeId p = nodes_[id].parent; p != UINT32_MAX; p = nodes_[p].parent)
        b.origin = b.origin + nodes_[p].pos;
    return b;
}

Size LayoutEngine::content_size(NodeId id) const { return id < nodes_.size() ? nodes_[id].content : Size{}; }

Size LayoutEngine::compute_node(NodeId id, Input in) {
    // This reference is kept while children are computed, so no box may be added during a
    // computation: that could move the nodes.
    Node& n = nodes_[id];
    LayoutStyle const& s = *n.style;
    // Reports to the caller which available sizes the answer depended on. The early returns below
    // depend on none, so it has to be cleared first.
    last_reads_ = 0;
    if (s.display == Display::None) {
        n.size = {};
        return {};
    }
    if (n.child_count == 0 && n.measure < 0 && known(in.known_w) && known(in.known_h)) {
        // Most boxes are leaves whose parent has decided their size.
        Size r{in.known_w, in.known_h};
        if (in.perform) n.size = n.content = r;
        return r;
    }
    // Once a side is fixed, the available room on it no longer matters. Replacing it by the fixed
    // size lets queries that differ only there share a cache entry.
    if (known(in.known_w)) in.avail_w = in.known_w;
    if (known(in.known_h)) in.avail_h = in.known_h;
    // The parent's size reaches the result only through the box's own
    // percentages; without any, queries that differ in it alone are one.
    float key[6] = {in.known_w,
                    in.known_h,
                    in.avail_w,
                    in.avail_h,
                    reads_parent_width(s, known(in.known_w)) ? in.parent_w : kNaN,
                    reads_parent_height(s, known(in.known_h)) ? in.parent_h : kNaN};
    if (n.cache >= 0) {
        // A performed result also answers a measuring query. If its key matches, the sizes and
        // positions stored below this box are those of that same pass, so a performing query can
        // stop here as well.
        Caches& cached = caches_[n.cache];
        if (cached.performed.valid && same_key(cached.performed.key, cached.performed.reads, key)) {
            last_reads_ = cached.performed.reads;
            return cached.performed.result;
        }
        // A measured result cannot answer a performing query, because the children have not been
        // placed for it.
        if (!in.perform)
            for (int k = 0; k < kCacheSets; ++k) {
                Cache const& c = caches_[n.cache + k].measured;
                if (c.valid && same_key(c.key, c.reads, key)) {
                    // The caller merges these flags into its own, so a cached answer has to report
                    // them just like a fresh one; otherwise the caller's entry would be reused
                    // where it does not apply.
                    last_reads_ = c.reads;
                    return c.result;
                }
            }
    }

    float pw = in.parent_w;
    Edges<float> pad{or_zero(resolve(s.padding.top, pw)), or_zero(resolve(s.padding.right, pw)),
                     or_zero(resolve(s.padding.bottom, pw)), or_zero(resolve(s.padding.left, pw))};
    float pb_w = pad.left + pad.right + s.border.left + s.border.right;
    float pb_h = pad.top + pad.bottom + s.border.top + s.border.bottom;
    // A box cannot be smaller than its padding and border. With 8 of padding and 1 of border on
    // each side, a min_width of 10 becomes 18.
    float min_w = std::max(or_zero(resolve(s.min_width, pw)), pb_w);
    float min_h = std::max(or_zero(resolve(s.min_height, in.parent_h)), pb_h);
    float max_w = resolve(s.max_width, pw), max_h = resolve(s.max_height, in.parent_h);
    if (!known(max_w)) max_w = kInf;
    if (!known(max_h)) max_h = kInf;

    float width = in.known_w, height = in.known_h;
    // The box ends up at least this wide, so its content is laid out in that
    // much room (an overlay in a narrow or empty container wraps nothing
    // early).
    if (!known(width) && known(in.avail_w) && in.avail_w < min_w) in.avail_w = min_w;
    // A width fixed by the caller is taken as it is; only one from the style goes through the
    // limits here.
    if (!known(width)) {
        width = resolve(s.width, pw);
        if (known(width)) width = clampf(width, min_w, max_w);
    }
    if (!known(height)) {
        height = resolve(s.height, in.parent_h);
        if (known(height)) height = clampf(height, min_h, max_h);
    }
    // The ratio is width over height and fills in one open side from the other: a width of 160 at
    // a ratio of 2 gives a height of 80. If both sides are open it has no effect here.
    if (s.aspect_ratio && *s.aspect_ratio > 0) {
        if (known(width) && !known(height)) height = clampf(width / *s.aspect_ratio, min_h, max_h);
        if (known(height) && !known(width)) width = clampf(height * *s.aspect_ratio, min_w, max_w);
    }

    // The available sizes reach the result only where the box's own size is
    // open, and then only as far as the computation reads them.
    Size result;
    std::uint8_t reads = 0;
    // The measuring function works in content sizes, so padding and border are taken off what it
    // is offered and added to its answer. With 200 available and 20 of padding and border it is
    // offered 180; an answer of 150 makes the box 170 wide.
    if (n.measure >= 0) {
        std::optional<float> kw, kh;
        if (known(width)) kw = std::max(0.f, width - pb_w);
        if (known(height)) kh = std::max(0.f, height - pb_h);
        float aw = known(width) ? *kw : std::min(in.avail_w, max_w) - pb_w;
        float ah = known(height) ? *kh : std::min(in.avail_h, max_h) - pb_h;
        MeasureFn const& measure = measures_[n.measure];
        if (!known(width)) reads |= kReadsWidth;
        // An available height the function does not use is left out, so the cached answer also
        // serves queries with another height.
        if (!known(height) && measure.reads_available_height()) reads |= kReadsHeight;
        Size m = measure(kw, kh, {std::max(0.f, aw), std::max(0.f, ah)});
        // The function's answer counts only for a side that is still open.
        if (!known(width)) width = clampf(m.width + pb_w, min_w, max_w);
        if (!known(height)) height = clampf(m.height + pb_h, min_h, max_h);
        result = {width, height};
        if (in.perform) n.content = result;
    } else if (n.child_count == 0) {
        // An empty box is as big as its own size, or its padding and border.
        result = {known(width) ? width : clampf(pb_w, min_w, max_w),
                  known(height) ? height : clampf(pb_h, min_h, max_h)};
        if (in.perform) n.content = result;
    } else {
        result = compute_flex(id, n, in, width, height, pad, reads);
        result.width = clampf(result.width, min_w, max_w);
        result.height = clampf(result.height, min_h, max_h);
        // A size fixed by the caller overrides the box's own limits; compute_flex, for one, has
        // already applied them when it fixes a main size.
        if (known(in.known_w)) result.width = in.known_w;
        if (known(in.known_h)) result.height = in.known_h;
        // This has to follow compute_flex, which sets the flag and the content extent, and the
        // clamping above, since right and bottom insets are measured from the final edges.
        if (in.perform && nodes_[id].has_absolute) place_absolute(id, result.width, result.height);
    }

    Node& out = nodes_[id];
    if (out.cache >= 0) {
        // A free slot first; when all are taken, the key picks the one it replaces.
        int slot = 0;
        // There is one performed entry per box, so a new performing pass replaces the last one,
        // while measured answers are spread over the slots.
        if (!in.perform) {
            while (slot < kCacheSets && caches_[out.cache + slot].measured.valid) ++slot;
            if (slot == kCacheSets) slot = static_cast<int>(key_hash(key) % kCacheSets);
        }
        Cache& c = in.perform ? caches_[out.cache].performed : caches_[out.cache + slot].measured;
        c.valid = true;
        c.reads = reads;
        std::memcpy(c.key, key, sizeof key);
        c.result = result;
    }
    if (in.perform) out.size = result;
    // Computing the children has overwritten this value, so the box's own flags are set last.
    last_reads_ = reads;
    return result;
}

// Returns the main size a box's content takes with unbounded room, ignoring the box's own width,
// height and limits on the main axis. Line shrinking uses it as the automatic minimum of items
// whose basis did not come from their content.
float LayoutEngine::content_main(NodeId id, bool row, float parent_w, float parent_h) {
    Node& n = nodes_[id];
    Input ci{kNaN, kNaN, kInf, kInf, parent_w, parent_h, false};
    if (n.measure >= 0) {
        Size m = measures_[n.measure](std::nullopt, std::nullopt, {kInf, kInf});
        LayoutStyle const& s = *n.style;
        float pb = row ? s.border.left + s.border.right + or_zero(resolve(s.padding.left, parent_w)) +
                             or_zero(resolve(s.padding.right, parent_w))
                       : s.border.top + s.border.bottom + or_zero(resolve(s.padding.top, parent_w)) +
                             or_zero(resolve(s.padding.bottom, parent_w));
        return (row ? m.width : m.height) + pb;
    }
    LayoutStyle const& s = *n.style;
    if (n.child_count == 0) {
        return row ? s.border.left + s.border.right + or_zero(resolve(s.padding.left, parent_w)) +
                         or_zero(resolve(s.padding.right, parent_w))
                   : s.border.top + s.border.bottom + or_zero(resolve(s.padding.top, parent_w)) +
                         or_zero(resolve(s.padding.bottom, parent_w));
    }
    Edges<float> pad{or_zero(resolve(s.padding.top, parent_w)), or_zero(resolve(s.padding.right, parent_w)),
                     or_zero(resolve(s.padding.bottom, parent_w)),
                     or_zero(resolve(s.padding.left, parent_w))};
    // Its available sizes are its own (unbounded), not the caller's.
    std::uint8_t reads = 0;
    // Calls compute_flex directly, because compute_node would apply the very width or height that
    // is to be ignored here.
    Size sz = compute_flex(id, n, ci, kNaN, kNaN, pad, reads);
    return row ? sz.width : sz.height;
}

// Lays out the in-flow children in stages that build on each other: basis sizes, line breaks, main
// sizes, cross sizes, then positions. It returns the size including padding and border, and adds
// to reads the available sizes it used.
Size LayoutEngine::compute_flex(NodeId id, Node& n, Input const& in, float width, float height,
                                Edges<float> const& pad, std::uint8_t& reads) {
    LayoutStyle const& s = *n.style;
    float pw = in.parent_w;
    float pb_w = pad.left + pad.right + s.border.left + s.border.right;
    float pb_h = pad.top + pad.bottom + s.border.top + s.border.bottom;
    bool row = is_row(s.direction);

    float inner_w = known(width) ? std::max(0.f, width - pb_w) : kNaN;
    float inner_h = known(height) ? std::max(0.f, height - pb_h) : kNaN;
    float max_w = resolve(s.max_width, pw), max_h = resolve(s.max_height, in.parent_h);
    // The room for children is the box's own inner size where known, else what the caller offers,
    // capped by the maximum, less padding and border.
    float avail_w = known(inner_w) ? inner_w : std::min(in.avail_w, known(max_w) ? max_w : kInf) - pb_w;
    float avail_h = known(inner_h) ? inner_h : std::min(in.avail_h, known(max_h) ? max_h : kInf) - pb_h;
    avail_w = std::max(0.f, avail_w);
    avail_h = std::max(0.f, avail_h);

    float inner_main = row ? inner_w : inner_h;
    float inner_cross = row ? inner_h : inner_w;
    float avail_main = row ? avail_w : avail_h;
    float avail_cross = row ? avail_h : avail_w;
    // The room handed on comes from the box's own available size only on a
    // side whose size is still open.
    std::uint8_t const open = (known(inner_w) ? 0 : kReadsWidth) | (known(inner_h) ? 0 : kReadsHeight);
    std::uint8_t const main_bit = row ? kReadsWidth : kReadsHeight;
    // Has to be called straight after the child's compute_node, since the next call overwrites
    // last_reads_.
    auto read_by_child = [&] { reads |= last_reads_ & open; };
    float gap_col = or_zero(resolve(s.gap_column, inner_w)), gap_row = or_zero(resolve(s.gap_row, inner_h));
    float gap_main = row ? gap_col : gap_row;
    float gap_cross = row ? gap_row : gap_col;

    // Collect the in-flow items and their hypothetical main sizes.
    ScratchLevel level;
    // The buffer can be longer than this box needs, so the code below goes by count and not by its
    // size.
    if (level.items.size() < n.child_count) level.items.resize(n.child_count);
    std::size_t count = 0;
    for (std::uint32_t k = 0; k < n.child_count; ++k) {
        NodeId c = children_[n.first_child + k];
        LayoutStyle const& cs = *nodes_[c].style;
        if (cs.display == Display::None) {
            nodes_[c].size = {};
            continue;
        }
        if (cs.position == Position::Absolute) {
            // Absolute children take no part in the flow; the flag makes compute_node place them
            // once this box has its final size.
            n.has_absolute = true;
            continue;
        }
        Item& it = level.items[count++];
        it.id = c;
        it.s = &cs;
        // Automatic margins count as zero, so they do not absorb free space. Percentages on all
        // four sides refer to the inner width.
        it.margin = {or_zero(resolve(cs.margin.top, inner_w)), or_zero(resolve(cs.margin.right, inner_w)),
                     or_zero(resolve(cs.margin.bottom, inner_w)), or_zero(resolve(cs.margin.left, inner_w))};
        Edges<float> cpad{
            or_zero(resolve(cs.padding.top, inner_w)), or_zero(resolve(cs.padding.right, inner_w)),
            or_zero(resolve(cs.padding.bottom, inner_w)), or_zero(resolve(cs.padding.left, inner_w))};
        float cpb_w = cpad.left + cpad.right + cs.border.left + cs.border.right;
        float cpb_h = cpad.top + cpad.bottom + cs.border.top + cs.border.bottom;
        it.pb_main = row ? cpb_w : cpb_h;
        it.pb_cross = row ? cpb_h : cpb_w;
        auto lim = [&](Length l, float basis, float fallback) {
            float v = resolve(l, basis);
            return known(v) ? v : fallback;
        };
        it.min_main = std::max(it.pb_main, lim(row ? cs.min_width : cs.min_height, inner_main, 0));
        it.max_main = lim(row ? cs.max_width : cs.max_height, inner_main, kInf);
        it.min_cross = std::max(it.pb_cross, lim(row ? cs.min_height : cs.min_width, inner_cross, 0));
        it.max_cross = lim(row ? cs.max_height : cs.max_width, inner_cross, kInf);

        float mm = row ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom;
        // The basis comes from the style's basis, else from its width or height on the main axis,
        // else from measuring the content.
        float basis = resolve(cs.basis, inner_main);
        if (!known(basis)) basis = resolve(row ? cs.width : cs.height, inner_main);
        if (!known(basis)) {
            // A stretched child in a single-line container already has its cross size settled.
            // Passing it on matters for content that wraps: in a column 300 wide, a text child is
            // measured at 300 less its margins. Wrapping containers are left out, because there
            // the line decides the cross size.
            Align a = cs.align_self == Align::Auto ? s.align_items : cs.align_self;
            float cm = row ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right;
            float cross_known = resolve(row ? cs.height : cs.width, inner_cross);
            if (!known(cross_known) && a == Align::Stretch && known(inner_cross) &&
                s.wrap == FlexWrap::NoWrap)
                cross_known = clampf(inner_cross - cm, it.min_cross, it.max_cross);
            Input ci{kNaN, kNaN, 0, 0, inner_w, inner_h, false};
            (row ? ci.known_h : ci.known_w) = cross_known;
            (row ? ci.avail_w : ci.avail_h) = std::max(0.f, avail_main - mm);
            (row ? ci.avail_h : ci.avail_w) = std::max(0.f, avail_cross - cm);
            Size sz = compute_node(c, ci);
            read_by_child();
            basis = row ? sz.width : sz.height;
        }
        it.basis = std::max(basis, it.pb_main);
        // Line breaks, and the choice between growing and shrinking, go by this limited size,
        // while the distribution itself starts from the unlimited basis.
        it.hypo_main = clampf(it.basis, it.min_main, it.max_main);
    }
    std::span<Item> items(level.items.data(), count);
    auto outer_main = [&](Item const& it, float size) {
        return size + (row ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom);
    };
    auto outer_cross = [&](Item const& it, float size) {
        return size + (row ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right);
    };

    // Break into lines.
    std::vector<Line>& lines = level.lines;
    float line_limit = known(inner_main) ? inner_main : avail_main;
    if (s.wrap == FlexWrap::Wrap && !items.empty()) {
        // Where lines break depends on the room offered, so an answer for one available size must
        // not be reused for another.
        reads |= main_bit & open;
        std::size_t start = 0;
        float used = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            float w = outer_main(items[i], items[i].hypo_main);
            // The first item of a line is accepted whatever its size, so a line is not left empty.
            // The small tolerance absorbs rounding. With a limit of 100, a gap of 10 and three
            // items of 40, the first two use 90 and the third, which would need 140, starts a new
            // line.
            if (i > start && used + gap_main + w > line_limit + 0.001f) {
                lines.push_back({start, i});
                start = i;
                used = w;
            } else {
                used += (i > start ? gap_main : 0) + w;
            }
        }
        lines.push_back({start, items.size()});
    } else {
        // Even a box without in-flow items gets one, empty, line, so the code below can rely on
        // lines[0].
        lines.push_back({0, items.size()});
    }

    // Resolve flexible lengths per line.
    float used_main_max = 0;
    for (Line& ln : lines) {
        std::size_t count = ln.end - ln.begin;
        float gaps = count > 1 ? gap_main * static_cast<float>(count - 1) : 0;
        float sum_hypo = 0;
        for (std::size_t i = ln.begin; i < ln.end; ++i) sum_hypo += outer_main(items[i], items[i].hypo_main);
        // Without a main size of its own a row fits the width it has, while a
        // column grows to its content, as inline and block sizes do.
        float space = known(inner_main) ? inner_main
                      : row             ? std::min(sum_hypo + gaps, avail_main)
                                        : sum_hypo + gaps;
        // A column of open height grows to its content without looking at the available height, so
        // only a row records the read here.
        if (row) reads |= main_bit & open;
        bool growing = sum_hypo + gaps < space;
        bool shrinking = sum_hypo + gaps > space;
        bool flexible = false;
        for (std::size_t i = ln.begin; i < ln.end; ++i) {
            Item& it = items[i];
            it.target = it.hypo_main;
            // An item is left out of the distribution if its factor is zero, or if its limits have
            // already moved it against the direction: when growing, one cut down by its maximum,
            // and when shrinking, one raised by its minimum. If the line fits exactly, all items
            // are frozen.
            it.frozen = growing     ? (it.s->grow == 0 || it.basis > it.hypo_main)
                        : shrinking ? (it.s->shrink == 0 || it.basis < it.hypo_main)
                                    : true;
            if (shrinking && !it.frozen) {
                // Automatic minimum: an item that shows its overflow does not
                // shrink below its content.
                bool visible = (row ? it.s->overflow_x : it.s->overflow_y) == Overflow::Visible;
                bool min_set = !(row ? it.s->min_width : it.s->min_height).is_auto();
                if (visible && !min_set) {
                    float specified = resolve(row ? it.s->width : it.s->height, inner_main);
                    float content = it.basis;
                    // Without a specified size or basis, the basis was itself measured from the
                    // content and can be used directly; otherwise the content has to be measured
                    // separately.
                    if (known(specified) || !it.s->basis.is_auto())
                        content = content_main(it.id, row, inner_w, inner_h);
                    // An item with a width of 200 and content of 120 may shrink to 120; with a
                    // width of 100 and content of 150 the limit is 100. The maximum still caps it
                    // in the next step.
                    float auto_min = known(specified) ? std::min(specified, content) : content;
                    it.min_main = std::max(it.min_main, std::min(auto_min, it.max_main));
                }
            }
            if (it.frozen)
                it.target = clampf(it.basis, it.min_main, it.max_main);
            else
                flexible = true;
        }
        if (flexible) {
            float initial_free = space - gaps;
            for (std::size_t i = ln.begin; i < ln.end; ++i) {
                Item const& it = items[i];
                initial_free -= outer_main(it, it.frozen ? it.target : it.basis);
            }
            // Each round hands out the free space, applies the limits and freezes the items that
            // hit them; the next round shares what is left among the others. Take 300 of space and
            // three items of basis 0 and grow 1, the first limited to 50. Round one offers 100
            // each and freezes the first at 50; round two gives the others 125 each. Every round
            // freezes at least one item, and the bound caps the work for long lines.
            for (int round = 0; round < 64; ++round) {
                float free = space - gaps;
                float sum_flex = 0, sum_scaled = 0;
                bool any = false;
                for (std::size_t i = ln.begin; i < ln.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) {
                        free -= outer_main(it, it.target);
                    } else {
                        free -= outer_main(it, it.basis);
                        sum_flex += growing ? it.s->grow : it.s->shrink;
                        sum_scaled += it.s->shrink * it.basis;
                        any = true;
                    }
                }
                if (!any) break;
                // Factors summing below one hand out only that share of the space.
                if (sum_flex < 1) {
                    // A single item with a grow factor of 0.5 and 100 of free space takes only 50.
                    float capped = initial_free * sum_flex;
                    if (std::abs(capped) < std::abs(free)) free = capped;
                }
                float total_violation = 0;
                for (std::size_t i = ln.begin; i < ln.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    float t = it.basis;
                    if (growing && sum_flex > 0) t += free * it.s->grow / sum_flex;
                    // Shrinking is weighted by factor times basis, so larger items give up more:
                    // with bases of 100 and 300, equal factors and 100 too much, they lose 25 and
                    // 75.
                    if (shrinking && sum_scaled > 0) t += free * it.s->shrink * it.basis / sum_scaled;
                    float c = clampf(t, it.min_main, it.max_main);
                    it.violation = c - t;
                    total_violation += it.violation;
                    it.target = c;
                }
                for (std::size_t i = ln.begin; i < ln.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    // If the limits added more than they took away, the items held up by a minimum
                    // are frozen, and in the opposite case those held down by a maximum. A total
                    // near zero means the sizes add up, and all remaining items are frozen.
                    if (std::abs(total_violation) < 1e-4f || (total_violation > 0 && it.violation > 0) ||
                        (total_violation < 0 && it.violation < 0))
                        it.frozen = true;
                }
            }
        }
        float used = gaps;
        for (std::size_t i = ln.begin; i < ln.end; ++i) {
            items[i].main = items[i].target;
            used += outer_main(items[i], items[i].main);
        }
        // A container with no main size of its own takes that of its longest line.
        used_main_max = std::max(used_main_max, used);
    }
    float final_inner_main = known(inner_main) ? inner_main : used_main_max;

    // Cross sizes.
    for (Line& ln : lines) {
        float line_cross = 0;
        for (std::size_t i = ln.begin; i < ln.end; ++i) {
            Item& it = items[i];
            float c = resolve(row ? it.s->height : it.s->width, inner_cross);
            Align a = it.s->align_self == Align::Auto ? s.align_items : it.s->align_self;
            // A stretched item in a line of known height gets that height anyway.
            if (!known(c) && a == Align::Stretch && lines.size() == 1 && known(inner_cross)) {
                it.cross = clampf(inner_cross - (outer_cross(it, 0)), it.min_cross, it.max_cross);
                // Leaving this item out of line_cross is fine, because the single line takes the
                // container's cross size after the loop.
                continue;
            }
            if (!known(c)) {
                // The item is measured with its final main size, which is why main sizes are
                // resolved first: the height of wrapped text depends on the width it really gets.
                Input ci{kNaN, kNaN, 0, 0, inner_w, inner_h, false};
                (row ? ci.known_w : ci.known_h) = it.main;
                (row ? ci.avail_h : ci.avail_w) = avail_cross;
                Size sz = compute_node(it.id, ci);
                read_by_child();
                c = row ? sz.height : sz.width;
            }
            it.cross = clampf(c, it.min_cross, it.max_cross);
            line_cross = std::max(line_cross, outer_cross(it, it.cross));
        }
        ln.cross = line_cross;
    }
    if (lines.size() == 1 && known(inner_cross)) lines[0].cross = inner_cross;
    float sum_cross = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) sum_cross += lines[i].cross + (i ? gap_cross : 0);
    float final_inner_cross = known(inner_cross) ? inner_cross : sum_cross;
    if (!known(inner_cross)) {
        float minc = row ? resolve(s.min_height, in.parent_h) : resolve(s.min_width, pw);
        float maxc = row ? max_h : max_w;
        // The limits refer to the outer size, so padding and border are added before clamping and
        // removed after. With a min_height of 100, 10 of padding and border and content of 40, the
        // 50 becomes 100, which leaves 90 inside.
        final_inner_cross = clampf(final_inner_cross + (row ? pb_h : pb_w), known(minc) ? minc : 0,
                                   known(maxc) ? maxc : kInf) -
                            (row ? pb_h : pb_w);
        // A single line fills a box enlarged by its minimum, so stretching and centring use the
        // whole box and not just the content's extent.
        if (lines.size() == 1) lines[0].cross = std::max(lines[0].cross, final_inner_cross);
    }

    Size result = row ? Size{final_inner_main + pb_w, final_inner_cross + pb_h}
                      : Size{final_inner_cross + pb_w, final_inner_main + pb_h};
    // Measuring needs only the size; placing the items waits for the pass that performs.
    if (!in.perform) return result;

    // Distribute lines along the cross axis.
    float free_cross = final_inner_cross - sum_cross;
    float lead = 0, between = gap_cross;
    // A single line already has its size, and lines that overflow stay packed from the start. The
    // cases not listed also keep the lines at the start with their gaps.
    if (lines.size() > 1 && free_cross > 0) {
        switch (s.align_content) {
            case Align::Stretch:
                for (Line& ln : lines) ln.cross += free_cross / static_cast<float>(lines.size());
                break;
            case Align::Center: lead = free_cross / 2; break;
            case Align::End: lead = free_cross; break;
            default: break;
        }
    }
    float cursor_cross = lead;
    for (Line& ln : lines) {
        ln.offset = cursor_cross;
        cursor_cross += ln.cross + between;
    }

    // Stretch, then place each item.
    float origin_main = row ? s.border.left + pad.left : s.border.top + pad.top;
    float origin_cross = row ? s.border.top + pad.top : s.border.left + pad.left;
    bool reverse = is_reverse(s.direction);
    for (Line& ln : lines) {
        std::size_t count = ln.end - ln.begin;
        float used = count > 1 ? gap_main * static_cast<float>(count - 1) : 0;
        for (std::size_t i = ln.begin; i < ln.end; ++i) used += outer_main(items[i], items[i].main);
        // This is negative when the items overflow. End and centre then move the first item out
        // before the start edge, while space-between falls back to the start.
        float free = final_inner_main - used;
        float start = 0, spacing = 0;
        switch (s.justify) {
            case Justify::Start: break;
            case Justify::End: start = free; break;
            case Justify::Center: start = free / 2; break;
            case Justify::SpaceBetween:
                if (count > 1 && free > 0) spacing = free / static_cast<float>(count - 1);
                break;
            case Justify::SpaceAround:
                if (free > 0) {
                    // With 60 free and three items, the spacing is 20 and the line starts at 10,
                    // half a spacing in.
                    spacing = free / static_cast<float>(count);
                    start = spacing / 2;
                } else {
                    start = free / 2;
                }
                break;
            case Justify::SpaceEvenly:
                if (free > 0) {
                    // The same 60 makes four equal parts of 15, counting those before the first
                    // and after the last item.
                    spacing = free / static_cast<float>(count + 1);
                    start = spacing;
                } else {
                    start = free / 2;
                }
                break;
        }
        float cursor = start;
        for (std::size_t k = 0; k < count; ++k) {
            Item& it = items[ln.begin + k];
            // In a reversed direction the cursor runs from the far end, so the margins change
            // roles.
            float m_before = row ? (reverse ? it.margin.right : it.margin.left)
                                 : (reverse ? it.margin.bottom : it.margin.top);
            float m_after = row ? (reverse ? it.margin.left : it.margin.right)
                                : (reverse ? it.margin.top : it.margin.bottom);
            cursor += m_before;
            // Mirrors the cursor for a reversed direction: in 100 of inner space, an item of 30
            // with the cursor at 0 lands at 70.
            it.pos_main = reverse ? final_inner_main - cursor - it.main : cursor;
            cursor += it.main + m_after + gap_main + spacing;

            Align a = it.s->align_self == Align::Auto ? s.align_items : it.s->align_self;
            float cm_before = row ? it.margin.top : it.margin.left;
            float cm = row ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right;
            // Stretching waits until here because a line's cross size may just have grown when the
            // free space was shared out. An item with a cross size of its own keeps it.
            if (a == Align::Stretch && (row ? it.s->height : it.s->width).is_auto())
                it.cross = clampf(ln.cross - cm, it.min_cross, it.max_cross);
            float free_c = ln.cross - it.cross - cm;
            float off = 0;
            if (a == Align::End)
                off = free_c;
            else if (a == Align::Center)
                off = free_c / 2;
            it.pos_cross = ln.offset + cm_before + off;
        }
    }

    float ext_w = 0, ext_h = 0;
    // The final inner size is what percentages inside the children resolve against in this pass,
    // even where it was still unknown during measuring.
    float cw = result.width - pb_w, ch = result.height - pb_h;
    for (Item& it : items) {
        Node& cn = nodes_[it.id];
        float kw = row ? it.main : it.cross, kh = row ? it.cross : it.main;
        // Both sizes are known at this point, so the available sizes of zero passed on below are
        // replaced by them in compute_node.
        if (cn.child_count == 0 && cn.measure < 0 && known(kw) && known(kh))
            cn.size = cn.content = {kw, kh};  // a plain leaf takes the size it was given
        else
            compute_node(it.id, {kw, kh, 0, 0, cw, ch, true});
        cn.pos = row ? Point{origin_main + it.pos_main, origin_cross + it.pos_cross}
                     : Point{origin_cross + it.pos_cross, origin_main + it.pos_main};
        // A child that shows its overflow reaches as far as its own content.
        bool clips = it.s->overflow_x != Overflow::Visible || it.s->overflow_y != Overflow::Visible;
        Size reach = clips ? cn.size
                           : Size{std::max(cn.size.width, cn.content.width),
                                  std::max(cn.size.height, cn.content.height)};
        // Extents are measured from this box's outer corner and include the trailing margin.
        ext_w = std::max(ext_w, cn.pos.x + reach.width + it.margin.right);
        ext_h = std::max(ext_h, cn.pos.y + reach.height + it.margin.bottom);
    }
    Node& self = nodes_[id];
    // The content extent is at least the box itself, and trailing padding and border follow the
    // furthest child: children reaching 500 with 10 of right padding and no border make it 510 in
    // a box 300 wide.
    self.content = {std::max(result.width, ext_w + pad.right + s.border.right),
                    std::max(result.height, ext_h + pad.bottom + s.border.bottom)};
    return result;
}

// Places absolute children against the box inside its borders, padding included. It runs only in
// the performing pass, after the in-flow children.
void LayoutEngine::place_absolute(NodeId id, float width, float height) {
    Node const& n = nodes_[id];
    LayoutStyle const& s = *n.style;
    float cb_w = std::max(0.f, width - s.border.left - s.border.right);
    float cb_h = std::max(0.f, height - s.border.top - s.border.bottom);
    for (std::uint32_t k = 0; k < nodes_[id].child_count; ++k) {
        NodeId c = children_[nodes_[id].first_child + k];
        LayoutStyle const& cs = *nodes_[c].style;
        if (cs.position != Position::Absolute || cs.display == Display::None) continue;
        float l = resolve(cs.inset.left, cb_w), r = resolve(cs.inset.right, cb_w);
        float t = resolve(cs.inset.top, cb_h), b = resolve(cs.inset.bottom, cb_h);
        Edges<float> m{or_zero(resolve(cs.margin.top, cb_w)), or_zero(resolve(cs.margin.right, cb_w)),
                       or_zero(resolve(cs.margin.bottom, cb_w)), or_zero(resolve(cs.margin.left, cb_w))};
        float w = resolve(cs.width, cb_w), h = resolve(cs.height, cb_h);
        // With both opposite insets and no width, the child fills what lies between them: in a box
        // 200 wide, left 10 and right 30 without margins leave 160.
        if (!known(w) && known(l) && known(r)) w = std::max(0.f, cb_w - l - r - m.left - m.right);
        if (!known(h) && known(t) && known(b)) h = std::max(0.f, cb_h - t - b - m.top - m.bottom);
        Input ci{w, h, cb_w, cb_h, cb_w, cb_h, true};
        // Sizes given by the style still pass through min/max.
        if (known(w) && !cs.width.is_auto()) ci.known_w = kNaN;
        if (known(h) && !cs.height.is_auto()) ci.known_h = kNaN;
        Size sz = compute_node(c, ci);
        // Left wins over right when both are given, and without either the child sits at the inner
        // edge of the padding. Anchoring to the right needs the computed width: in a box 200 wide
        // with a border of 1, right 10 and a child of 50, x is 139.
        float x = known(l)   ? s.border.left + l + m.left
                  : known(r) ? width - s.border.right - r - m.right - sz.width
                             : s.border.left + or_zero(resolve(s.padding.left, cb_w)) + m.left;
        float y = known(t)   ? s.border.top + t + m.top
                  : known(b) ? height - s.border.bottom - b - m.bottom - sz.height
                             : s.border.top + or_zero(resolve(s.padding.top, cb_w)) + m.top;
        nodes_[c].pos = {x, y};
        Node& self = nodes_[id];
        // Absolute children extend the content size when they reach past the right or bottom edge;
        // positions before the start edge do not change it.
        self.content.width = std::max(self.content.width, x + sz.width);
        self.content.height = std::max(self.content.height, y + sz.height);
    }
}

}  // namespace platform::ui::layout
