// The block ciphers (AES with crypto-js's schedule for any key size, DES,
// three-key triple DES) as raw one-block transforms, the five block-cipher
// modes (ECB, CBC, CFB, OFB, CTR) and the paddings of the crypto-js
// emulation, with crypto-js's own failures.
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
    friend CryptoResult<BlockCipher> make_cipher(std::string_view algorithm,
                                                 std::optional<std::string_view> key);
    struct Contexts;
    BlockCipher(std::unique_ptr<Contexts> contexts, std::size_t block_size);
    std::unique_ptr<Contexts> contexts_;
    std::size_t block_size_;
};

// "AES", "DES" or "TripleDES". A key of nullopt is one that is no word
// array (a number, a boolean): it has no size.
CryptoResult<BlockCipher> make_cipher(std::string_view algorithm, std::optional<std::string_view> key);

inline void encrypt_block(BlockCipher const& cipher, unsigned char* block) { cipher.encrypt_block(block); }
inline void decrypt_block(BlockCipher const& cipher, unsigned char* block) { cipher.decrypt_block(block); }

enum class Direction { encrypt, decrypt };

// Fails for an unknown mode name.
CryptoResult<void> check_mode(std::string_view mode, Direction direction);
// As many bytes out as come in: a last short block is run zero-filled and
// cut back. A mode other than ECB fails without an IV once there is a block.
CryptoResult<std::string> apply_mode(BlockCipher const& cipher, std::string_view mode,
                                     std::optional<std::string_view> iv, std::string_view data,
                                     Direction direction);

// Pads by the named scheme (NoPadding and a ZeroPadding of whole blocks add
// nothing); fails for an unknown name.
CryptoResult<std::string> pad(std::string data, std::string_view padding, std::size_t block_size);
// Drops the padding of the named scheme; fails for an unknown name.
CryptoResult<std::string> unpad(std::string data, std::string_view padding);

}  // namespace domain::script::crypto_js
