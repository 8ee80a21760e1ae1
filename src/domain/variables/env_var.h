// Variable entries and environments as the variable scopes read them; the
// collection model, environments and globals hold lists of these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/vars.h"
#include "domain/variables/env_rows.h"

namespace domain::variables {

// The kind a script store tracks per name; plain text when the entry has none.
enum class VariableKind : std::uint8_t { Number = 0, Boolean = 1, Json = 2, Plain = 3 };

inline VariableKind kind_of(EnvVar const& v) {
    if (!v.kind) return VariableKind::Plain;
    switch (*v.kind) {
        case request::EnvVarKind::number: return VariableKind::Number;
        case request::EnvVarKind::boolean: return VariableKind::Boolean;
        case request::EnvVarKind::json: return VariableKind::Json;
    }
    return VariableKind::Plain;
}

inline std::optional<request::EnvVarKind> stored_kind(VariableKind k) {
    switch (k) {
        case VariableKind::Number: return request::EnvVarKind::number;
        case VariableKind::Boolean: return request::EnvVarKind::boolean;
        case VariableKind::Json: return request::EnvVarKind::json;
        case VariableKind::Plain: break;
    }
    return std::nullopt;
}

// Collection variables named with this prefix hold the process environment
// a collection's scripts read (Bruno's .env file): {{process.env.KEY}}.
inline constexpr std::string_view kProcessEnvPrefix = "process.env.";

struct Environment {
    std::string id;
    std::string name;
    EnvRows variables;
    // Position among the collection's environments; the storage renumbers it.
    std::int64_t order = 0;
    friend bool operator==(Environment const&, Environment const&) = default;
};

}  // namespace domain::variables
