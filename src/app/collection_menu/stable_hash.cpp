#include "app/collection_menu/stable_hash.h"

#include "platform/crypto/siphash.h"

namespace app::collection_menu {

std::uint64_t stable_hash(std::string_view prefix, std::string_view key) {
    // The separators keep ("a", "bc") and ("ab", "c") apart.
    static constexpr char kSeparator[] = {static_cast<char>(0xFF)};
    platform::crypto::SipHasher h(0, 0, 1, 3);
    h.update(prefix);
    h.update({kSeparator, 1});
    h.update(key);
    h.update({kSeparator, 1});
    return h.finish();
}

}  // namespace app::collection_menu
