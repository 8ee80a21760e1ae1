// Variable entries and environments as the variable scopes read them; the
// collection model, environments and globals hold lists of these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace domain::variables {

// Written in files as "number", "boolean" and "json"; plain text is the default.
enum class VariableKind : std::uint8_t { Number = 0, Boolean = 1, Json = 2, Plain = 3 };

struct EnvVar {
    std::string key;
    std::string value;
    bool enabled = true;
    bool secret = false;  // kept out of shared files; no effect on lookup
    bool local = false;   // the machine-local value overrides a shared entry of the same key
    VariableKind kind = VariableKind::Plain;
    friend bool operator==(EnvVar const&, EnvVar const&) = default;
};

struct Environment {
    std::string id;
    std::string name;
    std::vector<EnvVar> variables;
    friend bool operator==(Environment const&, Environment const&) = default;
};

}  // namespace domain::variables
