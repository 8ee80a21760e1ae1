// The parsed YAML value tree: null, boolean, integer, float, text, sequence,
// mapping in document order and tagged value. Collection files are read into it
// and written from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::yaml {

struct Value;
struct Entry;

using Sequence = std::vector<Value>;

// Mapping entries stay in insertion order. Setting an existing key keeps its
// place; a new key is appended; removing a key moves the last entry into the
// hole (callers that write files rely on this order).
class Mapping {
public:
    // Out of line: Entry is not complete here.
    Mapping();
    Mapping(Mapping const&);
    Mapping(Mapping&&) noexcept;
    Mapping& operator=(Mapping const&);
    Mapping& operator=(Mapping&&) noexcept;
    ~Mapping();

    std::size_t size() const;
    bool empty() const;
    std::vector<Entry> const& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }

    Value const* find(Value const& key) const;
    Value* find(Value const& key);
    Value const* find(std::string_view text_key) const;
    Value* find(std::string_view text_key);
    // Without these, a literal or std::string key would match both overloads above.
    Value const* find(char const* text_key) const { return find(std::string_view(text_key)); }
    Value* find(char const* text_key) { return find(std::string_view(text_key)); }
    Value const* find(std::string const& text_key) const { return find(std::string_view(text_key)); }
    Value* find(std::string const& text_key) { return find(std::string_view(text_key)); }
    bool contains(std::string_view text_key) const { return find(text_key) != nullptr; }

    void set(Value key, Value value);
    // Returns the removed value, if the key was there.
    std::optional<Value> remove(Value const& key);
    std::optional<Value> remove(std::string_view text_key);
    std::optional<Value> remove(char const* text_key);
    std::optional<Value> remove(std::string const& text_key);

    friend bool operator==(Mapping const& a, Mapping const& b);

private:
    std::vector<Entry> entries_;
};

struct Tagged;

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// The tag text is kept as written, with its leading "!".
struct Tagged {
    std::string tag;
    std::shared_ptr<Value const> value;  // never null

    friend bool operator==(Tagged const& a, Tagged const& b);
};

struct Value {
    using Storage =
        std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Sequence, Mapping, Tagged>;
    Storage data;

    Value() = default;
    Value(Null) {}
    Value(bool b) : data(b) {}
    Value(std::uint64_t n) : data(n) {}
    // Non-negative integers are held as unsigned, negative ones as signed.
    Value(std::int64_t n) {
        if (n >= 0)
            data = static_cast<std::uint64_t>(n);
        else
            data = n;
    }
    Value(int n) : Value(static_cast<std::int64_t>(n)) {}
    Value(double d) : data(d) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(std::string_view s) : data(std::string(s)) {}
    Value(char const* s) : data(std::string(s)) {}
    Value(Sequence s) : data(std::move(s)) {}
    Value(Mapping m) : data(std::move(m)) {}
    Value(Tagged t) : data(std::move(t)) {}
    static Value tagged(std::string tag, Value inner);

    bool is_null() const { return std::holds_alternative<Null>(data); }
    bool is_bool() const { return std::holds_alternative<bool>(data); }
    bool is_integer() const { return is_uint() || is_int(); }
    bool is_uint() const { return std::holds_alternative<std::uint64_t>(data); }
    bool is_int() const { return std::holds_alternative<std::int64_t>(data); }
    bool is_float() const { return std::holds_alternative<double>(data); }
    bool is_string() const { return std::holds_alternative<std::string>(data); }
    bool is_sequence() const { return std::holds_alternative<Sequence>(data); }
    bool is_mapping() const { return std::holds_alternative<Mapping>(data); }
    bool is_tagged() const { return std::holds_alternative<Tagged>(data); }

    bool as_bool() const { return std::get<bool>(data); }
    std::uint64_t as_uint() const { return std::get<std::uint64_t>(data); }
    std::int64_t as_int() const { return std::get<std::int64_t>(data); }
    double as_float() const { return std::get<double>(data); }
    std::string const& as_string() const { return std::get<std::string>(data); }
    Sequence const& as_sequence() const { return std::get<Sequence>(data); }
    Sequence& as_sequence() { return std::get<Sequence>(data); }
    Mapping const& as_mapping() const { return std::get<Mapping>(data); }
    Mapping& as_mapping() { return std::get<Mapping>(data); }
    Tagged const& as_tagged() const { return std::get<Tagged>(data); }

    // The value with every tag around it removed.
    Value const& untagged() const;

    // Floats compare by value, except that NaN equals NaN so a mapping can
    // still tell its keys apart.
    friend bool operator==(Value const& a, Value const& b);
};

struct Entry {
    Value key;
    Value value;
    friend bool operator==(Entry const&, Entry const&) = default;
};

// Defined here, where Entry is complete.
inline std::size_t Mapping::size() const { return entries_.size(); }
inline bool Mapping::empty() const { return entries_.empty(); }

// How a value is named in type errors: "unit value", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence", "map",
// and for a tagged value the description of what it carries.
std::string describe(Value const& value);

}  // namespace platform::yaml
