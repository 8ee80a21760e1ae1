#include "platform/crypto/wipe.h"

#include <sodium.h>

namespace platform::crypto {

void wipe(std::string& text) {
    // The whole capacity: a shorter text may sit where a longer one was.
    text.resize(text.capacity());
    sodium_memzero(text.data(), text.size());
    text.clear();
}

void wipe(std::optional<std::string>& text) {
    if (text) wipe(*text);
    text.reset();
}

void wipe(std::vector<std::string>& texts) {
    for (auto& t : texts) wipe(t);
    texts.clear();
}

}  // namespace platform::crypto
