#include "platform/crypto/rsa.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/evp_md.h"

namespace platform::crypto {

struct RsaPrivateKey::Handle {
    EVP_PKEY* pkey = nullptr;
    explicit Handle(EVP_PKEY* p) : pkey(p) {}
    ~Handle() { EVP_PKEY_free(pkey); }
    Handle(Handle const&) = delete;
    Handle& operator=(Handle const&) = delete;
};

RsaPrivateKey::RsaPrivateKey(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
RsaPrivateKey::RsaPrivateKey(RsaPrivateKey&&) noexcept = default;
RsaPrivateKey& RsaPrivateKey::operator=(RsaPrivateKey&&) noexcept = default;
RsaPrivateKey::~RsaPrivateKey() = default;

namespace {

// Keys come from request settings: an encrypted one must fail rather than
// make OpenSSL ask for a passphrase on the terminal.
int refuse_passphrase(char*, int, int, void*) { return -1; }

// OpenSSL keeps its errors per thread; leaving them behind would make a later,
// unrelated call on this thread look as if it had failed.
std::string take_openssl_reason() {
    unsigned long code = ERR_peek_last_error();
    char const* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
    std::string text = reason != nullptr ? reason : "";
    ERR_clear_error();
    return text;
}

std::string failure_text(char const* what) {
    std::string reason = take_openssl_reason();
    std::string message = std::string("the text is not an unencrypted ") + what + " in PEM form";
    if (!reason.empty()) message += " (" + reason + ")";
    return message;
}

// The DER bytes of the first PEM block with exactly this label. A block
// marked as encrypted fails, since the passphrase callback refuses.
Result<std::string> pem_block(std::string_view pem, char const* label, char const* what) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) fatal("OpenSSL memory BIO failed");
    unsigned char* der = nullptr;
    long der_len = 0;
    char* name = nullptr;
    int ok = PEM_bytes_read_bio(&der, &der_len, &name, label, bio, refuse_passphrase, nullptr);
    BIO_free(bio);
    OPENSSL_free(name);
    if (ok != 1) {
        OPENSSL_free(der);
        return fail(failure_text(what));
    }
    std::string out(reinterpret_cast<char const*>(der), static_cast<std::size_t>(der_len));
    OPENSSL_clear_free(der, static_cast<std::size_t>(der_len));
    return out;
}

Result<RsaPrivateKey> rsa_key(EVP_PKEY* pkey, char const* what) {
    if (pkey == nullptr) return fail(failure_text(what));
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
        EVP_PKEY_free(pkey);
        ERR_clear_error();
        return fail(std::string("the key is not an RSA key; a ") + what + " is needed");
    }
    ERR_clear_error();
    return RsaPrivateKey(std::make_unique<RsaPrivateKey::Handle>(pkey));
}

}  // namespace

Result<RsaPrivateKey> read_pkcs8_private_key(std::string_view pem) {
    constexpr char const* what = "PKCS #8 RSA private key";
    std::string der = TRY(pem_block(pem, PEM_STRING_PKCS8INF, what));
    auto const* p = reinterpret_cast<unsigned char const*>(der.data());
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
    OPENSSL_cleanse(der.data(), der.size());
    if (info == nullptr) return fail(failure_text(what));
    EVP_PKEY* pkey = EVP_PKCS82PKEY(info);
    PKCS8_PRIV_KEY_INFO_free(info);
    return rsa_key(pkey, what);
}

Result<RsaPrivateKey> read_pkcs1_private_key(std::string_view pem) {
    constexpr char const* what = "PKCS #1 RSA private key";
    std::string der = TRY(pem_block(pem, PEM_STRING_RSA, what));
    auto const* p = reinterpret_cast<unsigned char const*>(der.data());
    EVP_PKEY* pkey = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size()));
    OPENSSL_cleanse(der.data(), der.size());
    return rsa_key(pkey, what);
}

Result<std::string> rsa_pkcs1v15_sign(RsaPrivateKey const& key, Hash hash, std::string_view data) {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    if (md == nullptr) fatal("OpenSSL digest context failed");
    EVP_PKEY_CTX* pctx = nullptr;
    std::string sig;
    bool ok = EVP_DigestSignInit(md, &pctx, detail::evp_md(hash), nullptr, key.handle().pkey) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1;
    std::size_t len = 0;
    auto const* bytes = reinterpret_cast<unsigned char const*>(data.data());
    if (ok) ok = EVP_DigestSign(md, nullptr, &len, bytes, data.size()) == 1;
    if (ok) {
        sig.resize(len);
        ok = EVP_DigestSign(md, reinterpret_cast<unsigned char*>(sig.data()), &len, bytes, data.size()) == 1;
    }
    EVP_MD_CTX_free(md);
    if (!ok) {
        std::string reason = take_openssl_reason();
        return fail(reason.empty() ? std::string("RSA signing failed") : "RSA signing failed: " + reason);
    }
    sig.resize(len);
    return sig;
}

}  // namespace platform::crypto
