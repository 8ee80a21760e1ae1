// Vault entries: the Postman vault keeps each key as the workspace Globals
// variable "vault:<key>". Such variables are secrets; wherever run changes
// reach the Globals, a variable whose name passes `is_vault_variable_name`
// is stored with its secret flag, so it stays out of the plain globals file
// and out of sync.
#pragma once

#include <string>
#include <string_view>

namespace domain::variables {

inline constexpr std::string_view kVaultPrefix = "vault:";

inline std::string vault_variable_name(std::string_view key) {
    return std::string(kVaultPrefix) + std::string(key);
}

inline bool is_vault_variable_name(std::string_view name) { return name.starts_with(kVaultPrefix); }

}  // namespace domain::variables
