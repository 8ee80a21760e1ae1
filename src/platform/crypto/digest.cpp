#include "platform/crypto/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "platform/crypto/evp_md.h"
#include "platform/encoding/hex.h"
#include "platform/result.h"

// SHA-256 one-shot goes through the block interface, which OpenSSL 3 marks
// as deprecated.
// The warning is silenced here, not through the headers: another source
// compiled in the same unit may have read them first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace platform::crypto {

EVP_MD const* detail::evp_md(Hash hash) {
    switch (hash) {
        case Hash::md5: return EVP_md5();
        case Hash::sha1: return EVP_sha1();
        case Hash::sha256: return EVP_sha256();
        case Hash::sha512: return EVP_sha512();
        case Hash::sha224: return EVP_sha224();
        case Hash::sha384: return EVP_sha384();
    }
    fatal("unknown hash");
}

namespace {

using detail::evp_md;

// The default provider always has these digests; a failure here means the
// library itself is broken, not that the input was bad.
void digest_into(Hash hash, std::string_view data, unsigned char* out) {
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, evp_md(hash), nullptr) != 1)
        fatal("OpenSSL digest failed");
}

template <class D>
D fixed_digest(Hash hash, std::string_view data) {
    D d{};
    digest_into(hash, data, d.data());
    return d;
}

}  // namespace

void initialize_crypto_library() {
    if (OPENSSL_init_crypto(0, nullptr) != 1) fatal("OpenSSL initialisation failed");
}

std::size_t digest_size(Hash hash) { return static_cast<std::size_t>(EVP_MD_get_size(evp_md(hash))); }

std::string digest(Hash hash, std::string_view data) {
    std::string out(digest_size(hash), '\0');
    digest_into(hash, data, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

Md5Digest md5(std::string_view data) { return fixed_digest<Md5Digest>(Hash::md5, data); }
Sha1Digest sha1(std::string_view data) { return fixed_digest<Sha1Digest>(Hash::sha1, data); }
// Not through EVP: its first use sets up the provider machinery, about 2 MB
// of library pages that a start-up hashing only request texts never needs,
// and a fetch per call that costs more than hashing a short text.
Sha256Digest sha256(std::string_view data) {
    Sha256Digest d{};
    SHA256_CTX ctx;
    if (SHA256_Init(&ctx) != 1 || SHA256_Update(&ctx, data.data(), data.size()) != 1 ||
        SHA256_Final(d.data(), &ctx) != 1)
        fatal("OpenSSL digest failed");
    return d;
}
Sha512Digest sha512(std::string_view data) { return fixed_digest<Sha512Digest>(Hash::sha512, data); }

std::string to_hex(std::string_view raw_digest) { return encoding::hex_encode(raw_digest); }
std::string digest_hex(Hash hash, std::string_view data) { return to_hex(digest(hash, data)); }
std::string sha256_hex(std::string_view data) { return to_hex(sha256(data)); }

struct Sha256Hasher::Context {
    EVP_MD_CTX* md = nullptr;
    Context() : md(EVP_MD_CTX_new()) {
        if (md == nullptr || EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1)
            fatal("OpenSSL digest init failed");
    }
    ~Context() { EVP_MD_CTX_free(md); }
    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;
};

Sha256Hasher::Sha256Hasher() : ctx_(std::make_unique<Context>()) {}
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::update(std::string_view data) {
    if (!ctx_) ctx_ = std::make_unique<Context>();  // used again after being moved from
    if (EVP_DigestUpdate(ctx_->md, data.data(), data.size()) != 1) fatal("OpenSSL digest update failed");
}

Sha256Digest Sha256Hasher::finish() {
    if (!ctx_) ctx_ = std::make_unique<Context>();
    Sha256Digest d{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_->md, d.data(), &len) != 1 ||
        EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1)
        fatal("OpenSSL digest final failed");
    return d;
}

}  // namespace platform::crypto

#pragma GCC diagnostic pop
