/*
 * Turns YAML text into a flat list of events and lets a cursor step over that list. `load` pulls
 * libyaml events one at a time, copies those of the first document into its own records and
 * resolves an alias to the index of its anchored event; later documents are only checked. A final
 * pass fills in node ends and running weights, which `Cursor` uses to skip a node in one step and
 * to charge an alias for what it replays. The cursor reads the list in place, so the stream must
 * outlive it.
 */
#include "platform/yaml/events.h"

#include <fmt/format.h>
#include <yaml.h>

#include <string>
#include <unordered_map>
#include <utility>

namespace platform::yaml {

namespace {

constexpr char kUnknownAnchor[] = "unknown anchor";

// libyaml counts lines and columns from 0, `Mark` from 1; the index stays 0-based.
Mark to_mark(yaml_mark_t const& m) { return Mark{m.index, m.line + 1, m.column + 1}; }

std::string at(yaml_mark_t const& m) {
    return fmt::format(" at line {} column {}", m.line + 1, m.column + 1);
}

std::string syntax_message(yaml_parser_t const& parser) {
    if (parser.error == YAML_MEMORY_ERROR) return "out of memory";
    std::string message = parser.problem ? parser.problem : "syntax error";
    // The reader (encoding) stage knows only a byte offset, not a line.
    if (parser.error == YAML_READER_ERROR)
        return fmt::format("{} at position {}", message, parser.problem_offset);
    message += at(parser.problem_mark);
    if (parser.context) message += fmt::format(", {}{}", parser.context, at(parser.context_mark));
    return message;
}

std::optional<std::string> text_of(yaml_char_t const* s) {
    if (!s) return std::nullopt;
    return std::string(reinterpret_cast<char const*>(s));
}

ScalarStyle to_style(yaml_scalar_style_t style) {
    switch (style) {
        case YAML_SINGLE_QUOTED_SCALAR_STYLE: return ScalarStyle::SingleQuoted;
        case YAML_DOUBLE_QUOTED_SCALAR_STYLE: return ScalarStyle::DoubleQuoted;
        case YAML_LITERAL_SCALAR_STYLE: return ScalarStyle::Literal;
        case YAML_FOLDED_SCALAR_STYLE: return ScalarStyle::Folded;
        default: return ScalarStyle::Plain;
    }
}

// An alias counts here with its name alone; what it points to is charged in `count_alias`.
std::size_t weight_of(Event const& e) { return 1 + e.value.size() + (e.tag ? e.tag->size() : 0); }

// Owns the libyaml parser and the event being looked at, so every exit frees both.
struct Parser {
    yaml_parser_t parser{};
    yaml_event_t event{};
    bool has_event = false;

    // libyaml reads from `text` without copying it, so the text must outlive this object.
    explicit Parser(std::string_view text) {
        yaml_parser_initialize(&parser);
        yaml_parser_set_input_string(&parser, reinterpret_cast<unsigned char const*>(text.data()),
                                     text.size());
    }
    ~Parser() {
        release();
        yaml_parser_delete(&parser);
    }
    // A copy would free the same libyaml memory twice.
    Parser(Parser const&) = delete;
    Parser& operator=(Parser const&) = delete;

    void release() {
        if (has_event) yaml_event_delete(&event);
        has_event = false;
    }
    // Frees the previous event first, so pointers into it die with this call and `load` must copy
    // what it keeps. A failed parse leaves `has_event` false, so nothing is freed again.
    Result<> next() {
        release();
        if (!yaml_parser_parse(&parser, &event)) return fail(syntax_message(parser));
        has_event = true;
        return {};
    }
};

// Fills `end` and `weight_before` once the events of the document are known.
void index_nodes(std::vector<Event>& events) {
    // Indices of the collections not closed yet. For `[a, b]` the weights are 1, 2, 2 and 1, so
    // `weight_before` becomes 0, 1, 3, 5 and `end` becomes 4, 2, 3, 4.
    std::vector<std::size_t> open;
    std::size_t weight = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        Event& e = events[i];
        e.weight_before = weight;
        weight += weight_of(e);
        switch (e.kind) {
            case EventKind::SequenceStart:
            case EventKind::MappingStart: open.push_back(i); break;
            case EventKind::SequenceEnd:
            case EventKind::MappingEnd:
                e.end = i + 1;
                if (!open.empty()) {
                    events[open.back()].end = i + 1;
                    open.pop_back();
                }
                break;
            default: e.end = i + 1; break;
        }
    }
}

}  // namespace

