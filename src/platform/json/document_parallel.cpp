#include "platform/json/document_parallel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

#include "platform/json/document_builder.h"
#include "platform/thread/scoped_workers.h"
#include "platform/thread/usable_cores.h"

namespace platform::json::detail {

// Below this, threads and the join cost about what they save.
std::atomic<std::size_t> parse_in_ranges_from{std::size_t{4} << 20};

namespace {

constexpr std::size_t max_ranges = 8;
// Starts a range tries before it gives up: a wrong guess inside an element
// fails where its container closes, usually a few bytes on.
constexpr int max_guesses = 32;
constexpr std::size_t none = std::string_view::npos;
constexpr char const* thread_name = "json-parse";
constexpr int max_worker_depth = 1000;
// The first elements, up to this much, are read to guess how many nodes a
// range makes; its room is that with some to spare.
constexpr std::size_t max_sample_bytes = 64 << 10;
constexpr double room_slack = 1.15;
constexpr std::size_t min_room = 4096;
// The join copies the ranges' strings in pieces of this size.
constexpr std::size_t string_piece_bytes = std::size_t{1} << 20;

// A run of the root's elements and what its parse found.
struct Range {
    // Its first element follows a comma in [from, to); it stops at the first
    // comma between elements at or past `to`, where the next range begins.
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint32_t count = 0;
    // Its nodes are written to `room` nodes of the document's block from
    // `at`, then moved down to follow the range before.
    std::size_t at = 0;
    std::size_t room = 0;
    // Its strings and indexes, and its nodes in the document's block.
    std::unique_ptr<Document> own;
};

// Gives back the whole pages in [first, last): the rooms' pages that the
// ranges mapped past what they wrote.
void release_pages(void const* first, void const* last) {
    constexpr std::uintptr_t page = 4096;
    auto const from = (reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1);
    auto const to = reinterpret_cast<std::uintptr_t>(last) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Where the element after a comma in [from, to) between two containers
// ("}" or "]", the comma, "{" or "[", with any white space between) starts:
// a guess, as it may be inside a string or a nested array.
std::size_t guess_start(std::string_view text, std::size_t from, std::size_t to) {
    while (from < to) {
        void const* found = std::memchr(text.data() + from, ',', to - from);
        if (!found) return none;
        auto const comma = static_cast<std::size_t>(static_cast<char const*>(found) - text.data());
        std::size_t before = comma;
        while (before > 0 && builder::is_space(text[before - 1])) --before;
        std::size_t after = comma + 1;
        while (after < text.size() && builder::is_space(text[after])) ++after;
        if (before > 0 && (text[before - 1] == '}' || text[before - 1] == ']') && after < text.size() &&
            (text[after] == '{' || text[after] == '['))
            return after;
        from = comma + 1;
    }
    return none;
}

// Reads elements of the root array from the cursor, as the array's own loop
// does: up to the first comma at or past `stop`, leaving the cursor at the
// element after it, or for the last range through the closing bracket and
// the space after it to the end of the text.
bool read_elements(DocumentBuilder& b, std::size_t stop, bool last, std::uint32_t& count,
                   std::atomic<bool> const& failed) {
    std::string_view const text = b.text;
    for (;;) {
        if (!b.value()) return false;
        ++count;
        b.skip_space();
        if (b.i == text.size()) return false;
        if (text[b.i] == ']') {
            if (!last) return false;
            ++b.i;
            b.skip_space();
            return b.i == text.size();
        }
        std::size_t const comma = b.i;
        if (!b.past(',') || text[b.i] == ']') return false;
        if (!last && comma >= stop) return true;
        if (count % 256 == 0 && failed.load(std::memory_order_relaxed)) return false;
    }
}

// Parses range `r` into its own document, whose nodes go to its room in
// `block`: the first from its known start under the root's node, the others
// from the first guessed start that reads. A range that outgrows its room
// fails.
bool read_range(Node* block, std::string_view text, Options options, bool check_utf8, Range& r, bool first,
                bool last, std::atomic<bool> const& failed) {
    r.own = std::make_unique<Document>();
    DocumentBuilder b{*r.own, text, 0, 1, options.max_depth, check_utf8, {}};
    // Keys are compared in place while objects are read.
    b.source();
    b.borrow_nodes(block + r.at, r.room);
    b.open_buffer((r.to - r.from) / 2);
    try {
        if (first) {
            b.push(Kind::Array);
            b.i = r.start;
            if (!read_elements(b, r.to, last, r.count, failed)) return false;
            r.end = b.i;
            b.close_buffer();
            return true;
        }
        std::size_t from = r.from;
        for (int guess = 0; guess < max_guesses; ++guess) {
            std::size_t const start = guess_start(text, from, r.to);
            if (start == none) return false;
            b.restart();
            b.depth = 1;
            b.i = start;
            r.count = 0;
            if (read_elements(b, r.to, last, r.count, failed)) {
                r.start = start;
                r.end = b.i;
                b.close_buffer();
                return true;
            }
            if (failed.load(std::memory_order_relaxed)) return false;
            from = std::max(start, b.i);
        }
    } catch (std::length_error const&) {
        // Past its room.
    }
    return false;
}

// Nodes per byte of the first elements, read ahead of the ranges to size
// their rooms; 0 where they do not read. A first element that is most of the
// text stops the reading when it outgrows room for the sample's nodes.
double nodes_per_byte(std::string_view text, std::size_t first, std::size_t bytes, Options options,
                      bool check_utf8) {
    std::size_t const room = bytes + min_room;
    auto const scratch = std::make_unique_for_overwrite<std::byte[]>(room * sizeof(Node));
    Document sample;
    DocumentBuilder b{sample, text, first, 1, options.max_depth, check_utf8, {}};
    b.source();
    b.borrow_nodes(reinterpret_cast<Node*>(scratch.get()), room);
    b.open_buffer(bytes / 2);
    std::uint32_t count = 0;
    std::atomic<bool> const going{false};
    try {
        if (!read_elements(b, first + bytes, false, count, going) || b.i == first) return 0;
    } catch (std::length_error const&) {
        return 0;
    }
    return static_cast<double>(b.nodes().size()) / static_cast<double>(b.i - first);
}

// A node of a range but the first, mended to where the range's strings,
// numbers and indexes land in the document. An object's extra node, further
// on in the range, is mended through it; before that it reads as a null.
[[gnu::always_inline]] inline Node mended_node(Node* at, std::size_t j, std::vector<std::uint64_t>& numbers,
                                               std::uint32_t buffer_base, std::uint32_t slot_base,
                                               std::uint32_t number_base) {
    Node node = at[j];
    switch (node.kind) {
        case Kind::String:
            if (node.size == Node::long_size) {
                if (node.in_buffer()) numbers[node.offset] += buffer_base;
                node.offset += number_base;
            } else if (node.in_buffer()) {
                node.offset += buffer_base;
            }
            break;
        case Kind::UInt:
        case Kind::Int:
            if (node.boxed()) node.offset += number_base;
            break;
        case Kind::Float:
            if (!node.as_written()) node.offset += number_base;
            break;
        case Kind::Object:
            if (node.extended() && at[j + node.span - 1].size != 0) at[j + node.span - 1].size += slot_base;
            break;
        default: break;
    }
    return node;
}

// Joins the ranges' nodes, strings and indexes into the document, whose
// block holds the nodes in the ranges' rooms: string offsets and index
// starts are moved by what comes before them and the nodes moved down to
// follow each other, on a thread per range.
bool join(Document& doc, std::string_view text, std::vector<Range>& parts, std::size_t threads) {
    std::size_t const n = parts.size();
    std::vector<std::size_t> node_at(n), buffer_at(n), slot_at(n), number_at(n);
    std::size_t nodes = 0, buffer = 0, slots = 0, numbers = 0, count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        DocumentBuilder part{*parts[k].own, text};
        node_at[k] = nodes;
        buffer_at[k] = buffer;
        slot_at[k] = slots;
        number_at[k] = numbers;
        nodes += part.nodes().size();
        buffer += part.buffer().size();
        slots += part.slots().size();
        numbers += part.numbers().size();
        count += parts[k].count;
    }
    // Past these the nodes' fields would not hold what a parse in one go
    // gives (an index start beyond reach is dropped there).
    if (nodes > UINT32_MAX || buffer > UINT32_MAX || count > DocumentBuilder::max_inline_count ||
        slots > DocumentBuilder::max_index_base || numbers > UINT32_MAX)
        return false;
    DocumentBuilder b{doc, text};
    resize_for_writing(b.buffer(), buffer);
    b.slots().resize(slots);
    b.numbers().resize(numbers);
    char* const to_buffer = b.buffer().data();
    std::uint32_t* const to_slots = b.slots().data();
    std::uint64_t* const to_numbers = b.numbers().data();
    Node* const block = b.nodes().data();
    // Each range but the first moves down to follow the one before, on its
    // thread, mending its nodes as it goes: all but its first nodes at once,
    // as they land past where the range before is read; those first ones,
    // which land on the end of the range before, are held aside and put in
    // place once all have moved. The strings are copied in pieces taken by
    // whichever thread is free, as the later ranges' moves are longer; the
    // last piece of a range frees its strings.
    struct Piece {
        std::size_t part, from, size;
    };
    std::vector<Piece> pieces;
    std::vector<std::atomic<std::size_t>> pieces_left(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t const size = DocumentBuilder{*parts[k].own, text}.buffer().size();
        std::size_t made = 0;
        for (std::size_t from = 0; from < size; from += string_piece_bytes, ++made)
            pieces.push_back({k, from, std::min(string_piece_bytes, size - from)});
        pieces_left[k].store(made, std::memory_order_relaxed);
    }
    std::vector<std::unique_ptr<std::byte[]>> held(n);
    std::vector<std::size_t> held_size(n, 0);
    auto moved = thread::run_scoped_tasks<bool>(
        n + pieces.size(), threads, thread_name, thread::start_worker_thread, [&](std::size_t task) {
            if (task >= n) {
                Piece const& p = pieces[task - n];
                std::string& own = DocumentBuilder{*parts[p.part].own, text}.buffer();
                std::memcpy(to_buffer + buffer_at[p.part] + p.from, own.data() + p.from, p.size);
                // The last of a range's pieces to be copied frees them.
                if (pieces_left[p.part].fetch_sub(1, std::memory_order_acq_rel) == 1) std::string().swap(own);
                return true;
            }
            std::size_t const k = task;
            DocumentBuilder part{*parts[k].own, text};
            Node* const at = part.nodes().data();
            std::size_t const size = part.nodes().size();
            std::vector<std::uint64_t>& own_numbers = part.numbers();
            if (k) {
                auto const buffer_base = static_cast<std::uint32_t>(buffer_at[k]);
                auto const slot_base = static_cast<std::uint32_t>(slot_at[k]);
                auto const number_base = static_cast<std::uint32_t>(number_at[k]);
                std::size_t const head = std::min(size, parts[k - 1].at - node_at[k - 1]);
                if (head) {
                    held[k] = std::make_unique_for_overwrite<std::byte[]>(head * sizeof(Node));
                    held_size[k] = head;
                }
                std::byte* const into = held[k].get();
                for (std::size_t j = 0; j < head; ++j) {
                    Node const node = mended_node(at, j, own_numbers, buffer_base, slot_base, number_base);
                    std::memcpy(into + j * sizeof(Node), &node, sizeof(Node));
                }
                // Each node lands at or below where it was read, after the
                // nodes before it were read.
                Node* const to = block + node_at[k];
                for (std::size_t j = head; j < size; ++j)
                    to[j] = mended_node(at, j, own_numbers, buffer_base, slot_base, number_base);
            }
            if (!part.slots().empty())
                std::memcpy(to_slots + slot_at[k], part.slots().data(),
                            part.slots().size() * sizeof(std::uint32_t));
            if (!own_numbers.empty())
                std::memcpy(to_numbers + number_at[k], own_numbers.data(),
                            own_numbers.size() * sizeof(std::uint64_t));
            return true;
        });
    for (auto const& ok : moved)
        if (!ok || !*ok) return false;
    // With every range moved, the held nodes go in place, the ranges' own
    // storage is freed, and the rooms' pages past the nodes are given back.
    auto placed = thread::run_scoped_tasks<bool>(
        n + 1, threads, thread_name, thread::start_worker_thread, [&](std::size_t k) {
            if (k == n) {
                release_pages(block + nodes, block + parts.back().at + parts.back().room);
                return true;
            }
            if (held_size[k])
                std::memcpy(static_cast<void*>(block + node_at[k]), held[k].get(),
                            held_size[k] * sizeof(Node));
            held[k].reset();
            parts[k].own.reset();
            return true;
        });
    for (auto const& ok : placed)
        if (!ok || !*ok) return false;
    b.resize_nodes(nodes);
    b.close(0, Kind::Array, static_cast<std::uint32_t>(count));
    b.source();
    return true;
}

}  // namespace

std::size_t parse_ranges_for(std::size_t size) {
    if (size < parse_in_ranges_from.load(std::memory_order_relaxed)) return 1;
    // Ranges beyond the processors the process may use would only take
    // turns on them, after the sampling and joining they cost.
    return std::clamp<std::size_t>(thread::usable_cores(), 1, max_ranges);
}

bool parse_in_ranges(Document& doc, std::string_view text, Options options, bool check_utf8,
                     std::size_t ranges) {
    doc.clear();
    // Workers' stacks are smaller than the caller's: very deep limits are
    // left to it.
    if (ranges < 2 || options.max_depth < 1 || options.max_depth > max_worker_depth ||
        text.size() >= UINT32_MAX)
        return false;
    std::size_t root = 0;
    while (root < text.size() && builder::is_space(text[root])) ++root;
    if (root == text.size() || text[root] != '[') return false;
    std::size_t first = root + 1;
    while (first < text.size() && builder::is_space(text[first])) ++first;
    if (first == text.size() || text[first] == ']') return false;

    std::size_t const length = text.size() - first;
    double const ratio =
        nodes_per_byte(text, first, std::min(max_sample_bytes, length / (2 * ranges)), options, check_utf8);
    if (ratio <= 0) return false;
    std::vector<Range> parts(ranges);
    std::size_t rooms = 0;
    for (std::size_t k = 0; k < ranges; ++k) {
        Range& r = parts[k];
        r.from = first + length * k / ranges;
        r.to = first + length * (k + 1) / ranges;
        r.at = rooms;
        r.room = static_cast<std::size_t>(static_cast<double>(r.to - r.from) * ratio * room_slack) + min_room;
        rooms += r.room;
    }
    parts[0].start = first;
    // The ranges write their nodes straight into the document's block, each
    // to its room, so that joining them copies no nodes into new pages.
    Node* block = nullptr;
    {
        DocumentBuilder b{doc, text};
        b.nodes().reserve(rooms);
        block = b.nodes().data();
    }
    std::atomic<bool> failed{false};
    auto read = thread::run_scoped_tasks<bool>(
        ranges, ranges, thread_name, thread::start_worker_thread, [&](std::size_t k) {
            bool const ok =
                read_range(block, text, options, check_utf8, parts[k], k == 0, k + 1 == ranges, failed);
            if (!ok) failed.store(true, std::memory_order_relaxed);
            return ok;
        });
    // Each range read on from a true element boundary, so where it stopped is
    // one too: a guess that starts there is right.
    bool lined_up = true;
    for (std::size_t k = 0; k < ranges && lined_up; ++k)
        lined_up = read[k] && *read[k] && (k == 0 || parts[k - 1].end == parts[k].start);
    if (lined_up && join(doc, text, parts, ranges)) return true;
    doc.clear();
    return false;
}

}  // namespace platform::json::detail
