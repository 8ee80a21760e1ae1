// The JSON writers of typed records, walking the same field tables as the
// readers: pretty text (profile files), compact text (fingerprints and
// comparison texts) and a parsed JSON value (profile sync). All three emit the
// same keys in the same order with the same omissions.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/value.h"
#include "platform/records/choice.h"
#include "platform/records/table.h"

namespace platform::records {

// Where a writer puts its tokens: JSON text or a JSON value under construction.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void begin_object() = 0;
    virtual void key(std::string_view name) = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    virtual void null() = 0;
    virtual void boolean(bool b) = 0;
    virtual void uint(std::uint64_t u) = 0;
    virtual void sint(std::int64_t i) = 0;
    // Single precision keeps its own shortest form (320.0, 0.55); an infinite
    // or NaN value is null.
    virtual void f32(float f) = 0;
    virtual void f64(double d) = 0;
    virtual void string(std::string_view s) = 0;
};

// Text in the layout of the JSON writers: two-space indent with ": " after
// keys, or no whitespace at all.
class TextSink final : public Sink {
public:
    TextSink(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}
    void begin_object() override;
    void key(std::string_view name) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void null() override;
    void boolean(bool b) override;
    void uint(std::uint64_t u) override;
    void sint(std::int64_t i) override;
    void f32(float f) override;
    void f64(double d) override;
    void string(std::string_view s) override;

private:
    struct Level {
        bool array = false;
        bool empty = true;
    };
    void before_value();
    void newline(std::size_t depth);
    void close(char c);

    std::string& out_;
    bool pretty_;
    std::vector<Level> levels_;
};

// Builds one json::Value; `take` hands it over once the top value is closed.
class ValueSink final : public Sink {
public:
    void begin_object() override;
    void key(std::string_view name) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void null() override { put(json::Value()); }
    void boolean(bool b) override { put(json::Value(b)); }
    void uint(std::uint64_t u) override { put(json::Value(u)); }
    void sint(std::int64_t i) override { put(json::Value(i)); }
    void f32(float f) override;
    void f64(double d) override;
    void string(std::string_view s) override { put(json::Value(s)); }
    json::Value take() { return std::move(result_); }

private:
    void put(json::Value v);
    struct Open {
        json::Value value;
        std::string key;
    };
    std::vector<Open> open_;
    json::Value result_;
};

namespace write_detail {
void write_record(Sink& s, RecordInfo const& record, void const* in);
void write_value(Sink& s, json::Value const& v);
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;
}  // namespace write_detail

template <class X>
struct JsonWrite;

template <class X>
concept JsonWritable = requires(Sink& s, X const& x) {
    JsonWrite<X>::write(s, x);
};

template <>
struct JsonWrite<std::string> {
    static void write(Sink& s, std::string const& v) { s.string(v); }
};
template <>
struct JsonWrite<bool> {
    static void write(Sink& s, bool v) { s.boolean(v); }
};
template <write_detail::Integer I>
struct JsonWrite<I> {
    static void write(Sink& s, I v) {
        if constexpr (std::is_signed_v<I>)
            s.sint(v);
        else
            s.uint(v);
    }
};
template <>
struct JsonWrite<float> {
    static void write(Sink& s, float v) { s.f32(v); }
};
template <>
struct JsonWrite<double> {
    static void write(Sink& s, double v) { s.f64(v); }
};
template <JsonWritable X>
struct JsonWrite<std::optional<X>> {
    static void write(Sink& s, std::optional<X> const& v) {
        if (v)
            JsonWrite<X>::write(s, *v);
        else
            s.null();
    }
};
template <JsonWritable X>
struct JsonWrite<std::vector<X>> {
    static void write(Sink& s, std::vector<X> const& v) {
        s.begin_array();
        for (auto const& x : v) JsonWrite<X>::write(s, x);
        s.end_array();
    }
};
// std::map orders its keys bytewise, which is the order maps are written in.
template <JsonWritable X>
struct JsonWrite<std::map<std::string, X>> {
    static void write(Sink& s, std::map<std::string, X> const& v) {
        s.begin_object();
        for (auto const& [k, x] : v) {
            s.key(k);
            JsonWrite<X>::write(s, x);
        }
        s.end_object();
    }
};
template <JsonWritable A, JsonWritable B>
struct JsonWrite<std::pair<A, B>> {
    static void write(Sink& s, std::pair<A, B> const& v) {
        s.begin_array();
        JsonWrite<A>::write(s, v.first);
        JsonWrite<B>::write(s, v.second);
        s.end_array();
    }
};
template <>
struct JsonWrite<json::Value> {
    static void write(Sink& s, json::Value const& v) { write_detail::write_value(s, v); }
};
template <IsRecord T>
struct JsonWrite<T> {
    static void write(Sink& s, T const& v) { write_detail::write_record(s, record_info<T>(), &v); }
};
template <IsEnum E>
struct JsonWrite<E> {
    static void write(Sink& s, E v) { s.string(enum_names<E>()[static_cast<std::size_t>(v)]); }
};
// The alternative held is written in its own form.
template <IsChoice T>
struct JsonWrite<T> {
    static void write(Sink& s, T const& v) {
        // as_variant only takes a mutable choice; nothing here changes it.
        std::visit([&](auto const& alt) { JsonWrite<std::decay_t<decltype(alt)>>::write(s, alt); },
                   as_variant(const_cast<T&>(v)));
    }
};

// The profile files' layout.
template <JsonWritable T>
std::string write_json_pretty(T const& v) {
    std::string out;
    TextSink s(out, true);
    JsonWrite<T>::write(s, v);
    return out;
}

// No whitespace anywhere; hashed for fingerprints, so its bytes are fixed.
template <JsonWritable T>
std::string write_json_compact(T const& v) {
    std::string out;
    TextSink s(out, false);
    JsonWrite<T>::write(s, v);
    return out;
}

template <JsonWritable T>
json::Value to_json_value(T const& v) {
    ValueSink s;
    JsonWrite<T>::write(s, v);
    return s.take();
}

}  // namespace platform::records
