#include "platform/crypto/hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>

#include "platform/encoding/base64.h"
#include "platform/result.h"

namespace platform::crypto {
namespace {

char const* digest_name(HmacHash hash) {
    switch (hash) {
        case HmacHash::sha1: return "SHA1";
        case HmacHash::sha256: return "SHA256";
        case HmacHash::sha512: return "SHA512";
        case HmacHash::md5: return "MD5";
        case HmacHash::sha224: return "SHA224";
        case HmacHash::sha384: return "SHA384";
    }
    fatal("unknown HMAC hash");
}

// The MAC algorithm object is fetched once and shared; EVP_MAC is safe to use
// from several threads once fetched.
EVP_MAC* hmac_algorithm() {
    static EVP_MAC* mac = [] {
        EVP_MAC* m = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (m == nullptr) fatal("OpenSSL has no HMAC");
        return m;
    }();
    return mac;
}

}  // namespace

std::string hmac(HmacHash hash, std::string_view key, std::string_view data) {
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(hmac_algorithm());
    if (ctx == nullptr) fatal("OpenSSL HMAC context failed");
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digest_name(hash)), 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key is legal HMAC; OpenSSL wants a non-null pointer for it.
    static unsigned char const kEmpty = 0;
    auto const* key_bytes = key.empty() ? &kEmpty : reinterpret_cast<unsigned char const*>(key.data());
    std::string out(EVP_MAX_MD_SIZE, '\0');
    std::size_t len = 0;
    bool ok = EVP_MAC_init(ctx, key_bytes, key.size(), params) == 1 &&
              EVP_MAC_update(ctx, reinterpret_cast<unsigned char const*>(data.data()), data.size()) == 1 &&
              EVP_MAC_final(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, out.size()) == 1;
    EVP_MAC_CTX_free(ctx);
    if (!ok) fatal("OpenSSL HMAC failed");
    out.resize(len);
    return out;
}

Sha256Digest hmac_sha256(std::string_view key, std::string_view data) {
    std::string mac = hmac(HmacHash::sha256, key, data);
    Sha256Digest d{};
    std::memcpy(d.data(), mac.data(), d.size());
    return d;
}

Md5Digest hmac_md5(std::string_view key, std::string_view data) {
    std::string mac = hmac(HmacHash::md5, key, data);
    Md5Digest d{};
    std::memcpy(d.data(), mac.data(), d.size());
    return d;
}

std::string hmac_sha256_base64(std::string_view key, std::string_view data) {
    return encoding::base64_encode(hmac(HmacHash::sha256, key, data));
}

}  // namespace platform::crypto
