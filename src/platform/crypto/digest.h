// Message digests (MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512) over bytes through OpenSSL, one
// shot or fed in pieces; used by the response store, request signing and scripts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto {

enum class Hash { md5, sha1, sha256, sha512, sha224, sha384 };

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;
using Sha512Digest = std::array<std::uint8_t, 64>;

// Raw digest bytes; the size follows the hash (16, 20, 28, 32, 48 or 64).
std::string digest(Hash hash, std::string_view data);
std::size_t digest_size(Hash hash);

Md5Digest md5(std::string_view data);
Sha1Digest sha1(std::string_view data);
Sha256Digest sha256(std::string_view data);
Sha512Digest sha512(std::string_view data);

// Sets the library up now (cheaply: no digest is fetched), so that its
// teardown at exit, which it registers then, comes after every exit hook
// registered from here on.
void initialize_crypto_library();

// Lower-case hex of the digest.
std::string digest_hex(Hash hash, std::string_view data);
std::string sha256_hex(std::string_view data);

template <std::size_t N>
std::string to_bytes(std::array<std::uint8_t, N> const& d) {
    return std::string(reinterpret_cast<char const*>(d.data()), N);
}
std::string to_hex(std::string_view raw_digest);
template <std::size_t N>
std::string to_hex(std::array<std::uint8_t, N> const& d) {
    return to_hex(std::string_view(reinterpret_cast<char const*>(d.data()), N));
}

// SHA-256 over data that arrives in pieces (large files, streamed bodies).
class Sha256Hasher {
public:
    Sha256Hasher();
    Sha256Hasher(Sha256Hasher&&) noexcept;
    Sha256Hasher& operator=(Sha256Hasher&&) noexcept;
    ~Sha256Hasher();

    void update(std::string_view data);
    // Ends the digest; the hasher starts over afterwards.
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};

}  // namespace platform::crypto
