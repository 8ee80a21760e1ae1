// Property lists of the Postman sandbox (headers, parameters, cookies, form
// data, collection items): `PmPropertyList` with its kind, how any value
// becomes a member, filling a list from text, arrays and objects, lookups by
// key, the plain-object and text forms, the find/filter predicate test, and
// the query-string reader and form writer the URL object also uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

enum class PmListKind : std::uint8_t { header = 0, parameter = 1, cookie = 2, form_data = 3, item = 4 };

class PmPropertyList : public HostObject {
public:
    explicit PmPropertyList(PmListKind kind) : kind(kind) {}
    std::string_view type_name() const override;
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override { return {"members", "reference", "Type"}; }
    rhai::Value to_json() const override { return to_array(); }
    platform::expected<std::string, rhai::EvalError> to_display() const override { return to_text(); }

    PmListKind const kind;
    std::vector<rhai::Value> members;

    // Undefined, null and NaN are ignored.
    void append(rhai::Value const& value, std::optional<rhai::Value> const& second = std::nullopt);
    void populate(rhai::Value const& source);
    // True added, false replaced, null nothing done.
    rhai::Value upsert(rhai::Value const& value);
    // The last member with that key.
    std::optional<std::size_t> index_of_key(rhai::Value const& key) const;
    rhai::Value one(rhai::Value const& key) const;
    rhai::Value get_value(rhai::Value const& key) const;
    rhai::Value to_array() const;
    std::string to_text() const;
    rhai::Value to_object(std::vector<rhai::Value> const& args) const;
    void retain_keys(std::string_view field, std::vector<std::string> const& keys);

    static rhai::Value normalize_member(PmListKind kind, rhai::Value const& value,
                                        std::optional<rhai::Value> const& second = std::nullopt);
    static std::optional<std::string> member_key_text(PmListKind kind, rhai::Value const& member);
    static rhai::Value member_value(PmListKind kind, rhai::Value const& member);
    static bool key_differs(PmListKind kind, rhai::Value const& member, std::string_view text);
    static bool header_key_differs(bool ignore_case, std::string_view text, rhai::Value const& member);
    static platform::expected<bool, rhai::EvalError> matches(rhai::CallContext& ctx,
                                                             rhai::Value const& predicate,
                                                             rhai::Value const& member, std::size_t position,
                                                             std::vector<rhai::Value> const& all);
};

// "key" for headers, parameters and form data, "name" for cookies, "id" for items.
std::string_view key_field(PmListKind kind);
bool is_disabled(rhai::Value const& member);

std::string encode_form_members(std::vector<rhai::Value> const& members);
std::string escape_form_part(std::string_view text, bool is_key);
std::vector<rhai::Value> parse_query_members(std::string_view text);
rhai::Value parse_query_pair(std::string_view text);
rhai::Value make_key_value_member(std::string key, std::string value, bool disabled);

}  // namespace domain::script::postman
