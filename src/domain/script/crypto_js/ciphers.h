// The block ciphers (AES-128/192/256, DES, three-key triple DES) as raw
// one-block transforms, the five block-cipher modes (ECB, CBC, CFB, OFB,
// CTR) and the paddings of the crypto-js emulation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/script/crypto_js/codec.h"

namespace domain::script::crypto_js {

class BlockCipher {
public:
    BlockCipher(BlockCipher&&) noexcept;
    BlockCipher& operator=(BlockCipher&&) noexcept;
    ~BlockCipher();

    std::size_t block_size() const { return block_size_; }
    // Transform exactly one block of block_size() bytes in place.
    void encrypt_block(unsigned char* block) const;
    void decrypt_block(unsigned char* block) const;

private:
    friend CryptoResult<BlockCipher> make_cipher(std::string_view algorithm, std::string_view key);
    struct Contexts;
    BlockCipher(std::unique_ptr<Contexts> contexts, std::size_t block_size);
    std::unique_ptr<Contexts> contexts_;
    std::size_t block_size_;
};

// "AES", "DES" or "TripleDES" with a key it accepts.
CryptoResult<BlockCipher> make_cipher(std::string_view algorithm, std::string_view key);

inline void encrypt_block(BlockCipher const& cipher, unsigned char* block) { cipher.encrypt_block(block); }
inline void decrypt_block(BlockCipher const& cipher, unsigned char* block) { cipher.decrypt_block(block); }

enum class Direction { encrypt, decrypt };

CryptoResult<std::string> apply_mode(BlockCipher const& cipher, std::string_view mode,
                                     std::optional<std::string_view> iv, std::string_view data,
                                     Direction direction);

// Pads to whole blocks by the named scheme; fails for an unknown name.
CryptoResult<std::string> pad(std::string data, std::string_view padding, std::size_t block_size);
// Drops the padding of the named scheme; never fails, nothing for unknown names.
std::string unpad(std::string data, std::string_view padding);

}  // namespace domain::script::crypto_js
