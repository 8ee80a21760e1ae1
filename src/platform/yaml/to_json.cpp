/*
 * Walks the value tree depth first and rebuilds it as a JSON value, carrying the remaining depth
 * budget down each call. Scalars end the recursion; sequences and mappings recurse with one level
 * less, and the first failure below is passed up unchanged, dropping the partial result.
 */
#include "platform/yaml/to_json.h"

#include <string>
#include <utility>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace platform::yaml {

namespace {

// `depth_left` counts the collections still allowed below this one; the
// reader's own depth budget keeps parsed documents far above the stack's limit.
Result<json::Value> convert(Value const& value, int depth_left) {
    auto const& v = value.untagged();
    if (v.is_null()) return json::Value();
    if (v.is_bool()) return json::Value(v.as_bool());
    if (v.is_uint()) return json::Value(v.as_uint());
    if (v.is_int()) return json::Value(v.as_int());
    if (v.is_float()) return json::Value(v.as_float());
    if (v.is_string()) return json::Value(v.as_string());
    // Scalars have already returned, so only collections use up budget: with a budget of 1, [1]
    // converts but [[1]] fails at the inner sequence.
    if (depth_left <= 0) return fail(std::string(json::messages::recursion_limit));
    if (v.is_sequence()) {
        json::Array out;
        out.reserve(v.as_sequence().size());
        for (auto const& element : v.as_sequence()) {
            auto converted = convert(element, depth_left - 1);
            if (!converted) return converted;
            out.push_back(std::move(*converted));
        }
        return json::Value(std::move(out));
    }
    json::Object out;
    out.reserve(v.as_mapping().size());
    for (auto const& entry : v.as_mapping().entries()) {
        auto const& key = entry.key.untagged();
        std::string key_text;
        // Text keys are used as they are, without JSON quotes. Others are converted and written
        // out, so integer 5 and text "5" both end up as the member name 5.
        if (key.is_string()) {
            key_text = key.as_string();
        } else {
            auto converted_key = convert(key, depth_left - 1);
            if (!converted_key) return converted_key;
            key_text = json::write_compact(*converted_key);
        }
        auto converted = convert(entry.value, depth_left - 1);
        if (!converted) return converted;
        out.set(std::move(key_text), std::move(*converted));
    }
    return json::Value(std::move(out));
}

}  // namespace

Result<json::Value> to_json(Value const& value, int max_depth) { return convert(value, max_depth); }

}  // namespace platform::yaml
