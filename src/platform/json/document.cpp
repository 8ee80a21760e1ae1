/*
 * Stores a JSON document as a flat array of nodes and reads it back through index-based views.
 * Parsing tries a fast builder that writes straight into the node array, on several ranges where
 * that applies, and falls back to the tree-building reader when the builder does not finish. Views
 * hold only a document pointer and a node index, so moving between siblings is arithmetic on
 * subtree spans. Strings, numbers and key indexes that nodes refer to sit in side arrays shared by
 * the whole document.
 */
#include "platform/json/document.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include <sys/mman.h>

#include "platform/json/document_builder.h"
#include "platform/json/document_parallel.h"
#include "platform/json/page_mapper.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/json/well_formed.h"
#include "platform/json/writer.h"
#include "platform/thread/usable_cores.h"

namespace platform::json {

// NodeArray moves nodes with realloc and memcpy and frees them without running destructors, which
// is valid only while this holds.
static_assert(std::is_trivially_copyable_v<Node> && std::is_trivially_destructible_v<Node>);

// The member initializers have already made this array empty, so the assignment starts from a null
// block with zero capacity.
NodeArray::NodeArray(NodeArray const& other) { *this = other; }

// Reuses the present block when it is large enough, since setting the size to zero keeps the
// capacity.
NodeArray& NodeArray::operator=(NodeArray const& other) {
    if (this == &other) return *this;
    size_ = 0;
    append(other.begin(), other.end());
    return *this;
}

NodeArray& NodeArray::operator=(NodeArray&& other) noexcept {
    // Without this test a self-move would free the block and then keep the pointer to it.
    if (this != &other) {
        if (!borrowed_) std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        ready_ = std::exchange(other.ready_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        borrowed_ = std::exchange(other.borrowed_, false);
    }
    return *this;
}

NodeArray::~NodeArray() {
    if (!borrowed_) std::free(data_);
}

// Nodes are plain bytes, so growing is a realloc, which moves large blocks
// by remapping their pages rather than copying them.
void NodeArray::reserve(std::size_t n) {
    if (n <= capacity_) return;
    if (borrowed_) throw std::length_error("nodes past their range");
    // The mapper is handed addresses inside the current block, and realloc may move that block, so
    // it has to stop first.
    if (mapper_) mapper_->stop();
    if (n > SIZE_MAX / sizeof(Node)) throw std::bad_alloc();
    void* grown = std::realloc(data_, n * sizeof(Node));
    // A failed realloc leaves the old block allocated, and no member has changed yet, so the array
    // still owns its nodes.
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<Node*>(grown);
    capacity_ = n;
    // Small blocks are not worth a call.
    ready_ = n * sizeof(Node) < map_ahead_bytes ? n : size_;
}

// Called when size_ reaches ready_, which means either the block is full or only its mapped part
// is. An empty array first grows to 0 * 2 + 16 = 16 nodes. A borrowed array that is full throws
// from reserve instead.
void NodeArray::extend() {
    if (ready_ == capacity_) {
        reserve(capacity_ * 2 + 16);
        if (ready_ > size_) return;
    }
    std::size_t const chunk = map_ahead_bytes / sizeof(Node);
    std::size_t const ready = std::min(capacity_, ready_ + chunk);
    // The mapper is asked for up to four chunks ahead, but ready_ advances by one, so the next
    // request overlaps this one. With no mapper, or when it declines, this thread maps the single
    // chunk itself.
    if (!mapper_ ||
        !mapper_->want(PageMapper::nodes, data_ + ready_, data_ + std::min(capacity_, ready_ + 4 * chunk)))
        map_pages(data_ + ready_, data_ + ready);
    ready_ = ready;
}

void NodeArray::append(Node const* first, Node const* last) {
    auto const n = static_cast<std::size_t>(last - first);
    if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ * 2));
    // Copying an empty array can pass null pointers, which memcpy does not allow even for zero
    // bytes.
    if (n) std::memcpy(data_ + size_, first, n * sizeof(Node));
    size_ += n;
    // push compares size_ with ready_ for equality only, so size_ must not get past ready_ or the
    // check for room would be missed.
    ready_ = std::max(ready_, size_);
}

// Gives a power of two at least twice the member count, so a probe can wrap with a mask and meets
// an empty slot. For 24 members, 48 rounds up to 64 slots.
std::uint32_t Document::index_capacity(std::uint32_t members) {
    return std::bit_ceil(static_cast<std::uint32_t>(members * 2));
}