Result<Stream> load(std::string_view text) {
    Stream stream;
    Parser p(text);
    // Anchors belong to one document; later documents are still checked.
    std::unordered_map<std::string, std::size_t> anchors;
    int document = -1;
    bool in_first = false;
    int depth = 0;
    for (;;) {
        TRY(p.next());
        yaml_event_t const& ev = p.event;
        if (ev.type == YAML_STREAM_END_EVENT) break;
        switch (ev.type) {
            case YAML_DOCUMENT_START_EVENT:
                ++document;
                stream.empty = false;
                if (document == 1) stream.has_second_document = true;
                in_first = document == 0;
                anchors.clear();
                continue;
            case YAML_DOCUMENT_END_EVENT: in_first = false; continue;
            case YAML_STREAM_START_EVENT:
            case YAML_NO_EVENT: continue;
            default: break;
        }

        Event e;
        e.mark = to_mark(ev.start_mark);
        e.end_index = ev.end_mark.index;
        yaml_char_t const* anchor = nullptr;
        switch (ev.type) {
            case YAML_SCALAR_EVENT:
                e.kind = EventKind::Scalar;
                // Copied by length, since a double-quoted scalar may hold a NUL byte.
                e.value.assign(reinterpret_cast<char const*>(ev.data.scalar.value), ev.data.scalar.length);
                e.style = to_style(ev.data.scalar.style);
                e.tag = text_of(ev.data.scalar.tag);
                anchor = ev.data.scalar.anchor;
                break;
            case YAML_SEQUENCE_START_EVENT:
                if (++depth > kMaxLoadDepth) return fail(kRecursionLimit + at(ev.start_mark));
                e.kind = EventKind::SequenceStart;
                e.tag = text_of(ev.data.sequence_start.tag);
                e.flow = ev.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE;
                anchor = ev.data.sequence_start.anchor;
                break;
            case YAML_MAPPING_START_EVENT:
                if (++depth > kMaxLoadDepth) return fail(kRecursionLimit + at(ev.start_mark));
                e.kind = EventKind::MappingStart;
                e.tag = text_of(ev.data.mapping_start.tag);
                e.flow = ev.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
                anchor = ev.data.mapping_start.anchor;
                break;
            case YAML_SEQUENCE_END_EVENT:
                --depth;
                e.kind = EventKind::SequenceEnd;
                break;
            case YAML_MAPPING_END_EVENT:
                --depth;
                e.kind = EventKind::MappingEnd;
                break;
            case YAML_ALIAS_EVENT: {
                e.kind = EventKind::Alias;
                std::string name(reinterpret_cast<char const*>(ev.data.alias.anchor));
                // Anchors are bound at a node's first event, so an alias inside its own collection
                // is found here; the cursor's depth and repetition limits have to end that replay.
                auto it = anchors.find(name);
                if (it == anchors.end()) return fail(kUnknownAnchor + at(ev.start_mark));
                e.alias_target = it->second;
                e.value = std::move(name);
                break;
            }
            default: continue;
        }
        // Comes before the push below, so the current size is the index this event is about to
        // take. In a later document nothing is pushed, and the entry only proves that the name
        // exists.
        if (anchor) {
            e.anchor = text_of(anchor);
            // Redefining an anchor rebinds it from here on.
            anchors[*e.anchor] = stream.events.size();
        }
        if (in_first) stream.events.push_back(std::move(e));
    }
    index_nodes(stream.events);
    return stream;
}

std::size_t Cursor::node_end(std::size_t index) const {
    auto const& evs = *events;
    if (index >= evs.size()) return evs.size();
    // `end` is 0 until `load` fills it, and a filled one is greater than its own index.
    if (evs[index].end > index) return evs[index].end;
    // Events not indexed by `load` (built by hand): walk to the matching end.
    std::size_t depth = 0;
    for (std::size_t i = index; i < evs.size(); ++i) {
        switch (evs[i].kind) {
            case EventKind::SequenceStart:
            case EventKind::MappingStart: ++depth; break;
            case EventKind::SequenceEnd:
            case EventKind::MappingEnd:
                if (depth == 0) return i + 1;
                --depth;
                break;
            default: break;
        }
        if (depth == 0) return i + 1;
    }
    return evs.size();
}

Result<> Cursor::count_alias() {
    auto const& evs = *events;
    ++alias_count;
    // With 5 events, 500 aliases pass and the 501st fails.
    if (alias_count > 100 * evs.size()) return fail(kRepetitionLimit);
    if (at_end() || peek().kind != EventKind::Alias) return {};
    // Weight of all events before `i`; an index past the last gives the whole document's weight.
    auto weight_at = [&](std::size_t i) {
        return i < evs.size() ? evs[i].weight_before : evs.back().weight_before + weight_of(evs.back());
    };
    std::size_t target = peek().alias_target;
    if (target >= evs.size()) return {};
    // Replaying an anchored `[a, b]` costs 6. Aliases inside the target count here as single
    // events and are charged for their own targets when the replay reaches them.
    std::size_t from = weight_at(target), to = weight_at(node_end(target));
    if (to > from) replayed_weight += to - from;
    // The fixed cap of 4194304 is the lower one once the document weighs more than 41943.
    if (replayed_weight > 100 * weight_at(evs.size()) || replayed_weight > kMaxReplayedWeight) {
        return fail(kRepetitionLimit);
    }
    return {};
}

}  // namespace platform::yaml
