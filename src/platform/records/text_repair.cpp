/*
 * Finds and repairs text that is not UTF-8. The finder follows the depth of the writer's tokens
 * and charges each bad text to the top-level key it lies under, while the repair walks a JSON
 * value recursively and merges what every step reports into one result.
 */
#include "platform/records/text_repair.h"

#include <algorithm>
#include <utility>

#include "platform/json/scan.h"

namespace platform::records {

void NotUtf8Finder::found() {
    auto const key = depth_ == 0 ? std::string_view() : top_key_;
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.emplace_back(key);
}

void NotUtf8Finder::key(std::string_view name) {
    // Deeper keys leave top_key_ alone, so a bad text at {"a":{"b":["x"]}} counts under a. Setting
    // it before the check files a bad top-level key under itself.
    if (depth_ == 1) top_key_ = name;
    if (!json::valid_utf8(name)) found();
}

void NotUtf8Finder::string(std::string_view s) {
    if (!json::valid_utf8(s)) found();
}

text::Utf8Repair repair_json_texts(json::Value& value) {
    text::Utf8Repair done;
    if (value.is_string()) {
        done |= text::repair_utf8(value.as_string());
    } else if (value.is_array()) {
        for (auto& element : value.as_array()) done |= repair_json_texts(element);
    } else if (value.is_object()) {
        auto& object = value.as_object();
        bool keys_valid = true;
        for (auto const& member : object.members()) keys_valid = keys_valid && json::valid_utf8(member.key);
        if (keys_valid) {
            // The keys are copied so that no walk over the members is under way while their values
            // change.
            std::vector<std::string> keys;
            for (auto const& member : object.members()) keys.push_back(member.key);
            for (auto const& key : keys) done |= repair_json_texts(*object.find(key));
        } else {
            // Keys that change are set anew, in their old order.
            json::Object fixed;
            for (auto member : object.members()) {
                done |= text::repair_utf8(member.key);
                done |= repair_json_texts(member.value);
                fixed.set(std::move(member.key), std::move(member.value));
            }
            object = std::move(fixed);
        }
    }
    return done;
}

}  // namespace platform::records
