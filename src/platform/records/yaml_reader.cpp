/*
 * Walks YAML events one node at a time and turns failures into errors that say where they
 * happened. Readers go into a collection with enter, loop while more holds and come out with
 * leave; the path segments and record frames pushed along the way supply the prefix of each error
 * message. parse_value hands a whole subtree to the YAML parser instead and translates the
 * parser's failure place into the same path form. The cursor is borrowed, so its position and
 * remaining depth are shared with the code that created the reader.
 */
#include "platform/records/yaml_reader.h"

#include <fmt/format.h>

#include "platform/records/messages.h"
#include "platform/yaml/parse.h"

namespace platform::records {

namespace {

std::string position(yaml::Mark const& m) {
    if (m.line == 1 && m.column == 1) return {};
    return fmt::format(" at line {} column {}", m.line, m.column);
}

}  // namespace

yaml::Event const* YamlReader::peek() const {
    if (cursor_.at_end()) return nullptr;
    auto const& e = cursor_.peek();
    // An end event belongs to the enclosing collection, so it counts as no node. This is what ends
    // loops on more() and leaves the end event in place for leave().
    if (e.kind == yaml::EventKind::MappingEnd || e.kind == yaml::EventKind::SequenceEnd) return nullptr;
    return &e;
}

Result<void> YamlReader::enter(yaml::Event const& start) {
    // Tested before anything changes: a refused collection leaves the cursor on its start event
    // and the depth as it was.
    if (cursor_.depth_left <= 0) return fail(yaml::kRecursionLimit + position(start.mark));
    --cursor_.depth_left;
    ++cursor_.pos;
    return {};
}

void YamlReader::leave() {
    // Steps over whatever event is here without checking its kind, so call it only once more() has
    // returned false.
    if (!cursor_.at_end()) ++cursor_.pos;
    ++cursor_.depth_left;
}

bool YamlReader::more() const { return peek() != nullptr; }

std::string YamlReader::path_of(std::size_t segments) const {
    if (segments == 0) return ".";
    std::string out;
    for (std::size_t i = 0; i < segments; ++i) {
        auto const& s = path_[i];
        if (s.is_index) {
            // A leading index needs the dot of the top node: index 2 then key `name` gives
            // ".[2].name", while key `a` then index 2 gives "a[2]".
            if (i == 0) out = ".";
            out += fmt::format("[{}]", s.index);
        } else {
            if (i > 0) out += '.';
            out += s.key;
        }
    }
    return out;
}

std::string YamlReader::path() const { return path_of(path_.size()); }

Error YamlReader::error_with_path(std::string_view message, yaml::Mark const& at,
                                  std::size_t segments) const {
    if (segments == 0) return Error(fmt::format("{}{}", message, position(at)));
    return Error(fmt::format("{}: {}{}", path_of(segments), message, position(at)));
}

Error YamlReader::error(std::string_view message, yaml::Mark const& at) const {
    return error_with_path(message, at, path_.size());
}

Error YamlReader::record_error(std::string_view message) const {
    if (records_.empty()) return error_with_path(message, yaml::Mark{}, 0);
    return error_with_path(message, records_.back().mark, records_.back().path_size);
}

Error YamlReader::invalid_type(yaml::Event const* node, std::string_view expected) const {
    return error(messages::invalid_type(describe_node(node), expected), node ? node->mark : yaml::Mark{});
}

Error YamlReader::invalid_value(yaml::Event const& node, std::string_view expected) const {
    return error(messages::invalid_value(describe_node(&node), expected), node.mark);
}

Result<yaml::Value> YamlReader::parse_value() {
    yaml::FailurePlace place;
    place.mark = peek() ? peek()->mark : yaml::Mark{};
    auto v = yaml::parse_node(cursor_, place);
    if (v) return v;
    auto const& m = v.error().message;
    // Matched by prefix because a position may follow the recursion message, as in enter(); adding
    // a path and a second position would garble it.
    if (m.starts_with(yaml::kRecursionLimit) || m == yaml::kRepetitionLimit) return v;
    // The path goes on below the kept node, down to the offending one.
    std::size_t const depth = path_.size();
    for (auto const& step : place.steps) {
        if (step.is_index)
            push_index(step.index);
        else
            push_key(step.key);
    }
    Error e = error(m, place.mark);
    // Drops the steps borrowed for the message, so the caller's own pops still match its pushes.
    path_.resize(depth);
    return unexpected(std::move(e));
}

std::string describe_node(yaml::Event const* node) {
    if (!node) return yaml::describe(yaml::Value());
    switch (node->kind) {
        case yaml::EventKind::SequenceStart: return "sequence";
        case yaml::EventKind::MappingStart: return "map";
        case yaml::EventKind::Scalar:
            if (node->style == yaml::ScalarStyle::Plain)
                return yaml::describe(yaml::resolve_plain(node->value));
            return yaml::describe(yaml::Value(node->value));
        default: return yaml::describe(yaml::Value());
    }
}

bool is_local_tag(yaml::Event const& node) { return node.tag && node.tag->starts_with('!'); }

bool is_empty_scalar(yaml::Event const& node) {
    return node.kind == yaml::EventKind::Scalar && node.style == yaml::ScalarStyle::Plain &&
           node.value.empty();
}

}  // namespace platform::records
