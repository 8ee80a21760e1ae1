// RSASSA-PKCS1-v1_5 signatures (RFC 8017 section 8.2) with unencrypted RSA
// private keys in PEM form, PKCS #8 or PKCS #1, through OpenSSL; used by
// OAuth 1.0a request signing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/crypto/digest.h"
#include "platform/result.h"

namespace platform::crypto {

// An RSA private key read from PEM text. Move-only; frees itself.
class RsaPrivateKey {
public:
    RsaPrivateKey(RsaPrivateKey&&) noexcept;
    RsaPrivateKey& operator=(RsaPrivateKey&&) noexcept;
    ~RsaPrivateKey();

    // The OpenSSL key behind it; only the readers below make one.
    struct Handle;
    explicit RsaPrivateKey(std::unique_ptr<Handle> handle);
    Handle const& handle() const { return *handle_; }

private:
    std::unique_ptr<Handle> handle_;
};

// "-----BEGIN PRIVATE KEY-----" (PKCS #8 PrivateKeyInfo) holding an RSA key.
// Encrypted keys are refused: no passphrase is ever asked for.
Result<RsaPrivateKey> read_pkcs8_private_key(std::string_view pem);
// "-----BEGIN RSA PRIVATE KEY-----" (PKCS #1 RSAPrivateKey), unencrypted.
Result<RsaPrivateKey> read_pkcs1_private_key(std::string_view pem);

// The raw signature bytes (as long as the modulus). Fails when the key is too
// short for the digest information of the hash.
Result<std::string> rsa_pkcs1v15_sign(RsaPrivateKey const& key, Hash hash, std::string_view data);

}  // namespace platform::crypto
