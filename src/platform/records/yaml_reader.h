// The record reader's view of a YAML document: a cursor over its events that
// follows aliases (counting each), takes nesting levels, keeps the path of the
// node being read and builds errors with that path and the node's position.
// The table-driven YAML readers and hand-written record readers share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"
#include "platform/yaml/events.h"
#include "platform/yaml/value.h"

namespace platform::records {

class YamlReader {
public:
    explicit YamlReader(yaml::Cursor& cursor) : cursor_(cursor) {}

    yaml::Cursor& cursor() { return cursor_; }

    // The node at the cursor, or null where there is none (the end of the
    // events or of a collection: a document without content).
    yaml::Event const* peek() const;

    // Calls `body(node)` with the node at the cursor after following an alias
    // there (counted against the repetition limit). `body` reads the node and
    // moves past it; the cursor then stands after the alias.
    template <class F>
    Result<void> node(F&& body) {
        yaml::Event const* e = peek();
        if (!e || e->kind != yaml::EventKind::Alias) return body(e);
        TRY(cursor_.count_alias());
        std::size_t back = cursor_.pos + 1;
        cursor_.pos = e->alias_target;
        auto result = node(body);
        cursor_.pos = back;
        return result;
    }

    // Passes over the node at the cursor without looking inside it.
    void skip() { cursor_.skip_node(); }
    // Past a scalar at the cursor.
    void advance() { ++cursor_.pos; }

    // Past the start of a collection, taking one nesting level:
    // "recursion limit exceeded" at the collection's position when none is left.
    Result<void> enter(yaml::Event const& start);
    // Past the end of the collection, giving the level back.
    void leave();
    // The collection at the cursor has another entry or element.
    bool more() const;

    // The path of the node being read: keys and [index] segments.
    void push_key(std::string key) { path_.push_back(Segment{std::move(key), 0, false}); }
    void push_index(std::size_t index) { path_.push_back(Segment{{}, index, true}); }
    void pop() { path_.pop_back(); }
    // "." for the top node, else "http.headers[1].value".
    std::string path() const;

    // "<path>: <message> at line L column C": the path left out for the top
    // node, the position left out at the very start of the text.
    Error error(std::string_view message, yaml::Mark const& at) const;
    // The same with the path of the enclosing record and the position of its
    // mapping, for errors that a field's reader raises on the record's behalf.
    Error record_error(std::string_view message) const;
    // Invalid type of the node (null: no node), expecting `expected`.
    Error invalid_type(yaml::Event const* node, std::string_view expected) const;
    Error invalid_value(yaml::Event const& node, std::string_view expected) const;

    // Reads the node at the cursor whole into a parsed value (aliases
    // followed, plain scalars resolved) under the same budgets. Its errors
    // get this node's path and position, except the budget errors, which
    // carry their own.
    Result<yaml::Value> parse_value();

    // Marks the record whose mapping (or empty node) is being read.
    void push_record(yaml::Mark const& at) { records_.push_back(RecordFrame{at, path_.size()}); }
    void pop_record() { records_.pop_back(); }

private:
    struct Segment {
        std::string key;
        std::size_t index = 0;
        bool is_index = false;
    };
    struct RecordFrame {
        yaml::Mark mark;
        std::size_t path_size = 0;
    };

    std::string path_of(std::size_t segments) const;
    Error error_with_path(std::string_view message, yaml::Mark const& at, std::size_t segments) const;

    yaml::Cursor& cursor_;
    std::vector<Segment> path_;
    std::vector<RecordFrame> records_;
};

// How a type error names the node: a plain scalar by what it resolves to
// ("unit value", "boolean `true`", "integer `5`", "string \"abc\""), any
// other scalar as a string, "sequence" and "map" for collections.
std::string describe_node(yaml::Event const* node);

// True for a local tag ("!name" or "!").
bool is_local_tag(yaml::Event const& node);

// An empty plain scalar, whatever its tag: the empty node of a record or list.
bool is_empty_scalar(yaml::Event const& node);

// Removes a path segment when it goes out of scope.
class PathScope {
public:
    PathScope(YamlReader& r, std::string key) : r_(r) { r_.push_key(std::move(key)); }
    PathScope(YamlReader& r, std::size_t index) : r_(r) { r_.push_index(index); }
    ~PathScope() { r_.pop(); }
    PathScope(PathScope const&) = delete;
    PathScope& operator=(PathScope const&) = delete;

private:
    YamlReader& r_;
};

}  // namespace platform::records
