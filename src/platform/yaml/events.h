// The YAML event layer on libyaml: a whole stream parsed into the events of
// its first document, with marks, styles, tags, anchors and resolved aliases,
// and a cursor that walks those events node by node under a nesting budget
// and an alias repetition limit. The typed record readers and the value
// parser both walk a document through it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform::yaml {

// Where a node starts; line and column count from 1.
struct Mark {
    std::size_t index = 0;
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(Mark const&, Mark const&) = default;
};

enum class ScalarStyle { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

enum class EventKind { Scalar, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Alias };

struct Event {
    EventKind kind = EventKind::Scalar;
    Mark mark;
    std::string value;  // scalar text as delivered (escapes and folding applied); an alias's anchor name
    ScalarStyle style = ScalarStyle::Plain;
    std::optional<std::string>
        tag;  // as written after shorthand expansion, e.g. "!thing" or "tag:yaml.org,2002:null"
    std::optional<std::string> anchor;
    std::size_t alias_target = 0;  // for Alias: index of the anchored node's first event
    // Filled by `load`, so node walks and alias budgets take constant time:
    // the index just past the node that starts here, and the summed weight
    // (one per event plus its scalar text and tag bytes) of all earlier events.
    std::size_t end = 0;
    std::size_t weight_before = 0;
    // Byte index just past the event's own text (for a block scalar, past
    // its last line break), so an editor can replace a value in place.
    std::size_t end_index = 0;
    // A collection written in flow style ("[...]", "{...}").
    bool flow = false;
};

struct Stream {
    // Events of the first document, without stream and document markers.
    std::vector<Event> events;
    // The stream holds no document at all (empty text, only comments).
    bool empty = true;
    // A second document follows the first.
    bool has_second_document = false;
};

// Parses the whole text. A syntax error anywhere fails with the parser's own
// message and position; an alias to an anchor not defined before it fails
// with "unknown anchor"; a collection nested deeper than kMaxLoadDepth fails
// with "recursion limit exceeded" at its position.
Result<Stream> load(std::string_view text);

inline constexpr int kDefaultDepthBudget = 128;
// The parser's own work grows with the square of the nesting depth, so even
// values that the readers pass over unread may nest only this deep.
inline constexpr int kMaxLoadDepth = 1024;
inline constexpr char kRecursionLimit[] = "recursion limit exceeded";
inline constexpr char kRepetitionLimit[] = "repetition limit exceeded";
inline constexpr char kMoreThanOneDocument[] =
    "deserializing from YAML containing more than one document is not supported";

// Walks the events of one document. `pos` indexes the next event. Following
// an alias counts one repetition; more than 100 times the document's event
// count fails with "repetition limit exceeded". Entering a collection takes one
// level of `depth_left`; with none left it fails with "recursion limit exceeded".
// A small text can still replay a large anchored node many times, so the
// weight replayed through aliases is also capped at 100 times the document's
// own weight, and at kMaxReplayedWeight whatever the document's size, with the
// same message.
inline constexpr std::size_t kMaxReplayedWeight = std::size_t{4} << 20;

struct Cursor {
    std::vector<Event> const* events = nullptr;
    std::size_t pos = 0;
    int depth_left = kDefaultDepthBudget;
    std::size_t alias_count = 0;
    std::size_t replayed_weight = 0;

    explicit Cursor(Stream const& stream) : events(&stream.events) {}
    explicit Cursor(std::vector<Event> const& evs) : events(&evs) {}

    bool at_end() const { return pos >= events->size(); }
    Event const& peek() const { return (*events)[pos]; }
    // Index just past the node that starts at `index` (aliases are one event).
    std::size_t node_end(std::size_t index) const;
    // Passes over the node at `pos` without following aliases inside it.
    void skip_node() { pos = node_end(pos); }
    // Counts one alias repetition; fails once the limit is passed. Call it
    // while `pos` is still at the alias, so the replayed node is charged too.
    Result<> count_alias();
};

}  // namespace platform::yaml
