/*
 * Implements lookup and editing for mappings, plus equality and error descriptions for values.
 * Entries sit in a plain vector, so finding, setting and removing a key scan it linearly, and what
 * counts as the same key is decided by value equality. Removal gives up entry order to avoid
 * shifting the tail.
 */
#include "platform/yaml/value.h"

#include "platform/debug_text.h"

#include <fmt/format.h>
#include <cmath>
#include <utility>

namespace platform::yaml {

namespace {

// Plain == already makes 0.0 and -0.0 equal, so they count as one key.
bool same_float(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

std::vector<Entry>::const_iterator find_entry(std::vector<Entry> const& entries, Value const& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) return it;
    }
    return entries.end();
}

// Matches only keys that are directly text: a tagged key holding the same text is passed over, as
// value equality would also do.
std::vector<Entry>::const_iterator find_text(std::vector<Entry> const& entries, std::string_view key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key.is_string() && it->key.as_string() == key) return it;
    }
    return entries.end();
}

}  // namespace

Mapping::Mapping() = default;
Mapping::Mapping(Mapping const&) = default;
Mapping::Mapping(Mapping&&) noexcept = default;
Mapping& Mapping::operator=(Mapping const&) = default;
Mapping& Mapping::operator=(Mapping&&) noexcept = default;
Mapping::~Mapping() = default;

Value const* Mapping::find(Value const& key) const {
    auto it = find_entry(entries_, key);
    return it == entries_.end() ? nullptr : &it->value;
}

// Going through as_const selects the const overload; without it this would call itself forever.
// Casting const away is sound because this object is not const.
Value* Mapping::find(Value const& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

Value const* Mapping::find(std::string_view key) const {
    auto it = find_text(entries_, key);
    return it == entries_.end() ? nullptr : &it->value;
}

Value* Mapping::find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

void Mapping::set(Value key, Value value) {
    // On a match only the value is replaced; the stored key stays and the one passed in is
    // dropped.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.push_back(Entry{std::move(key), std::move(value)});
}

namespace {

// Removing b from a, b, c, d leaves a, d, c. References to the removed and last entries no longer
// hold afterwards.
std::optional<Value> swap_remove(std::vector<Entry>& entries, std::vector<Entry>::const_iterator it) {
    if (it == entries.end()) return std::nullopt;
    auto index = static_cast<std::size_t>(it - entries.begin());
    Value removed = std::move(entries[index].value);
    // Skipped for the last entry, which would otherwise be moved onto itself.
    if (index + 1 != entries.size()) entries[index] = std::move(entries.back());
    entries.pop_back();
    return removed;
}

}  // namespace

std::optional<Value> Mapping::remove(Value const& key) {
    return swap_remove(entries_, find_entry(entries_, key));
}

std::optional<Value> Mapping::remove(std::string_view key) {
    return swap_remove(entries_, find_text(entries_, key));
}

std::optional<Value> Mapping::remove(char const* key) { return remove(std::string_view(key)); }

std::optional<Value> Mapping::remove(std::string const& key) { return remove(std::string_view(key)); }

// Order counts here: the same entries in a different order make unequal mappings.
bool operator==(Mapping const& a, Mapping const& b) { return a.entries_ == b.entries_; }

// Compares the values pointed to, not the pointers, so separately built tagged values can be
// equal.
bool operator==(Tagged const& a, Tagged const& b) { return a.tag == b.tag && *a.value == *b.value; }

Value Value::tagged(std::string tag, Value inner) {
    return Value(Tagged{std::move(tag), std::make_shared<Value const>(std::move(inner))});
}

// The result refers into this value's own tree, or to this value if it has no tag, so it must not
// outlive it.
Value const& Value::untagged() const {
    Value const* v = this;
    while (v->is_tagged()) v = v->as_tagged().value.get();
    return *v;
}

bool operator==(Value const& a, Value const& b) {
    // Different kinds are never equal: integer 1 and float 1.0 are two distinct keys.
    if (a.data.index() != b.data.index()) return false;
    if (a.is_float()) return same_float(a.as_float(), b.as_float());
    return a.data == b.data;
}

std::string describe(Value const& value) {
    struct Visitor {
        std::string operator()(Null) const { return "unit value"; }
        std::string operator()(bool b) const { return fmt::format("boolean `{}`", b ? "true" : "false"); }
        std::string operator()(std::uint64_t n) const { return fmt::format("integer `{}`", n); }
        std::string operator()(std::int64_t n) const { return fmt::format("integer `{}`", n); }
        std::string operator()(double d) const {
            if (std::isnan(d)) return "floating point `NaN`";
            if (std::isinf(d)) return d > 0 ? "floating point `inf`" : "floating point `-inf`";
            std::string s = fmt::format("{}", d);
            // Keeps a whole float distinct from an integer in messages: digits "2" become "2.0",
            // while text with an exponent is left alone.
            if (s.find_first_of(".eE") == std::string::npos) s += ".0";
            return fmt::format("floating point `{}`", s);
        }
        std::string operator()(std::string const& s) const { return "string " + debug_quoted(s); }
        std::string operator()(Sequence const&) const { return "sequence"; }
        std::string operator()(Mapping const&) const { return "map"; }
        std::string operator()(Tagged const& t) const { return describe(*t.value); }
    };
    return std::visit(Visitor{}, value.data);
}

}  // namespace platform::yaml