namespace {

// From this size on, a parse into new storage has its pages mapped on a
// thread of its own: below it, mapping them is not worth a thread.
constexpr std::size_t mapped_on_thread_bytes = std::size_t{4} << 20;

Result<void> parse_document(Document& doc, std::string_view text, Options options, bool bytes) {
    doc.clear();
    // Nodes hold text offsets and spans in 32 bits.
    if (text.size() >= UINT32_MAX) return unexpected(Error("JSON document too large"));
    {
        // Text that is UTF-8 throughout needs no check string by string.
        bool const check_utf8 = bytes && !valid_utf8(text);
        std::size_t const nodes = text.size() / builder::bytes_per_node_guess + 1;
        // Storage kept from an earlier parse has its pages mapped already.
        bool const fresh = doc.nodes().capacity() < nodes;
        // A false result from the parse in ranges is not an error: the sequential builder below
        // then takes the text.
        if (std::size_t const ranges = detail::parse_ranges_for(text.size());
            ranges > 1 && detail::parse_in_ranges(doc, text, options, check_utf8, ranges))
            return {};
        PageMapper mapper;
        DocumentBuilder b{doc, text, 0, 0, options.max_depth, check_utf8, {}};
        b.source();
        b.skip_space();
        if (b.i < text.size()) {
            b.nodes().reserve(nodes);
            b.open_buffer(text.size() / 2);
            // On one processor the mapping would only take turns with the parse.
            if (fresh && text.size() >= mapped_on_thread_bytes && thread::usable_cores() > 1 &&
                mapper.start())
                b.attach(mapper);
            // Both builders stop at the first thing they do not take.
            if (b.value()) {
                b.skip_space();
                // Text left after the first value is not accepted here; like a blank text, it goes
                // on to the reader.
                if (b.i == text.size()) {
                    b.close_buffer();
                    return {};
                }
            }
        }
    }
    // Anything else goes through the reader, which reports the error with its
    // position or reads what only it reads (comments, trailing commas).
    doc.clear();
    // Builds a full Value tree and then copies it into nodes, so this path costs more time and
    // memory than the builder. If it fails, doc stays empty from the clear above.
    auto value = bytes ? parse_bytes(text, options) : parse(text, options);
    if (!value) return unexpected(std::move(value.error()));
    DocumentBuilder b{doc, text, 0, 0, 128, false, {}};
    b.add(*value);
    b.source();
    return {};
}

Result<Document> parse_fresh(std::string_view text, Options options, bool bytes) {
    Document doc;
    if (auto r = parse_document(doc, text, options, bytes); !r) return unexpected(std::move(r.error()));
    return doc;
}

}  // namespace

void Document::clear() {
    source_ = {};
    // Truncating leaves capacity and ready_ alone, so the next parse refills the same pages
    // without mapping them again.
    nodes_.truncate(0);
    buffer_.clear();
    numbers_.clear();
    slots_.clear();
}

Result<Document> Document::parse(std::string_view text, Options options) {
    return parse_fresh(text, options, false);
}

Result<Document> Document::parse_bytes(std::string_view bytes, Options options) {
    return parse_fresh(bytes, options, true);
}

Result<void> Document::parse_into(Document& doc, std::string_view text, Options options) {
    return parse_document(doc, text, options, false);
}

Result<void> Document::parse_bytes_into(Document& doc, std::string_view bytes, Options options) {
    return parse_document(doc, bytes, options, true);
}

Document Document::from_value(Value const& value) {
    Document doc;
    DocumentBuilder b{doc, {}, 0, 0, 128, false, {}};
    b.add(value);
    return doc;
}

// View

namespace {

Node const& node_of(Document const& doc, std::uint32_t i) { return doc.nodes()[i]; }

}  // namespace

Kind View::kind() const { return node_of(*doc_, node_).kind; }
bool View::as_bool() const { return node_of(*doc_, node_).offset != 0; }
std::uint64_t View::as_uint() const { return doc_->uint_of(node_of(*doc_, node_)); }
std::int64_t View::as_int() const { return doc_->int_of(node_of(*doc_, node_)); }
double View::as_float() const { return doc_->float_of(node_of(*doc_, node_)); }

double Document::float_of(Node const& n) const {
    // A float not held as text is stored as the bits of its double, and offset is its place in the
    // numbers. One held as text is converted again on each call.
    if (!n.as_written()) return std::bit_cast<double>(numbers_[n.offset]);
    double f = 0;
    // The text was read once already: it is in range.
    well_formed::float_value(source_.substr(n.offset, n.size), f);
    return f;
}
std::string_view Document::long_text(Node const& n) const {
    char const* base = n.in_buffer() ? buffer_.data() : source_.data();
    // Here offset is a place in the numbers, not in the text: with offset 6, numbers_[6] is the
    // start and numbers_[7] the length.
    return {base + numbers_[n.offset], static_cast<std::size_t>(numbers_[n.offset + 1])};
}

