// Parses arbitrary bytes strictly and leniently; whatever parses must write
// and read back to an equal value in both the pretty and compact forms, and
// the fast and the reader-driven builders and the compact document must agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/document.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

void check_round_trip(json::Value const& value) {
    for (bool pretty : {false, true}) {
        auto text = pretty ? json::write_pretty(value) : json::write_compact(value);
        auto back = json::parse(text, json::strict_options);
        if (!back || !(*back == value)) std::abort();
        auto bytes_back = json::parse_bytes(text, json::strict_options);
        if (!bytes_back || !(*bytes_back == value)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto strict = json::parse_bytes(bytes, json::strict_options);
    if (strict) check_round_trip(*strict);
    auto lenient = json::parse_bytes(bytes, json::lenient_options);
    if (lenient) check_round_trip(*lenient);
    // What reads strictly reads the same leniently.
    if (strict && (!lenient || !(*lenient == *strict))) std::abort();
    // The fast path for well-formed text builds exactly what the reader-driven
    // builder builds, members in the same order, and fails where it fails.
    for (auto options : {json::strict_options, json::lenient_options}) {
        auto fast = json::parse(bytes, options);
        auto slow = json::detail::parse_without_fast_path(bytes, options);
        if (fast.has_value() != slow.has_value()) std::abort();
        if (fast && json::write_compact(*fast) != json::write_compact(*slow)) std::abort();
        if (!fast && fast.error().message != slow.error().message) std::abort();
    }
    // The compact document reads what the tree parser reads, or fails with
    // the same error; its writers and tree give the same texts and values.
    for (auto options : {json::strict_options, json::lenient_options}) {
        for (bool raw : {false, true}) {
            auto tree = raw ? json::parse_bytes(bytes, options) : json::parse(bytes, options);
            auto doc =
                raw ? json::Document::parse_bytes(bytes, options) : json::Document::parse(bytes, options);
            if (tree.has_value() != doc.has_value()) std::abort();
            if (!tree) {
                if (tree.error().message != doc.error().message) std::abort();
                continue;
            }
            std::string pretty, compact;
            json::write_pretty(doc->root(), pretty);
            json::write_compact(doc->root(), compact);
            if (pretty != json::write_pretty(*tree) || compact != json::write_compact(*tree)) std::abort();
            if (!(doc->root().to_value() == *tree)) std::abort();
            // Every member a lookup finds is the one iteration meets for that key.
            if (doc->root().is_object())
                for (auto m : doc->root().members()) {
                    auto found = doc->root().find(m.key);
                    if (!found || !(*found == m.value)) std::abort();
                }
        }
    }
    // The skipping walk must not crash either.
    json::Reader skipper = json::Reader::over_bytes(bytes, json::lenient_options);
    if (skipper.skip_value()) (void)skipper.finish();
    return 0;
}
