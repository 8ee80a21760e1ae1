// The texts of a typed record that are not UTF-8, found and repaired through
// the record's own field table: every text a record writes is reached, so a
// field added to the table is never missed. Used where outside input enters
// the model (imports, the curl paste) and where the session is written.
#pragma once

#include <string>
#include <vector>

#include "platform/json/value.h"
#include "platform/records/read.h"
#include "platform/records/write.h"
#include "platform/text/utf8_repair.h"

namespace platform::records {

// Takes the tokens of a written record and notes the top-level keys under
// which some text (a value or a map key) is not UTF-8.
class NotUtf8Finder final : public Sink {
public:
    void begin_object() override { ++depth_; }
    void key(std::string_view name) override;
    void end_object() override { --depth_; }
    void begin_array() override { ++depth_; }
    void end_array() override { --depth_; }
    void null() override {}
    void boolean(bool) override {}
    void uint(std::uint64_t) override {}
    void sint(std::int64_t) override {}
    void f32(float) override {}
    void f64(double) override {}
    void string(std::string_view s) override;

    // In field order, each once; "" for a text that is the record itself.
    std::vector<std::string> const& keys() const { return keys_; }

private:
    void found();
    int depth_ = 0;
    // Field names of records and map keys, alive while the record is written.
    std::string_view top_key_;
    std::vector<std::string> keys_;
};

// Every text of the value repaired in place (`repair_utf8`).
text::Utf8Repair repair_json_texts(json::Value& value);

// The top-level keys of the record that hold text that is not UTF-8.
template <JsonWritable T>
std::vector<std::string> keys_not_utf8(T const& v) {
    NotUtf8Finder finder;
    JsonWrite<T>::write(finder, v);
    return finder.keys();
}

// Every text of the record made UTF-8; a record whose texts all are is not
// touched. The repaired record is read back from its JSON form, which holds
// all of it.
template <JsonWritable T>
text::Utf8Repair repair_record_texts(T& v) {
    if (keys_not_utf8(v).empty()) return {};
    auto value = to_json_value(v);
    auto const done = repair_json_texts(value);
    if (auto repaired = from_json_value<T>(value)) v = std::move(*repaired);
    return done;
}

}  // namespace platform::records