std::string_view View::as_string() const { return doc_->text(node_of(*doc_, node_)); }

double View::to_double() const {
    Node const& n = node_of(*doc_, node_);
    switch (n.kind) {
        case Kind::UInt: return static_cast<double>(doc_->uint_of(n));
        case Kind::Int: return static_cast<double>(doc_->int_of(n));
        case Kind::Float: return doc_->float_of(n);
        default: return 0;
    }
}

std::size_t View::size() const {
    Node const& n = node_of(*doc_, node_);
    // The kind is tested first because a string's size field is its length, and its flag would be
    // misread as marking an extended container.
    return builder::is_container(n.kind) ? doc_->count(node_) : 0;
}

View::Elements View::elements() const {
    Node const& n = node_of(*doc_, node_);
    // The first child directly follows its container. An empty array yields a count of 0, so begin
    // equals end and that node is not read.
    return n.kind == Kind::Array ? Elements(doc_, node_ + 1, doc_->count(node_)) : Elements(doc_, 0, 0);
}

View::Members View::members() const {
    Node const& n = node_of(*doc_, node_);
    return n.kind == Kind::Object ? Members(doc_, node_ + 1, doc_->count(node_)) : Members(doc_, 0, 0);
}

template <>
View View::Elements::iterator::operator*() const {
    return View(doc_, node_);
}

template <>
View::Elements::iterator& View::Elements::iterator::operator++() {
    // Skips the whole subtree of the current element. In [1,[2,3],4] the elements are nodes 1, 2
    // and 5: the inner array spans 3 nodes, so 2 + 3 = 5.
    node_ += doc_->span(node_);
    --left_;
    return *this;
}

template <>
View::Member View::Members::iterator::operator*() const {
    return Member{doc_->text(node_of(*doc_, node_)), View(doc_, node_ + 1)};
}

template <>
View::Members::iterator& View::Members::iterator::operator++() {
    // One node for the key, then the value's span. In {"a":[1,2],"b":3} the key at node 1 is
    // followed by an array of 3 nodes, so the next key is at 1 + 1 + 3 = 5.
    node_ += 1 + doc_->span(node_ + 1);
    --left_;
    return *this;
}

std::optional<View> View::find(std::string_view key) const {
    Node const& o = node_of(*doc_, node_);
    if (o.kind != Kind::Object) return std::nullopt;
    auto const& nodes = doc_->nodes();
    std::uint32_t const members = doc_->count(node_);
    if (std::uint32_t const index = doc_->index_of(node_)) {
        std::uint32_t const cap = Document::index_capacity(members);
        // index_of gives the start plus one so that 0 can mean no index; a result of 65 means the
        // slots begin at 64.
        std::uint32_t const* slots = doc_->slots_.data() + (index - 1);
        // The hash and the capacity must be the ones the index was built with, or keys that are
        // present would not be found.
        auto h = static_cast<std::uint32_t>(builder::key_hash(key)) & (cap - 1);
        while (slots[h] != 0) {
            std::uint32_t const k = node_ + slots[h];
            if (builder::same_key(doc_->text(nodes[k]), key)) return View(doc_, k + 1);
            h = (h + 1) & (cap - 1);
        }
        // Linear probing ends at the first empty slot, which proves the key absent without a scan
        // of the members.
        return std::nullopt;
    }
    std::uint32_t k = node_ + 1;
    for (std::uint32_t m = 0; m < members; ++m) {
        if (builder::same_key(doc_->text(nodes[k]), key)) return View(doc_, k + 1);
        k += 1 + doc_->span(k + 1);
    }
    return std::nullopt;
}

// Recurses once per level of nesting, so stack use grows with the depth of the document.
Value View::to_value() const {
    Node const& n = node_of(*doc_, node_);
    switch (n.kind) {
        case Kind::Null: return Value();
        case Kind::Bool: return Value(n.offset != 0);
        case Kind::UInt: return Value(doc_->uint_of(n));
        case Kind::Int: {
            Value v;
            // Naming the alternative stores the number as a signed integer directly, without
            // relying on which constructor Value would choose.
            v.data.emplace<std::int64_t>(doc_->int_of(n));
            return v;
        }
        case Kind::Float: return Value(doc_->float_of(n));
        case Kind::String: return Value(doc_->text(n));
        case Kind::Array: {
            Array a;
            a.reserve(doc_->count(node_));
            for (View e : elements()) a.push_back(e.to_value());
            return Value(std::move(a));
        }
        case Kind::Object: {
            Object o;
            o.reserve(doc_->count(node_));
            for (auto m : members()) o.set(std::string(m.key), m.value.to_value());
            return Value(std::move(o));
        }
    }
    return Value();
}

}  // namespace platform::json
