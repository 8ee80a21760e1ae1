#include "domain/script/crypto_js/ciphers.h"
#include "domain/script/crypto_js/codec.h"

#include <openssl/evp.h>

#include "domain/script/helpers/error_text.h"
#include "platform/result.h"

namespace domain::script::crypto_js {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx keyed(EVP_CIPHER const* cipher, std::string_view key, bool encrypt) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) platform::fatal("OpenSSL cipher context failed");
    auto const* k = reinterpret_cast<unsigned char const*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        platform::fatal("OpenSSL cipher set-up failed");
    return ctx;
}

void run(EVP_CIPHER_CTX* ctx, unsigned char* block, std::size_t size) {
    int out = 0;
    if (EVP_CipherUpdate(ctx, block, &out, block, static_cast<int>(size)) != 1 ||
        out != static_cast<int>(size))
        platform::fatal("OpenSSL block transform failed");
}

platform::rhai::EvalError failure(std::string text) { return crypto_error(text); }

}  // namespace

struct BlockCipher::Contexts {
    Ctx encrypt;
    Ctx decrypt;
};

BlockCipher::BlockCipher(std::unique_ptr<Contexts> contexts, std::size_t block_size)
    : contexts_(std::move(contexts)), block_size_(block_size) {}
BlockCipher::BlockCipher(BlockCipher&&) noexcept = default;
BlockCipher& BlockCipher::operator=(BlockCipher&&) noexcept = default;
BlockCipher::~BlockCipher() = default;

void BlockCipher::encrypt_block(unsigned char* block) const {
    run(contexts_->encrypt.get(), block, block_size_);
}
void BlockCipher::decrypt_block(unsigned char* block) const {
    run(contexts_->decrypt.get(), block, block_size_);
}

CryptoResult<BlockCipher> make_cipher(std::string_view algorithm, std::string_view key) {
    EVP_CIPHER const* cipher = nullptr;
    std::string key_bytes(key);
    std::size_t block = 16;
    if (algorithm == "AES") {
        if (key.size() == 16)
            cipher = EVP_aes_128_ecb();
        else if (key.size() == 24)
            cipher = EVP_aes_192_ecb();
        else if (key.size() == 32)
            cipher = EVP_aes_256_ecb();
        else
            return platform::unexpected(
                failure("AES key must be 16, 24, or 32 bytes, not " + std::to_string(key.size())));
    } else if (algorithm == "DES" || algorithm == "TripleDES") {
        std::size_t n = key.size();
        bool ok = algorithm == "DES" ? n >= 8 : (n == 8 || n == 16 || n >= 24);
        if (!ok) return platform::unexpected(failure(std::string(algorithm) + " key is too short"));
        // Single DES is triple DES with one key three times (encrypt,
        // decrypt, encrypt cancel to one encryption); OpenSSL keeps plain
        // DES in its legacy provider.
        if (algorithm == "DES" || n == 8)
            key_bytes =
                std::string(key.substr(0, 8)) + std::string(key.substr(0, 8)) + std::string(key.substr(0, 8));
        else if (n == 16)
            key_bytes = std::string(key) + std::string(key.substr(0, 8));
        else
            key_bytes = std::string(key.substr(0, 24));
        cipher = EVP_des_ede3_ecb();
        block = 8;
    } else {
        return platform::unexpected(failure("CryptoJS." + std::string(algorithm) + " is not supported"));
    }
    auto contexts = std::make_unique<BlockCipher::Contexts>();
    contexts->encrypt = keyed(cipher, key_bytes, true);
    contexts->decrypt = keyed(cipher, key_bytes, false);
    return BlockCipher(std::move(contexts), block);
}

CryptoResult<std::string> apply_mode(BlockCipher const& cipher, std::string_view mode,
                                     std::optional<std::string_view> iv, std::string_view data,
                                     Direction direction) {
    std::size_t b = cipher.block_size();
    if (!iv && mode != "ECB")
        return platform::unexpected(failure("CryptoJS.mode." + std::string(mode) + " needs an iv"));
    bool known = mode == "ECB" || mode == "CBC" || mode == "CFB" || mode == "OFB" || mode == "CTR";
    if (!known)
        return platform::unexpected(failure("CryptoJS.mode." + std::string(mode) + " is not supported"));
    std::string reg(b, '\0');
    if (iv) reg.replace(0, std::min(b, iv->size()), iv->substr(0, b));
    auto* r = reinterpret_cast<unsigned char*>(reg.data());
    bool enc = direction == Direction::encrypt;
    std::string out;
    out.reserve(data.size() + b);
    for (std::size_t at = 0; at < data.size(); at += b) {
        std::string_view chunk = data.substr(at, b);
        if (mode == "ECB" || mode == "CBC") {
            std::string block(chunk);
            block.resize(b, '\0');
            auto* p = reinterpret_cast<unsigned char*>(block.data());
            if (mode == "ECB") {
                enc ? cipher.encrypt_block(p) : cipher.decrypt_block(p);
            } else if (enc) {
                for (std::size_t k = 0; k < b; ++k) p[k] ^= r[k];
                cipher.encrypt_block(p);
                reg = block;
                r = reinterpret_cast<unsigned char*>(reg.data());
            } else {
                std::string next = block;
                cipher.decrypt_block(p);
                for (std::size_t k = 0; k < b; ++k) p[k] ^= r[k];
                reg = next;
                r = reinterpret_cast<unsigned char*>(reg.data());
            }
            out += block;
            continue;
        }
        std::string stream = reg;
        auto* s = reinterpret_cast<unsigned char*>(stream.data());
        cipher.encrypt_block(s);
        std::string piece(chunk);
        for (std::size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<char>(piece[k] ^ s[k]);
        if (mode == "OFB") {
            reg = stream;
        } else if (mode == "CTR") {
            for (std::size_t k = b; k-- > 0;)
                if (++reinterpret_cast<unsigned char&>(reg[k]) != 0) break;
        } else {
            reg = std::string(enc ? piece : chunk);
            reg.resize(b, '\0');
        }
        r = reinterpret_cast<unsigned char*>(reg.data());
        out += piece;
    }
    return out;
}

CryptoResult<std::string> pad(std::string data, std::string_view padding, std::size_t b) {
    std::size_t n = b - data.size() % b;
    if (padding == "Pkcs7") {
        data.append(n, static_cast<char>(n));
    } else if (padding == "AnsiX923") {
        data.append(n - 1, '\0');
        data += static_cast<char>(n);
    } else if (padding == "Iso97971") {
        data += '\x80';
        while (data.size() % b) data += '\0';
    } else if (padding == "ZeroPadding") {
        if (n != b) data.append(n, '\0');
    } else if (padding != "NoPadding") {
        return platform::unexpected(failure("CryptoJS.pad." + std::string(padding) + " is not supported"));
    }
    return data;
}

std::string unpad(std::string data, std::string_view padding) {
    if (data.empty()) return data;
    if (padding == "Pkcs7" || padding == "AnsiX923") {
        auto v = static_cast<unsigned char>(data.back());
        data.resize(v > data.size() ? 0 : data.size() - v);
    } else if (padding == "Iso97971") {
        while (!data.empty() && data.back() == '\0') data.pop_back();
        if (!data.empty()) data.pop_back();
    } else if (padding == "ZeroPadding") {
        while (!data.empty() && data.back() == '\0') data.pop_back();
    }
    return data;
}

}  // namespace domain::script::crypto_js
