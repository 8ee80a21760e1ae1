// The parsed JSON value: null, boolean, integers, floats, text, arrays and
// objects that keep their members in insertion order. Built by the JSON parser,
// written by the JSON writer and walked by the typed record readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::json {

enum class Kind : std::uint8_t { Null, Bool, UInt, Int, Float, String, Array, Object };

struct Value;
struct Member;

using Array = std::vector<Value>;

// Members in insertion order. Setting a key that is already there keeps its
// place and replaces its value, which is how a repeated key in a document reads.
class Object {
public:
    Object();
    Object(Object const& other);
    Object(Object&&) noexcept;
    Object& operator=(Object const& other);
    Object& operator=(Object&&) noexcept;
    ~Object();

    std::size_t size() const;
    bool empty() const;
    std::vector<Member> const& members() const { return members_; }
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    Value const* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Inserts at the end, or replaces the value of an existing key in place.
    void set(std::string key, Value value);
    void reserve(std::size_t n);

    friend bool operator==(Object const& a, Object const& b);

private:
    friend struct ValueBuilder;
    // Below this many members a linear search beats hashing.
    static constexpr std::size_t index_threshold = 24;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
    std::size_t find_index(std::string_view key) const;
    void rebuild_index();

    std::vector<Member> members_;
    // Built once an object grows large, so that documents with many keys do
    // not make every insertion a linear search.
    std::unique_ptr<Index> index_;
};

struct Null {
    friend bool operator==(Null, Null) = default;
};

struct Value {
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data(b) {}
    Value(std::uint64_t u) : data(u) {}
    // Signed integers: negatives become Int, the rest UInt, as a parsed number
    // would, so equal numbers compare equal.
    Value(std::int64_t i);
    Value(int i) : Value(static_cast<std::int64_t>(i)) {}
    Value(double f) : data(f) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(std::string_view s) : data(std::string(s)) {}
    Value(char const* s) : data(std::string(s)) {}
    Value(Array a) : data(std::move(a)) {}
    Value(Object o) : data(std::move(o)) {}
    Value(Value const&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(Value const&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Deeply nested values come apart without running off the native stack.
    ~Value();

    Kind kind() const { return static_cast<Kind>(data.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_uint() const { return kind() == Kind::UInt; }
    bool is_int() const { return kind() == Kind::Int; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return kind() == Kind::UInt || kind() == Kind::Int || kind() == Kind::Float; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // Unchecked accessors: the kind must match.
    bool as_bool() const { return std::get<bool>(data); }
    std::uint64_t as_uint() const { return std::get<std::uint64_t>(data); }
    std::int64_t as_int() const { return std::get<std::int64_t>(data); }
    double as_float() const { return std::get<double>(data); }
    std::string const& as_string() const { return std::get<std::string>(data); }
    std::string& as_string() { return std::get<std::string>(data); }
    Array const& as_array() const { return std::get<Array>(data); }
    Array& as_array() { return std::get<Array>(data); }
    Object const& as_object() const { return std::get<Object>(data); }
    Object& as_object() { return std::get<Object>(data); }

    // Any number as a double (UInt and Int may lose precision).
    double to_double() const;

    // Member lookup on an object; null for any other kind or a missing key.
    Value const* find(std::string_view key) const;

    friend bool operator==(Value const& a, Value const& b) = default;
};

struct Member {
    std::string key;
    Value value;
    friend bool operator==(Member const&, Member const&) = default;
};

// Defined here, where Member is complete.
inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline void Object::reserve(std::size_t n) { members_.reserve(n); }

// What a value holds, as type errors name it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence", "map".
std::string describe(Value const& value);

// The same descriptions for scalars met while reading, without a Value.
std::string describe_bool(bool b);
std::string describe_uint(std::uint64_t u);
std::string describe_int(std::int64_t i);
std::string describe_float(double f);
std::string describe_string(std::string_view s);

}  // namespace platform::json
