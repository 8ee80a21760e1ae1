// A parsed JSON document held compactly: one array of nodes in document
// order and one buffer for the strings that had escapes; plain strings point
// into the text. It parses two to three times faster than building a Value tree
// and takes a fraction of its memory, for large documents that are read, not
// changed: printing a response body, reading records. View reads it;
// to_value() gives a Value where a mutable tree is needed.
//
// It reads exactly as parse() does: the same errors at the same positions,
// members in insertion order, a repeated key keeping its first place and its
// last value, the same nesting limit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace platform::json {

class Document;
class PageMapper;

// One value of a document: a cheap handle that lives as long as the document.
class View {
public:
    struct Member;
    template <bool Items>
    class Children;
    using Elements = Children<false>;
    using Members = Children<true>;

    Kind kind() const;
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_uint() const { return kind() == Kind::UInt; }
    bool is_int() const { return kind() == Kind::Int; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return kind() == Kind::UInt || kind() == Kind::Int || kind() == Kind::Float; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // Unchecked accessors: the kind must match.
    bool as_bool() const;
    std::uint64_t as_uint() const;
    std::int64_t as_int() const;
    double as_float() const;
    std::string_view as_string() const;
    // Any number as a double (UInt and Int may lose precision); 0 otherwise.
    double to_double() const;

    // Elements of an array or members of an object; 0 for scalars.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Member lookup on an object; none for any other kind or a missing key.
    // Large objects are looked up through a hash index.
    std::optional<View> find(std::string_view key) const;

    // Iteration in document order (empty for other kinds).
    Elements elements() const;
    Members members() const;

    // The same value as a tree.
    Value to_value() const;

    friend bool operator==(View a, View b) { return a.doc_ == b.doc_ && a.node_ == b.node_; }

private:
    friend class Document;
    friend struct DocumentAccess;
    View(Document const* doc, std::uint32_t node) : doc_(doc), node_(node) {}

    Document const* doc_;
    std::uint32_t node_;
};

struct View::Member {
    std::string_view key;
    View value;
};

// The elements of an array (Items false) or members of an object (true).
template <bool Items>
class View::Children {
public:
    using Item = std::conditional_t<Items, Member, View>;
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        Item operator*() const;
        iterator& operator++();
        iterator operator++(int) {
            auto old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(iterator const& a, iterator const& b) { return a.left_ == b.left_; }

    private:
        friend class Children;
        iterator(Document const* doc, std::uint32_t node, std::uint32_t left)
            : doc_(doc), node_(node), left_(left) {}
        Document const* doc_;
        std::uint32_t node_;  // the element, or the member's key
        std::uint32_t left_;
    };
    iterator begin() const { return {doc_, first_, count_}; }
    iterator end() const { return {doc_, 0, 0}; }
    std::size_t size() const { return count_; }

private:
    friend class View;
    Children(Document const* doc, std::uint32_t first, std::uint32_t count)
        : doc_(doc), first_(first), count_(count) {}
    Document const* doc_;
    std::uint32_t first_;
    std::uint32_t count_;
};

// The nodes of a document, in document order: a container is followed by
// its elements (an object by key, value, key, value ...), each a whole
// subtree, so the next sibling of a node is `span` nodes on. Eight bytes
// each: a parse writes little more than them, so their size is most of the
// memory it touches. What does not fit is held beside them: numbers past 60
// bits, floats read as doubles and the place of very long strings in the
// document's numbers; the member count of a large container and an object's
// index in an extra node that ends its subtree.
struct Node {
    Kind kind : 3 = Kind::Null;
    // Strings: the text is in the document's buffer rather than the source.
    // Floats: held as their text in the source, which is how the writer
    // prints them (offset and size say where), rather than as a double.
    // UInt and Int: the value is in the document's numbers (at `offset`).
    // Containers: the subtree ends with an extra node holding the count and
    // the index.
    bool flag : 1 = false;
    // Strings and floats as written: length (long_size for a long string,
    // whose place is in the numbers); containers: elements or members,
    // unless extended; numbers held here: their low bits.
    std::uint32_t size : 28 = 0;
    union {
        // Strings and floats as written: where the text starts; floats as
        // doubles, and numbers not held here: where in the numbers.
        std::uint32_t offset = 0;
        // Containers: nodes in the subtree, this one included.
        std::uint32_t span;
    };
    explicit Node(Kind k) : kind(k) {}
    // All fields at once: one store where they are known together.
    Node(Kind k, bool f, std::uint32_t s, std::uint32_t o) : kind(k), flag(f), size(s), offset(o) {}

