// Pure questions the lowering asks of syntax-tree nodes and names: string
// literals, member paths, boolean-valued expressions, bound and hoisted
// names, fixed-text patterns, `require` modules, and the known-name tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ast.h"

namespace domain::script::translate {

namespace js = platform::js;

// The text as a double-quoted Rhai string literal.
std::string rhai_string_literal(std::string_view text);
inline std::string quote(std::string_view text) { return rhai_string_literal(text); }

// The names of an identifier and of static members, looking through calls
// and parentheses; empty when anything else stands in the path.
std::vector<std::string_view> member_path(js::Node const* node);

// member_path's names held inline up to a length most paths keep within:
// the rules ask for the path of nearly every call and member they meet.
class PathNames {
public:
    // The inline names are left unset: only the first size() are read.
    PathNames() {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view const* data() const { return size_ > kInline ? spill_.data() : inline_; }
    std::string_view operator[](std::size_t i) const { return data()[i]; }
    std::string_view back() const { return data()[size_ - 1]; }
    std::span<std::string_view const> names() const { return {data(), size_}; }
    operator std::span<std::string_view const>() const { return names(); }

private:
    friend PathNames member_names(js::Node const* node);
    static constexpr std::size_t kInline = 6;
    union {
        std::string_view inline_[kInline];
    };
    std::size_t size_ = 0;
    std::vector<std::string_view> spill_;
};

PathNames member_names(js::Node const* node);

// Whether the expression is known to produce a boolean.
bool is_boolean_expression(js::Node const& node);

void binding_names(js::Node const* pattern, std::vector<std::string_view>& out);

// Appends the `var` names the statement binds, outside nested functions.
void collect_var_names(js::Node const* statement, std::vector<std::string_view>& out);

// "prototype" becomes the hidden prototype key; other names stay.
std::string_view property_key_name(std::string_view name);

// The fixed text a pattern without operators matches.
std::optional<std::string> regex_literal_text(std::string_view pattern);

// The module of `require("m")` with a string-literal argument.
std::optional<std::string_view> required_module_name(js::Call const& call);

std::vector<std::string> nonempty_trimmed_lines(std::string_view text);

// The static name of a property key (identifier, string, number, null,
// plain template, regular expression, or a computed key that is one of
// these literals).
std::optional<std::string> static_key_name(js::Node const* key, bool computed);

// Known names, compared exactly.
bool is_math_function(std::string_view name);
bool is_global_constructor(std::string_view name);
bool is_number_function(std::string_view name);
std::optional<std::string_view> module_global_name(std::string_view specifier);
bool is_error_class_name(std::string_view name);

// Whether the name is one of a fixed table's names.
// The first byte is compared before the rest, which settles most probes
// without a call to compare the bytes.
template <std::size_t N>
bool one_of(std::string_view name, std::string_view const (&names)[N]) {
    for (auto n : names)
        if (n.size() == name.size() && (name.empty() || n[0] == name[0]) && n == name) return true;
    return false;
}

// A fixed table sorted as the program is compiled, for the tables asked about
// every name the lowering writes. Ordered by length first, so most probes are
// settled without comparing any bytes.
template <std::size_t N>
struct SortedNames {
    std::array<std::string_view, N> names{};
    static constexpr bool before(std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
    // first[n]: the index of the first name at least n long, so a probe
    // only meets the few names of its own length.
    static constexpr std::size_t kLengths = 32;
    std::array<std::size_t, kLengths + 1> first{};
    constexpr explicit SortedNames(std::string_view const (&list)[N]) {
        std::copy(std::begin(list), std::end(list), names.begin());
        std::sort(names.begin(), names.end(), before);
        std::size_t i = 0;
        for (std::size_t n = 0; n <= kLengths; ++n) {
            while (i < N && names[i].size() < n) ++i;
            first[n] = i;
        }
    }
    bool contains(std::string_view name) const {
        auto n = name.size();
        if (n >= kLengths) return std::binary_search(names.begin(), names.end(), name, before);
        for (auto i = first[n]; i < first[n + 1]; ++i)
            if (n == 0 || (names[i][0] == name[0] && names[i] == name)) return true;
        return false;
    }
};

// A compound assignment's operator without its "=", such as "**" for "**=".
std::string_view op_without_equals(js::Op op);

// The node without any parentheses around it.
js::Node const* unparenthesized(js::Node const* node);

// The binding of a variable that holds a typed array: this prefix and the
// element size in bits ("typed_array:16").
inline constexpr std::string_view kTypedArrayBinding = "typed_array:";
// The element size of a typed-array constructor named by `callee`
// (Uint8Array 8, Int16Array 16, ...); none for any other callee.
std::optional<int> typed_array_bits(js::Node const* callee);

bool is_function_node(js::Node const* node);

// `object[key]` for a lowered object and key: a literal key as it is, any
// other through `js_key`, since maps take texts only (`r[3]` is `r["3"]`).
// `object` must be a text that may be evaluated twice.
std::string index_text(std::string const& object, js::Node const& property, std::string const& key);

}  // namespace domain::script::translate

namespace domain::script::translate {

// The shortest decimal digits that read back to the value, never in
// exponent form ("Infinity" for an infinite value).
std::string number_digits(double value);

// The value as a Rhai number: an integer within the 64-bit range, else a
// float, and an infinity as the runtime's constant.
std::string number_text(double value);

}  // namespace domain::script::translate
