/*
 * Turns a record's field table, or a JSON value, into a stream of tokens, and those tokens into
 * JSON text or a JSON value. Both sinks keep a stack with one entry for each open array or object.
 * Neither checks the order of calls: each begin needs its matching end, and inside an object each
 * value needs a key just before it.
 */
#include "platform/records/write.h"

#include <charconv>
#include <cmath>

#include "platform/json/writer.h"
#include "platform/result.h"

namespace platform::records {

void TextSink::newline(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

// Writes the separator for an array element. Inside an object key() has already done so, and a
// top-level value needs none. For [1,2] the first element finds the level empty and adds no comma;
// the second adds one.
void TextSink::before_value() {
    if (levels_.empty() || !levels_.back().array) return;
    auto& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (pretty_) newline(levels_.size());
}

void TextSink::begin_object() {
    before_value();
    out_ += '{';
    levels_.push_back({false, true});
}

void TextSink::key(std::string_view name) {
    auto& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (pretty_) newline(levels_.size());
    json::append_escaped(out_, name);
    out_ += pretty_ ? ": " : ":";
}

// The level is popped before the newline, so the bracket lines up with the line that opened it. An
// empty container gets no newline and stays {} or [].
void TextSink::close(char c) {
    bool const empty = levels_.back().empty;
    levels_.pop_back();
    if (pretty_ && !empty) newline(levels_.size());
    out_ += c;
}

void TextSink::end_object() { close('}'); }

void TextSink::begin_array() {
    before_value();
    out_ += '[';
    levels_.push_back({true, true});
}

void TextSink::end_array() { close(']'); }

void TextSink::null() {
    before_value();
    out_ += "null";
}

void TextSink::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void TextSink::uint(std::uint64_t u) {
    before_value();
    json::append_uint(out_, u);
}

void TextSink::sint(std::int64_t i) {
    before_value();
    json::append_int(out_, i);
}

void TextSink::f32(float f) {
    before_value();
    json::append_float(out_, f);
}

void TextSink::f64(double d) {
    before_value();
    json::append_double(out_, d);
}

void TextSink::string(std::string_view s) {
    before_value();
    json::append_escaped(out_, s);
}

// Hands a finished value to the innermost open container, or makes it the result when none is
// open. The stored key is moved out, so each object member needs its own key() call.
void ValueSink::put(json::Value v) {
    if (open_.empty()) {
        result_ = std::move(v);
        return;
    }
    auto& top = open_.back();
    if (top.value.is_array())
        top.value.as_array().push_back(std::move(v));
    else
        top.value.as_object().set(std::move(top.key), std::move(v));
}

// An open container lives on the stack and joins its parent only when it is closed.
void ValueSink::begin_object() { open_.push_back({json::Value(json::Object{}), {}}); }
void ValueSink::key(std::string_view name) { open_.back().key = std::string(name); }
void ValueSink::begin_array() { open_.push_back({json::Value(json::Array{}), {}}); }

void ValueSink::end_object() {
    auto v = std::move(open_.back().value);
    open_.pop_back();
    put(std::move(v));
}

// Closing is the same for both kinds, because put() looks at the parent and not at the value being
// closed.
void ValueSink::end_array() { end_object(); }

// The double nearest to the float's shortest text, so that the value writes
// back the way the text writer writes the float.
void ValueSink::f32(float f) {
    if (!std::isfinite(f)) {
        put(json::Value());
        return;
    }
    // Widening the float directly would keep its rounding error: 0.55f would become
    // 0.550000011920929, while its text parses to the double 0.55.
    std::string text;
    json::append_float(text, f);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    put(json::Value(d));
}

void ValueSink::f64(double d) { put(std::isfinite(d) ? json::Value(d) : json::Value()); }

namespace write_detail {

// `in` must point to a record of the type that `record` describes, since the rows take it as an
// untyped pointer. Omission is settled before the key is written, because a sink cannot take a key
// back.
void write_record(Sink& s, RecordInfo const& record, void const* in) {
    s.begin_object();
    for (auto const& field : record.fields) {
        if (field.omit_when_default) {
            if (!field.is_absent_value) fatal("an omitted record field cannot be compared with its default");
            if (field.is_absent_value(in)) continue;
        }
        if (!field.json_write) fatal("a record field has no JSON writer");
        s.key(field.name());
        field.json_write(s, in);
    }
    s.end_object();
}

void write_value(Sink& s, json::Value const& v) {
    switch (v.kind()) {
        case json::Kind::Null: s.null(); return;
        case json::Kind::Bool: s.boolean(v.as_bool()); return;
        case json::Kind::UInt: s.uint(v.as_uint()); return;
        case json::Kind::Int: s.sint(v.as_int()); return;
        case json::Kind::Float: s.f64(v.as_float()); return;
        case json::Kind::String: s.string(v.as_string()); return;
        case json::Kind::Array:
            s.begin_array();
            for (auto const& e : v.as_array()) write_value(s, e);
            s.end_array();
            return;
        case json::Kind::Object:
            s.begin_object();
            for (auto const& m : v.as_object()) {
                s.key(m.key);
                write_value(s, m.value);
            }
            s.end_object();
            return;
    }
}

}  // namespace write_detail

}  // namespace platform::records