    bool in_buffer() const { return flag; }
    bool as_written() const { return flag; }
    bool boxed() const { return flag; }
    bool extended() const { return flag; }
    // The bits of a number held in the node.
    std::uint64_t payload() const { return std::uint64_t{offset} << 28 | size; }

    // Strings from this length on are placed through the numbers, and held
    // in the buffer.
    static constexpr std::uint32_t long_size = (1u << 28) - 1;
    // Numbers of up to this many bits are held in the node.
    static constexpr int payload_bits = 60;
};
static_assert(sizeof(Node) == 8);

// The nodes of a document in one block that grows in place where the heap
// can: a vector without the out-of-line call on every append, which is most
// of what a parse does.
class NodeArray {
public:
    NodeArray() = default;
    NodeArray(NodeArray const& other);
    NodeArray& operator=(NodeArray const& other);
    NodeArray(NodeArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          ready_(std::exchange(other.ready_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          borrowed_(std::exchange(other.borrowed_, false)) {}
    NodeArray& operator=(NodeArray&& other) noexcept;
    ~NodeArray();

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    Node* data() { return data_; }
    Node const* data() const { return data_; }
    Node* begin() { return data_; }
    Node* end() { return data_ + size_; }
    Node const* begin() const { return data_; }
    Node const* end() const { return data_ + size_; }
    Node& operator[](std::size_t i) { return data_[i]; }
    Node const& operator[](std::size_t i) const { return data_[i]; }

    void reserve(std::size_t n);
    // A new node of `kind` at the end.
    [[gnu::always_inline]] Node& push(Kind kind) {
        if (size_ == ready_) [[unlikely]]
            extend();
        return *new (data_ + size_++) Node(kind);
    }
    [[gnu::always_inline]] void push(Node const& node) {
        if (size_ == ready_) [[unlikely]]
            extend();
        new (data_ + size_++) Node(node);
    }
    void append(Node const* first, Node const* last);
    // Drops the nodes from `n` on.
    void truncate(std::size_t n) { size_ = std::min(size_, n); }

private:
    friend struct DocumentBuilder;
    // Makes room for at least one more node.
    void extend();

    Node* data_ = nullptr;
    std::size_t size_ = 0;
    // Nodes up to here are in pages already mapped: a large block has its
    // pages mapped a chunk at a time ahead of the nodes, in one call per
    // chunk rather than one page fault per page.
    std::size_t ready_ = 0;
    std::size_t capacity_ = 0;
    // While a large parse fills new storage: maps the pages on a thread of
    // its own instead (never copied or moved with the nodes).
    PageMapper* mapper_ = nullptr;
    // A part of another array's block, which a parse of one range of a
    // document fills in place: it cannot grow and is not freed.
    bool borrowed_ = false;
};

class Document {
public:
    // Parses `text`, which must outlive the document: plain strings are
    // read from it in place. Errors are parse()'s, and so are the limits.
    static Result<Document> parse(std::string_view text, Options options = {});
    // The same over raw bytes; strings must also be valid UTF-8.
    static Result<Document> parse_bytes(std::string_view bytes, Options options = {});
    // A temporary text would be gone before the document is read.
    static Result<Document> parse(std::string&& text, Options options = {}) = delete;
    static Result<Document> parse_bytes(std::string&& bytes, Options options = {}) = delete;
    // A document holding a copy of a tree (keeps no reference to it).
    static Document from_value(Value const& value);
    // Parses `text` into `doc`, reusing its node and string storage: for
    // callers that parse one document after another, whose pages are then
    // touched once rather than on every parse. `doc` is empty on an error.
    static Result<void> parse_into(Document& doc, std::string_view text, Options options = {});
    static Result<void> parse_bytes_into(Document& doc, std::string_view bytes, Options options = {});
    static Result<void> parse_into(Document& doc, std::string&& text, Options options = {}) = delete;
    static Result<void> parse_bytes_into(Document& doc, std::string&& bytes, Options options = {}) = delete;
    // Drops the content, keeping the storage.
    void clear();

    Document() = default;
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(Document const&) = default;
    Document& operator=(Document const&) = default;

    View root() const { return View(this, 0); }
    // Bytes in use: nodes, decoded strings, numbers and indexes (not the text).
    std::size_t used_bytes() const {
        return nodes_.size() * sizeof(Node) + buffer_.size() + numbers_.size() * sizeof(std::uint64_t) +
               slots_.size() * sizeof(std::uint32_t);
    }

    // The node array and the text of a string node, for walks that go
    // through the document in order (the writers).
    NodeArray const& nodes() const { return nodes_; }
    std::string_view text(Node const& n) const {
        if (n.size == Node::long_size) [[unlikely]]
            return long_text(n);
        return {(n.in_buffer() ? buffer_.data() : source_.data()) + n.offset, n.size};
    }
    // The text the plain strings and the floats as written are read from:
    // a plain string's text there is between its quotes.
    std::string_view source() const { return source_; }
    // The text of a string node not in the buffer, which is never long.
    std::string_view plain_text(Node const& n) const { return {source_.data() + n.offset, n.size}; }
    // Bytes that can be read from where the text of a string node in the
    // buffer starts: the strings after it, and the terminating zero, can be
    // read past its end (a long string, placed elsewhere, counts as its size
    // alone), so that its last bytes can go as a block.
    std::size_t buffer_readable(Node const& n) const {
        return n.size == Node::long_size ? 0 : buffer_.size() + 1 - n.offset;
    }
    // The values of number nodes.
    std::uint64_t uint_of(Node const& n) const { return n.boxed() ? numbers_[n.offset] : n.payload(); }
    std::int64_t int_of(Node const& n) const {
        if (n.boxed()) return static_cast<std::int64_t>(numbers_[n.offset]);
        // The payload's top bit is its sign.
        return static_cast<std::int64_t>(n.payload() << (64 - Node::payload_bits)) >>
               (64 - Node::payload_bits);
    }
    double float_of(Node const& n) const;
    // The text of a Float node held as written (as_written set).
    std::string_view written(Node const& n) const { return source_.substr(n.offset, n.size); }
    // Nodes in the subtree at `i`, itself included.
    std::uint32_t span(std::uint32_t i) const {
        Node const& n = nodes_[i];
        return n.kind == Kind::Array || n.kind == Kind::Object ? n.span : 1;
    }
    // Elements or members of the container at `i`.
    std::uint32_t count(std::uint32_t i) const { return count_of(nodes_[i]); }
    // The same for a container node of the array, by reference.
    static std::uint32_t count_of(Node const& n) { return n.extended() ? (&n)[n.span - 1].offset : n.size; }

private:
    friend class View;
    friend struct DocumentBuilder;
    // Below this many members a linear search beats the index.
    static constexpr std::uint32_t index_threshold = 24;
    // Index starts that a node can hold.
    static constexpr std::uint32_t max_index_base = (1u << 27) - 1;
    static std::uint32_t index_capacity(std::uint32_t members);
    // Containers of more members than a node holds.
    static constexpr std::uint32_t max_inline_count = (1u << 28) - 1;
    std::string_view long_text(Node const& n) const;
    // Where the index of the object at `i` starts in the slots, plus one; 0
    // for none.
    std::uint32_t index_of(std::uint32_t i) const {
        Node const& n = nodes_[i];
        return n.extended() ? nodes_[i + n.span - 1].size : 0;
    }

    std::string_view source_;
    NodeArray nodes_;
    std::string buffer_;
    // Numbers that do not fit their nodes (doubles as their bits), and for
    // each long string its offset then its length.
    std::vector<std::uint64_t> numbers_;
    // Open-addressed key indexes of large objects: each slot holds the key's
    // node, counted from its object's node (0 for an empty slot), so that
    // subtrees keep their indexes when they move.
    std::vector<std::uint32_t> slots_;
};

}  // namespace platform::json
