#include "domain/script/crypto_js/text_of.h"

namespace domain::script::crypto_js {

// No crypto-js value type is registered yet; word arrays and cipher
// parameters answer here once they are.
std::optional<std::string> text_of(platform::rhai::Value const&) { return std::nullopt; }

}  // namespace domain::script::crypto_js
