// Loads arbitrary bytes as a YAML stream and parses them into a value; the
// event indexes must hold together and both ways of reading must agree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/yaml/events.h"
#include "platform/yaml/parse.h"

namespace yaml = platform::yaml;

namespace {

// Large inputs only slow the search down; alias replay is bounded relative
// to the input, so this also keeps memory per run small.
constexpr std::size_t kMaxInput = 64 * 1024;

void check_indexes(std::vector<yaml::Event> const& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto const& e = events[i];
        if (e.end <= i || e.end > events.size()) std::abort();
        if (e.kind == yaml::EventKind::Alias) {
            if (e.alias_target >= i) std::abort();
            auto kind = events[e.alias_target].kind;
            if (kind == yaml::EventKind::SequenceEnd || kind == yaml::EventKind::MappingEnd ||
                kind == yaml::EventKind::Alias)
                std::abort();
        }
        if (e.mark.line == 0 || e.mark.column == 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto stream = yaml::load(text);
    auto value = yaml::parse(text);
    if (!stream) {
        if (value) std::abort();  // a stream that does not load never parses
        return 0;
    }
    check_indexes(stream->events);

    // Walking the top node whole lands at the end of the document.
    yaml::Cursor walker(*stream);
    if (!walker.at_end()) {
        walker.skip_node();
        if (!walker.at_end()) std::abort();
    }

    yaml::Cursor cursor(*stream);
    auto node = yaml::parse_node(cursor);
    if (node) {
        if (cursor.depth_left != yaml::kDefaultDepthBudget) std::abort();
        if (!cursor.at_end()) std::abort();
        if (stream->has_second_document) {
            if (value) std::abort();
        } else if (!value || !(*value == *node)) {
            std::abort();
        }
    } else if (value) {
        std::abort();
    }
    return 0;
}
