// AES keyed with a key of any size, as crypto-js schedules one: the key size
// in words may be fractional (a 5-byte key is 1.25 words), the round count
// is that size plus 6 and round keys it never wrote count as zero. For keys
// of 16, 24 and 32 bytes this is standard AES; a key that is not a word
// array at all (a number) has no size and no round keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace domain::script::crypto_js {

class AesAnyKey {
public:
    // `key` empty with `size_bytes` unset stands for a key without a size.
    AesAnyKey(std::string_view key, std::optional<double> size_bytes);

    void encrypt_block(unsigned char* block) const;
    void decrypt_block(unsigned char* block) const;

private:
    void crypt(std::uint32_t* s, std::vector<std::uint32_t> const& schedule, bool inverse) const;

    double rounds_;
    std::vector<std::uint32_t> schedule_;
    std::vector<std::uint32_t> inverse_schedule_;
};

}  // namespace domain::script::crypto_js
